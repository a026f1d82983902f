// The window layer's simple controls: labels, panels, bevels, pictures, picture buttons, the
// progress bar and the activity indicator.

#include "platform/win/GdiScope.h"
#include "platform/win/Window.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace zlv {

namespace {

// Timer ids belong to a window, so this one need only be unique within the indicator's own window.
constexpr UINT_PTR kIndicatorTimer = 1;

} // namespace

// Label ------------------------------------------------------------------------------------------

bool Label::Create(Form& form, const ControlArgs& args, const LabelOptions& options)
{
    // Stored before the window is made, so that any layout run during creation already sees it.
    autoSize_ = options.autoSize;
    return CreateControl(form, args, L"STATIC", SS_NOPREFIX, ControlKind::Label);
}

// New text changes the size that an auto-sized label needs, so the layout runs again. Without an
// owner form there is no DPI to lay out for, and only the text is set.
void Label::SetText(const std::wstring& text)
{
    Control::SetText(text);
    if (autoSize_ && OwnerForm())
        ApplyLayout(OwnerForm()->Dpi());
}

void Label::SetBold(bool bold)
{
    bold_ = bold;
    if (OwnerForm())
        ApplyLayout(OwnerForm()->Dpi());
}

// A space is measured in place of empty text and its width then dropped, which gives a size 0 wide
// and one line high. A failed measurement gives 0 by 0.
SIZE Label::MeasureText() const
{
    const std::wstring text = Text();
    // An empty label keeps the height of one line.
    const std::optional<SIZE> size =
        TextExtent(text.empty() ? L" " : text, DT_NOPREFIX | DT_EXPANDTABS);
    if (!size)
        return {};
    return {text.empty() ? 0 : size->cx, size->cy};
}

// The overhang that ApplyLayout adds to the window is not included: at 96 DPI, text 40 pixels wide
// gives 40 here but a window of 43.
int Label::TextWidth96() const
{
    const UINT dpi = OwnerForm() ? OwnerForm()->Dpi() : 96;
    return UnscaleForDpi(MeasureText().cx, dpi);
}

void Label::ApplyLayout(UINT dpi)
{
    // A label of fixed size takes the common layout. An auto-sized one takes only its position
    // from Bounds96 and its size from the text.
    if (!autoSize_) {
        Control::ApplyLayout(dpi);
        return;
    }
    if (!Handle())
        return;
    // The font for this DPI is made and sent to the window before the text is measured, so that
    // the size fits the font it is drawn with.
    MakeOwnFont(dpi);
    ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(CurrentFont()), FALSE);
    const SIZE size = MeasureText();
    // Some glyphs reach past their advance (Cyrillic "ya" in the dialog font): leave them room.
    const int overhang = size.cx > 0 ? ScaleForDpi(3, dpi) : 0;
    ::SetWindowPos(Handle(), nullptr, ScaleForDpi(Bounds96().x, dpi),
                   ScaleForDpi(Bounds96().y, dpi), size.cx + overhang, size.cy,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

bool Label::OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result)
{
    switch (msg) {
    case WM_MOUSEMOVE:
        // Windows reports a leave once per request, so tracking is requested again on the first
        // move after each leave. The flag keeps the call's result, so a failed request is retried
        // on the next move.
        if (!trackingMouse_) {
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Handle(), 0};
            trackingMouse_ = ::TrackMouseEvent(&track) != FALSE;
        }
        if (onMouseMove)
            onMouseMove();
        return false;
    case WM_MOUSELEAVE:
        trackingMouse_ = false;
        if (onMouseLeave)
            onMouseLeave();
        result = 0;
        return true;
    default:
        return false;
    }
}

void Label::OnCommand(WORD code)
{
    if (code == STN_DBLCLK && onDoubleClick)
        onDoubleClick();
}

// Panel, Bevel, Picture --------------------------------------------------------------------------

bool Panel::Create(Form& form, const ControlArgs& args)
{
    // Clipping the children keeps the panel's own painting off the controls placed on it. A
    // caption, if there is one, is centred both ways.
    return CreateControl(form, args, L"STATIC",
                         WS_CLIPCHILDREN | WS_CLIPSIBLINGS | SS_NOPREFIX | SS_NOTIFY |
                             (args.text.empty() ? 0 : SS_CENTER | SS_CENTERIMAGE),
                         ControlKind::Panel);
}

