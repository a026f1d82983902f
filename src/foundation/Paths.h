#pragma once
// The program's folders and files, worked out once at start from the executable's location.
// Folders named ...Dir carry no trailing backslash, except ProgramDir and LangDir.

#include <string>

namespace zlv {

class SystemServices;
struct AppContext;

struct Paths {
    std::wstring ProgramDir;  // D:\Tools\ (trailing backslash)
    std::wstring SoftwareDir; // D:\Software or D:\Tools\Software
    std::wstring DataDir;     // D:\Tools\AppZLV
    std::wstring ConfigDir;   // D:\Tools\AppZLV\Config
    std::wstring ProfileDir;  // D:\Tools\AppZLV\Profile
    std::wstring LangDir;     // D:\Tools\Lang\ (trailing backslash)
    std::wstring ModuleDir;   // D:\Tools\AppZLV\Module
    std::wstring DefaultSettingsFile;
    std::wstring ConfigFile;
    std::wstring PreInstallScript;
    std::wstring PostInstallScript;
    std::wstring UserDataDir; // %APPDATA%\Zelvarin
    std::wstring LocalSetDir; // %APPDATA%\Zelvarin\LocalSet
    std::wstring LocalSettingsFile;
    std::wstring EventLogFile;
    std::wstring LanguageFile; // chosen by the main window
};

// Computes every path from the executable's path, the home folder and whether a Software folder
// exists in the root of the program's drive. Creates nothing.
Paths ComputePaths(SystemServices& sys, const std::wstring& executablePath);

// The command that RunOnce runs to resume an installation: the running program's own file in
// double quotes, whatever it is called.
std::wstring ResumeCommand(SystemServices& sys);

// The foundation start routine: paths, folders, ZLVRDisk, the missing default files. A folder
// that can't be created or a file that can't be written raises AppError to the caller. Without
// writeMedium only the user's own folders are created: the medium may be a read-only share.
void RunFoundationStart(AppContext& ctx, bool writeMedium = true);

} // namespace zlv
