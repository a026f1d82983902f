#pragma once
// DPI: sizes are written in 96-DPI pixels and scaled by the DPI of the window they show in.

#include <windows.h>

namespace zlv {

// A value in 96-DPI pixels at the given DPI, rounded to the nearest pixel.
int ScaleForDpi(int value96, UINT dpi);
// Pixels at the given DPI in 96-DPI pixels, rounded to the nearest pixel.
int UnscaleForDpi(int pixels, UINT dpi);

// The window's DPI; the system's on systems without per-monitor DPI.
UINT WindowDpi(HWND hwnd);
// The DPI of the primary screen when the program started.
UINT SystemDpi();
// The window rectangle for a client rectangle at the DPI.
bool AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi);

// Tells the window it moved to a monitor of another DPI, as the system does: WM_DPICHANGED with
// its window rectangle scaled from the old DPI to the new one. For tests and screenshots.
void SendDpiChange(HWND window, UINT fromDpi, UINT toDpi);

} // namespace zlv