bool Panel::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_SETCURSOR:
        if (!cursor_)
            return false;
        ::SetCursor(cursor_);
        result = TRUE;
        return true;
    // Controls on the panel send these to their parent, which is the panel and not the form.
    // Passing them on, and returning the form's answer, lets such controls work as if they stood
    // on the form itself.
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL:
    case WM_VSCROLL:
        result = ::SendMessageW(OwnerForm()->Handle(), msg, wParam, lParam);
        return true;
    default:
        return false;
    }
}

bool Bevel::Create(Form& form, const ControlArgs& args)
{
    return CreateControl(form, args, L"STATIC", SS_ETCHEDFRAME, ControlKind::OtherVisual);
}

bool Picture::Create(Form& form, const ControlArgs& args)
{
    return CreateControl(form, args, L"STATIC", 0, ControlKind::Picture);
}

bool Picture::OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result)
{
    if (msg != WM_PAINT)
        return false;
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(Handle(), &paint);
    if (dc) {
        RECT rect{};
        ::GetClientRect(Handle(), &rect);
        ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
        if (onPaint)
            onPaint(dc, rect);
        ::EndPaint(Handle(), &paint);
    }
    result = 0;
    return true;
}

// PictureButton ----------------------------------------------------------------------------------

bool PictureButton::Create(Form& form, const ControlArgs& args)
{
    // Decided once, from the initial text: it selects the layout in OnDrawItem and tells SetHint
    // whether the window text is free to use.
    captioned_ = !args.text.empty();
    return CreateControl(form, args, L"BUTTON", WS_TABSTOP | BS_OWNERDRAW, ControlKind::PushButton);
}

// Without a caption the window text is never drawn, so it can carry the hint and give assistive
// tools a name for the button. With a caption, this would overwrite it.
void PictureButton::SetHint(const std::wstring& hint)
{
    Control::SetHint(hint);
    if (!captioned_)
        Control::SetText(hint);
}

namespace {

// The square the picture takes at the left of a captioned face: the face's height, at most
// 24 pixels at 96 DPI, so that a tall button keeps a picture of icon size.
int PictureSide(const RECT& face, UINT dpi)
{
    return std::min<int>(face.bottom - face.top, ScaleForDpi(24, dpi));
}

} // namespace

// Mirrors the layout in OnDrawItem, so insets, gap and picture size must change in both places. At
// 96 DPI with height 25 and text 50 wide, the inset is 3 and the picture 19: 6 + 19 + 6 + 50 + 8 =
// 89, returned as 90.
int PictureButton::NeededWidth96(int height96) const
{
    if (!captioned_ || !Handle() || !OwnerForm())
        return height96;
    const UINT dpi = OwnerForm()->Dpi();
    const std::optional<SIZE> text = TextExtent(Text(), DT_SINGLELINE);
    if (!text)
        return Bounds96().width;
    const int inset = std::max(3, ScaleForDpi(3, dpi));
    const int height = ScaleForDpi(height96, dpi);
    const RECT face{0, 0, 0, height - 2 * inset};
    // Frame and inset on both sides, the picture, a gap, the text and a margin after it.
    const int pixels =
        2 * inset + PictureSide(face, dpi) + ScaleForDpi(6, dpi) + text->cx + ScaleForDpi(8, dpi);
    // The extra unit makes up for what the conversion to 96 DPI may round away; a width too small
    // would end the caption in an ellipsis.
    return UnscaleForDpi(pixels, dpi) + 1;
}

void PictureButton::OnCommand(WORD code)
{
    if (code == BN_CLICKED && onClick)
        onClick();
}

bool PictureButton::OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result)
{
    if (msg != WM_RBUTTONUP || !onRightClick)
        return false;
    onRightClick();
    result = 0;
    return true;
}

