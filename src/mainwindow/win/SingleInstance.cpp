#include "mainwindow/win/SingleInstance.h"

#include "platform/AppError.h"
#include "platform/win/Win32System.h"

namespace zlv {

bool SingleInstance::Acquire(const wchar_t* name)
{
    mutex_ = Handle(::CreateMutexW(nullptr, TRUE, name));
    if (!mutex_)
        throw AppError(kOsError, SystemErrorMessage(::GetLastError()));
    owned_ = ::GetLastError() != ERROR_ALREADY_EXISTS;
    if (!owned_)
        mutex_.Reset();
    return owned_;
}

void SingleInstance::Release()
{
    if (owned_)
        ::ReleaseMutex(mutex_.Get());
    owned_ = false;
    mutex_.Reset();
}

void BringWindowToFront(HWND window)
{
    // Attaching to the foreground thread's input lets a process that does not own the
    // foreground raise its window.
    // The window's own thread in front needs no attaching, and some systems lose the
    // foreground when it is detached again.
    const DWORD foreground = ::GetWindowThreadProcessId(::GetForegroundWindow(), nullptr);
    const DWORD self = ::GetCurrentThreadId();
    const bool attached = foreground != 0 && foreground != self &&
                          foreground != ::GetWindowThreadProcessId(window, nullptr) &&
                          ::AttachThreadInput(foreground, self, TRUE);
    ::ShowWindow(window, SW_RESTORE);
    ::BringWindowToTop(window);
    if (attached)
        ::AttachThreadInput(foreground, self, FALSE);
}

namespace {

// The visible progress window of the process that owns the window, or nullptr.
HWND ShownProgressWindowOf(HWND window)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    HWND progress = nullptr;
    while ((progress = ::FindWindowExW(nullptr, progress, kProgressWindowClass, nullptr))) {
        DWORD owner = 0;
        ::GetWindowThreadProcessId(progress, &owner);
        if (owner == process && ::IsWindowVisible(progress))
            return progress;
    }
    return nullptr;
}

} // namespace

void RaiseRunningCopy()
{
    const HWND window = ::FindWindowW(kMainWindowClass, nullptr);
    if (!window)
        return;
    if (::IsWindowVisible(window)) {
        BringWindowToFront(window);
        return;
    }
    // Restoring the hidden main window would show it over the run.
    if (const HWND progress = ShownProgressWindowOf(window))
        BringWindowToFront(progress);
}

} // namespace zlv
