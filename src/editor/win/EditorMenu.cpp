// TFrmEditor's main menu: Module, Builder, Profile, Tools and Help. Only the shown page's menu
// is enabled; Tools and Help always are. The tools that check the catalogue and take newer
// installers lead back to the editor's pages.

#include "editor/EditorErrors.h"
#include "editor/EditorTools.h"
#include "editor/win/EditorHelp.h"
#include "editor/win/EditorPictures.h"
#include "editor/win/uCheckCatalogue.h"
#include "editor/win/uEditor.h"
#include "editor/win/uNewerInstallers.h"
#include "platform/TextCase.h"

#include <algorithm>

namespace zlv {

// Creates the menus from left to right and keeps pointers to their items, which later code uses to
// enable them. The image lists are passed by address, so they have to live as long as the menu.
void TFrmEditor::CreateMenu()
{
    mmEditor.Create(*this);
    // Module and Builder have the same four items. The prefix makes the names differ: "mmPf" +
    // "New" gives "mmPfNew". The pointers are passed by reference, so the lambda fills the members
    // of the form directly.
    const auto fileItems = [this](MenuBarItem& menu, const wchar_t* prefix, MenuBarItem*& newItem,
                                  MenuBarItem*& save, MenuBarItem*& saveAs,
                                  MenuBarItem*& deleteItem) {
        const std::wstring p = prefix;
        newItem = &mmEditor.AddItem(menu, p + L"New", L"Ne&w", &ilMenu_,
                                    static_cast<int>(EditorPicture::New));
        save = &mmEditor.AddItem(menu, p + L"Save", L"&Save", &ilMenu_,
                                 static_cast<int>(EditorPicture::Save));
        saveAs = &mmEditor.AddItem(menu, p + L"SaveAs", L"Save &As...", &ilMenu_,
                                   static_cast<int>(EditorPicture::SaveAs));
        mmEditor.AddSeparator(menu);
        deleteItem = &mmEditor.AddItem(menu, p + L"Delete", L"&Delete", &ilMenu_,
                                       static_cast<int>(EditorPicture::Delete));
    };
    mmModule = &mmEditor.AddMenu(L"mmModule", L"&Module");
    fileItems(*mmModule, L"mmModule", mmModuleNew, mmModuleSave, mmModuleSaveAs, mmModuleDelete);
    mmModuleNew->onClick = [this] { mmModuleNewClick(); };
    mmModuleSave->onClick = [this] { mmModuleSaveClick(); };
    mmModuleSaveAs->onClick = [this] { mmModuleSaveAsClick(); };
    mmModuleDelete->onClick = [this] { mmModuleDeleteClick(); };

    mmPfCreate = &mmEditor.AddMenu(L"mmPfCreate", L"B&uilder");
    fileItems(*mmPfCreate, L"mmPf", mmPfNew, mmPfSave, mmPfSaveAs, mmPfDelete);
    // Builder and Profile start disabled and Module enabled, which matches an editor that opens on
    // its module page.
    mmPfCreate->SetEnabled(false);

    // The title of the third page: it has no items.
    mmProfile = &mmEditor.AddMenu(L"mmProfile", L"&Profile", false);
    mmProfile->SetEnabled(false);

    mmTools = &mmEditor.AddMenu(L"mmTools", L"&Tools");
    mmCreateZip = &mmEditor.AddItem(*mmTools, L"mmCreateZip", L"Create a &ZIP File", &ilButton_,
                                    static_cast<int>(PictureId::ZipArchive));
    mmExportaRegKey = &mmEditor.AddItem(*mmTools, L"mmExportaRegKey",
                                        L"E&xport the uninstall keys of the registry");
    mmEditiConfig = &mmEditor.AddItem(*mmTools, L"mmEditiConfig", L"&Edit the configuration file");
    mmEditor.AddSeparator(*mmTools);
    mmCheckCatalogue = &mmEditor.AddItem(*mmTools, L"mmCheckCatalogue", L"&Check the catalogue");
    mmNewerInstallers = &mmEditor.AddItem(*mmTools, L"mmNewerInstallers", L"&Newer installers");

    mmCreateZip->onClick = [this] { mmCreateZipClick(); };
    mmExportaRegKey->onClick = [this] { mmExportaRegKeyClick(); };
    mmEditiConfig->onClick = [this] { mmEditiConfigClick(); };
    mmCheckCatalogue->onClick = [this] { mmCheckCatalogueClick(); };
    mmNewerInstallers->onClick = [this] { mmNewerInstallersClick(); };

    mmHelp = &mmEditor.AddMenu(L"mmHelp", L"&Help", false);
    mmHelp->onClick = [this] { mmHelpClick(); };
}

// Gives the archive tool its file, folder and message dialogs. With ownAskers_ set it uses the
// system ones; otherwise the calls are passed on to askers_, which doesn't need the window handle.
// These callbacks capture this, so the result must not outlive the form.
ZipAsker TFrmEditor::ArchiveToolAsker()
{
    if (ownAskers_)
        return SystemZipAsker();
    ZipAsker asker;
    asker.program = [this](HWND, const std::wstring& folder) {
        return askers_->OpenFile({.folder = folder, .fileName = {}, .filters = {{L"", L"*.exe"}}});
    };
    asker.folder = [this](HWND, const std::wstring& folder) { return askers_->PickFolder(folder); };
    asker.done = [this](HWND, const std::wstring& caption, const std::wstring& text) {
        askers_->ShowMessage(text, caption, MessageIcon::Information);
    };
    return asker;
}

// The archive tool, modal over the editor; the editor comes back to the front afterwards.
void TFrmEditor::mmCreateZipClick()
{
    Guarded(*askers_, L"CreateZip", [this] {
        TFrmZip zip({ctx_, uiFont_, Handle(), ArchiveToolAsker()});
        zip.Execute();
    });
    ::SetForegroundWindow(Handle());
}

void TFrmEditor::mmExportaRegKeyClick()
{
    Guarded(*askers_, L"ExportUninstallRegistry", [this] { ExportUninstallRegistry(ctx_); });
}

void TFrmEditor::mmEditiConfigClick()
{
    Guarded(*askers_, L"EditConfigFile", [this] { EditConfigFile(ctx_); });
}

// The check, modal over the editor; a finding opened there is shown on its page.
void TFrmEditor::mmCheckCatalogueClick()
{
    // Declared outside the guarded call so that the page is changed after the dialog has closed
    // and the editor is in front again. It stays empty unless the dialog ends with Ok.
    std::optional<FindingPlace> opened;
    Guarded(*askers_, L"CheckCatalogue", [this, &opened] {
        TFrmCheckCatalogue check({ctx_, uiFont_, Handle(), &msi_, *askers_});
        if (check.Execute() == ModalResult::Ok)
            opened = check.Opened();
    });
    ::SetForegroundWindow(Handle());
    if (opened)
        ShowFindingPlace(*opened);
}

// The module shown may be rewritten: its changes are settled first, and the lists are read
// again after anything was written.
void TFrmEditor::mmNewerInstallersClick()
{
    if (!SettleModuleChanges())
        return;
    // Read from the dialog after Execute and used once it is gone: when nothing was written, the
    // lists and the selection are left alone.
    bool wrote = false;
    Guarded(*askers_, L"NewerInstallers", [this, &wrote] {
        TFrmNewerInstallers newer({ctx_, uiFont_, Handle(), &msi_, *askers_});
        newer.Execute();
        wrote = newer.Wrote();
    });
    ::SetForegroundWindow(Handle());
    if (wrote)
        ReadListsAgain();
}

// The position in modules_ is used as the row of lstModule, so both have to keep the same order.
// Returns false and leaves the selection as it was when no name matches.
bool TFrmEditor::SelectModuleNamed(const std::wstring& name)
{
    const auto found = std::find_if(modules_.begin(), modules_.end(),
                                    [&name](const std::wstring& m) { return SameText(m, name); });
    if (found == modules_.end())
        return false;
    lstModule.SetItemIndex(static_cast<int>(found - modules_.begin()));
    // Selecting a row from code sends no click, so the handler is called by hand; without it the
    // row would be marked but the fields would still show the previous module.
    lstModuleClick();
    lstModule.SetFocus();
    return true;
}

// A place with a module name leads to the module page, and its profile and section are then
// ignored. Otherwise the profile is chosen first and the entry within it. Unsettled changes are
// dealt with before anything moves, as each of these steps can replace what the fields show.
void TFrmEditor::ShowFindingPlace(const FindingPlace& place)
{
    if (!SettleModuleChanges())
        return;
    if (!place.module.empty()) {
        // The module list is read anew: the finding may name a module written since.
        if (State.EditorPage == kModulePage)
            LoadModule();
        else
            EnterPage(kModulePage);
        if (!SelectModuleNamed(place.module))
            ::MessageBeep(MB_OK);
        return;
    }
    // Returns -1 for an unknown name. It is a lambda because the search is repeated after the
    // profile list has been read again.
    const auto profileIndex = [this, &place] {
        const auto& names = builder_.Profiles;
        const auto found = std::find_if(names.begin(), names.end(), [&place](const auto& n) {
            return SameText(n, place.profile);
        });
        return found == names.end() ? -1 : static_cast<int>(found - names.begin());
    };
    int index = profileIndex();
    // The profile may have been added since the list was filled, so the list is read once more
    // before giving up with a beep.
    if (index < 0) {
        Guarded(*askers_, L"FillProfileList",
                [this] { builder_.FillProfileList(builder_.ProfileIndex); });
        ShowProfileList();
        index = profileIndex();
    }
    if (index < 0) {
        ::MessageBeep(MB_OK);
        return;
    }
    // A profile that is already current isn't loaded again. The index is set first, because
    // ProfileChange takes no argument.
    if (index != builder_.ProfileIndex) {
        builder_.ProfileIndex = index;
        ShowProfileList();
        ProfileChange();
    }
    EnterPage(kProfilePage);
    if (place.section.empty())
        return;
    const auto& entries = builder_.Entries;
    // Searched after the profile change, so that the entries belong to the right profile. An
    // unknown section leaves the user on the profile page without a selected entry from here.
    const auto entry = std::find_if(entries.begin(), entries.end(),
                                    [&place](const auto& e) { return SameText(e, place.section); });
    if (entry == entries.end())
        return;
    lstLink.SetItemIndex(static_cast<int>(entry - entries.begin()));
    lstLinkClick();
}

// Page, module and entry are noted before anything is read again, because ProfileChange and
// EnterPage can replace all three.
void TFrmEditor::ReadListsAgain()
{
    const int page = State.EditorPage;
    const std::wstring module = page == kModulePage ? State.CurrentEntry : std::wstring();
    const int entry = builder_.EntryIndex;
    // The ticks, entries and the main window's tree follow the profile as written.
    ProfileChange();
    EnterPage(page);
    if (page == kModulePage && !module.empty()) {
        // The module is found again by name, since its row may have moved. If it no longer exists,
        // nothing is selected here.
        SelectModuleNamed(module);
    } else if (page == kProfilePage && entry >= 0 && entry < lstLink.Count()) {
        // The entry goes back by row number. The test against Count guards against a list that has
        // become shorter: row 5 isn't restored in a list of 5.
        lstLink.SetItemIndex(entry);
        lstLinkClick();
    }
}

void TFrmEditor::mmHelpClick()
{
    OpenEditorHelp(ctx_, Handle());
}

} // namespace zlv
