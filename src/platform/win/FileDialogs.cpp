/*
 * Shows the system's file and folder dialogs through the IFileDialog COM interfaces. Each public
 * function opens a ComScope, creates its dialog with MakeDialog and hands it to Run with the
 * options that set it apart. Run configures the dialog, blocks until the user ends it and returns
 * the chosen path. Calls that must succeed go through Check, which turns a failure into an
 * AppError.
 */
#include "platform/win/FileDialogs.h"

#include "platform/AppError.h"
#include "platform/win/ComScope.h"
#include "platform/win/Win32System.h"

#include <shobjidl.h>

namespace zlv {

namespace {

void Check(HRESULT result, const wchar_t* what)
{
    if (FAILED(result))
        throw AppError(kOsError, std::wstring(what) + L": " +
                                     SystemErrorMessage(static_cast<unsigned long>(result)));
}

// Sets what every kind of dialog shares; then shows it. Nothing when cancelled.
std::optional<std::wstring> Run(IFileDialog& dialog, const FileDialogArgs& args,
                                FILEOPENDIALOGOPTIONS extra)
{
    FILEOPENDIALOGOPTIONS options = 0;
    Check(dialog.GetOptions(&options), L"IFileDialog::GetOptions");
    // Added to the dialog's existing options, so its defaults survive. FOS_FORCEFILESYSTEM limits
    // the choice to items that have a file path, which GetDisplayName asks for below.
    Check(dialog.SetOptions(options | extra | FOS_NOCHANGEDIR | FOS_FORCEFILESYSTEM),
          L"IFileDialog::SetOptions");
    std::vector<COMDLG_FILTERSPEC> specs;
    // The specs hold bare pointers into args.filters, so the loop must bind by reference, not
    // copy. An empty caption shows the patterns instead.
    for (const auto& [caption, patterns] : args.filters)
        specs.push_back({caption.empty() ? patterns.c_str() : caption.c_str(), patterns.c_str()});
    if (!specs.empty())
        Check(dialog.SetFileTypes(static_cast<UINT>(specs.size()), specs.data()),
              L"IFileDialog::SetFileTypes");
    // The extension, the name and the start folder are optional help: if one can't be set, the
    // dialog still opens.
    if (!args.defaultExtension.empty())
        dialog.SetDefaultExtension(args.defaultExtension.c_str());
    if (!args.fileName.empty())
        dialog.SetFileName(args.fileName.c_str());
    ComPtr<IShellItem> start;
    if (!args.folder.empty() && SUCCEEDED(::SHCreateItemFromParsingName(
                                    args.folder.c_str(), nullptr, IID_IShellItem, PutVoid(start))))
        dialog.SetFolder(start.Get());
    const HRESULT shown = dialog.Show(args.owner);
    // Cancelling arrives as a failure code, so it must be sorted out before Check would throw.
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return std::nullopt;
    Check(shown, L"IFileDialog::Show");
    ComPtr<IShellItem> result;
    Check(dialog.GetResult(result.Put()), L"IFileDialog::GetResult");
    wchar_t* path = nullptr;
    Check(result.Get()->GetDisplayName(SIGDN_FILESYSPATH, &path), L"IShellItem::GetDisplayName");
    // The caller has to free this string; the owner does so even if the copy throws.
    CoTaskMemory owned(path);
    return std::wstring(path);
}

template <typename Interface> ComPtr<Interface> MakeDialog(REFCLSID type, REFIID id)
{
    ComPtr<Interface> dialog;
    Check(::CoCreateInstance(type, nullptr, CLSCTX_INPROC_SERVER, id, PutVoid(dialog)),
          L"CoCreateInstance of a file dialog");
    return dialog;
}

} // namespace

std::optional<std::wstring> ShowOpenFileDialog(const FileDialogArgs& args)
{
    // Declared before the dialog so that it is destroyed after it: the interface must be released
    // while COM is still initialized.
    ComScope com;
    auto dialog = MakeDialog<IFileOpenDialog>(CLSID_FileOpenDialog, IID_IFileOpenDialog);
    return Run(*dialog.Get(), args, FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
}

std::optional<std::wstring> ShowSaveFileDialog(const FileDialogArgs& args)
{
    ComScope com;
    auto dialog = MakeDialog<IFileSaveDialog>(CLSID_FileSaveDialog, IID_IFileSaveDialog);
    return Run(*dialog.Get(), args, FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST);
}

std::optional<std::wstring> ShowFolderDialog(HWND owner, const std::wstring& folder)
{
    ComScope com;
    auto dialog = MakeDialog<IFileOpenDialog>(CLSID_FileOpenDialog, IID_IFileOpenDialog);
    FileDialogArgs args;
    args.owner = owner;
    args.folder = folder;
    // FOS_PICKFOLDERS turns the open dialog into a folder picker. The args carry no filters, so
    // Run sets no file types.
    return Run(*dialog.Get(), args, FOS_PICKFOLDERS | FOS_PATHMUSTEXIST);
}

} // namespace zlv
