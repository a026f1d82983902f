#pragma once
// Driving the modal dialogs from inside a test: a thread timer waits until a window of the
// dialog's class shows, then acts on its form; clicks and list choices arrive as the
// notifications the controls send their parents; a control's face is read back as the screen
// has it.

#include "platform/win/Window.h"

#include <windows.h>

#include <functional>
#include <initializer_list>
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

// Keys as the keyboard gives them, to the window in front: each key pressed and released in
// turn, with Alt held around them when asked (an access key).
inline void PressKeys(std::initializer_list<WORD> keys, bool withAlt = false)
{
    std::vector<INPUT> inputs;
    const auto add = [&inputs](WORD key, DWORD flags) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.dwFlags = flags;
        inputs.push_back(input);
    };
    if (withAlt)
        add(VK_MENU, 0);
    for (const WORD key : keys) {
        add(key, 0);
        add(key, KEYEVENTF_KEYUP);
    }
    if (withAlt)
        add(VK_MENU, KEYEVENTF_KEYUP);
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A left click as the mouse gives it, at a point of the screen.
inline void MouseClickAt(POINT screen)
{
    ::SetCursorPos(screen.x, screen.y);
    INPUT inputs[2]{};
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    inputs[1].type = INPUT_MOUSE;
    inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, inputs, sizeof(INPUT));
}

// A left click as the mouse gives it, in the middle of the control.
inline void MouseClick(const Control& control)
{
    RECT rect{};
    ::GetWindowRect(control.Handle(), &rect);
    MouseClickAt({(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

// Closes a window of the class that still shows after the time, so that a key or click that did
// nothing fails its test instead of hanging it. One at a time; it ends with its scope.
class Watchdog {
public:
    Watchdog(const wchar_t* className, UINT milliseconds)
    {
        className_ = className;
        fired_ = false;
        timer_ = ::SetTimer(nullptr, 0, milliseconds, [](HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            if (const Form* form = FindShownForm(className_)) {
                fired_ = true;
                ::PostMessageW(form->Handle(), WM_CLOSE, 0, 0);
            }
        });
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    ~Watchdog() { ::KillTimer(nullptr, timer_); }
    bool Fired() const { return fired_; }

private:
    static inline const wchar_t* className_ = nullptr;
    static inline bool fired_ = false;
    UINT_PTR timer_ = 0;
};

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
