// The control wrapper's base: creation, subclassing, bounds, fonts and colours.

#include "platform/win/Window.h"

#include "platform/win/GdiScope.h"
#include "platform/win/Win32System.h"

#include <commctrl.h>

#include <algorithm>

namespace zlv {

// Turns Win32 child windows into Control objects whose messages pass through virtual methods.
// CreateControl makes the window, stores the wrapper in its user data and puts SubclassProc in
// front of the class's procedure; from then on a message goes to HandleMessage, which offers it to
// the hint, the form's key preview and OnMessage before the class sees it. Bounds and font are
// kept in 96-DPI units, and ApplyLayout turns them into pixels at creation and after each change.
// Calls that need a window do nothing or return an empty result without one.
std::wstring LastErrorText()
{
    return SystemErrorMessage(::GetLastError());
}

std::wstring WindowText(HWND hwnd)
{
    if (!hwnd)
        return {};
    // The reported length leaves out the terminating null, so one character is added for it, and
    // the resize to the copied count drops it again: "Save" takes a buffer of 5 and ends as 4.
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Control ----------------------------------------------------------------------------------------

Control::~Control()
{
    // The handle is already null when the window went first, for instance with its parent, because
    // HandleMessage clears it at WM_NCDESTROY.
    if (!hwnd_)
        return;
    // The form must still exist here: it forgets the control first, and messages sent by
    // DestroyWindow still use form_.
    if (form_) {
        form_->RemoveWindowHint(hwnd_);
        std::erase(form_->controls_, this);
    }
    ::DestroyWindow(hwnd_);
}

bool Control::CreateControl(Form& form, const ControlArgs& args, const wchar_t* className,
                            DWORD style, ControlKind ownKind, DWORD exStyle)
{
    form_ = &form;
    name_ = args.name;
    kind_ = args.kind.value_or(ownKind);
    bounds_ = args.bounds;
    const HWND parent = args.parent ? args.parent->Handle() : form.Handle();
    const UINT dpi = form.Dpi();
    // Messages sent during creation reach only the class's procedure, as the subclass is installed
    // afterwards. For a child window the menu argument carries the control's id.
    hwnd_ = ::CreateWindowExW(exStyle | args.exStyle, className, args.text.c_str(),
                              WS_CHILD | WS_VISIBLE | style | args.style,
                              ScaleForDpi(bounds_.x, dpi), ScaleForDpi(bounds_.y, dpi),
                              ScaleForDpi(bounds_.width, dpi), ScaleForDpi(bounds_.height, dpi),
                              parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(args.id)),
                              ::GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_) {
        form.ReportError(L"Cannot create the control " + name_ + L": " + LastErrorText());
        return false;
    }
    // The control's own procedure in front of its class's, with the wrapper in the window's
    // user data: reached without a window property, which costs a server call per message under
    // Wine.
    ::SetLastError(0);
    ::SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    classProc_ = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::SubclassProc)));
    // A null return alone is ambiguous, since it is also a valid previous value; the last error,
    // cleared beforehand, tells a failure apart.
    if (!classProc_ || ::GetLastError() != 0) {
        form.ReportError(L"Cannot subclass the control " + name_ + L": " + LastErrorText());
        // The class's procedure goes back first, so the messages of destruction bypass the
        // wrapper; the cleared handle keeps the destructor from destroying the window again.
        if (classProc_)
            ::SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc_));
        ::DestroyWindow(std::exchange(hwnd_, nullptr));
        return false;
    }
    form.AddControl(*this);
    // A new window has no font of ours until this sends WM_SETFONT; the call is virtual, so a
    // control that sizes itself does so here too.
    ApplyLayout(dpi);
    return true;
}

void Control::SetText(const std::wstring& text)
{
    if (hwnd_ && !::SetWindowTextW(hwnd_, text.c_str()) && form_)
        form_->ReportError(L"Cannot set the text of " + name_ + L": " + LastErrorText());
}

std::wstring Control::Text() const
{
    return WindowText(hwnd_);
}

void Control::SetHint(const std::wstring& hint)
{
    hint_ = hint;
    if (form_ && hwnd_)
        form_->UpdateHint(*this);
}

void Control::SetBounds96(const Bounds& bounds)
{
    // Bounds set before creation don't last: CreateControl replaces them with those of its
    // arguments.
    bounds_ = bounds;
    if (form_)
        ApplyLayout(form_->Dpi());
}

void Control::SetVisible(bool visible)
{
    if (hwnd_)
        ::ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
}

