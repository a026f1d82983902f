// TFrmEditor's field panel: the values of one catalogue entry shown in the fields and read back
// from them, the entry's icon and the long caption.

#include "editor/ModuleEditor.h"
#include "editor/win/uEditor.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "platform/win/GdiScope.h"

namespace zlv {

namespace {

// Setting an edit's text costs server calls and a repaint under Wine; a value that is already
// shown is left alone.
void ShowText(Control& field, const std::wstring& text)
{
    if (field.Text() != text)
        field.SetText(text);
}

// An index outside the list clears the selection instead of choosing a wrong row: with 3 rows, 2
// is selected, while 3 and -1 both give -1.
void SelectIndex(ComboBox& box, int index)
{
    box.SetItemIndex(index >= 0 && index < box.Count() ? index : -1);
}

// The result keeps its dot: "setup.tar.gz" gives ".gz". A dot before the last slash belongs to a
// folder, so "C:\a.b\setup" gives an empty string.
std::wstring Extension(const std::wstring& fileName)
{
    const size_t dot = fileName.rfind(L'.');
    const size_t slash = fileName.find_last_of(L"\\/");
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return {};
    return fileName.substr(dot);
}

} // namespace

// The counterpart of ShowModule. Values that have no control on the panel come from buffer_, where
// ShowModule put them, so they survive a save unchanged; the rest is read from the controls. A
// value left out here would fall back to the default of ModuleData.
ModuleData TFrmEditor::ShownModule() const
{
    ModuleData m;
    m.Section = State.CurrentEntry;
    // Taken from buffer_ and not from the row of cbbGroup, because the group id isn't the row
    // number.
    m.GroupId = buffer_.GroupId;
    m.Items = buffer_.Items;
    m.Folder = buffer_.Folder;
    m.FileName = buffer_.FileName;
    m.Size = buffer_.Size;
    m.URL = buffer_.URL;
    m.SHA256 = buffer_.SHA256;
    m.Timeout = buffer_.Timeout;
    m.Signer = buffer_.Signer;
    m.SuccessCodes = buffer_.SuccessCodes;
    m.RestartCodes = buffer_.RestartCodes;
    // SelectIndex can leave a box without a selection, which reads as -1; max turns that into 0.
    m.License = std::max(0, cbbLicense.ItemIndex());
    m.Bit = std::max(0, cbbBit.ItemIndex());
    m.Version = edtVer.Text();
    m.Caption = btndtFile.Text();
    m.Selected = chkSelected.Checked();
    m.TypeProcess = rbInstall.Checked();
    m.Reboot = chkReboot.Checked();
    m.Shortcut = chkShortcut.Checked();
    m.Description = mmoDiscription.Text();
    m.UnInsallGUID = btndtGUID.Text();
    m.SilentKey = btndtKeyApp.Text();
    m.PreFile = btndtPre.Text();
    m.PostFile = btndtPost.Text();
    m.ExcludeFile = btndtExclude.Text();
    m.RequiresFile = btndtRequires.Text();
    return m;
}

// Fills buffer_ before the controls, since ShowInstallerLine reads the file name, folder and hash
// from it. Section isn't taken over: ShownModule uses State.CurrentEntry, which the caller has to
// keep in step.
void TFrmEditor::ShowModule(const ModuleData& m)
{
    buffer_.Folder = m.Folder;
    buffer_.Size = m.Size;
    buffer_.FileName = m.FileName;
    buffer_.URL = m.URL;
    buffer_.SHA256 = m.SHA256;
    buffer_.Timeout = m.Timeout;
    buffer_.Signer = m.Signer;
    buffer_.SuccessCodes = m.SuccessCodes;
    buffer_.RestartCodes = m.RestartCodes;
    buffer_.GroupId = m.GroupId;
    buffer_.Items = m.Items;
    ShowText(btndtFile, m.Caption);
    // Has to follow the caption as well, because the line depends on whether the caption fits its
    // field.
    ShowInstallerLine();
    chkSelected.SetChecked(m.Selected);
    ShowText(mmoDiscription, m.Description);
    rbInstall.SetChecked(m.TypeProcess);
    rbCopy.SetChecked(!m.TypeProcess);
    chkReboot.SetChecked(m.Reboot);
    chkShortcut.SetChecked(m.Shortcut);
    // The box shows the group Save writes; an id that is in the list stays as it was read.
    if (!groups_.empty()) {
        const ShownGroup group = GroupToShow(groups_, buffer_.GroupId);
        cbbGroup.SetItemIndex(group.index);
        buffer_.GroupId = group.groupId;
    }
    SelectIndex(cbbLicense, m.License);
    SelectIndex(cbbBit, m.Bit);
    ShowText(edtVer, m.Version);
    ShowText(btndtGUID, m.UnInsallGUID);
    ShowText(btndtKeyApp, m.SilentKey);
    ShowText(btndtPre, m.PreFile);
    ShowText(btndtPost, m.PostFile);
    ShowText(btndtExclude, m.ExcludeFile);
    ShowText(btndtRequires, m.RequiresFile);
}

std::optional<std::wstring> TFrmEditor::SelectedModule() const
{
    const int index = lstModule.ItemIndex();
    if (index < 0)
        return std::nullopt;
    return lstModule.ItemText(index);
}

// On the profile page the icon is found through the section name; otherwise its path is derived
// from the file argument. Either way the picture is redrawn at the end, since setting icon_ alone
// doesn't repaint imgFile.
void TFrmEditor::ShowIcon(const ModuleData& m, bool profilePage, const std::wstring& file)
{
    SystemServices& sys = ctx_.sys;
    if (profilePage) {
        // A profile entry whose module has no icon file shows the generic picture.
        const std::wstring ico = ModuleIconPath(ctx_.paths, m.Section);
        if (sys.FileExists(ico))
            icon_.SetIcon(LoadIcoFile(ico));
        else
            icon_.SetPicture(PictureId::Application);
    } else {
        // "app.txt" becomes "app.ico", and a path without that ending gets ".ico" added. The size
        // test keeps size() - 4 from wrapping around on short names.
        std::wstring own = file;
        if (own.size() >= 4 && own.compare(own.size() - 4, 4, L".txt") == 0)
            own.replace(own.size() - 4, 4, L".ico");
        else
            own += L".ico";
        if (sys.FileExists(own))
            icon_.SetIcon(LoadIcoFile(own));
        else if (Extension(m.FileName) == L".zip")
            icon_.SetPicture(PictureId::ZipArchive);
        else
            icon_.SetPicture(PictureId::Application);
    }
    ::InvalidateRect(imgFile.Handle(), nullptr, TRUE);
}

// One label serves two purposes: the whole caption when the field cuts it, otherwise the
// installer's path and short hash. If neither is there, the label is cleared.
void TFrmEditor::ShowInstallerLine()
{
    const std::wstring caption = btndtFile.Text();
    WindowDc dc(btndtFile.Handle());
    SIZE size{};
    // Without a device context size stays 0, the caption counts as fitting, and the installer line
    // is shown.
    if (dc.Get()) {
        SelectIn font(dc.Get(), FontFor(false));
        ::GetTextExtentPoint32W(dc.Get(), caption.c_str(), static_cast<int>(caption.size()), &size);
    }
    RECT client{};
    ::GetClientRect(btndtFile.Handle(), &client);
    // Caption and field are compared in real pixels, with Scale(18) held back. In a client area
    // 420 wide at a scale of 1, a caption of 403 is shown in the label and one of 402 isn't.
    if (size.cx > client.right - Scale(18)) {
        lblLongFileName.SetText(caption);
        return;
    }
    std::wstring line;
    if (!buffer_.FileName.empty()) {
        // Where the run looks for it, from the medium's applications folder on; one question
        // for the one file shown.
        const std::wstring folder = buffer_.Folder.empty() ? L"" : buffer_.Folder + L"\\";
        const std::wstring path = ctx_.paths.SoftwareDir + L"\\" + folder + buffer_.FileName;
        const std::wstring shown =
            ExtractFileName(ctx_.paths.SoftwareDir) + L"\\" + folder + buffer_.FileName;
        line = ctx_.sys.FileExists(path)
                   ? texts_.Text(L"InstallerFile", L"File: %1", {shown})
                   : texts_.Text(L"InstallerMissingAt", L"Installer missing: %1", {shown});
    }
    const std::wstring sha = ShortSha256Text(buffer_.SHA256, texts_);
    // The four spaces separate the hash from the path; without a file name the hash stands alone.
    if (!sha.empty())
        line += line.empty() ? sha : L"    " + sha;
    lblLongFileName.SetText(line);
}

// Switches menu items and buttons together so that they can't disagree. New isn't among them.
// CreateMenu must have run, as it sets the item pointers.
void TFrmEditor::SetModuleCommands(bool enabled)
{
    for (MenuBarItem* item : {mmModuleSave, mmModuleSaveAs, mmModuleDelete})
        item->SetEnabled(enabled);
    for (PictureButton* button : {&btnSave, &btnSaveAs, &btnDelete})
        button->SetEnabled(enabled);
}

} // namespace zlv