// An owner-drawn button paints nothing itself, so the frame, the content and the focus mark are
// all drawn here, in that order.
bool PictureButton::OnDrawItem(const DRAWITEMSTRUCT& item)
{
    RECT rect = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    ::DrawFrameControl(item.hDC, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));
    RECT face = item.rcItem;
    const int inset = std::max(3, OwnerForm()->Scale(3));
    ::InflateRect(&face, -inset, -inset);
    // The content moves with the pushed frame, which makes the press visible.
    if (pushed)
        ::OffsetRect(&face, 1, 1);
    if (!captioned_) {
        if (onPaintPicture)
            onPaintPicture(item.hDC, face);
    } else {
        const UINT dpi = OwnerForm()->Dpi();
        const int side = PictureSide(face, dpi);
        // Centres the picture when the face is taller than it: a 24-pixel picture on a 40-pixel
        // face starts 8 pixels down.
        const int top = face.top + (face.bottom - face.top - side) / 2;
        const RECT picture{face.left, top, face.left + side, top + side};
        if (onPaintPicture)
            onPaintPicture(item.hDC, picture);
        RECT text{picture.right + ScaleForDpi(6, dpi), face.top, face.right, face.bottom};
        const std::wstring caption = Text();
        SelectIn font(item.hDC, CurrentFont());
        // The DC is only lent for this message, so the background mode and text colour are put
        // back after the text.
        const int oldMode = ::SetBkMode(item.hDC, TRANSPARENT);
        const bool disabled = (item.itemState & ODS_DISABLED) != 0;
        const COLORREF oldColor =
            ::SetTextColor(item.hDC, ::GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
        // While Windows hides the access keys, the ampersand is still taken out of the caption but
        // its letter is not underlined.
        const UINT prefix = (item.itemState & ODS_NOACCEL) ? DT_HIDEPREFIX : 0;
        ::DrawTextW(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &text,
                    DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | prefix);
        ::SetTextColor(item.hDC, oldColor);
        ::SetBkMode(item.hDC, oldMode);
    }
    // Follows the item's rectangle and not the shifted face, so it stays still during a press. It
    // is left out while Windows hides the keyboard cues.
    if ((item.itemState & ODS_FOCUS) && !(item.itemState & ODS_NOFOCUSRECT)) {
        RECT focus = item.rcItem;
        ::InflateRect(&focus, -2, -2);
        ::DrawFocusRect(item.hDC, &focus);
    }
    return true;
}

// ProgressBar ------------------------------------------------------------------------------------

bool ProgressBar::Create(Form& form, const ControlArgs& args)
{
    return CreateControl(form, args, PROGRESS_CLASSW, 0, ControlKind::OtherVisual);
}

// The range starts at 0. The 32-bit message is used because PBM_SETRANGE carries only 16 bits for
// each limit.
void ProgressBar::SetRange(int maximum)
{
    ::SendMessageW(Handle(), PBM_SETRANGE32, 0, maximum);
}

void ProgressBar::SetStep(int step)
{
    ::SendMessageW(Handle(), PBM_SETSTEP, static_cast<WPARAM>(step), 0);
}