bool Control::Visible() const
{
    // Reads the control's own style bit, so a shown control on a hidden parent still counts as
    // visible.
    return hwnd_ && (::GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Control::SetEnabled(bool enabled)
{
    if (!hwnd_)
        return;
    // A control that is disabled while it has the focus hands it on first: a disabled window
    // keeps the focus it had, and Tab, Esc and Enter would reach nothing.
    if (!enabled && ::GetFocus() == hwnd_ && form_) {
        // The search can come back to the control itself when no other takes the focus by Tab; the
        // form's window gets it then.
        const HWND next = ::GetNextDlgTabItem(form_->Handle(), hwnd_, FALSE);
        if (next && next != hwnd_)
            ::SetFocus(next);
        else
            ::SetFocus(form_->Handle());
    }
    ::EnableWindow(hwnd_, enabled);
}

bool Control::Enabled() const
{
    return hwnd_ && ::IsWindowEnabled(hwnd_);
}

void Control::SetFocus()
{
    if (hwnd_)
        ::SetFocus(hwnd_);
}

void Control::SetFontSpec(const FontSpec& spec)
{
    // A font given before creation is kept, and CreateControl's layout makes it.
    fontSpec_ = spec;
    if (form_)
        ApplyLayout(form_->Dpi());
}

void Control::MakeOwnFont(UINT dpi)
{
    if (!fontSpec_ || !form_)
        return;
    // Starts from the form's regular font, so an empty face or a height of 0 keeps the form's;
    // weight and underline always come from the spec.
    LOGFONTW font{};
    ::GetObjectW(form_->FontFor(false), sizeof(font), &font);
    if (!fontSpec_->face.empty())
        ::lstrcpynW(font.lfFaceName, fontSpec_->face.c_str(), LF_FACESIZE);
    // A negative height asks for the character height without internal leading, a positive one for
    // the whole cell.
    if (fontSpec_->height96 > 0)
        font.lfHeight = -ScaleForDpi(fontSpec_->height96, dpi);
    font.lfWeight = fontSpec_->bold ? FW_BOLD : FW_NORMAL;
    font.lfUnderline = fontSpec_->underline ? TRUE : FALSE;
    Font made(::CreateFontIndirectW(&font));
    if (!made) {
        form_->ReportError(L"Cannot create the font of " + name_ + L": " + LastErrorText());
        return;
    }
    ownFont_ = std::move(made);
}

HFONT Control::CurrentFont() const
{
    if (fontSpec_ && ownFont_)
        return ownFont_.Get();
    // Also the fallback when the own font could not be made; bold_ counts only here.
    return form_ ? form_->FontFor(bold_) : nullptr;
}

std::optional<SIZE> Control::TextExtent(const std::wstring& text, UINT format) const
{
    if (!hwnd_ || !form_)
        return std::nullopt;
    WindowDc dc(hwnd_);
    if (!dc.Get())
        return std::nullopt;
    // A fresh device context holds the system font, not the one sent with WM_SETFONT, and would
    // measure the wrong size.
    SelectIn font(dc.Get(), CurrentFont());
    RECT rect{};
    ::DrawTextW(dc.Get(), text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void Control::SetTextColor(COLORREF color)
{
    textColor_ = color;
    if (hwnd_)
        ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void Control::SetBackColor(COLORREF color)
{
    backColor_ = color;
    // The brush is kept as a member because Windows doesn't free what a WM_CTLCOLORSTATIC handler
    // returns.
    backBrush_.Reset(::CreateSolidBrush(color));
    if (hwnd_)
        ::InvalidateRect(hwnd_, nullptr, TRUE);
}

HBRUSH Control::OnControlColor(HDC dc)
{
    if (!textColor_ && !backColor_)
        return nullptr;
    if (textColor_)
        ::SetTextColor(dc, *textColor_);
    // With only a text colour set, the button face colour serves as background. Text background
    // and brush have to match, or the letters would stand on boxes of another colour.
    if (backColor_ && backBrush_) {
        ::SetBkColor(dc, *backColor_);
        return backBrush_.Get();
    }
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    return ::GetSysColorBrush(COLOR_BTNFACE);
}

void Control::ApplyLayout(UINT dpi)
{
    if (!hwnd_)
        return;
    // Made before WM_SETFONT below, which sends whatever CurrentFont then returns. Leaving the
    // z-order alone keeps the Tab order, which follows it.
    MakeOwnFont(dpi);
    ::SetWindowPos(hwnd_, nullptr, ScaleForDpi(bounds_.x, dpi), ScaleForDpi(bounds_.y, dpi),
                   ScaleForDpi(bounds_.width, dpi), ScaleForDpi(bounds_.height, dpi),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentFont()), TRUE);
}

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto* control = reinterpret_cast<Control*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!control || control->hwnd_ != hwnd)
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    // An exception must not travel through the Windows code that called this procedure; it is
    // reported, and the message still gets the class's handling.
    try {
        return control->HandleMessage(msg, wParam, lParam);
    } catch (...) {
        control->form_->ReportCurrentException(L"Unknown error in the control " + control->name_);
    }
    return control->DefaultProc(msg, wParam, lParam);
}

LRESULT Control::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The stored procedure may be a special handle instead of a plain address, so it has to go
    // through CallWindowProcW.
    return ::CallWindowProcW(classProc_, hwnd_, msg, wParam, lParam);
}

LRESULT Control::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCDESTROY) {
        // The class's procedure takes the window back for its last message.
        const HWND hwnd = std::exchange(hwnd_, nullptr);
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(classProc_));
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        return ::CallWindowProcW(classProc_, hwnd, msg, wParam, lParam);
    }
    // Comes before the key preview and OnMessage, so the tool tip also learns of messages they
    // consume.
    form_->RelayToHint(*this, msg, wParam, lParam);
    // Keys reach the form first, so Esc works wherever the focus is.
    if (msg == WM_KEYDOWN && form_->KeyPreview(static_cast<UINT>(wParam)))
        return 0;
    LRESULT result = 0;
    // An override that returns true ends the handling, and its result goes back to the sender, 0
    // if it sets none.
    if (OnMessage(msg, wParam, lParam, result))
        return result;
    return DefaultProc(msg, wParam, lParam);
}

} // namespace zlv
