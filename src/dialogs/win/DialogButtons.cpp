/*
 * Paints the faces of picture buttons and works out where rows of them and the window around them
 * go. PaintDialogButton stores a painter in the button; at each painting it draws a picture or a
 * polygon and, when the button is disabled, lays a fade over it. ButtonRow measures its buttons
 * with the same rule for its total width and for placing them, so both agree. Layout sizes are in
 * 96-DPI pixels, while the painters work in the device pixels of the rectangle they get.
 */
#include "dialogs/win/DialogButtons.h"

#include "platform/win/Handles.h"

#include <algorithm>
#include <vector>

namespace zlv {

namespace {

constexpr COLORREF kArrowBlue = RGB(0, 102, 204);
constexpr COLORREF kPlusGreen = RGB(46, 139, 60);
constexpr COLORREF kMinusRed = RGB(200, 40, 40);

// Polygon points given on a 16-unit grid, placed in the largest centred square of the rect.
void FillShape(HDC dc, const RECT& rect, const std::vector<POINT>& grid, COLORREF color)
{
    // The shorter side sets the scale and the rest is split evenly. In a rect 20 wide and 32 high
    // the side is 20 and the top moves down by 6, so grid point (8, 2) lands at (10, 9): MulDiv
    // rounds 2.5 up to 3.
    const int side = std::min(rect.right - rect.left, rect.bottom - rect.top);
    const int left = rect.left + (rect.right - rect.left - side) / 2;
    const int top = rect.top + (rect.bottom - rect.top - side) / 2;
    std::vector<POINT> points;
    for (const POINT& p : grid)
        points.push_back({left + ::MulDiv(p.x, side, 16), top + ::MulDiv(p.y, side, 16)});
    Brush brush(::CreateSolidBrush(color));
    // Polygon outlines with the selected pen, so the pen takes the fill colour; the default pen
    // would leave a black edge.
    Pen pen(::CreatePen(PS_SOLID, 1, color));
    if (!brush || !pen)
        return;
    // The previous objects go back into the DC at the end, because a brush or pen must not be
    // deleted while it is selected.
    const HGDIOBJ oldBrush = ::SelectObject(dc, brush.Get());
    const HGDIOBJ oldPen = ::SelectObject(dc, pen.Get());
    ::Polygon(dc, points.data(), static_cast<int>(points.size()));
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
}

void DrawShape(HDC dc, const RECT& rect, ButtonShape shape, PictureId picture)
{
    switch (shape) {
    case ButtonShape::Picture:
        DrawPicture(dc, rect, picture);
        break;
    case ButtonShape::ArrowLeft:
        FillShape(dc, rect, {{2, 8}, {8, 2}, {8, 5}, {14, 5}, {14, 11}, {8, 11}, {8, 14}},
                  kArrowBlue);
        break;
    case ButtonShape::ArrowRight:
        FillShape(dc, rect, {{14, 8}, {8, 2}, {8, 5}, {2, 5}, {2, 11}, {8, 11}, {8, 14}},
                  kArrowBlue);
        break;
    case ButtonShape::Plus:
        FillShape(dc, rect,
                  {{6, 2},
                   {10, 2},
                   {10, 6},
                   {14, 6},
                   {14, 10},
                   {10, 10},
                   {10, 14},
                   {6, 14},
                   {6, 10},
                   {2, 10},
                   {2, 6},
                   {6, 6}},
                  kPlusGreen);
        break;
    case ButtonShape::Minus:
        FillShape(dc, rect, {{2, 6}, {14, 6}, {14, 10}, {2, 10}}, kMinusRed);
        break;
    }
}

// Lays the button face's colour over the picture at 60 %.
void Fade(HDC dc, const RECT& rect)
{
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    MemoryDc memory(::CreateCompatibleDC(dc));
    // The bitmap is made from dc and not from the memory DC, which starts with a monochrome bitmap
    // and would give a monochrome one.
    Bitmap bitmap(memory ? ::CreateCompatibleBitmap(dc, width, height) : nullptr);
    if (!bitmap)
        return;
    const HGDIOBJ old = ::SelectObject(memory.Get(), bitmap.Get());
    RECT all{0, 0, width, height};
    ::FillRect(memory.Get(), &all, ::GetSysColorBrush(COLOR_BTNFACE));
    // 155 of 255 is about 61 % of the face colour, so roughly 39 % of the picture shows through.
    // The last 0 means the source has no alpha of its own.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 155, 0};
    ::GdiAlphaBlend(dc, rect.left, rect.top, width, height, memory.Get(), 0, 0, width, height,
                    blend);
    ::SelectObject(memory.Get(), old);
}

} // namespace

void PaintDialogButton(PictureButton& button, ButtonShape shape, PictureId picture)
{
    // The handle is read when painting: a painter may be set before its button is created, and
    // a handle taken then would read as a disabled window for good.
    button.onPaintPicture = [&button, shape, picture](HDC dc, const RECT& rect) {
        DrawShape(dc, rect, shape, picture);
        if (!::IsWindowEnabled(button.Handle()))
            Fade(dc, rect);
    };
}

int ButtonRow::Width96() const
{
    int width = 0;
    for (const PictureButton* button : buttons)
        width += std::max(minWidth, button->NeededWidth96(height));
    // Gaps lie only between buttons: widths 60, 80 and 70 with a gap of 6 make 222. The max keeps
    // an empty row at 0 instead of minus one gap.
    return width + gap * std::max(0, static_cast<int>(buttons.size()) - 1);
}

void ButtonRow::PlaceFrom(int left, int top) const
{
    for (PictureButton* button : buttons) {
        const int width = std::max(minWidth, button->NeededWidth96(height));
        button->SetBounds96({left, top, width, height});
        left += width + gap;
    }
}

void ButtonRow::PlaceTo(int right, int top) const
{
    // Two buttons of 80 with a gap of 6 measure 166, so a right edge of 308 starts the row at 142.
    PlaceFrom(right - Width96(), top);
}

bool SetClientSize96(Form& form, SIZE size96)
{
    const HWND window = form.Handle();
    // The rect starts as the client area at 0, 0 and grows outwards by the frame, so its left and
    // top can turn negative. The window's size is therefore taken as differences below.
    RECT rect{0, 0, form.Scale(size96.cx), form.Scale(size96.cy)};
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
    if (!AdjustWindowRectForDpi(rect, style, exStyle, form.Dpi()))
        return false;
    return ::SetWindowPos(window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

} // namespace zlv
