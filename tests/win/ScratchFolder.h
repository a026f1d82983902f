#pragma once
// A fresh folder below the temporary folder for one test; the test removes it when done.

#include "foundation/Paths.h"
#include "platform/win/Win32System.h"

#include <windows.h>

#include <string>

namespace zlv::test {

inline std::wstring MakeScratchFolder(Win32System& sys, const wchar_t* tag)
{
    wchar_t temp[MAX_PATH];
    const DWORD length = ::GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp, length) + L"zlv-" + tag + L"-" +
                                std::to_wstring(::GetCurrentProcessId());
    sys.DeleteDirectoryTree(folder);
    sys.ForceDirectories(folder);
    return folder;
}

// The paths of a medium in the folder, with the user's state below it too, so that a test
// touches nothing of the real user's.
inline Paths ScratchMediumPaths(Win32System& sys, const std::wstring& root)
{
    Paths paths = ComputePaths(sys, root + L"\\Zelvar.exe");
    paths.SoftwareDir = paths.ProgramDir + L"Software";
    paths.UserDataDir = root + L"\\User";
    paths.LocalSetDir = paths.UserDataDir + L"\\LocalSet";
    paths.LocalSettingsFile = paths.LocalSetDir + L"\\Setting.ini";
    paths.EventLogFile = paths.UserDataDir + L"\\Zelvarin.log";
    return paths;
}

} // namespace zlv::test
