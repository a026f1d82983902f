#pragma once
// What every screenshot program does around its window: show it for six seconds while the
// messages flow, and the entry point with its usage line and error box.

#include "platform/AppError.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "platform/win/Window.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace shots {

// Shows the form in front for six seconds; start, when given, runs half a second in.
inline void ShowFor(zlv::Form& form, zlv::SystemServices& sys,
                    const std::function<void()>& start = {})
{
    ::ShowWindow(form.Handle(), SW_SHOW);
    ::SetForegroundWindow(form.Handle());
    const ULONGLONG end = ::GetTickCount64() + 6000;
    const ULONGLONG startAt = ::GetTickCount64() + 500;
    bool started = false;
    while (::GetTickCount64() < end) {
        sys.ProcessPendingMessages();
        if (start && !started && ::GetTickCount64() >= startAt) {
            started = true;
            start();
        }
        ::Sleep(20);
    }
}

using ShowFunction = int (*)(zlv::Win32System&, const std::vector<std::wstring>&, HFONT);

// The program's body: at least two arguments (the medium and what to show), else the usage.
inline int RunShot(const wchar_t* name, const wchar_t* usage, ShowFunction show)
{
    zlv::Win32System sys;
    const zlv::UiFont font = zlv::UiFont::Create(sys.GetWindowsVersion());
    const std::vector<std::wstring> args = zlv::CommandLineArguments();
    if (args.size() < 2) {
        sys.ShowMessageBox(usage, name, zlv::MessageIcon::Information);
        return 1;
    }
    try {
        return show(sys, args, font.Handle());
    } catch (const zlv::AppError& e) {
        sys.ShowMessageBox(e.Message(), name, zlv::MessageIcon::Error);
        return 1;
    }
}

} // namespace shots
