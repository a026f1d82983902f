// TFrmEditor's main menu: Module, Builder, Profile, Tools and Help. Only the shown page's menu
// is enabled; Tools and Help always are.

#include "editor/EditorErrors.h"
#include "editor/EditorTools.h"
#include "editor/win/EditorHelp.h"
#include "editor/win/EditorPictures.h"
#include "editor/win/uEditor.h"

namespace zlv {

void TFrmEditor::CreateMenu()
{
    mmEditor.Create(*this);
    const auto fileItems = [this](MenuBarItem& menu, const wchar_t* prefix, MenuBarItem*& newItem,
                                  MenuBarItem*& save, MenuBarItem*& saveAs,
                                  MenuBarItem*& deleteItem) {
        const std::wstring p = prefix;
        newItem = &mmEditor.AddItem(menu, p + L"New", L"New", &ilMenu_,
                                    static_cast<int>(EditorPicture::New));
        save = &mmEditor.AddItem(menu, p + L"Save", L"Save", &ilMenu_,
                                 static_cast<int>(EditorPicture::Save));
        saveAs = &mmEditor.AddItem(menu, p + L"SaveAs", L"Save As...", &ilMenu_,
                                   static_cast<int>(EditorPicture::SaveAs));
        mmEditor.AddSeparator(menu);
        deleteItem = &mmEditor.AddItem(menu, p + L"Delete", L"Delete", &ilMenu_,
                                       static_cast<int>(EditorPicture::Delete));
    };
    mmModule = &mmEditor.AddMenu(L"mmModule", L"Module");
    fileItems(*mmModule, L"mmModule", mmModuleNew, mmModuleSave, mmModuleSaveAs, mmModuleDelete);
    mmModuleNew->onClick = [this] { mmModuleNewClick(); };
    mmModuleSave->onClick = [this] { mmModuleSaveClick(); };
    mmModuleSaveAs->onClick = [this] { mmModuleSaveAsClick(); };
    mmModuleDelete->onClick = [this] { mmModuleDeleteClick(); };

    mmPfCreate = &mmEditor.AddMenu(L"mmPfCreate", L"Builder");
    fileItems(*mmPfCreate, L"mmPf", mmPfNew, mmPfSave, mmPfSaveAs, mmPfDelete);
    mmPfCreate->SetEnabled(false);

    // The title of the third page: it has no items.
    mmProfile = &mmEditor.AddMenu(L"mmProfile", L"Profile", false);
    mmProfile->SetEnabled(false);

    mmTools = &mmEditor.AddMenu(L"mmTools", L"Tools");
    mmCreateZip = &mmEditor.AddItem(*mmTools, L"mmCreateZip", L"Create a ZIP File", &ilButton_,
                                    static_cast<int>(PictureId::ZipArchive));
    mmExportaRegKey =
        &mmEditor.AddItem(*mmTools, L"mmExportaRegKey", L"Export a Registry Key (UnInstall GUID)");
    mmEditiConfig = &mmEditor.AddItem(*mmTools, L"mmEditiConfig", L"Editing the config file");

    mmCreateZip->onClick = [this] { mmCreateZipClick(); };
    mmExportaRegKey->onClick = [this] { mmExportaRegKeyClick(); };
    mmEditiConfig->onClick = [this] { mmEditiConfigClick(); };

    mmHelp = &mmEditor.AddMenu(L"mmHelp", L"Help", false);
    mmHelp->onClick = [this] { mmHelpClick(); };
}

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

void TFrmEditor::mmHelpClick()
{
    OpenEditorHelp(ctx_, Handle());
}

} // namespace zlv
