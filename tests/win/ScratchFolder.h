#pragma once
// A fresh folder below the temporary folder for one test; the test removes it when done.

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

} // namespace zlv::test
