#pragma once
// Driving the modal dialogs from inside a test: a thread timer waits until a window of the
// dialog's class shows, then acts on its form; clicks and list choices arrive as the
// notifications the controls send their parents; a control's face is read back as the screen
// has it.

#include "platform/win/Window.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace zlv::test {

// The form of the first visible window of the class on this thread, or nullptr.
inline Form* FindShownForm(const wchar_t* className)
{
    struct Search {
        const wchar_t* className;
        HWND found = nullptr;
    } search{className};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hwnd, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            wchar_t name[64]{};
            ::GetClassNameW(hwnd, name, 64);
            if (std::wstring(name) == s->className && ::IsWindowVisible(hwnd)) {
                s->found = hwnd;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found ? reinterpret_cast<Form*>(::GetWindowLongPtrW(search.found, GWLP_USERDATA))
                        : nullptr;
}

// Runs the action once a window of the class shows; the action must end the dialog.
inline void WhenShown(const wchar_t* className, std::function<void(Form&)> action)
{
    static const wchar_t* pendingClass = nullptr;
    static std::function<void(Form&)> pending;
    pendingClass = className;
    pending = std::move(action);
    ::SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        Form* form = FindShownForm(pendingClass);
        if (!form)
            return;
        ::KillTimer(nullptr, id);
        auto action = std::move(pending);
        pending = nullptr;
        action(*form);
    });
}

inline void Notify(const Control& control, WORD code)
{
    ::SendMessageW(::GetParent(control.Handle()), WM_COMMAND,
                   MAKEWPARAM(::GetDlgCtrlID(control.Handle()), code),
                   reinterpret_cast<LPARAM>(control.Handle()));
}

inline void Click(const Control& control)
{
    Notify(control, BN_CLICKED);
}

// The pixels of a shown window as the screen has them.
inline std::vector<COLORREF> WindowPixels(HWND window)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT r{};
    ::GetClientRect(window, &r);
    std::vector<COLORREF> pixels;
    const HDC dc = ::GetDC(window);
    for (int y = 0; y < r.bottom; ++y)
        for (int x = 0; x < r.right; ++x)
            pixels.push_back(::GetPixel(dc, x, y));
    ::ReleaseDC(window, dc);
    return pixels;
}

// Whether an enabled button's face changes while it is disabled and comes back after.
inline bool FadesWhileDisabled(Control& button)
{
    const std::vector<COLORREF> enabled = WindowPixels(button.Handle());
    button.SetEnabled(false);
    const std::vector<COLORREF> disabled = WindowPixels(button.Handle());
    button.SetEnabled(true);
    return enabled != disabled && enabled == WindowPixels(button.Handle());
}

} // namespace zlv::test
