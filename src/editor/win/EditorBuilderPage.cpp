// TFrmEditor's Builder and Profile pages, the reference lists and the pickers: the window shows
// what ProfileBuilder, ReferenceLists and RulePickers keep, and calls them on the author's
// actions.

#include "editor/EditorErrors.h"
#include "editor/win/uEditor.h"
#include "foundation/AppContext.h"
#include "platform/win/IconPixels.h"

namespace zlv {

namespace {

// Where each card of the picker panel opens on the field panel, in 96-DPI pixels: over the
// fields, above the edit it fills.
constexpr int kCardGUID = 0;
// These numbers go to crdHelper.SetActiveCard and come back from ActiveCard, where ClosePickerCard
// and RefreshOpenPicker switch on them.
constexpr int kCardKey = 1;
constexpr int kCardExclude = 2;
constexpr int kCardRequires = 3;
constexpr int kCardTop = 64;
constexpr Bounds kGUIDPlace{3, kCardTop, 485, 166};
constexpr Bounds kKeyPlace{3, kCardTop, 485, 210};
constexpr Bounds kExcludePlace{3, TFrmEditor::kTallCardTop, 485, TFrmEditor::kTallCardHeight};
constexpr Bounds kRequiresPlace{3, TFrmEditor::kTallCardTop, 485, TFrmEditor::kTallCardHeight};

Icon16 LoadModuleIcon(const std::wstring& icoPath)
{
    return LoadIconFile16(icoPath);
}

// Refills the list with drawing switched off, so it is not seen growing row by row; the closing
// InvalidateRect paints what was held back. Row i shows line i as long as Add succeeds, and
// ReadPickerTicks relies on that.
void ShowPickerLines(CheckListBox& list, const std::vector<PickerLine>& lines)
{
    ::SendMessageW(list.Handle(), WM_SETREDRAW, FALSE, 0);
    list.Clear();
    for (const PickerLine& line : lines)
        if (const int index = list.Add(line.name); index >= 0)
            list.SetChecked(index, line.ticked);
    ::SendMessageW(list.Handle(), WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list.Handle(), nullptr, TRUE);
}

// The ticks the author set in the list, back into its lines.
void ReadPickerTicks(const CheckListBox& list, std::vector<PickerLine>& lines)
{
    // Pairs rows and lines by position and stops at the shorter of the two, so a list that is
    // still empty changes no ticks.
    for (size_t i = 0; i < lines.size() && static_cast<int>(i) < list.Count(); ++i)
        lines[i].ticked = list.Checked(static_cast<int>(i));
}

// The picker's filter text as the dialog's choices: caption and patterns by turns, "|" between.
std::vector<FileFilter> ScriptFileFilters()
{
    // Starts with one empty part, so that back() is valid for the characters before the first bar.
    std::vector<std::wstring> parts{{}};
    for (const wchar_t* c = kScriptFileFilter; *c; ++c) {
        if (*c == L'|')
            parts.emplace_back();
        else
            parts.back() += *c;
    }
    std::vector<FileFilter> filters;
    // Takes the parts in pairs: "A|*.a|B|*.b" gives four parts and two filters. A last caption
    // without patterns is dropped, because i + 1 must still be a valid index.
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
        filters.push_back({parts[i], parts[i + 1]});
    return filters;
}

// Turns a control's negative index for "no row" into an empty optional, the form that TakeGUID and
// TakeSilentKey are given.
std::optional<size_t> Selection(int index)
{
    return index < 0 ? std::nullopt : std::optional<size_t>(static_cast<size_t>(index));
}

} // namespace

// Binds the controls of these pages to their handlers. The lambdas capture this, so the window
// must outlive the last event of builder_ and the controls. The menu items are reached through
// pointers and must exist before this call.
void TFrmEditor::CreateBuilderEvents()
{
    // The bar shows while a list is read and goes when the reading ends.
    builder_.onProgress = [this](int position, int max) {
        // A max of 0 or less is the end signal: the range is left alone, the position goes back to
        // 0 and the bar hides. It also stays hidden while cbbProfile is not visible.
        if (max > 0)
            pbLoad.SetRange(max);
        pbLoad.SetPosition(max > 0 ? position : 0);
        pbLoad.SetVisible(max > 0 && cbbProfile.Visible());
    };
    chklstListFile.onClick = [this] { chklstListFileClick(); };
    chklstListFile.onClickCheck = [this](int index) { chklstListFileClickCheck(index); };
    chklstListFile.onDragDrop = [this](int from, int to) { chklstListFileDragDrop(from, to); };
    cbbProfile.onChange = [this] { cbbProfileChange(); };
    lstLink.onClick = [this] { lstLinkClick(); };
    mmPfNew->onClick = [this] { mmPfNewClick(); };
    mmPfSave->onClick = [this] { mmPfSaveClick(); };
    mmPfSaveAs->onClick = [this] { mmPfSaveAsClick(); };
    mmPfDelete->onClick = [this] { mmPfDeleteClick(); };

    btndtGUID.onRightButtonClick = [this] { btndtGUIDRightButtonClick(); };
    btndtKeyApp.onRightButtonClick = [this] { btndtKeyAppRightButtonClick(); };
    btndtKeyApp.onLeftButtonClick = [this] { btndtKeyAppLeftButtonClick(); };
    lstGUID.onDoubleClick = [this] { lstGUIDDblClick(); };
    vlstKey.onDoubleClick = [this] { vlstKeyDblClick(); };

    btndtExclude.onRightButtonClick = [this] { btndtExcludeRightButtonClick(); };
    chklstExclude.onClick = [this] { chklstExcludeClick(); };
    // The index is dropped because chklstExcludeClick reads the ticks of the whole list again; a
    // plain click and a tick can share it.
    chklstExclude.onClickCheck = [this](int) { chklstExcludeClick(); };
    chklstExcludeSelected.onClickCheck = [this](int index) {
        chklstExcludeSelectedClickCheck(index);
    };
    btnExcludeOk.onClick = [this] { btnExcludeOkClick(); };
    btnExcludeDelete.onClick = [this] { btnExcludeDeleteClick(); };
    btnExcludeCancel.onClick = [this] { btnExcludeCancelClick(); };
    btndtRequires.onRightButtonClick = [this] { btndtRequiresRightButtonClick(); };
    chklstRequires.onClickCheck = [this](int index) { chklstRequiresClickCheck(index); };
    btnRequiresOk.onClick = [this] { btnRequiresOkClick(); };
    btnRequiresCancel.onClick = [this] { btnRequiresCancelClick(); };

    btndtPre.onRightButtonClick = [this] { btndtPreRightButtonClick(); };
    btndtPost.onRightButtonClick = [this] { btndtPostRightButtonClick(); };
}

// Builder page ------------------------------------------------------------------------------------

std::wstring TFrmEditor::ListedName(const std::wstring& caption, bool installerMissing) const
{
    // The suffix goes on the shown text alone; builder_.Lines keeps the bare caption.
    return installerMissing
               ? caption + L" \u2014 " + texts_.Text(L"InstallerMissing", L"installer missing")
               : caption;
}

// Rebuilds the control from builder_.Lines without reading it first, so a tick or selection that
// has not reached builder_ is lost here.
void TFrmEditor::ShowCheckList()
{
    ::SendMessageW(chklstListFile.Handle(), WM_SETREDRAW, FALSE, 0);
    chklstListFile.Clear();
    for (const CheckListLine& line : builder_.Lines)
        if (const int index = chklstListFile.Add(ListedName(line.caption, line.installerMissing));
            index >= 0)
            chklstListFile.SetChecked(index, line.ticked);
    // Set after the rows are in, since Clear drops the selection and an index needs its row.
    chklstListFile.SetItemIndex(builder_.Selected);
    ::SendMessageW(chklstListFile.Handle(), WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(chklstListFile.Handle(), nullptr, TRUE);
}

// The window's half of a click on the check list: the selected module in the fields.
void TFrmEditor::ShowCheckListSelection()
{
    // Copied before the empty check, so State does not keep the group of an earlier selection when
    // no module is selected.
    State.GroupMembers = builder_.GroupMembers;
    const std::wstring name = builder_.SelectedModule();
    if (name.empty())
        return;
    State.CurrentEntry = name;
    const std::wstring file = builder_.ModuleFile(name);
    // The fields are filled just when the module's file exists; State.CurrentEntry names the
    // module either way.
    if (ctx_.sys.FileExists(file))
        ReadSection(file, name);
}

void TFrmEditor::ApplyBuilderCommands(const std::optional<BuilderCommands>& commands)
{
    // No value means that there are no new button states, and the controls keep theirs. Otherwise
    // each menu item and its button get the same flag, so the two cannot disagree.
    if (!commands)
        return;
    mmPfNew->SetEnabled(commands->New);
    mmPfSaveAs->SetEnabled(commands->SaveAs);
    mmPfSave->SetEnabled(commands->Save);
    mmPfDelete->SetEnabled(commands->Delete);
    btnNew.SetEnabled(commands->New);
    btnSaveAs.SetEnabled(commands->SaveAs);
    btnSave.SetEnabled(commands->Save);
    btnDelete.SetEnabled(commands->Delete);
}

void TFrmEditor::LoadChecListModule()
{
    // The builder loads first, since the two Show methods below merely display what it holds.
    builder_.LoadChecListModule(modules_);
    ShowCheckList();
    ShowCheckListSelection();
}

void TFrmEditor::SearchIniSectionModule()
{
    builder_.SearchIniSectionModule();
    // The ticks are copied onto the rows already there instead of refilling the list, which keeps
    // its selection and scroll position. Rows and lines pair by index, and the smaller count
    // bounds the loop should they differ.
    const int count = std::min(chklstListFile.Count(), static_cast<int>(builder_.Lines.size()));
    for (int i = 0; i < count; ++i)
        chklstListFile.SetChecked(i, builder_.Lines[static_cast<size_t>(i)].ticked);
}

void TFrmEditor::chklstListFileClick()
{
    // CheckListClick is given no row, so the control's selection has to be in builder_ before the
    // call.
    builder_.Selected = chklstListFile.ItemIndex();
    const std::optional<BuilderCommands> commands = builder_.CheckListClick();
    ShowCheckListSelection();
    ApplyBuilderCommands(commands);
}

void TFrmEditor::chklstListFileClickCheck(int index)
{
    // The ticked row need not be the selected one, so both are handed over: the selection in
    // builder_.Selected, the tick by its index.
    builder_.Selected = chklstListFile.ItemIndex();
    const std::optional<BuilderCommands> commands =
        builder_.SetTick(index, chklstListFile.Checked(index));
    ShowCheckListSelection();
    ApplyBuilderCommands(commands);
}

void TFrmEditor::chklstListFileDragDrop(int from, int to)
{
    // DropLine is told just the destination; the dragged row reaches it through builder_.Selected.
    // When it returns false, the list is not redrawn.
    builder_.Selected = from;
    if (!builder_.DropLine(to))
        return;
    ShowCheckList();
    ShowCheckListSelection();
    ApplyBuilderCommands(builder_.CheckListClick());
    // The group's order is in the module files now; the list is not asked for it again.
    builder_.GroupMembers.clear();
    // Must come after ShowCheckListSelection, which copies builder_.GroupMembers into State.
    State.GroupMembers.clear();
}

void TFrmEditor::mmPfNewClick()
{
    const std::optional<BuilderCommands> commands = builder_.BuilderNew();
    ShowCheckList();
    ShowCheckListSelection();
    ApplyBuilderCommands(commands);
}

// A save replaces the profile with the ticked modules: sections that no module can bring back
// are named first, and the author may keep the file as it is.
bool TFrmEditor::MayDropSections(const std::wstring& profile)
{
    // With nothing to lose, the || stops before the question and the save goes ahead. Otherwise
    // Cancel returns false, and the caller must then leave the file alone.
    const std::vector<std::wstring> dropped = builder_.SectionsWithoutModule(profile);
    return dropped.empty() ||
           askers_->AskOkCancel(DroppedSectionsQuestion(profile, dropped, texts_), Title());
}

void TFrmEditor::mmPfSaveClick()
{
    Guarded(*askers_, L"PfSave", [this] {
        if (!MayDropSections(builder_.SelectedProfilePath()))
            return;
        // On false ProfileChanged is skipped, so lists and tree stay as they were.
        if (builder_.BuilderSave(LoadModuleIcon))
            ProfileChanged();
    });
}

void TFrmEditor::mmPfSaveAsClick()
{
    Guarded(*askers_, L"PfSaveAs", [this] {
        std::optional<std::wstring> chosen = askers_->SaveFile({.folder = ctx_.paths.ProfileDir,
                                                                .fileName = {},
                                                                .filters = {{L"", L"*.pf"}},
                                                                .defaultExtension = L"pf"});
        // A refusal empties the choice, so BuilderSaveAs gets the same empty optional as after a
        // cancelled dialog. Without a chosen file the question is not asked.
        if (chosen && !MayDropSections(*chosen))
            chosen.reset();
        builder_.BuilderSaveAs(chosen, LoadModuleIcon);
        // The combo box is refilled first, so it already shows the builder's profiles while the
        // lists and the tree are rebuilt.
        ShowProfileList();
        ProfileChanged();
    });
}

void TFrmEditor::mmPfDeleteClick()
{
    Guarded(*askers_, L"Pfdelete", [this] {
        if (!builder_.BuilderDelete())
            return;
        ShowProfileList();
        ProfileChanged();
    });
}

void TFrmEditor::ShowProfileList()
{
    // Items before index: an index can select just a row that is there.
    cbbProfile.SetItems(builder_.Profiles);
    cbbProfile.SetItemIndex(builder_.ProfileIndex);
}

void TFrmEditor::cbbProfileChange()
{
    // Here the control is the source and the builder follows; ShowProfileList goes the other way.
    builder_.ProfileIndex = cbbProfile.ItemIndex();
    ProfileChange();
}

void TFrmEditor::ProfileChange()
{
    // Reads the selected profile into the builder before it is shown. Save, Save as and delete
    // skip this read and call ProfileChanged directly.
    builder_.ProfileChange();
    ProfileChanged();
}

// The window's half of a profile change, after ProfileBuilder has read the ticks and entries of
// the selected profile: the lists show them, and the main window's tree and catalogue are
// rebuilt from that profile.
void TFrmEditor::ProfileChanged()
{
    ShowCheckList();
    ShowEntries();
    // The visibility checks pick the list on show, which gets the focus and is scrolled back to
    // its first row.
    if (chklstListFile.Visible()) {
        chklstListFile.SetFocus();
        ::SendMessageW(chklstListFile.Handle(), LB_SETTOPINDEX, 0, 0);
    }
    if (lstLink.Visible()) {
        lstLink.SetFocus();
        ::SendMessageW(lstLink.Handle(), LB_SETTOPINDEX, 0, 0);
        // Fills the fields as a click on the entry would; with no entry selected there is nothing
        // to read.
        if (builder_.EntryIndex >= 0)
            lstLinkClick();
    }
    RebuildTree();
    if (chklstListFile.Visible() && !builder_.Lines.empty()) {
        // When the check list is on show, a profile change ends with its first module selected,
        // whatever was selected before. The index is stored before CheckListClick and
        // ShowCheckListSelection, as both work without being given a row.
        builder_.Selected = 0;
        const std::optional<BuilderCommands> commands = builder_.CheckListClick();
        chklstListFile.SetItemIndex(0);
        ShowCheckListSelection();
        ApplyBuilderCommands(commands);
    }
}

void TFrmEditor::RebuildTree()
{
    const std::wstring profile = builder_.SelectedProfilePath();
    // Stands before the Clear calls, so with no profile selected, or its file gone, the old tree
    // stays instead of an empty one.
    if (profile.empty() || !ctx_.sys.FileExists(profile))
        return;
    // Tree and icons are emptied before OpenProfile reads into the same session. The callback
    // comes last, so its receiver finds the finished tree; it may be unset.
    session_->tree.Clear();
    session_->profileIcons.clear();
    OpenProfile(ctx_, *session_, profile);
    if (onTreeRebuilt_)
        onTreeRebuilt_();
}

// Profile page ------------------------------------------------------------------------------------

void TFrmEditor::ShowEntries()
{
    ::SendMessageW(lstLink.Handle(), WM_SETREDRAW, FALSE, 0);
    lstLink.Clear();
    for (const std::wstring& entry : builder_.Entries)
        lstLink.Add(entry);
    // Clear has dropped the selection, so it is set again from the builder once the rows exist.
    lstLink.SetItemIndex(builder_.EntryIndex);
    ::SendMessageW(lstLink.Handle(), WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(lstLink.Handle(), nullptr, TRUE);
}

void TFrmEditor::LoadProfile(const std::wstring& file)
{
    builder_.LoadProfile(file);
    ShowEntries();
    // Goes through the click handler, so the fields are filled in one way. The handler takes
    // EntryIndex back from the list, where ShowEntries has just set it.
    if (builder_.EntryIndex >= 0)
        lstLinkClick();
}

void TFrmEditor::lstLinkClick()
{
    // An open picker was filled for the entry selected before, so it is closed before the new one
    // is read.
    HidePicker(false);
    builder_.EntryIndex = lstLink.ItemIndex();
    if (builder_.Entries.empty())
        return;
    // An empty list has returned above, so SelectedEntry is asked just when there are entries.
    State.CurrentEntry = builder_.SelectedEntry();
    const std::wstring profile = builder_.SelectedProfilePath();
    if (!profile.empty() && ctx_.sys.FileExists(profile))
        ReadSection(profile, State.CurrentEntry);
}

// The picker panel ---------------------------------------------------------------------------------

bool TFrmEditor::TogglePicker(int card, const Bounds& place)
{
    // Read before the panel is touched, and true for whichever card is open. With the GUID card
    // open, a click on the key button closes the panel and returns false; the next click opens the
    // key card.
    const bool wasVisible = crdHelper.Visible();
    crdHelper.SetActiveCard(card);
    crdHelper.SetBounds96(place);
    if (wasVisible) {
        crdHelper.SetVisible(false);
        return false;
    }
    // Shown and then raised above its sibling windows, so the fields it covers do not hide it. The
    // flags leave place, size and activation as they are.
    crdHelper.SetVisible(true);
    ::SetWindowPos(crdHelper.Handle(), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return true;
}

void TFrmEditor::HidePicker(bool memoScrollBar)
{
    // The GUID and key buttons take the memo's vertical scroll bar away while their card is open.
    // True brings it back; false leaves the bar as it is.
    crdHelper.SetVisible(false);
    if (memoScrollBar)
        mmoDiscription.SetVerticalScrollBar(true);
}

// Esc on an open card: the card's Cancel where it has one, else the card closes.
void TFrmEditor::ClosePickerCard()
{
    switch (crdHelper.ActiveCard()) {
    case kCardExclude:
        btnExcludeCancelClick();
        break;
    case kCardRequires:
        btnRequiresCancelClick();
        break;
    default:
        // The GUID and key cards land here. The memo's scroll bar is brought back just when the
        // module page is the current one.
        HidePicker(State.EditorPage == kModulePage);
        break;
    }
}

// A module or entry read while a picker is open: the picker follows it.
void TFrmEditor::RefreshOpenPicker()
{
    if (!crdHelper.Visible())
        return;
    switch (crdHelper.ActiveCard()) {
    case kCardGUID:
        SearchGUID();
        break;
    case kCardKey:
        SearchKey();
        break;
    case kCardExclude:
        AddExcludeList();
        break;
    default:
        break;
    }
}

// Reference lists --------------------------------------------------------------------------------

void TFrmEditor::LoadGUID()
{
    // The zlv:: is needed: inside the class the bare name finds this method and not the free
    // function.
    zlv::LoadGUID(ctx_.sys, ctx_.paths.ConfigFile, guids_);
    std::vector<std::wstring> names;
    names.reserve(guids_.size());
    for (const GuidListEntry& entry : guids_)
        names.push_back(entry.text);
    // Row i is guids_[i], so the index from SearchGUID can be selected as it is, and the selected
    // row can go to TakeGUID.
    lstGUID.SetItems(names);
}

void TFrmEditor::LoadKey()
{
    zlv::LoadKey(ctx_.sys, keys_, ctx_.paths.ConfigFile);
    ::SendMessageW(vlstKey.Handle(), WM_SETREDRAW, FALSE, 0);
    // Rows follow the order of keys_, so SearchKey and vlstKeyDblClick can use one index for both.
    vlstKey.Clear();
    for (const KeyRow& row : keys_)
        vlstKey.AddRow(row.name, row.value);
    ::SendMessageW(vlstKey.Handle(), WM_SETREDRAW, TRUE, 0);
}

void TFrmEditor::SearchGUID()
{
    Guarded(*askers_, L"SearchGUID", [this] {
        const std::optional<size_t> found = zlv::SearchGUID(guids_, btndtGUID.Text());
        // Text that is not in the list passes -1, so no row stays marked as its match.
        lstGUID.SetItemIndex(found ? static_cast<int>(*found) : -1);
    });
}

void TFrmEditor::SearchKey()
{
    Guarded(*askers_, L"SearchKey", [this] {
        const std::optional<size_t> found = zlv::SearchKey(keys_, btndtKeyApp.Text());
        // Unlike SearchGUID, a miss leaves the current row where it was.
        if (found)
            vlstKey.SetCurrentRow(static_cast<int>(*found));
    });
}

void TFrmEditor::btndtGUIDRightButtonClick()
{
    const bool opened = TogglePicker(kCardGUID, kGUIDPlace);
    // The bar's state is the opposite of the card's: a click that opens the card hides it, the
    // click that closes the card shows it.
    mmoDiscription.SetVerticalScrollBar(!opened);
    if (opened)
        SearchGUID();
    UpdateControlStates();
    // Must follow UpdateControlStates, which could otherwise leave the edit disabled and with it
    // the button that closes the card.
    btndtGUID.SetEnabled(true);
}

void TFrmEditor::btndtKeyAppRightButtonClick()
{
    const bool opened = TogglePicker(kCardKey, kKeyPlace);
    mmoDiscription.SetVerticalScrollBar(!opened);
    if (opened)
        SearchKey();
    UpdateControlStates();
    btndtKeyApp.SetEnabled(true);
}

void TFrmEditor::btndtKeyAppLeftButtonClick()
{
    // Takes the text now in the edit, so the preview follows what the author has typed.
    const std::wstring preview =
        CommandLinePreview(ctx_.sys, buffer_.Folder, buffer_.FileName, btndtKeyApp.Text(), texts_);
    askers_->ShowMessage(preview, Title(), MessageIcon::Information);
}

void TFrmEditor::lstGUIDDblClick()
{
    const std::optional<std::wstring> guid = TakeGUID(guids_, Selection(lstGUID.ItemIndex()));
    // Without a value both the edit and the open card stay as they are.
    if (!guid)
        return;
    btndtGUID.SetText(*guid);
    HidePicker(true);
}

void TFrmEditor::vlstKeyDblClick()
{
    const std::optional<std::wstring> key = TakeSilentKey(keys_, Selection(vlstKey.CurrentRow()));
    if (!key)
        return;
    btndtKeyApp.SetText(*key);
    HidePicker(true);
}

// Exclusion and requirement pickers --------------------------------------------------------------

const std::vector<TMyObject>& TFrmEditor::Candidates() const
{
    // Static, so the returned reference outlives the call when the session has no catalogue list.
    static const std::vector<TMyObject> none;
    return session_->catalogue.CatalogueList ? *session_->catalogue.CatalogueList : none;
}

void TFrmEditor::ShowExclusionCard()
{
    // Draws the label and both lists from exclusion_. It follows steps that change the picker as a
    // whole, such as a fill, a refusal or a cancel; a click on a row updates less.
    lblpnlExclude.SetText(exclusion_.label);
    ShowPickerLines(chklstExclude, exclusion_.candidates);
    ShowPickerLines(chklstExcludeSelected, exclusion_.members);
}

void TFrmEditor::ShowRequirementCard()
{
    ShowPickerLines(chklstRequires, requires_);
}

void TFrmEditor::btndtExcludeRightButtonClick()
{
    // The picker works for the entry selected in lstLink, so it does not open while that list is
    // hidden.
    if (!lstLink.Visible())
        return;
    if (TogglePicker(kCardExclude, kExcludePlace))
        AddExcludeList();
    UpdateControlStates();
    btndtExclude.SetEnabled(true);
}

void TFrmEditor::AddExcludeList()
{
    Guarded(*askers_, L"AddExcludeList", [this] {
        // Replaces exclusion_ as a whole from the catalogue, the group, the current entry and the
        // edit's text. Ticks not yet confirmed are lost, also when RefreshOpenPicker calls this. A
        // group box without a selection passes an empty name.
        exclusion_ = zlv::AddExcludeList(Candidates(), buffer_.GroupId,
                                         cbbGroup.SelectedText().value_or(L""), State.CurrentEntry,
                                         btndtExclude.Text());
        ShowExclusionCard();
    });
}

void TFrmEditor::chklstExcludeClick()
{
    Guarded(*askers_, L"AddCheckSelected", [this] {
        // The control's ticks must be in exclusion_ before ExclusionListClick works on it. Just
        // the member list is refilled afterwards, so the list under the mouse keeps its scroll
        // position.
        ReadPickerTicks(chklstExclude, exclusion_.candidates);
        ExclusionListClick(exclusion_);
        ShowPickerLines(chklstExcludeSelected, exclusion_.members);
    });
}

void TFrmEditor::chklstExcludeSelectedClickCheck(int index)
{
    Guarded(*askers_, L"CheckSelected", [this, index] {
        // Checked while still signed: cast to size_t, -1 would become a huge index.
        if (index < 0 || index >= static_cast<int>(exclusion_.members.size()))
            return;
        ReadPickerTicks(chklstExcludeSelected, exclusion_.members);
        MemberListClick(exclusion_, static_cast<size_t>(index));
        // MemberListClick gets the whole of exclusion_ and may change more than the clicked row,
        // so the ticks of all rows are written back. Setting them in place avoids a refill, which
        // would scroll the list.
        for (size_t i = 0; i < exclusion_.members.size(); ++i)
            chklstExcludeSelected.SetChecked(static_cast<int>(i), exclusion_.members[i].ticked);
    });
}

void TFrmEditor::btnExcludeOkClick()
{
    const std::wstring profile = builder_.SelectedProfilePath();
    if (profile.empty())
        return;
    switch (ExclusionOk(ctx_, profile, exclusion_, State.CurrentEntry)) {
    case ExclusionResult::Refused:
        // The card stays open and is drawn again from exclusion_, which ExclusionOk was given to
        // work on.
        ShowExclusionCard();
        break;
    case ExclusionResult::Written:
        HidePicker(false);
        // Read back from the profile, so the fields show what is now in the file.
        ReadSection(profile, State.CurrentEntry);
        pbLoad.SetPosition(0);
        // The same reset as the Cancel button's, done after the write has taken its values from
        // exclusion_.
        ExclusionCancel(exclusion_);
        ShowExclusionCard();
        break;
    // Nothing is redrawn or closed, so the card stays open with the author's ticks.
    case ExclusionResult::NotMember:
    case ExclusionResult::Failed:
        break;
    }
}

void TFrmEditor::btnExcludeDeleteClick()
{
    const std::wstring profile = builder_.SelectedProfilePath();
    // Without a profile the || stops before ExclusionDelete is called. When that returns false,
    // the card stays open.
    if (profile.empty() || !ExclusionDelete(ctx_, profile, exclusion_))
        return;
    HidePicker(false);
    ReadSection(profile, State.CurrentEntry);
    ExclusionCancel(exclusion_);
    ShowExclusionCard();
}

void TFrmEditor::btnExcludeCancelClick()
{
    // Reset and redrawn before the panel hides, so the old lists are gone when it is next shown.
    // Esc on this card comes here too, through ClosePickerCard.
    ExclusionCancel(exclusion_);
    ShowExclusionCard();
    HidePicker(false);
}

void TFrmEditor::btndtRequiresRightButtonClick()
{
    if (!lstLink.Visible())
        return;
    // Filled just when the click opened the card; a closing click leaves requires_ alone.
    if (TogglePicker(kCardRequires, kRequiresPlace))
        AddRequiresList();
    UpdateControlStates();
    btndtRequires.SetEnabled(true);
}

void TFrmEditor::AddRequiresList()
{
    Guarded(*askers_, L"AddRequiresList", [this] {
        requires_ = zlv::AddRequiresList(Candidates(), State.CurrentEntry, btndtRequires.Text());
        ShowRequirementCard();
        // The card is already open at this point, so the ticks can be set from the keyboard at
        // once.
        chklstRequires.SetFocus();
    });
}

void TFrmEditor::chklstRequiresClickCheck(int index)
{
    Guarded(*askers_, L"CheckSelected", [this, index] {
        if (index < 0 || index >= static_cast<int>(requires_.size()))
            return;
        // One list serves as both choice and result here: its ticks are read in,
        // RequirementListClick settles them for the clicked row, and the whole set is written back
        // to the control.
        ReadPickerTicks(chklstRequires, requires_);
        RequirementListClick(requires_, static_cast<size_t>(index));
        for (size_t i = 0; i < requires_.size(); ++i)
            chklstRequires.SetChecked(static_cast<int>(i), requires_[i].ticked);
    });
}

void TFrmEditor::btnRequiresOkClick()
{
    const std::wstring profile = builder_.SelectedProfilePath();
    if (profile.empty())
        return;
    // Without a value the card stays open with its ticks. With one, the returned text goes
    // straight into the edit, where the exclusion picker reads the section again.
    if (const std::optional<std::wstring> value =
            RequirementOk(ctx_, profile, requires_, State.CurrentEntry)) {
        btndtRequires.SetText(*value);
        HidePicker(false);
    }
}

void TFrmEditor::btnRequiresCancelClick()
{
    // requires_ keeps its ticks, but they do not come back: AddRequiresList replaces them when the
    // card is next opened.
    HidePicker(false);
}

// PreInstall and PostInstall files -----------------------------------------------------------------

void TFrmEditor::PickScriptFile(ButtonedEdit& edit)
{
    Guarded(*askers_, L"PreOpen file dialog", [this, &edit] {
        OpenFileRequest request;
        // The start folder is worked out from the software folder and the folder in buffer_. The
        // file name is not set, so the dialog suggests none.
        request.folder = ScriptPickerFolder(ctx_.paths.SoftwareDir, buffer_.Folder);
        request.filters = ScriptFileFilters();
        // A cancelled dialog also passes through ScriptPickerValue, as an empty optional, and the
        // edit takes the result in both cases.
        edit.SetText(ScriptPickerValue(askers_->OpenFile(request)));
    });
}

void TFrmEditor::btndtPreRightButtonClick()
{
    // Both script buttons share one picker and differ just in the edit it fills.
    PickScriptFile(btndtPre);
}

void TFrmEditor::btndtPostRightButtonClick()
{
    PickScriptFile(btndtPost);
}

} // namespace zlv
