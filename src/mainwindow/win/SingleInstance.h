#pragma once
// One running copy of the program: a named mutex held for the copy's whole life, and the way a
// second copy raises the first one's main window.

#include "platform/win/Handles.h"

#include <windows.h>

namespace zlv {

inline constexpr const wchar_t* kInstanceMutexName = L"E6216EAC-7434-4B91-AD8D-D30DCD17523C";
inline constexpr const wchar_t* kMainWindowClass = L"TFrmMain";
inline constexpr const wchar_t* kProgressWindowClass = L"TFrmInstall";

class SingleInstance {
public:
    // Creates the mutex with initial ownership. False when another copy holds it. Throws
    // AppError(kOsError) when the mutex can't be created at all.
    bool Acquire(const wchar_t* name = kInstanceMutexName);
    // Gives the mutex up before the program starts a new copy of itself and ends, so that the new
    // copy is not turned away while this one is still ending.
    void Release();

private:
    Handle mutex_;
    bool owned_ = false;
};

// Makes a window of another process the active, restored window on top.
void BringWindowToFront(HWND window);

// Raises the main window of the copy that runs already, when it has one. While that copy
// installs, its main window is hidden and its progress window is raised instead; a hidden main
// window without a progress window (the copy is starting or ending) is left alone.
void RaiseRunningCopy();

} // namespace zlv