void ProgressBar::SetPosition(int position)
{
    ::SendMessageW(Handle(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

int ProgressBar::Position() const
{
    return static_cast<int>(::SendMessageW(Handle(), PBM_GETPOS, 0, 0));
}

// ActivityIndicator ------------------------------------------------------------------------------

bool ActivityIndicator::Create(Form& form, const ControlArgs& args)
{
    return CreateControl(form, args, L"STATIC", 0, ControlKind::OtherVisual);
}

// A second call while running keeps the one timer. The flag is set only once the timer exists, so
// a failed start can be tried again.
void ActivityIndicator::Start()
{
    if (!Handle() || running_)
        return;
    if (!::SetTimer(Handle(), kIndicatorTimer, kFrameMilliseconds, nullptr)) {
        OwnerForm()->ReportError(L"Cannot start the activity indicator: " + LastErrorText());
        return;
    }
    running_ = true;
}

void ActivityIndicator::Stop()
{
    if (!running_)
        return;
    running_ = false;
    if (Handle())
        ::KillTimer(Handle(), kIndicatorTimer);
}

bool ActivityIndicator::OnMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT& result)
{
    result = 0;
    switch (msg) {
    case WM_TIMER:
        if (wParam != kIndicatorTimer)
            return false;
        // Runs from 0 to 7 and wraps. Nothing needs erasing, since Paint fills the whole
        // rectangle.
        frame_ = (frame_ + 1) % 8;
        ::InvalidateRect(Handle(), nullptr, FALSE);
        return true;
    case WM_ERASEBKGND:
        // Reports the background as erased; really erasing it would flash before each frame.
        result = 1;
        return true;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = ::BeginPaint(Handle(), &paint);
        if (!dc)
            return true;
        RECT rect{};
        ::GetClientRect(Handle(), &rect);
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        // Drawn off screen first so the turning ring doesn't flicker.
        MemoryDc memory(::CreateCompatibleDC(dc));
        // If the off-screen DC or bitmap cannot be made, the ring is painted straight to the
        // window: it may flicker, but it is shown.
        Bitmap bitmap(memory ? ::CreateCompatibleBitmap(dc, width, height) : nullptr);
        if (bitmap) {
            SelectIn selected(memory.Get(), bitmap.Get());
            Paint(memory.Get(), rect);
            ::BitBlt(dc, 0, 0, width, height, memory.Get(), 0, 0, SRCCOPY);
        } else {
            Paint(dc, rect);
        }
        ::EndPaint(Handle(), &paint);
        return true;
    }
    case WM_DESTROY:
        // The window still exists at this point, so the timer can be ended by its handle; normal
        // destruction then goes on.
        Stop();
        return false;
    default:
        return false;
    }
}

void ActivityIndicator::Paint(HDC dc, const RECT& rect) const
{
    ::FillRect(dc, &rect, ::GetSysColorBrush(COLOR_BTNFACE));
    const double cx = (rect.left + rect.right) / 2.0;
    const double cy = (rect.top + rect.bottom) / 2.0;
    // Leaves a one-pixel margin: a 32 by 32 control gets an outer radius of 15 and an inner one of
    // 7.5.
    const double outer = std::min(rect.right - rect.left, rect.bottom - rect.top) / 2.0 - 1.0;
    const double inner = outer * 0.5;
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kSector = kPi / 4;
    constexpr double kGap = kPi / 40;
    SelectIn noPen(dc, ::GetStockObject(NULL_PEN));
    for (int i = 0; i < 8; ++i) {
        // The head sector is dark; the ones behind it fade to white.
        const int behind = (frame_ - i + 8) % 8;
        // Spreads eight shades from 70 to 255: 0 behind gives 70, 3 behind gives 149 and 7 behind
        // gives 255. With frame_ at 2, sector 2 is the head and sector 3, at 7 behind, is white.
        const int shade = 70 + behind * (255 - 70) / 7;
        Brush brush(::CreateSolidBrush(RGB(shade, shade, shade)));
        if (!brush)
            continue;
        SelectIn selected(dc, brush.Get());
        // Sector 0 starts at the top, and as y grows downwards, rising angles turn clockwise. The
        // gap comes off both ends, so a 45-degree sector is drawn 36 degrees wide.
        const double start = -kPi / 2 + i * kSector + kGap;
        const double end = start + kSector - 2 * kGap;
        constexpr int kSteps = 4;
        // Five points for each arc. The inner arc is walked backwards from the end angle, so that
        // the outline closes without crossing itself.
        POINT points[2 * (kSteps + 1)];
        for (int s = 0; s <= kSteps; ++s) {
            const double a = start + (end - start) * s / kSteps;
            const double b = end - (end - start) * s / kSteps;
            points[s] = {static_cast<LONG>(std::lround(cx + outer * std::cos(a))),
                         static_cast<LONG>(std::lround(cy + outer * std::sin(a)))};
            points[kSteps + 1 + s] = {static_cast<LONG>(std::lround(cx + inner * std::cos(b))),
                                      static_cast<LONG>(std::lround(cy + inner * std::sin(b)))};
        }
        ::Polygon(dc, points, 2 * (kSteps + 1));
    }
}

} // namespace zlv
