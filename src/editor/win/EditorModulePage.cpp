// TFrmEditor's module page: the module list, reading a module into the fields, New, the
// installer picker, the URL, Save, Save As and Delete.

#include "editor/EditorErrors.h"
#include "editor/ModuleEditor.h"
#include "editor/win/uEditor.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "platform/TextCase.h"
#include "platform/win/WaitCursor.h"

#include <algorithm>

namespace zlv {

// Fills modules_ and the list box with the same names in the same order; other methods use an
// index into one as an index into the other. False comes back only for an empty module folder. A
// folder with files but no module among them gives true with haveModules_ false, so LoadModule has
// to test both.
bool TFrmEditor::FillModuleList()
{
    SystemServices& sys = ctx_.sys;
    if (sys.IsDirectoryEmpty(ctx_.paths.ModuleDir)) {
        lstModule.Clear();
        modules_.clear();
        haveModules_ = false;
        btnNext.SetEnabled(false);
        return false;
    }
    modules_ = ListModules(sys, ctx_.paths);
    ::SendMessageW(lstModule.Handle(), WM_SETREDRAW, FALSE, 0);
    // Painting is off until the loop has ended, so the box isn't drawn again for each name; the
    // InvalidateRect after it then asks for one repaint.
    lstModule.Clear();
    for (const std::wstring& name : modules_)
        lstModule.Add(name);
    ::SendMessageW(lstModule.Handle(), WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(lstModule.Handle(), nullptr, TRUE);
    haveModules_ = !modules_.empty();
    btnNext.SetEnabled(haveModules_);
    return true;
}

// Refills the list and shows its first module by way of lstModuleClick. Callers must have saved or
// given up the edits before, because nothing is asked about them here: the mark comes first so
// that the click below finds no change.
void TFrmEditor::LoadModule()
{
    Guarded(*askers_, L"LoadModule", [this] {
        // The list is read anew: what the page showed is settled by whoever called.
        MarkModuleUnchanged();
        if (!FillModuleList()) {
            SetModuleCommands(false);
            return;
        }
        if (haveModules_) {
            lstModule.SetItemIndex(0);
            lstModuleClick();
        }
        // With no names in the list the index is below 0, and the module commands go off.
        SetModuleCommands(lstModule.ItemIndex() >= 0);
    });
}

// Shows the clicked module in three steps: settle the edits of the one shown so far, find the
// clicked name again, then read its file. LoadModule, New's counterpart in the picker and the list
// itself all come through here.
void TFrmEditor::lstModuleClick()
{
    if (lstModule.ItemIndex() < 0)
        return;
    const std::wstring clicked = lstModule.ItemText(lstModule.ItemIndex());
    if (clicked != State.CurrentEntry) {
        if (!SettleModuleChanges()) {
            // Cancelled: the list shows the module still being edited.
            const auto shown = std::find(modules_.begin(), modules_.end(), State.CurrentEntry);
            // Nothing is selected (-1) when the module being edited is a new one, or when its name
            // is no longer in the list.
            lstModule.SetItemIndex(State.CurrentEntry.empty() || shown == modules_.end()
                                       ? -1
                                       : static_cast<int>(shown - modules_.begin()));
            return;
        }
    }
    // A new module saved on the way is in the list now: the clicked one is found by its name.
    const auto found = std::find(modules_.begin(), modules_.end(), clicked);
    if (found == modules_.end())
        return;
    // Example: the list holds A and C, and C was clicked at index 1. If B is saved on the way and
    // is listed between them, C is now at 2, and the old index would open B.
    const int index = static_cast<int>(found - modules_.begin());
    lstModule.SetItemIndex(index);
    Guarded(*askers_, L"ModuleListClick", [this, index] {
        const std::wstring name = lstModule.ItemText(index);
        // Questions and saves go by CurrentEntry, not by the selection, so it has to name the
        // module before its fields are shown.
        State.CurrentEntry = name;
        const std::wstring file = ModuleFilePath(ctx_.paths, name);
        if (!ctx_.sys.FileExists(file)) {
            ModuleFileGone(file);
            return;
        }
        ReadSection(file, name);
        SetModuleCommands(true);
        UpdateControlStates();
        ::ShowWindow(btndtKeyApp.LeftButton().Handle(), rbInstall.Checked() ? SW_SHOWNA : SW_HIDE);
        // Comes last, once the fields hold the file's values. Marked earlier, the page would be
        // compared with the module shown before, and the next click would ask about changes nobody
        // made.
        MarkModuleUnchanged();
    });
}

// Keeps a copy of what the page shows, for ModuleChanged to compare with. It writes nothing to
// disk; it belongs after each load, save or dropped edit.
void TFrmEditor::MarkModuleUnchanged()
{
    moduleAsRead_ = ShownModule();
}

// Compares by way of ModuleFileLines, not field by field, so a difference that doesn't reach those
// lines is no change. On another page than the module page the answer is false.
bool TFrmEditor::ModuleChanged() const
{
    return State.EditorPage == kModulePage &&
           ModuleFileLines(ShownModule()) != ModuleFileLines(moduleAsRead_);
}

// True means the caller may replace the fields: nothing had changed, the edits were dropped, or
// they were saved. False means the author cancelled or nothing was saved, and the caller must
// leave the page as it is.
bool TFrmEditor::SettleModuleChanges()
{
    if (!ModuleChanged())
        return true;
    // The module being edited is CurrentEntry (empty for a new one), whatever the list selects
    // now: a click has moved the selection already.
    const bool existing = !State.CurrentEntry.empty();
    // A new module has no entry yet, so the question names it by its caption; a caption of blanks
    // is trimmed to nothing and gets the general wording.
    std::wstring name = existing ? State.CurrentEntry : Trim(btndtFile.Text());
    if (name.empty())
        name = texts_.Text(L"MsgNewModule", L"the new module");
    switch (askers_->AskYesNoCancel(
        texts_.Text(L"MsgSaveChanges", L"Save the changes to %1?", {name}), Title())) {
    case Answer::Cancel:
        return false;
    case Answer::No:
        // The icons go with the dropped edits, and the mark keeps the next check from asking about
        // the same edits again.
        DropPickerIcons();
        MarkModuleUnchanged();
        return true;
    case Answer::Yes:
        break;
    }
    if (existing) {
        // SaveModuleFile returns nothing and leaves its result in saved_, which is also false when
        // the author turns down its warning.
        SaveModuleFile(State.CurrentEntry);
        return saved_;
    }
    const std::optional<std::wstring> savedAs = SaveModuleAs();
    if (savedAs) {
        // Only the list is refilled here. LoadModule would go on to show the first module while
        // the caller is on its way to another. CurrentEntry is held and put back so that it is the
        // same after the refill.
        const std::wstring current = State.CurrentEntry;
        FillModuleList();
        State.CurrentEntry = current;
    }
    return savedAs.has_value();
}

// Removes the icons the installer picker wrote for modules that were not saved. An icon with a
// module file of the same name beside it is in use and stays.
void TFrmEditor::DropPickerIcons()
{
    for (const std::wstring& ico : pickerIcons_) {
        // Cuts the last four characters, so each path must end in an extension like ".ico":
        // "setup.ico" becomes "setup" and then "setup.txt".
        std::wstring module = ico.substr(0, ico.size() - 4) + L".txt";
        if (ctx_.sys.FileExists(ico) && !ctx_.sys.FileExists(module))
            ctx_.sys.RemoveFile(ico);
    }
    pickerIcons_.clear();
}

// A module file deleted behind the editor's back: the author is told, and the list is read
// again so that it shows what the folder holds.
void TFrmEditor::ModuleFileGone(const std::wstring& file)
{
    askers_->ShowMessage(texts_.Text(L"MsgFileNotFound", L"File not found") + L"\r\n" + file +
                             L"\r\n" +
                             texts_.Text(L"MsgListReadAgain", L"The module list is read again."),
                         Title(), MessageIcon::Warning);
    // LoadModule clicks the first module, which can lead back here when that file is the missing
    // one. Comparing the names first ends that round.
    const std::vector<std::wstring> now = ListModules(ctx_.sys, ctx_.paths);
    // Read again only when that helps: the same list would show the same missing file.
    if (now != modules_)
        LoadModule();
}

// Makes an installer the picked one, or with nothing passed clears the kind label and the row
// marks.
void TFrmEditor::ShowPickedInstaller(std::optional<PickedInstaller> picked)
{
    picked_ = std::move(picked);
    // The author's consent to a missing silent key holds for one installer only, so another pick
    // asks again.
    emptyKeyAccepted_ = false;
    lblKeyKind.SetText(picked_ ? InstallerKindText(texts_, *picked_) : std::wstring());
    // One flag for each row of keys_, in the same order; the list stays empty when nothing is
    // picked.
    std::vector<bool> marked;
    if (picked_) {
        for (const KeyRow& row : keys_)
            marked.push_back(KeyRowOfKind(row, picked_->facts.kind));
    }
    vlstKey.SetMarkedRows(std::move(marked));
}

// Sets the installer kind before the file is read, so the kind of the module shown before is gone
// even when the read gives nothing. In that case the fields aren't touched.
void TFrmEditor::ReadSection(const std::wstring& file, const std::wstring& section)
{
    // The module saved with a picked installer keeps telling its kind when it is read back.
    if (savedPick_ && lstModule.Visible() && SameText(savedPick_->first, section))
        ShowPickedInstaller(savedPick_->second);
    else
        ShowPickedInstaller(std::nullopt);
    Guarded(*askers_, L"ReadSection", [&] {
        // The zlv:: prefix is needed: without it the name would mean this method, not the free
        // function.
        const std::optional<ModuleRead> read = zlv::ReadSection(ctx_.sys, file, section, texts_);
        if (!read)
            return;
        ShowModule(read->data);
        if (!read->problem.empty() && lstModule.Visible())
            askers_->ShowMessage(file + L"\r\n" + read->problem + L"\r\n" +
                                     texts_.Text(L"MsgEditorLayout",
                                                 L"Save writes the module in the editor's layout."),
                                 Title(), MessageIcon::Warning);
        ShowIcon(read->data, lstLink.Visible(), file);
    });
    RefreshOpenPicker();
}

// ClearedModule is given the shown values and decides what a cleared page holds; the pick, the
// long file name and the icon are cleared separately because they aren't part of that data.
void TFrmEditor::ClearModuleFields()
{
    ShowModule(ClearedModule(ShownModule()));
    ShowPickedInstaller(std::nullopt);
    lblLongFileName.SetText(L"");
    icon_.Clear();
    ::InvalidateRect(imgFile.Handle(), nullptr, TRUE);
}

// Starts a new module. The empty CurrentEntry is what tells SettleModuleChanges that there is no
// file to save over. The mark is taken last, so that an untouched blank page raises no question
// later.
void TFrmEditor::mmModuleNewClick()
{
    if (!SettleModuleChanges())
        return;
    lstModule.SetItemIndex(-1);
    State.CurrentEntry.clear();
    ClearModuleFields();
    UpdateControlStates();
    btndtFile.SetFocus();
    SetModuleCommands(false);
    MarkModuleUnchanged();
}

// Picks an installer and fills the page from it. If the list already has that installer's module,
// the page then switches to it and takes over the installer's place, hash and signer.
void TFrmEditor::btndtFileRightButtonClick()
{
    Guarded(*askers_, L"AddModuleFile", [this] {
        SystemServices& sys = ctx_.sys;
        // An existing module is being edited when one of the list is selected.
        const bool editing = lstModule.ItemIndex() >= 0;
        const std::optional<std::wstring> chosen =
            askers_->OpenFile(InstallerDialogRequest(sys, ctx_.paths, ShownModule(), editing));
        if (!chosen) {
            if (!modules_.empty()) {
                lstModule.SetItemIndex(0);
                lstModule.SetFocus();
                lstModuleClick();
            }
            SetModuleCommands(lstModule.ItemIndex() >= 0);
            return;
        }
        // A copy: ApplyInstallerFile fills it in, and the page changes only at ShowModule.
        ModuleData m = ShownModule();
        const PickedInstaller picked = ExamineInstaller(sys, &msi_, *chosen);
        const InstallerOutcome outcome =
            ApplyInstallerFile(sys, ctx_.paths, *chosen, m, picked, keys_, texts_);
        // Kept aside because switching to an existing module reads that module's file over the
        // page.
        const std::wstring folder = m.Folder;
        const std::wstring fileName = m.FileName;
        const std::wstring sha256 = m.SHA256;
        const std::wstring signer = m.Signer;
        ShowModule(m);

        const IconChoice& icon = outcome.icon;
        switch (icon.source) {
        case IconSource::InstallerFolderIco:
        case IconSource::ModuleDirIco:
            icon_.SetIcon(LoadIcoFile(icon.file));
            break;
        case IconSource::ShellIcon:
            // The shell may have no icon for the file; the general application picture stands in.
            if (IconHandle shell = LoadFileIcon(icon.file))
                icon_.SetIcon(std::move(shell));
            else
                icon_.SetPicture(PictureId::Application);
            break;
        case IconSource::Application:
            icon_.SetPicture(PictureId::Application);
            break;
        case IconSource::ZipArchive:
            icon_.SetPicture(PictureId::ZipArchive);
            break;
        }
        ::InvalidateRect(imgFile.Handle(), nullptr, TRUE);
        if (!icon.saveTo.empty()) {
            // An icon made for a module that is then dropped is removed with it.
            if (!sys.FileExists(icon.saveTo))
                pickerIcons_.push_back(icon.saveTo);
            icon_.SaveIco(sys, icon.saveTo);
        }

        if (const auto existing = ExistingModuleIndex(modules_, *chosen)) {
            // The module of that installer is shown instead, pointing at the chosen file.
            MarkModuleUnchanged();
            lstModule.SetItemIndex(*existing);
            lstModule.SetFocus();
            lstModuleClick();
            buffer_.Folder = folder;
            buffer_.FileName = fileName;
            buffer_.SHA256 = sha256;
            buffer_.Signer = signer;
            // Its own values stay; what it lacks comes from the installer as for a new one.
            ModuleData shown = ShownModule();
            FillFromInstaller(picked, keys_, shown);
            ShowModule(shown);
        }
        // A portable archive is copied, not run: it has no kind to tell.
        ShowPickedInstaller(rbInstall.Checked() ? std::optional(picked) : std::nullopt);
        UpdateControlStates();
        const bool captioned = !btndtFile.Text().empty();
        mmModuleSaveAs->SetEnabled(captioned);
        btnSaveAs.SetEnabled(captioned);
        if (!outcome.warning.empty())
            askers_->ShowMessage(outcome.warning, Title(), MessageIcon::Warning);
    });
}

// A new module can be saved under a name once it has a caption.
void TFrmEditor::btndtFileChange()
{
    // With a module selected, Save As is governed by SetModuleCommands, not by the caption.
    if (!lstModule.Visible() || lstModule.ItemIndex() >= 0)
        return;
    const bool captioned = !btndtFile.Text().empty();
    mmModuleSaveAs->SetEnabled(captioned);
    btnSaveAs.SetEnabled(captioned);
}

void TFrmEditor::btndtFileLeftButtonClick()
{
    if (auto url = askers_->InputBox(texts_.Text(L"CaptionURL", L"Download address"),
                                     texts_.Text(L"PromptURL", L"Where the installer is found:"),
                                     buffer_.URL))
        buffer_.URL = *url;
}

// Writes the shown fields as the named module and leaves the outcome in saved_. Callers must read
// saved_ before they treat the edits as stored.
void TFrmEditor::SaveModuleFile(const std::wstring& name)
{
    const std::optional<InstallerKind> kind =
        picked_ ? std::optional(picked_->facts.kind) : std::nullopt;
    if (const auto warning = SilentKeyWarning(ShownModule(), kind, texts_);
        warning && !emptyKeyAccepted_) {
        saved_ = askers_->AskOkCancel(*warning, Title());
        if (!saved_)
            return;
        // Remembered until ShowPickedInstaller runs again, so repeated saves of the same module
        // don't repeat the question.
        emptyKeyAccepted_ = true;
    }
    saved_ = Guarded(*askers_, L"SaveModuleFile", [&] {
        WaitCursor wait;
        ModuleData m = ShownModule();
        // The section carries the module's own name because lstModuleClick reads the file back
        // with that name as the section.
        m.Section = name;
        WriteModuleFile(ctx_.sys, ModuleFilePath(ctx_.paths, name), m);
    });
    if (saved_) {
        MarkModuleUnchanged();
        // Forgets the icons without removing them: the module is saved, so a later No must not
        // delete them.
        pickerIcons_.clear();
        // The pick is kept with the module's name, so that ReadSection can show the installer's
        // kind again after the list is reloaded.
        if (picked_)
            savedPick_.emplace(name, *picked_);
    }
}

void TFrmEditor::mmModuleSaveClick()
{
    Guarded(*askers_, L"SaveModule", [this] {
        if (const auto name = SelectedModule())
            SaveModuleFile(*name);
    });
}

// Gives the name written, or nothing when the dialog was cancelled, the name refused or the save
// failed. The list and CurrentEntry are left alone; refreshing them is up to the caller.
std::optional<std::wstring> TFrmEditor::SaveModuleAs()
{
    std::optional<std::wstring> written;
    Guarded(*askers_, L"SaveAsModule", [this, &written] {
        SystemServices& sys = ctx_.sys;
        const std::optional<std::wstring> chosen =
            askers_->SaveFile(SaveModuleRequest(ctx_.paths, SelectedModule(), ShownModule()));
        if (!chosen)
            return;
        // Only the name is taken from the chosen path. SaveModuleFile builds the path anew from
        // ctx_.paths.
        const std::wstring name = ModuleNameOfFile(*chosen);
        if (const auto problem = ModuleNameProblem(name, texts_)) {
            askers_->ShowMessage(*problem + L"\r\n" +
                                     texts_.Text(L"MsgNothingSaved", L"Nothing was saved."),
                                 Title(), MessageIcon::Warning);
            return;
        }
        SaveModuleFile(name);
        // A failed save keeps the page as it is, with what the author typed.
        if (!saved_)
            return;
        const std::wstring icoFile = ModuleIconPath(ctx_.paths, name);
        // An icon already stored under that name is kept, not overwritten.
        if (!sys.FileExists(icoFile))
            icon_.SaveIco(sys, icoFile);
        written = name;
    });
    return written;
}

void TFrmEditor::mmModuleSaveAsClick()
{
    if (SaveModuleAs())
        LoadModule();
}

// Removes the module file first and its icon only after that worked, so a module that can't be
// deleted keeps its icon.
void TFrmEditor::mmModuleDeleteClick()
{
    Guarded(*askers_, L"Delete module", [this] {
        const auto name = SelectedModule();
        if (!name)
            return;
        SystemServices& sys = ctx_.sys;
        const std::wstring file = ModuleFilePath(ctx_.paths, *name);
        if (!sys.FileExists(file)) {
            ModuleFileGone(file);
            return;
        }
        bool removed = false;
        {
            // The inner block ends the wait cursor before the list is loaded, which may show a
            // message.
            WaitCursor wait;
            removed = sys.RemoveFile(file);
        }
        if (!removed)
            return;
        MarkModuleUnchanged();
        const std::wstring icoFile = ModuleIconPath(ctx_.paths, *name);
        if (sys.FileExists(icoFile))
            sys.RemoveFile(icoFile);
        LoadModule();
    });
}

} // namespace zlv
