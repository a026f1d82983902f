#pragma once
// What the editor asks the author: file and folder dialogs, the input box and message boxes.
// The window gives the real dialogs; tests answer in their place, so no dialog blocks them.

#include "platform/SystemServices.h"

#include <optional>
#include <string>
#include <vector>

namespace zlv {

// One choice of a file dialog's type list: its caption and its patterns ("*.exe;*.msi").
struct FileFilter {
    std::wstring caption;
    std::wstring patterns;
};

struct OpenFileRequest {
    std::wstring folder;   // where the dialog opens
    std::wstring fileName; // proposed name, may be empty
    std::vector<FileFilter> filters;
};

struct SaveFileRequest {
    std::wstring folder;
    std::wstring fileName;
    std::vector<FileFilter> filters;
    std::wstring defaultExtension; // without the dot
};

enum class Answer { Yes, No, Cancel };

class Askers {
public:
    virtual ~Askers() = default;
    // The chosen file's full path; nothing when cancelled. The file must exist; the working
    // folder is not changed.
    virtual std::optional<std::wstring> OpenFile(const OpenFileRequest& request) = 0;
    // The chosen path; nothing when cancelled. An existing file is replaced only after asking.
    virtual std::optional<std::wstring> SaveFile(const SaveFileRequest& request) = 0;
    // An existing folder; nothing when cancelled.
    virtual std::optional<std::wstring> PickFolder(const std::wstring& folder) = 0;
    // The text typed; nothing when cancelled.
    virtual std::optional<std::wstring> InputBox(const std::wstring& caption,
                                                 const std::wstring& prompt,
                                                 const std::wstring& value) = 0;
    virtual void ShowMessage(const std::wstring& text, const std::wstring& caption,
                             MessageIcon icon) = 0;
    // A question with Yes, No and Cancel; closing the box is Cancel.
    virtual Answer AskYesNoCancel(const std::wstring& text, const std::wstring& caption) = 0;
    // A question with OK and Cancel: true for OK.
    virtual bool AskOkCancel(const std::wstring& text, const std::wstring& caption) = 0;
};

} // namespace zlv
