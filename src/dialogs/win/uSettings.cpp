/*
 * Runs the settings dialog and the script file picker it uses. The constructor creates two pages
 * of controls and the buttons, translates them, fills the lists, and only then selects the entries
 * that match ProgramSettings, since a saved name can be turned into an index only once its list is
 * filled. Change handlers keep dependent controls in step while the window is open. After OK the
 * caller collects the choices through Values, but a picked script goes into ProgramSettings at
 * once.
 */
#include "dialogs/win/uSettings.h"

#include "dialogs/win/DialogButtons.h"
#include "foundation/AppContext.h"
#include "foundation/LanguagePacks.h"
#include "foundation/LogFile.h"
#include "foundation/Text.h"
#include "platform/win/ComScope.h"

#include <shobjidl.h>

#include <algorithm>
#include <cwchar>

namespace zlv {

namespace {

constexpr int kFadeMilliseconds = 250;
// Sizes in 96-dpi units that depend on each other. A control of 315 with 12 on both sides gives
// the width of 339; the buttons start 8 below the 308-high page, and 316 + 25 + 8 gives the height
// of 349.
constexpr int kWide = 315;
constexpr int kClientWidth = 339;
constexpr int kClientHeight = 349;
constexpr int kPageHeight = 308;
constexpr int kButtonTop = 316;
constexpr int kButtonMargin = 8;

// The items a box holds at the moment, for the choices made before it is shown.
std::vector<std::wstring> ItemsOf(const ComboBox& box)
{
    return box.Items();
}

} // namespace

ScriptPick OpenScriptDialog(HWND owner, const std::wstring& folder, const wchar_t* proposed)
{
    // Names the step that failed and its code in hex, so E_FAIL from Show reads "The script file
    // dialog failed (show, 80004005)".
    const auto failed = [](const wchar_t* step, HRESULT hr) {
        wchar_t code[16]{};
        std::swprintf(code, 16, L"%08X", static_cast<unsigned>(hr));
        return ScriptPick{ScriptPick::Outcome::Failed,
                          std::wstring(L"The script file dialog failed (") + step + L", " + code +
                              L")"};
    };
    // Declared before the COM pointers so that it is destroyed after them, and the interfaces are
    // released while COM is still available.
    ComScope com;
    ComPtr<IFileOpenDialog> dialog;
    HRESULT hr = ::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IFileOpenDialog, PutVoid(dialog));
    if (FAILED(hr))
        return failed(L"create", hr);
    FILEOPENDIALOGOPTIONS options = 0;
    dialog.Get()->GetOptions(&options);
    // The dialog's own defaults are kept and three flags added. FOS_NOCHANGEDIR leaves the
    // process's current directory alone, and FOS_FORCEFILESYSTEM admits only items with a real
    // path, which SIGDN_FILESYSPATH needs below.
    dialog.Get()->SetOptions(options | FOS_FILEMUSTEXIST | FOS_NOCHANGEDIR | FOS_FORCEFILESYSTEM);
    const COMDLG_FILTERSPEC filter{L"", L"*.cmd"};
    dialog.Get()->SetFileTypes(1, &filter);
    dialog.Get()->SetFileName(proposed);
    ComPtr<IShellItem> start;
    // A start folder that can't be resolved is no failure: the dialog then opens at a place of its
    // own choosing.
    if (SUCCEEDED(
            ::SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem, PutVoid(start))))
        dialog.Get()->SetFolder(start.Get());
    hr = dialog.Get()->Show(owner);
    // Cancelling also comes back as a failure code, so it has to be told apart before the FAILED
    // test, or it would be reported as an error.
    if (hr == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return {ScriptPick::Outcome::Cancelled, {}};
    if (FAILED(hr))
        return failed(L"show", hr);
    ComPtr<IShellItem> result;
    hr = dialog.Get()->GetResult(result.Put());
    if (FAILED(hr))
        return failed(L"result", hr);
    CoTaskMemory name;
    wchar_t* path = nullptr;
    hr = result.Get()->GetDisplayName(SIGDN_FILESYSPATH, &path);
    if (FAILED(hr))
        return failed(L"path", hr);
    // The shell allocates the path and the caller must free it. From here on name owns it, and the
    // returned string is copied before name goes out of scope.
    name.Reset(path);
    return {ScriptPick::Outcome::Picked, std::wstring(path)};
}

