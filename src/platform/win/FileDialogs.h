#pragma once
// The system's open-file, save-file and folder-picking dialogs (the Windows 6 style dialogs).
// Each returns the chosen path, or nothing when the user cancelled; a dialog that can't be
// shown raises AppError(kOsError).

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zlv {

struct FileDialogArgs {
    HWND owner = nullptr;
    std::wstring folder;                                        // where it opens
    std::wstring fileName;                                      // proposed name
    std::vector<std::pair<std::wstring, std::wstring>> filters; // caption, patterns
    std::wstring defaultExtension; // save dialog: added to a name without one
};

// The file must exist; the working folder is not changed.
std::optional<std::wstring> ShowOpenFileDialog(const FileDialogArgs& args);
// Asks before an existing file is replaced.
std::optional<std::wstring> ShowSaveFileDialog(const FileDialogArgs& args);
// The folder must exist.
std::optional<std::wstring> ShowFolderDialog(HWND owner, const std::wstring& folder);

} // namespace zlv
