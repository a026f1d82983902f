// A form's hints: one tool-tip window per form, a tool for each window that has a hint.

#include "platform/win/Window.h"

#include <commctrl.h>

namespace zlv {

// Called again after a hint changes, this replaces the old text. An empty hint takes the control's
// tool away.
void Form::UpdateHint(Control& control)
{
    SetWindowHint(control.Handle(), control.Hint());
}

// Deletes the window's tool before adding it, so a second call replaces the text instead of
// leaving a duplicate. The tool-tip window is made on the first call with a window, even if the
// hint is empty.
void Form::SetWindowHint(HWND window, const std::wstring& hint)
{
    if (!window)
        return;
    if (!tooltip_) {
        tooltip_ = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                     WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle(), nullptr,
                                     ::GetModuleHandleW(nullptr), nullptr);
        if (!tooltip_) {
            ReportError(L"Cannot create the tool tips: " + LastErrorText());
            return;
        }
        // A maximum width lets a hint break into lines at its CRs.
        ::SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(400));
        // SetHintTimes only stores its values while there is no tool-tip window, so they are sent
        // now.
        SetHintTimes(hintShowAfter_, hintHideAfter_);
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // The control's procedure relays its mouse messages (RelayToHint); the tool tip's own
    // subclassing would look up a window property on every message.
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = Handle();
    // Owner window and uId together identify a tool, so RemoveWindowHint must fill in the same
    // pair to find it.
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    ::SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (hint.empty())
        return;
    // lpszText is a non-const pointer, so it gets a local copy of the const hint.
    std::wstring text = hint;
    tool.lpszText = text.data();
    if (!::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
        ReportError(L"Cannot add a tool tip: " + hint);
}

void Form::RelayToHint(const Control& control, UINT msg, WPARAM wParam, LPARAM lParam) const
{
    if (!tooltip_ || control.Hint().empty() || msg < WM_MOUSEFIRST || msg > WM_MOUSELAST)
        return;
    MSG relayed{};
    relayed.hwnd = control.Handle();
    relayed.message = msg;
    relayed.wParam = wParam;
    relayed.lParam = lParam;
    relayed.time = static_cast<DWORD>(::GetMessageTime());
    const DWORD pos = ::GetMessagePos();
    // GetMessagePos packs two signed 16-bit coordinates. Without the cast to short, x = -10 on a
    // monitor left of the primary one would arrive as 65526.
    relayed.pt = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    ::SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void Form::PopHint(const Control& control)
{
    if (tooltip_ && !control.Hint().empty())
        ::SendMessageW(tooltip_, TTM_POPUP, 0, 0);
}

void Form::RemoveWindowHint(HWND window)
{
    if (!tooltip_ || !window)
        return;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    ::SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Form::SetHintTimes(UINT showAfter, UINT hideAfter)
{
    hintShowAfter_ = showAfter;
    hintHideAfter_ = hideAfter;
    // A zero showAfter is stored but not sent, so an existing tool tip keeps both its delays.
    if (!tooltip_ || showAfter == 0)
        return;
    ::SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, static_cast<LPARAM>(showAfter));
    ::SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, static_cast<LPARAM>(hideAfter));
}

} // namespace zlv
