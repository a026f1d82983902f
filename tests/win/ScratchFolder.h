#pragma once
// A fresh folder below the temporary folder for one test; the test removes it when done.

#include "foundation/Paths.h"
#include "foundation/TextCodec.h"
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

// The same [Setting] section in the medium's and the local settings file: the test's own keys
// first (the first of two equal keys counts), then the profile and a quiet, English start.
inline void WriteScratchSettings(Win32System& sys, const Paths& paths, const std::wstring& keys,
                                 const std::wstring& profile)
{
    const std::wstring text = L"[Setting]\r\n" + keys +
                              L"\r\nLanguage=Default\r\nAutoLanguage=0\r\nMinVerOS=5.0\r\n"
                              L"Profile=" +
                              profile + L"\r\nDelay=0\r\n";
    for (const std::wstring& file : {paths.DefaultSettingsFile, paths.LocalSettingsFile})
        sys.WriteFileAtomic(file, EncodeUtf16LE(text, true));
}

} // namespace zlv::test
