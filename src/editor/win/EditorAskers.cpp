/*
 * Carries the editor's questions to Windows dialogs, with owner_ as their parent window. The file
 * questions share DialogArgs, which turns a request into the dialog's arguments; the message
 * questions translate between the editor's enums and the flags and results of MessageBoxW. Answers
 * go back as optionals, an Answer or a bool, so the caller handles no Win32 codes.
 */
#include "editor/win/EditorAskers.h"

#include "platform/win/FileDialogs.h"
#include "platform/win/InputBox.h"

namespace zlv {

namespace {

FileDialogArgs DialogArgs(HWND owner, const std::wstring& folder, const std::wstring& fileName,
                          const std::vector<FileFilter>& filters)
{
    FileDialogArgs args;
    args.owner = owner;
    args.folder = folder;
    args.fileName = fileName;
    for (const FileFilter& filter : filters)
        args.filters.emplace_back(filter.caption, filter.patterns);
    return args;
}

} // namespace

std::optional<std::wstring> WindowAskers::OpenFile(const OpenFileRequest& request)
{
    return ShowOpenFileDialog(
        DialogArgs(owner_, request.folder, request.fileName, request.filters));
}

std::optional<std::wstring> WindowAskers::SaveFile(const SaveFileRequest& request)
{
    FileDialogArgs args = DialogArgs(owner_, request.folder, request.fileName, request.filters);
    // DialogArgs serves the open dialog too, so the extension that belongs to a save is added
    // here.
    args.defaultExtension = request.defaultExtension;
    return ShowSaveFileDialog(args);
}

std::optional<std::wstring> WindowAskers::PickFolder(const std::wstring& folder)
{
    return ShowFolderDialog(owner_, folder);
}

std::optional<std::wstring> WindowAskers::InputBox(const std::wstring& caption,
                                                   const std::wstring& prompt,
                                                   const std::wstring& value)
{
    return ShowInputBox(owner_, font_, caption, prompt, value, inputButtons_);
}

void WindowAskers::ShowMessage(const std::wstring& text, const std::wstring& caption,
                               MessageIcon icon)
{
    // MB_OK is zero, so without a matching case below the box has an OK button and no icon.
    UINT type = MB_OK;
    switch (icon) {
    case MessageIcon::Error:
        type |= MB_ICONERROR;
        break;
    case MessageIcon::Warning:
        type |= MB_ICONWARNING;
        break;
    case MessageIcon::Information:
        type |= MB_ICONINFORMATION;
        break;
    }
    ::MessageBoxW(owner_, text.c_str(), caption.c_str(), type);
}

Answer WindowAskers::AskYesNoCancel(const std::wstring& text, const std::wstring& caption)
{
    switch (::MessageBoxW(owner_, text.c_str(), caption.c_str(), MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
        return Answer::Yes;
    case IDNO:
        return Answer::No;
    // Esc and the close button give IDCANCEL, and a box that could not be shown gives 0. Both land
    // here, so a failure counts as Cancel and not as a Yes or No.
    default:
        return Answer::Cancel;
    }
}

bool WindowAskers::AskOkCancel(const std::wstring& text, const std::wstring& caption)
{
    // A box that could not be shown returns 0, which counts as a refusal.
    return ::MessageBoxW(owner_, text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONWARNING) ==
           IDOK;
}

} // namespace zlv
