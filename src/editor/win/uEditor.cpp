/*
 * Builds and drives the editor window, whose module, builder and profile pages share one set of
 * controls. FormCreate makes the window, its menus and controls, then fills the lists and loads
 * the first module. From then on EnterPage switches pages: it shows the lists of the new page,
 * loads its content and has UpdateControlStates enable the fields to match. State.EditorPage holds
 * the current page, from which the Next and Previous buttons find their target. Going on from the
 * module page and closing the window both pass SettleModuleChanges first, which can stop them.
 */
#include "editor/win/uEditor.h"

#include "dialogs/SettingsChoices.h"
#include "editor/EditorErrors.h"
#include "editor/win/EditorAskers.h"
#include "foundation/AppContext.h"
#include "foundation/LanguagePacks.h"
#include "platform/win/Pictures.h"

namespace zlv {

TFrmEditor::TFrmEditor(const EditorFormArgs& args)
    : ctx_(args.ctx), uiFont_(args.uiFont), askers_(args.askers), buffer_(State.EditBuffer),
      builder_(args.ctx), session_(args.session), onTreeRebuilt_(args.onTreeRebuilt)
{
    // askers_ is read when an error comes, not when the handler is set, so it also finds the
    // askers that FormCreate makes later. An error before that shows nothing.
    onError = [this](const std::wstring& message) {
        if (askers_)
            askers_->ShowMessage(message, L"ZLV", MessageIcon::Error);
    };
    FormCreate(args);
}

TFrmEditor::~TFrmEditor() = default;

void TFrmEditor::FormCreate(const EditorFormArgs& args)
{
    FormArgs form;
    form.className = kClassName;
    form.title = L"Editor";
    form.clientSize96 = {kClientWidth, kClientHeight};
    form.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    form.exStyle = WS_EX_CONTROLPARENT;
    form.uiFont = args.uiFont;
    form.owner = args.owner;
    CreateForm(form);
    texts_ = PackTexts(ctx_.sys, ctx_.paths.LanguageFile, L"FrmEditor");
    // Own askers are made only when the caller gave none. They need the window's handle and the
    // texts of the language pack, so this can't move above CreateForm or the loading of texts_.
    if (!askers_) {
        ownAskers_ = std::make_unique<WindowAskers>(
            Handle(), args.uiFont,
            InputBoxButtons{texts_.Text(L"InputBoxOk", L"OK"),
                            texts_.Text(L"InputBoxCancel", L"Cancel")});
        askers_ = ownAskers_.get();
    }
    MakeImageLists();
    // The menu bar first: the window grows by its height before it holds any control to place.
    CreateMenu();
    FitClientToMenu();
    CreateButtonPanel();
    CreateLeftPanel();
    CreateFieldPanel();
    CreatePickerPanel();
    CreateBuilderEvents();

    // Fixed lists before the translation, which may give them in the pack's words; modules keep
    // the item's index.
    cbbBit.SetItems({L"All", L"x86", L"x64"});
    cbbLicense.SetItems({L"Freeware", L"Shareware", L"Commercial"});
    SystemServices& sys = ctx_.sys;
    TranslateForm(sys, *this, ctx_.paths.LanguageFile, L"FrmEditor");
    // Translated menu texts may take the bar to another height.
    FitClientToMenu();
    LayoutFlagBoxes();
    // The list is filled before the profile named in the settings is looked up in it;
    // ShowProfileList comes after both.
    Guarded(*askers_, L"FillProfileList", [this] {
        builder_.FillProfileList(-1);
        builder_.ProfileIndex = builder_.FindProfileByPrefix(ctx_.ProgramSettings.Profile);
    });
    ShowProfileList();
    if (!session_) {
        // Without the main window the editor keeps its own catalogue, read at profile changes.
        ownSession_ = std::make_unique<CatalogueSession>();
        session_ = ownSession_.get();
    }
    cbbBit.SetItemIndex(0);
    cbbLicense.SetItemIndex(0);
    LoadGroupList();
    LoadModule();
    LoadGUID();
    LoadKey();
    // The opening page is set by hand. EnterPage would also move the focus, which is left to
    // FormShow, once the window is visible.
    State.EditorPage = kModulePage;
    btnPrevious.SetEnabled(false);

    // The Builder menu takes the Module menu's captions, so a translated text reaches both.
    const std::pair<MenuBarItem*, MenuBarItem*> builderOfModule[] = {{mmPfNew, mmModuleNew},
                                                                     {mmPfDelete, mmModuleDelete},
                                                                     {mmPfSave, mmModuleSave},
                                                                     {mmPfSaveAs, mmModuleSaveAs}};
    for (auto [builder, module] : builderOfModule)
        builder->SetText(module->Text());
    // Placed here because the captions are final only now, after the translation and the copied
    // menu texts.
    LayoutButtonBar();
    LayoutCardButtons();
    UpdateControlStates();
    CenterOver(args.owner);
}

// The menu bar takes its height from the client area: the window grows by it.
void TFrmEditor::FitClientToMenu()
{
    RECT client{};
    RECT window{};
    if (!::GetClientRect(Handle(), &client) || !::GetWindowRect(Handle(), &window))
        return;
    // A client rectangle starts at 0, so right and bottom are its width and height. If 600 is
    // wanted and the menu bar leaves 580, the window grows by 20; a bar that became lower gives a
    // negative number and the window shrinks. With the size already right the method returns
    // early, so it can be called repeatedly.
    const int missingWidth = Scale(kClientWidth) - client.right;
    const int missingHeight = Scale(kClientHeight) - client.bottom;
    if (missingWidth == 0 && missingHeight == 0)
        return;
    ::SetWindowPos(Handle(), nullptr, 0, 0, window.right - window.left + missingWidth,
                   window.bottom - window.top + missingHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

ModalResult TFrmEditor::Execute()
{
    FormShow();
    return ShowModal(::GetWindow(Handle(), GW_OWNER));
}

void TFrmEditor::FormShow()
{
    ::ShowWindow(Handle(), SW_SHOW);
    ::SetForegroundWindow(Handle());
    lstModule.SetFocus();
    // The font's height is in pixels of the current DPI, negative when it means the character
    // height, hence the abs. A height of -12 at 96 DPI is 12 * 72 / 96 = 9 points; one less is 8,
    // which goes back as 8 * 96 / 72, rounded to 11. At 144 DPI a height of -18 gives the same 9
    // points. The max keeps the size from reaching 0.
    LOGFONTW font{};
    ::GetObjectW(FontFor(false), sizeof(font), &font);
    // One point smaller than the window's font.
    const int points =
        ::MulDiv(std::abs(static_cast<int>(font.lfHeight)), 72, static_cast<int>(Dpi()));
    lblLongFileName.SetFontSpec({.height96 = ::MulDiv(std::max(1, points - 1), 96, 72)});
}

bool TFrmEditor::FormCloseQuery()
{
    // Asked first, because a refusal must leave the editor as it was: the lists below are emptied
    // only once the close is certain.
    if (!SettleModuleChanges())
        return false;
    lstGUID.SetItems({});
    guids_.clear();
    State.GroupMembers.clear();
    return true;
}

void TFrmEditor::btnExitClick()
{
    if (FormCloseQuery())
        EndModal(ModalResult::Cancel);
}

bool TFrmEditor::KeyPreview(UINT key)
{
    if (key != VK_ESCAPE)
        return false;
    // Esc closes what is in front: an open picker card, else the window.
    if (crdHelper.Visible())
        ClosePickerCard();
    else
        btnExitClick();
    // Esc counts as used even when the close was refused, so the key goes no further.
    return true;
}

// A zero high word in WM_COMMAND marks a menu choice; an accelerator has 1 there. A refused
// WM_CLOSE is swallowed here, while an agreed one returns false, like other messages this method
// doesn't handle.
bool TFrmEditor::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Menu commands come without a control.
    if (msg == WM_COMMAND && lParam == 0 && HIWORD(wParam) == 0 &&
        mmEditor.HandleCommand(LOWORD(wParam))) {
        result = 0;
        return true;
    }
    if (msg == WM_CLOSE && !FormCloseQuery()) {
        result = 0;
        return true;
    }
    return false;
}

void TFrmEditor::DpiChanged()
{
    // Images in an image list have a fixed pixel size, so the lists are made anew for the new DPI.
    MakeImageLists();
}

// The size the system suggests for a new DPI scales the menu bar with the rest, which it does
// not: the client area is sized again before the controls are placed.
void TFrmEditor::Relayout()
{
    FitClientToMenu();
    LayoutFlagBoxes();
    Form::Relayout();
    // After the controls took the new DPI's fonts, which the buttons' widths follow.
    LayoutButtonBar();
    LayoutCardButtons();
}

// Navigation -------------------------------------------------------------------------------------

void TFrmEditor::EnterPage(int page)
{
    // The left panel draws once, when the page is complete.
    ::SendMessageW(pnlLeft.Handle(), WM_SETREDRAW, FALSE, 0);
    // Until redrawing is switched on again below, nothing may return early, or the left panel
    // would stay undrawn.
    crdHelper.SetVisible(false);
    const PageLayout layout = LayoutOfPage(page, haveModules_);
    mmoDiscription.SetVerticalScrollBar(layout.memoScrollBar);
    mmModule->SetEnabled(layout.moduleMenu);
    mmPfCreate->SetEnabled(layout.builderMenu);
    mmProfile->SetEnabled(layout.profileMenu);
    for (PictureButton* button : {&btnNew, &btnSave, &btnSaveAs, &btnDelete})
        button->SetEnabled(layout.fileButtons);
    lstModule.SetVisible(layout.moduleList);
    chklstListFile.SetVisible(layout.checkList);
    lstLink.SetVisible(layout.linkList);
    cbbProfile.SetVisible(layout.profileBox);
    pbLoad.SetVisible(false);
    // Set before the loading below, so that code called from there already finds the new page.
    State.EditorPage = page;
    switch (page) {
    case kModulePage:
        LoadModule();
        lstModule.SetFocus();
        break;
    case kBuilderPage:
        LoadChecListModule();
        SearchIniSectionModule();
        chklstListFile.SetFocus();
        break;
    case kProfilePage:
        // The list shows bare names, so the path is put together here: "Home" becomes Home.pf in
        // the profile folder. With nothing selected an empty path is passed, and the page is still
        // loaded.
        if (auto profile = cbbProfile.SelectedText())
            LoadProfile(ctx_.paths.ProfileDir + L"\\" + *profile + L".pf");
        else
            LoadProfile({});
        lstLink.SetFocus();
        break;
    default:
        break;
    }
    ::SendMessageW(pnlLeft.Handle(), WM_SETREDRAW, TRUE, 0);
    ::RedrawWindow(pnlLeft.Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_NOINTERNALPAINT | RDW_ALLCHILDREN | RDW_FRAME);
    // Worked out a second time because loading the page comes in between: back and next have to
    // follow haveModules_ as it is now.
    const PageLayout after = LayoutOfPage(page, haveModules_);
    btnPrevious.SetEnabled(after.back);
    btnNext.SetEnabled(after.next);
    // Has to come after the lists were shown or hidden, since it reads their visibility and not
    // the page number.
    UpdateControlStates();
}

void TFrmEditor::btnNextClick()
{
    // A refusal keeps the module page as it is, with its list and fields untouched.
    if (State.EditorPage == kModulePage && !SettleModuleChanges())
        return;
    if (auto page = NextPage(State.EditorPage))
        EnterPage(*page);
}

void TFrmEditor::btnPreviousClick()
{
    // PreviousPage gives nothing when no page lies before the current one, and the click then has
    // no effect.
    if (auto page = PreviousPage(State.EditorPage))
        EnterPage(*page);
}

// Fields -----------------------------------------------------------------------------------------

namespace {

// An edit with buttons is enabled with its side buttons, so a disabled field opens no picker.
void EnableField(Control& control, bool enabled)
{
    control.SetEnabled(enabled);
    if (auto* edit = dynamic_cast<ButtonedEdit*>(&control)) {
        ::EnableWindow(edit->RightButton().Handle(), enabled);
        ::EnableWindow(edit->LeftButton().Handle(), enabled);
    }
}

} // namespace

void TFrmEditor::UpdateControlStates()
{
    // The states come from which list is visible and which of rbInstall and rbCopy is checked.
    // Code that changes one of these has to call this method afterwards.
    const FieldStates states = ControlStates(lstModule.Visible(), lstLink.Visible(),
                                             rbInstall.Checked(), rbCopy.Checked());
    for (Control* control : std::initializer_list<Control*>{
             &btndtFile,  &btndtPre,   &btndtPost,      &cbbBit,         &cbbGroup,
             &cbbLicense, &edtVer,     &mmoDiscription, &rbInstall,      &rbCopy,
             &lblFile,    &lblBit,     &lblDiscription, &lblGroup,       &lblGUID,
             &lblKeyApp,  &lblLicense, &lblPreInstall,  &lblPostInstall, &lblVersion})
        EnableField(*control, states.moduleFields);
    // The casts give the braced list a single element type; with pointers to different classes the
    // loop would not compile.
    for (Control* control : {static_cast<Control*>(&btndtGUID), static_cast<Control*>(&btndtKeyApp),
                             static_cast<Control*>(&chkReboot)})
        EnableField(*control, states.installFields);
    chkShortcut.SetEnabled(states.copyFields);
    for (Control* control :
         {static_cast<Control*>(&btndtExclude), static_cast<Control*>(&btndtRequires),
          static_cast<Control*>(&lblExclude), static_cast<Control*>(&lblRequires)})
        EnableField(*control, states.relationFields);
    chkSelected.SetEnabled(states.selected);
}

void TFrmEditor::rbInstallClick()
{
    const SwitchStates states = InstallCopySwitch(rbInstall.Enabled(), rbInstall.Checked(),
                                                  rbCopy.Enabled(), rbCopy.Checked());
    chkReboot.SetEnabled(states.reboot);
    chkShortcut.SetEnabled(states.shortcut);
    EnableField(btndtGUID, states.installFields);
    EnableField(btndtKeyApp, states.installFields);
    ::ShowWindow(btndtKeyApp.LeftButton().Handle(), rbInstall.Checked() ? SW_SHOWNA : SW_HIDE);
    // This method keeps no copy of the two texts, so switching back does not restore them.
    if (states.clearInstallTexts) {
        btndtGUID.SetText(L"");
        btndtKeyApp.SetText(L"");
    }
}

void TFrmEditor::LoadGroupList()
{
    // The zlv:: is needed, as the method's own name hides the free function. The names go into the
    // box in the order of groups_, which lets cbbGroupChange use the selected index for both.
    groups_ = zlv::LoadGroupList(ctx_, *askers_);
    std::vector<std::wstring> names;
    for (const GroupEntry& group : groups_)
        names.push_back(group.name);
    cbbGroup.SetItems(names);
    if (!groups_.empty()) {
        cbbGroup.SetItemIndex(0);
        // Called directly so that buffer_.GroupId fits the selected first group before the user
        // changes anything.
        cbbGroupChange();
    }
}

void TFrmEditor::cbbGroupChange()
{
    const int index = cbbGroup.ItemIndex();
    // With no selection the index is negative and the former GroupId stays. For groups with the
    // ids 3 and 7, index 1 stores "7".
    if (index >= 0 && index < static_cast<int>(groups_.size()))
        buffer_.GroupId = std::to_wstring(groups_[static_cast<size_t>(index)].id);
}

// The file buttons act for the page whose list is shown.
void TFrmEditor::btnNewClick()
{
    // The builder page's action is reached through its menu item. Its onClick is tested first,
    // because calling an empty std::function throws. With neither list visible the click does
    // nothing.
    if (lstModule.Visible())
        mmModuleNewClick();
    else if (chklstListFile.Visible() && mmPfNew->onClick)
        mmPfNew->onClick();
}

void TFrmEditor::btnSaveClick()
{
    if (lstModule.Visible())
        mmModuleSaveClick();
    else if (chklstListFile.Visible() && mmPfSave->onClick)
        mmPfSave->onClick();
}

void TFrmEditor::btnSaveAsClick()
{
    if (lstModule.Visible())
        mmModuleSaveAsClick();
    else if (chklstListFile.Visible() && mmPfSaveAs->onClick)
        mmPfSaveAs->onClick();
}

void TFrmEditor::btnDeleteClick()
{
    // At most one deletion runs per click: the check list is looked at only when the module list
    // is hidden.
    if (lstModule.Visible())
        mmModuleDeleteClick();
    else if (chklstListFile.Visible() && mmPfDelete->onClick)
        mmPfDelete->onClick();
}

} // namespace zlv