// Asks Windows to compare rather than reading a version number. The minor version and service pack
// stay zero in info, so 5.0 and later pass, and the product type decides. A domain controller has
// a type of its own, VER_NT_DOMAIN_CONTROLLER, and so fails the equality test.
bool IsServerSystem()
{
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    info.dwMajorVersion = 5;
    info.wProductType = VER_NT_SERVER;
    DWORDLONG mask = 0;
    VER_SET_CONDITION(mask, VER_MAJORVERSION, VER_GREATER_EQUAL);
    VER_SET_CONDITION(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
    VER_SET_CONDITION(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
    VER_SET_CONDITION(mask, VER_SERVICEPACKMINOR, VER_GREATER_EQUAL);
    VER_SET_CONDITION(mask, VER_PRODUCT_TYPE, VER_EQUAL);
    return ::VerifyVersionInfoW(&info,
                                VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR |
                                    VER_SERVICEPACKMINOR | VER_PRODUCT_TYPE,
                                mask) != FALSE;
}

TFrmSettings::TFrmSettings(const SettingsFormArgs& args)
    : ctx_(args.ctx), restoreDefaults_(args.restoreDefaults)
{
    // Set before FormCreate so that the handler is already in place while the window is being
    // built.
    onError = [this](const std::wstring& message) { ReportErrorText(ctx_, message); };
    FormCreate(args);
}

// The order matters: the controls must exist before they are translated, the lists must be filled
// before ShowSettings selects in them, and the layout comes after the translation because it
// measures the button texts. Centring is last, when the final size is known.
void TFrmSettings::FormCreate(const SettingsFormArgs& args)
{
    FormArgs form;
    form.className = L"TFrmSettings";
    form.title = L"Settings";
    form.clientSize96 = {kClientWidth, kClientHeight};
    form.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    form.exStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
    form.uiFont = args.uiFont;
    form.owner = args.owner;
    CreateForm(form);
    CreateInstallPage();
    CreateAppearancePage();
    CreateButtons();

    SystemServices& sys = ctx_.sys;
    TranslateForm(sys, *this, ctx_.paths.LanguageFile, L"FrmSettings");
    // Read while the label still holds its created or translated text; trckbr1Change later
    // overwrites it with the current delay and needs the unit for that.
    delayUnit_ = DelayUnit(lblDelay.Text());
    FillLanguageList(sys, cbblLanguage, ctx_.paths.LangDir, L"*.lng");
    FillFileList(sys, cbbProfile, ctx_.paths.ProfileDir, L"*.pf");
    cbbMinVersion.SetItems(MinVersionItems());
    pages.Add(crdInstall);
    pages.Add(crdAppearance);
    pages.Show(0);
    // The system's look is the one style there is.
    cbbStyle.Add(args.styleInEffect);
    ShowSettings(args);
    Relayout(); // the buttons take the room their translated texts need
    CenterOver(args.owner);
}

void TFrmSettings::CreateInstallPage()
{
    crdInstall.Create(*this, {.name = L"crdInstall",
                              .bounds = {0, 0, kClientWidth, kPageHeight},
                              .exStyle = WS_EX_CONTROLPARENT});
    // The controls are children of the card, not of the form. Their bounds count from the card's
    // corner, and they move and hide with it when Relayout shifts the page or the user turns it.
    Control* page = &crdInstall;
    lblProfile.Create(
        *this, {.name = L"lblProfile", .parent = page, .bounds = {12, 12}, .text = L"Profile"});
    cbbProfile.Create(*this, {.name = L"cbbProfile", .parent = page, .bounds = {12, 30, kWide, 21}},
                      {.sorted = true});
    cbbProfile.onChange = [this] { cbbProfileChange(); };
    lblTypeInstall.Create(*this, {.name = L"lblTypeInstall",
                                  .parent = page,
                                  .bounds = {12, 62},
                                  .text = L"Installation mode"});
    cbbTypeInstall.Create(
        *this, {.name = L"cbbTypeInstall", .parent = page, .bounds = {12, 80, kWide, 21}});
    // The position in this list is the number kept in TypeInstall, so the order must not change: 0
    // is the default, 1 the user's choice, 2 no settings files. cbbTypeInstallChange relies on 1
    // as well.
    cbbTypeInstall.SetItems(
        {L"Default", L"User choice", L"No settings files (PreInstall and PostInstall)"});
    cbbTypeInstall.onChange = [this] { cbbTypeInstallChange(); };
    lblPreInstall.Create(
        *this,
        {.name = L"lblPreInstall", .parent = page, .bounds = {12, 112}, .text = L"PreInstall"});
    btndtPreInstall.Create(
        *this, {.name = L"btndtPreInstall", .parent = page, .bounds = {12, 130, kWide, 22}});
    btndtPreInstall.onRightButtonClick = [this] { btndtPreInstallRightButtonClick(); };
    btndtPreInstall.SetRightButtonHint(L"Select a script file");
    lblPostInstall.Create(
        *this,
        {.name = L"lblPostInstall", .parent = page, .bounds = {12, 162}, .text = L"PostInstall"});
    btndtPostInstall.Create(
        *this, {.name = L"btndtPostInstall", .parent = page, .bounds = {12, 180, kWide, 22}});
    btndtPostInstall.onRightButtonClick = [this] { btndtPostInstallRightButtonClick(); };
    btndtPostInstall.SetRightButtonHint(L"Select a script file");
    lblCompleteInstall.Create(*this, {.name = L"lblCompleteInstall",
                                      .parent = page,
                                      .bounds = {12, 212},
                                      .text = L"When the installation ends"});
    cbbCompleteInstall.Create(
        *this, {.name = L"cbbCompleteInstall", .parent = page, .bounds = {12, 230, kWide, 21}});
    // Here too the index is the stored value: EndInstall 0 closes the program, 1 reboots, 2 turns
    // the computer off.
    cbbCompleteInstall.SetItems(
        {L"Close the program", L"Reboot your computer", L"Turn off your computer"});
    bvlVersion.Create(*this,
                      {.name = L"bvlVersion", .parent = page, .bounds = {12, 264, kWide, 34}});
    chkVersionComparison.Create(*this, {.name = L"chkVersionComparison",
                                        .parent = page,
                                        .bounds = {22, 272, 296, 18},
                                        .text = L"Version comparison"});
}

void TFrmSettings::CreateAppearancePage()
{
    crdAppearance.Create(*this, {.name = L"crdAppearance",
                                 .bounds = {0, 0, kClientWidth, kPageHeight},
                                 .exStyle = WS_EX_CONTROLPARENT});
    Control* page = &crdAppearance;
    lblDefStyle.Create(
        *this,
        {.name = L"lblDefStyle", .parent = page, .bounds = {12, 12}, .text = L"Application style"});
    cbbStyle.Create(*this, {.name = L"cbbStyle", .parent = page, .bounds = {12, 30, 150, 21}},
                    {.sorted = true});
    lblLanguage.Create(
        *this, {.name = L"lblLanguage", .parent = page, .bounds = {177, 12}, .text = L"Language"});
    // Not sorted by the box: "Default" stays first, as the choice by index expects.
    cbblLanguage.Create(*this,
                        {.name = L"cbblLanguage", .parent = page, .bounds = {177, 30, 150, 21}});
    cbblLanguage.SetHint(L"Need to restart the program");
    cbblLanguage.onChange = [this] { cbblLanguageChange(); };
    chkAutoLang.Create(*this, {.name = L"chkAutoLang",
                               .parent = page,
                               .bounds = {12, 60, kWide, 18},
                               .text = L"Auto language detection"});
    lblAutoinstall.Create(*this, {.name = L"lblAutoinstall",
                                  .parent = page,
                                  .bounds = {12, 88},
                                  .text = L"Automatic installation"});
    bvlAutoinstall.Create(
        *this, {.name = L"bvlAutoinstall", .parent = page, .bounds = {12, 106, kWide, 158}});
    lblMinVersion.Create(*this, {.name = L"lblMinVersion",
                                 .parent = page,
                                 .bounds = {24, 120},
                                 .text = L"Minimum OS version number"});
    cbbMinVersion.Create(*this,
                         {.name = L"cbbMinVersion", .parent = page, .bounds = {242, 116, 75, 21}});
    cbbMinVersion.SetVisibleRows(7);
    lblSkipReboot.Create(*this, {.name = L"lblSkipReboot",
                                 .parent = page,
                                 .bounds = {24, 152},
                                 .text = L"Number of skipped reboots"});
    edtSkipReboot.Create(*this,
                         {.name = L"edtSkipReboot", .parent = page, .bounds = {242, 148, 57, 22}});
    // Typing is blocked so that the number changes only through the up-down control, which holds
    // it between 0 and kSkipRebootMax. Values reads the position from there, not from this text.
    edtSkipReboot.SetReadOnly(true);
    udSkipReboot.Create(*this,
                        {.name = L"udSkipReboot", .parent = page, .bounds = {299, 148, 18, 22}},
                        edtSkipReboot);
    udSkipReboot.SetRange(0, kSkipRebootMax);
    lblPauseInstall.Create(*this, {.name = L"lblPauseInstall",
                                   .parent = page,
                                   .bounds = {24, 184},
                                   .text = L"Delay before installation"});
    // A fixed, right-aligned box: its right edge stays at 242 + 75 = 317, in line with the fields
    // above, however long the delay text gets.
    lblDelay.Create(*this,
                    {.name = L"lblDelay",
                     .parent = page,
                     .bounds = {242, 184, 75, 16},
                     .text = L"00 sec",
                     .style = SS_RIGHT},
                    {.autoSize = false});
    trckbr1.Create(*this, {.name = L"trckbr1", .parent = page, .bounds = {18, 204, 303, 26}});
    // The slider counts steps, not seconds; trckbr1Change multiplies by kDelayStepSeconds for
    // display.
    trckbr1.SetRange(0, kDelayMaxPosition);
    trckbr1.SetSteps(10, 5);
    trckbr1.onChange = [this] { trckbr1Change(); };
    chkPoint.Create(*this, {.name = L"chkPoint",
                            .parent = page,
                            .bounds = {24, 238, 293, 18},
                            .text = L"Create a restore point"});
    chkFrmPosition.Create(*this, {.name = L"chkFrmPosition",
                                  .parent = page,
                                  .bounds = {12, 276, kWide, 18},
                                  .text = L"The window in the center of the desktop"});
}

void TFrmSettings::CreateButtons()
{
    // One row per button, holding a reference to the form's own member, so the loop below creates
    // the real buttons and not copies.
    struct Spec {
        PictureButton& button;
        const wchar_t* name;
        const wchar_t* text;
        const wchar_t* hint;
        ButtonShape shape;
        PictureId picture;
        int id;
    };
    const Spec specs[] = {
        {btnPrevious, L"btnPrevious", L"&Back", L"The previous page", ButtonShape::ArrowLeft,
         PictureId::Apply, 0},
        {btnNext, L"btnNext", L"&Next", L"The next page", ButtonShape::ArrowRight, PictureId::Apply,
         0},
        {btnApply, L"btnApply", L"&OK", L"Keep the settings and close", ButtonShape::Picture,
         PictureId::Ok, 0},
        {btnCancel, L"btnCancel", L"&Cancel", L"Close without changing the settings",
         ButtonShape::Picture, PictureId::Cancel, IDCANCEL},
    };
    for (const Spec& spec : specs) {
        // The four buttons start at the same spot; Relayout spreads them out once their texts are
        // known.
        spec.button.Create(*this, {.name = spec.name,
                                   .bounds = {8, kButtonTop, 25, 25},
                                   .text = spec.text,
                                   .id = spec.id});
        spec.button.SetHint(spec.hint);
        PaintDialogButton(spec.button, spec.shape, spec.picture);
    }
    btnPrevious.onClick = [this] { btnPreviousClick(false); };
    btnNext.onClick = [this] { btnPreviousClick(true); };
    btnApply.onClick = [this] { EndModal(ModalResult::Ok); };
    btnCancel.onClick = [this] { EndModal(ModalResult::Cancel); };
    // The first page is the one shown at the start, so there is nothing to go back to.
    btnPrevious.SetEnabled(false);
}

void TFrmSettings::Relayout()
{
    Form::Relayout();
    RECT client{};
    // btnCancel is the last control created, so its handle means that the pages and the other
    // buttons exist too.
    if (!btnCancel.Handle() || !::GetClientRect(Handle(), &client))
        return;
    const ButtonRow pagesRow{{&btnPrevious, &btnNext}, 25, 70};
    const ButtonRow endRow{{&btnApply, &btnCancel}, 25, 80};
    const int needed =
        std::max(kClientWidth, pagesRow.Width96() + endRow.Width96() + 2 * kButtonMargin + 16);
    // Wider where a language's button texts need it; the new size lays the window out again.
    if (client.right < Scale(needed) && SetClientSize96(*this, {needed, kClientHeight}))
        return;
    const int width = UnscaleForDpi(client.right, Dpi());
    // The pages keep their size, in the middle of a window made wider.
    const int pageLeft = std::max(0, (width - kClientWidth) / 2);
    for (Panel* page : {&crdInstall, &crdAppearance})
        page->SetBounds96({pageLeft, 0, kClientWidth, kPageHeight});
    pagesRow.PlaceFrom(kButtonMargin, kButtonTop);
    endRow.PlaceTo(width - kButtonMargin, kButtonTop);
}

void TFrmSettings::ShowSettings(const SettingsFormArgs& args)
{
    TProgramSettings& settings = ctx_.ProgramSettings;
    const bool editMode = !ctx_.LogToFile;
    // The mode at opening, kept for cbbTypeInstallChange, which has to know what the user is
    // leaving.
    typeInstallBefore_ = settings.TypeInstall;
    // Settings hold names while the boxes want indexes, so the names are looked up in the lists as
    // they are filled now.
    const SettingsSelection selection =
        InitialSelection(settings, {ItemsOf(cbblLanguage), ItemsOf(cbbProfile), ItemsOf(cbbStyle),
                                    args.styleInEffect});
    cbblLanguage.SetItemIndex(selection.language);
    cbbMinVersion.SetItemIndex(selection.minVersion);
    udSkipReboot.SetPosition(settings.SkipReboot);
    cbbProfile.SetItemIndex(selection.profile);
    cbbStyle.SetItemIndex(selection.style);
    btndtPostInstall.SetText(settings.PostInstall);
    btndtPreInstall.SetText(settings.PreInstall);
    cbbCompleteInstall.SetItemIndex(settings.EndInstall);
    cbbTypeInstall.SetItemIndex(settings.TypeInstall);
    chkAutoLang.SetChecked(settings.AutoLanguage);
    chkFrmPosition.SetChecked(ctx_.CenterOnDesktop);
    chkPoint.SetChecked(settings.RestorePoint);
    chkVersionComparison.SetChecked(settings.VerCmparison);
    trckbr1.SetPosition(DelayPosition(settings.Delay));
    // Must follow the line that ticks the box from the settings, because it overrides that tick.
    // When the rule refuses restore points, the box is cleared and locked.
    if (!ApplyServerRule(IsServerSystem(), settings)) {
        chkPoint.SetChecked(false);
        chkPoint.SetEnabled(false);
    }
    btnApply.SetEnabled(ApplyAllowed(editMode, settings.Profile));
    // With LogToFile set, these controls are shown but can't be changed. They still carry the
    // saved values, so Values returns them as they were.
    if (!editMode) {
        for (Control* control : std::initializer_list<Control*>{
                 &lblPauseInstall, &lblMinVersion, &cbbMinVersion, &lblSkipReboot, &edtSkipReboot,
                 &udSkipReboot, &trckbr1, &lblDelay, &chkPoint, &chkFrmPosition})
            control->SetEnabled(false);
    }
}

ModalResult TFrmSettings::Execute()
{
    FormShow();
    // The owner is asked from the window itself, so the form needs no copy of the handle given in
    // its arguments.
    return ShowModal(::GetWindow(Handle(), GW_OWNER));
}

void TFrmSettings::FormShow()
{
    ::SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The fade takes its quarter of a second before this returns, so the code that closes the dialog
// waits for it.
void TFrmSettings::HideModal()
{
    // FormClose: a fade; without animation on this display the window just hides.
    if (!::AnimateWindow(Handle(), kFadeMilliseconds, AW_BLEND | AW_HIDE))
        ::ShowWindow(Handle(), SW_HIDE);
}

// Only reads the controls and stores nothing; the caller decides what to keep. Some choices are
// list indexes and others the selected text, and delayPosition is a slider step that still has to
// be converted to seconds.
SettingsDialogValues TFrmSettings::Values() const
{
    SettingsDialogValues values;
    values.autoLanguage = chkAutoLang.Checked();
    values.centerOnDesktop = chkFrmPosition.Checked();
    values.restorePoint = chkPoint.Checked();
    values.verComparison = chkVersionComparison.Checked();
    values.skipReboot = udSkipReboot.Position();
    values.delayPosition = trckbr1.Position();
    values.endInstall = cbbCompleteInstall.ItemIndex();
    values.typeInstall = cbbTypeInstall.ItemIndex();
    values.minVersion = cbbMinVersion.SelectedText();
    values.language = cbblLanguage.SelectedText();
    values.postInstall = btndtPostInstall.Text();
    values.preInstall = btndtPreInstall.Text();
    values.profile = cbbProfile.SelectedText();
    values.style = cbbStyle.SelectedText();
    return values;
}

// Serves both buttons: true goes forward, false back. With two pages the enabled states keep the
// index at 0 or 1: going forward from 0 shows page 1, switches Next off and Back on.
void TFrmSettings::btnPreviousClick(bool next)
{
    pages.Show(pages.Index() + (next ? 1 : -1));
    btnNext.SetEnabled(pages.Index() == 0);
    btnPrevious.SetEnabled(pages.Index() > 0);
}

void TFrmSettings::cbbProfileChange()
{
    const std::optional<std::wstring> profile = cbbProfile.SelectedText();
    // The same test as in ShowSettings, repeated for the new choice; no selection counts as an
    // empty profile name.
    btnApply.SetEnabled(ApplyAllowed(!ctx_.LogToFile, profile.value_or(L"")));
}

void TFrmSettings::cbblLanguageChange()
{
    // Entry 0 is "Default", and choosing it also switches automatic detection off. The flag below
    // is set by any change and stays set, even when the user returns to the first choice.
    if (cbblLanguage.ItemIndex() == 0)
        chkAutoLang.SetChecked(false);
    LanguageChanged = true;
}

void TFrmSettings::trckbr1Change()
{
    const int position = trckbr1.Position();
    // The product is computed in 64 bits. The hint gets the bare number of seconds, the label the
    // text with its unit.
    trckbr1.SetHint(IntToStr(static_cast<std::int64_t>(position) * kDelayStepSeconds));
    lblDelay.SetText(DelayText(position, delayUnit_));
    // The hint pops up only while the user drags the slider or has it focused, not when
    // ShowSettings sets its position.
    if (::GetCapture() == trckbr1.Handle() || ::GetFocus() == trckbr1.Handle())
        PopHint(trckbr1);
}

// Fills one script field and its setting. The setting is a reference into ProgramSettings, so a
// picked script is stored immediately, whereas a field emptied by a cancel reaches the setting
// only through Values.
void TFrmSettings::PickScript(ButtonedEdit& field, const wchar_t* proposed, std::wstring& setting)
{
    const ScriptPick pick = pickScript(Handle(), ctx_.paths.ConfigDir + L"\\", proposed);
    switch (pick.outcome) {
    case ScriptPick::Outcome::Cancelled:
        // Emptied, so that OK empties the setting too.
        field.SetText(L"");
        return;
    case ScriptPick::Outcome::Failed:
        // A picker that didn't open is no choice of the user's: nothing changes.
        ReportErrorText(ctx_, pick.text);
        return;
    case ScriptPick::Outcome::Picked:
        break;
    }
    // The callback lets AdoptScript put a question to the user over this dialog; anything but Yes
    // counts as no. Without a name in return, the field and the setting both stay as they were.
    // Otherwise the returned name is stored, not the picked path.
    const std::optional<std::wstring> name =
        AdoptScript(ctx_, pick.text, [this](const std::wstring& question) {
            return ::MessageBoxW(Handle(), question.c_str(), L"ZLV", MB_YESNO | MB_ICONQUESTION) ==
                   IDYES;
        });
    if (!name)
        return;
    setting = *name;
    field.SetText(setting);
}

void TFrmSettings::btndtPreInstallRightButtonClick()
{
    // The field, the proposed file name and the setting belong together; mixing them with those of
    // PostInstall would store the script under the wrong step.
    PickScript(btndtPreInstall, L"PreInstall.cmd", ctx_.ProgramSettings.PreInstall);
}

void TFrmSettings::btndtPostInstallRightButtonClick()
{
    PickScript(btndtPostInstall, L"PostInstall.cmd", ctx_.ProgramSettings.PostInstall);
}

void TFrmSettings::cbbTypeInstallChange()
{
    // Compares with the mode at opening, which isn't updated here, so a dialog opened in mode 1
    // restores the defaults at each further change of the list. The callback is optional, and
    // calling an empty std::function would throw.
    if (typeInstallBefore_ == 1 && restoreDefaults_)
        restoreDefaults_();
}

} // namespace zlv
