// DPI: scaling 96-DPI sizes, the DPI of a window, and a form's move to a monitor of another DPI.

#include "platform/win/Dpi.h"

#include "platform/win/GdiScope.h"
#include "platform/win/Window.h"

namespace zlv {

// A half rounds away from zero: 13 at 144 DPI is 19.5 and gives 20.
int ScaleForDpi(int value96, UINT dpi)
{
    return ::MulDiv(value96, static_cast<int>(dpi), 96);
}

// Not an exact inverse of ScaleForDpi, since both round. A dpi of 0 makes MulDiv return -1.
int UnscaleForDpi(int pixels, UINT dpi)
{
    return ::MulDiv(pixels, 96, static_cast<int>(dpi));
}

// The per-monitor DPI functions exist from Windows 10 1607 on; older systems have one DPI.
UINT WindowDpi(HWND hwnd)
{
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    // Looked up once, at run time: a direct import would keep the program from starting on systems
    // without the function.
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi) {
        // GetDpiForWindow gives 0 for an invalid window; the screen's DPI is used then.
        if (const UINT dpi = getDpi(hwnd))
            return dpi;
    }
    WindowDc dc(nullptr);
    const int dpi = dc.Get() ? ::GetDeviceCaps(dc.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

UINT SystemDpi()
{
    WindowDc dc(nullptr);
    const int dpi = dc.Get() ? ::GetDeviceCaps(dc.Get(), LOGPIXELSY) : 0;
    return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

bool AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi)
{
    using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = reinterpret_cast<AdjustFn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    // The older function below knows nothing of the dpi argument. Both calls pass FALSE for the
    // menu, so a menu bar's height is not included.
    if (adjust)
        return adjust(&rect, style, FALSE, exStyle, dpi) != FALSE;
    return ::AdjustWindowRectEx(&rect, style, FALSE, exStyle) != FALSE;
}

void Form::MakeFonts()
{
    // Each call scales from the untouched baseFont_, so rounding does not add up over several DPI
    // changes. A height of -12 with a system DPI of 96 becomes -18 at 144.
    LOGFONTW font = baseFont_;
    font.lfHeight = ::MulDiv(font.lfHeight, static_cast<int>(dpi_), static_cast<int>(SystemDpi()));
    Font normal(::CreateFontIndirectW(&font));
    font.lfWeight = FW_BOLD;
    Font bold(::CreateFontIndirectW(&font));
    // Both fonts must exist before either member is replaced; on failure the form keeps its old
    // pair.
    if (!normal || !bold) {
        ReportError(L"Cannot create the window font: " + LastErrorText());
        return;
    }
    font_ = std::move(normal);
    boldFont_ = std::move(bold);
}

void Form::ChangeDpi(UINT dpi, const RECT& suggested)
{
    // Set first, because MakeFonts and Relayout read it. The closing Relayout is needed even when
    // the suggested size equals the current one and no WM_SIZE comes.
    dpi_ = dpi;
    MakeFonts();
    DpiChanged();
    ::SetWindowPos(Handle(), nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    Relayout();
}

void SendDpiChange(HWND window, UINT fromDpi, UINT toDpi)
{
    if (fromDpi == toDpi || fromDpi == 0)
        return;
    RECT rect{};
    ::GetWindowRect(window, &rect);
    const int from = static_cast<int>(fromDpi);
    const int to = static_cast<int>(toDpi);
    // The top left corner stays and the size is scaled: 800 by 600 going from 96 to 144 DPI
    // becomes 1200 by 900.
    RECT suggested{rect.left, rect.top, rect.left + ::MulDiv(rect.right - rect.left, to, from),
                   rect.top + ::MulDiv(rect.bottom - rect.top, to, from)};
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(toDpi, toDpi),
                   reinterpret_cast<LPARAM>(&suggested));
}

} // namespace zlv
