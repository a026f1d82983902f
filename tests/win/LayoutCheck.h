#pragma once
// Whether every text of a window is whole: each shown control's text is measured with the font
// the control draws it in and compared with the room the control gives it. A text that is cut,
// wraps below its control or ends in an ellipsis is named with its control, so one check covers
// every window, DPI and language.

#include "platform/win/Dpi.h"
#include "platform/win/GdiScope.h"
#include "platform/win/Window.h"

#include <windows.h>

#include <string>
#include <vector>

namespace zlv::test {

namespace layout_detail {

inline SIZE MeasureText(HWND control, const std::wstring& text, UINT format, int wrapWidth)
{
    WindowDc dc(control);
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    SelectIn selected(dc.Get(),
                      font ? font : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    RECT rect{0, 0, wrapWidth, 0};
    ::DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

inline bool ShownOnScreen(HWND hwnd)
{
    return ::IsWindowVisible(hwnd) != FALSE;
}

inline std::wstring Describe(const Control& control, const std::wstring& text, SIZE need,
                             const RECT& room)
{
    return control.Name() + L" \"" + text + L"\" needs " + std::to_wstring(need.cx) + L"x" +
           std::to_wstring(need.cy) + L", has " + std::to_wstring(room.right - room.left) + L"x" +
           std::to_wstring(room.bottom - room.top);
}

} // namespace layout_detail

// Moves the form to a monitor of the DPI as Windows does.
inline void ChangeDpi(Form& form, UINT dpi)
{
    SendDpiChange(form.Handle(), form.Dpi(), dpi);
}

// The controls of the form whose text does not fit, described for a failure message; empty
// when every shown text is whole. Picture buttons without a text of their own, edits, lists and
// trees hold no fixed text and are passed over.
inline std::vector<std::wstring> CutTexts(Form& form)
{
    using namespace layout_detail;
    std::vector<std::wstring> cut;
    const UINT dpi = form.Dpi();
    for (TranslatableControl* item : form.Controls()) {
        auto* control = dynamic_cast<Control*>(item);
        if (!control || !control->Handle() || !ShownOnScreen(control->Handle()))
            continue;
        const HWND hwnd = control->Handle();
        const std::wstring text = control->Text();
        if (text.empty())
            continue;
        RECT room{};
        ::GetClientRect(hwnd, &room);
        wchar_t className[32]{};
        ::GetClassNameW(hwnd, className, 32);
        const std::wstring cls = className;
        const LONG style = ::GetWindowLongW(hwnd, GWL_STYLE);
        if (auto* button = dynamic_cast<PictureButton*>(control)) {
            if (!button->Captioned())
                continue;
            const int need =
                ScaleForDpi(button->NeededWidth96(UnscaleForDpi(room.bottom, dpi)), dpi);
            if (need > room.right + 1)
                cut.push_back(Describe(*control, text, {need, room.bottom}, room));
            continue;
        }
        if (_wcsicmp(className, L"Button") == 0) {
            const LONG type = style & BS_TYPEMASK;
            if (type == BS_GROUPBOX) {
                const SIZE need = MeasureText(hwnd, text, DT_SINGLELINE, 0);
                if (need.cx + ScaleForDpi(16, dpi) > room.right)
                    cut.push_back(Describe(*control, text, need, room));
                continue;
            }
            const bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX ||
                             type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON ||
                             type == BS_3STATE || type == BS_AUTO3STATE;
            // The box, its gap, and a frame of a few pixels around a push button's text.
            const int chrome = box ? ScaleForDpi(13 + 6, dpi) : ScaleForDpi(8, dpi);
            const bool multiline = (style & BS_MULTILINE) != 0;
            const SIZE need = MeasureText(hwnd, text, multiline ? DT_WORDBREAK : DT_SINGLELINE,
                                          room.right - chrome);
            if (need.cx + chrome > room.right || need.cy > room.bottom)
                cut.push_back(Describe(*control, text, {need.cx + chrome, need.cy}, room));
            continue;
        }
        if (_wcsicmp(className, L"Static") == 0) {
            const LONG type = style & SS_TYPEMASK;
            if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT &&
                type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE)
                continue;
            const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
            const bool oneLine = type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE ||
                                 (style & SS_ENDELLIPSIS) != 0 || (style & SS_CENTERIMAGE) != 0;
            const SIZE need = MeasureText(
                hwnd, text, prefix | (oneLine ? DT_SINGLELINE : DT_WORDBREAK), room.right);
            if (need.cx > room.right || need.cy > room.bottom)
                cut.push_back(Describe(*control, text, need, room));
            continue;
        }
    }
    return cut;
}

} // namespace zlv::test
