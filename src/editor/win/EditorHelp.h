#pragma once
// The editor's Help item: Help\help.chm beside the program.

#include <windows.h>

#include <string>

namespace zlv {

struct AppContext;

// ProgramDir + "Help\help.chm".
std::wstring EditorHelpFile(const AppContext& ctx);

// Opens the help file with the shell, the window as owner. When the file is missing the author
// is told so in a message box instead of getting nothing.
void OpenEditorHelp(AppContext& ctx, HWND owner);

} // namespace zlv
