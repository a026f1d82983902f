#include "platform/win/Window.h"

#include "platform/AppError.h"
#include "platform/win/GdiScope.h"
#include "platform/win/Win32System.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace zlv {

namespace {

constexpr UINT_PTR kSubclassId = 1;
// The window property that leads from a control's handle to its wrapper.
constexpr const wchar_t* kControlProperty = L"ZelvarinControl";


// The per-monitor DPI functions exist from Windows 10 1607 on; older systems have one DPI.
UINT WindowDpi(HWND hwnd)
{
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpi) {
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

bool AdjustForDpi(RECT& rect, DWORD style, DWORD exStyle, UINT dpi)
{
    using AdjustFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = reinterpret_cast<AdjustFn>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    if (adjust)
        return adjust(&rect, style, FALSE, exStyle, dpi) != FALSE;
    return ::AdjustWindowRectEx(&rect, style, FALSE, exStyle) != FALSE;
}

std::wstring WindowText(HWND hwnd)
{
    if (!hwnd)
        return {};
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(::GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring Widen(const char* text)
{
    std::wstring wide;
    for (const char* p = text; *p; ++p)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return wide;
}

bool InitCommonControlsOnce()
{
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                  ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
        return ::InitCommonControlsEx(&icc) != FALSE;
    }();
    return done;
}

} // namespace

int ScaleForDpi(int value96, UINT dpi)
{
    return ::MulDiv(value96, static_cast<int>(dpi), 96);
}

std::wstring LastErrorText() { return SystemErrorMessage(::GetLastError()); }

Control* ControlFromHandle(HWND hwnd)
{
    return hwnd ? static_cast<Control*>(::GetPropW(hwnd, kControlProperty)) : nullptr;
}

// Control ----------------------------------------------------------------------------------------

Control::~Control()
{
    if (!hwnd_)
        return;
    if (form_ && form_->tooltip_) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = form_->Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
        ::SendMessageW(form_->tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    if (form_)
        std::erase(form_->controls_, this);
    ::RemovePropW(hwnd_, kControlProperty);
    ::RemoveWindowSubclass(hwnd_, &Control::SubclassProc, kSubclassId);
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
    if (!::SetWindowSubclass(hwnd_, &Control::SubclassProc, kSubclassId,
                             reinterpret_cast<DWORD_PTR>(this))) {
        form.ReportError(L"Cannot subclass the control " + name_);
        ::DestroyWindow(std::exchange(hwnd_, nullptr));
        return false;
    }
    if (!::SetPropW(hwnd_, kControlProperty, this)) {
        form.ReportError(L"Cannot attach the control " + name_ + L": " + LastErrorText());
        ::RemoveWindowSubclass(hwnd_, &Control::SubclassProc, kSubclassId);
        ::DestroyWindow(std::exchange(hwnd_, nullptr));
        return false;
    }
    form.AddControl(*this);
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
    return hwnd_ && (::GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0;
}

void Control::SetEnabled(bool enabled)
{
    if (hwnd_)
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
    fontSpec_ = spec;
    if (form_)
        ApplyLayout(form_->Dpi());
}

void Control::MakeOwnFont(UINT dpi)
{
    if (!fontSpec_ || !form_)
        return;
    LOGFONTW font{};
    ::GetObjectW(form_->FontFor(false), sizeof(font), &font);
    if (!fontSpec_->face.empty())
        ::lstrcpynW(font.lfFaceName, fontSpec_->face.c_str(), LF_FACESIZE);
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
    return form_ ? form_->FontFor(bold_) : nullptr;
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
    MakeOwnFont(dpi);
    ::SetWindowPos(hwnd_, nullptr, ScaleForDpi(bounds_.x, dpi), ScaleForDpi(bounds_.y, dpi),
                   ScaleForDpi(bounds_.width, dpi), ScaleForDpi(bounds_.height, dpi),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(CurrentFont()), TRUE);
}

LRESULT CALLBACK Control::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR refData)
{
    auto* control = reinterpret_cast<Control*>(refData);
    try {
        return control->HandleMessage(msg, wParam, lParam);
    } catch (const AppError& e) {
        control->form_->ReportError(e.Message());
    } catch (const std::exception& e) {
        control->form_->ReportError(Widen(e.what()));
    } catch (...) {
        control->form_->ReportError(L"Unknown error in the control " + control->name_);
    }
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

LRESULT Control::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    const HWND hwnd = hwnd_;
    if (msg == WM_NCDESTROY) {
        ::RemovePropW(hwnd, kControlProperty);
        ::RemoveWindowSubclass(hwnd, &Control::SubclassProc, kSubclassId);
        hwnd_ = nullptr;
        return ::DefSubclassProc(hwnd, msg, wParam, lParam);
    }
    // Keys reach the form first, so Esc works wherever the focus is.
    if (msg == WM_KEYDOWN && form_->KeyPreview(static_cast<UINT>(wParam)))
        return 0;
    LRESULT result = 0;
    if (OnMessage(msg, wParam, lParam, result))
        return result;
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
}

// Form -------------------------------------------------------------------------------------------

Form::~Form()
{
    controls_.clear();
    hwnd_.Reset();
}

void Form::ReportError(const std::wstring& message) const
{
    try {
        if (onError) {
            onError(message);
            return;
        }
    } catch (...) {
        // The reporter itself failed: the debugger output is all that is left.
    }
    ::OutputDebugStringW((message + L"\n").c_str());
}

void Form::CreateForm(const FormArgs& args)
{
    InitCommonControlsOnce();
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (!::GetClassInfoExW(instance, args.className, &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &Form::WindowProc;
        wc.hInstance = instance;
        wc.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = args.className;
        if (!::RegisterClassExW(&wc))
            throw AppError(kOsError, L"Cannot register the window class " +
                                         std::wstring(args.className) + L": " + LastErrorText());
    }
    HFONT uiFont =
        args.uiFont ? args.uiFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    if (!::GetObjectW(uiFont, sizeof(baseFont_), &baseFont_))
        throw AppError(kOsError, L"Cannot read the interface font");

    const HWND hwnd =
        ::CreateWindowExW(args.exStyle, args.className, args.title.c_str(), args.style, 0, 0, 0, 0,
                          args.owner, nullptr, instance, this);
    if (!hwnd)
        throw AppError(kOsError, L"Cannot create the window " + std::wstring(args.className) +
                                     L": " + LastErrorText());
    dpi_ = WindowDpi(hwnd);
    MakeFonts();
    RECT rect{0, 0, Scale(args.clientSize96.cx), Scale(args.clientSize96.cy)};
    if (!AdjustForDpi(rect, args.style, args.exStyle, dpi_))
        throw AppError(kOsError, L"Cannot size the window: " + LastErrorText());
    ::SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::MakeFonts()
{
    LOGFONTW font = baseFont_;
    font.lfHeight = ::MulDiv(font.lfHeight, static_cast<int>(dpi_), static_cast<int>(SystemDpi()));
    Font normal(::CreateFontIndirectW(&font));
    font.lfWeight = FW_BOLD;
    Font bold(::CreateFontIndirectW(&font));
    if (!normal || !bold) {
        ReportError(L"Cannot create the window font: " + LastErrorText());
        return;
    }
    font_ = std::move(normal);
    boldFont_ = std::move(bold);
}

void Form::SetTitle(const std::wstring& title)
{
    if (!::SetWindowTextW(Handle(), title.c_str()))
        ReportError(L"Cannot set the window title: " + LastErrorText());
}

std::wstring Form::Title() const
{
    return WindowText(Handle());
}

std::vector<TranslatableControl*> Form::Controls()
{
    std::vector<TranslatableControl*> all(controls_.begin(), controls_.end());
    all.insert(all.end(), translatables_.begin(), translatables_.end());
    return all;
}

void Form::AddControl(Control& control)
{
    controls_.push_back(&control);
}

void Form::UpdateHint(Control& control)
{
    SetWindowHint(control.Handle(), control.Hint());
}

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
        SetHintTimes(hintShowAfter_, hintHideAfter_);
    }
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    ::SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (hint.empty())
        return;
    std::wstring text = hint;
    tool.lpszText = text.data();
    if (!::SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
        ReportError(L"Cannot add a tool tip: " + hint);
}

void Form::PopHint(const Control& control)
{
    if (tooltip_ && !control.Hint().empty())
        ::SendMessageW(tooltip_, TTM_POPUP, 0, 0);
}

void Form::CenterOver(HWND over)
{
    RECT own{};
    RECT area{};
    if (!::GetWindowRect(Handle(), &own))
        return;
    if (!over || !::IsWindowVisible(over) || !::GetWindowRect(over, &area)) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof(monitor);
        const HMONITOR screen = ::MonitorFromWindow(over ? over : Handle(), MONITOR_DEFAULTTOPRIMARY);
        if (!::GetMonitorInfoW(screen, &monitor))
            return;
        area = monitor.rcWork;
    }
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    ::SetWindowPos(Handle(), nullptr, area.left + (area.right - area.left - width) / 2,
                   area.top + (area.bottom - area.top - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

ModalResult Form::ShowModal(HWND owner)
{
    modalResult_ = ModalResult::None;
    modal_ = true;
    // An owner that is disabled already (a dialog over a dialog) stays so.
    const bool enableOwner = owner && ::IsWindowEnabled(owner);
    if (enableOwner)
        ::EnableWindow(owner, FALSE);
    ::ShowWindow(Handle(), SW_SHOW);
    ::SetForegroundWindow(Handle());
    ++modalLoops_;
    std::optional<WPARAM> quit;
    MSG message{};
    while (modalResult_ == ModalResult::None && Handle()) {
        const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0)
                quit = message.wParam;
            modalResult_ = ModalResult::Cancel;
            break;
        }
        if (::IsDialogMessageW(Handle(), &message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    --modalLoops_;
    if (modalResult_ == ModalResult::None)
        modalResult_ = ModalResult::Cancel;
    // The owner is enabled before the form hides, or Windows activates another program.
    if (enableOwner)
        ::EnableWindow(owner, TRUE);
    if (Handle())
        HideModal();
    if (owner)
        ::SetActiveWindow(owner);
    modal_ = false;
    if (quit)
        ::PostQuitMessage(static_cast<int>(*quit));
    return modalResult_;
}

void Form::HideModal()
{
    ::ShowWindow(Handle(), SW_HIDE);
}

void Form::SetHintTimes(UINT showAfter, UINT hideAfter)
{
    hintShowAfter_ = showAfter;
    hintHideAfter_ = hideAfter;
    if (!tooltip_ || showAfter == 0)
        return;
    ::SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, static_cast<LPARAM>(showAfter));
    ::SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, static_cast<LPARAM>(hideAfter));
}

void Form::Relayout()
{
    for (Control* control : controls_)
        control->ApplyLayout(dpi_);
}

void Form::ChangeDpi(UINT dpi, const RECT& suggested)
{
    dpi_ = dpi;
    MakeFonts();
    DpiChanged();
    ::SetWindowPos(Handle(), nullptr, suggested.left, suggested.top,
                   suggested.right - suggested.left, suggested.bottom - suggested.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    Relayout();
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Form* form = nullptr;
    if (msg == WM_NCCREATE) {
        form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->hwnd_.Reset(hwnd);
    } else {
        form = reinterpret_cast<Form*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!form)
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    try {
        return form->HandleMessage(hwnd, msg, wParam, lParam);
    } catch (const AppError& e) {
        form->ReportError(e.Message());
    } catch (const std::exception& e) {
        form->ReportError(Widen(e.what()));
    } catch (...) {
        form->ReportError(L"Unknown error in a window");
    }
    return 0;
}

// The handle comes from the call: while the destructor destroys the window, hwnd_ is empty.
LRESULT Form::HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        hwnd_.Release();
        tooltip_ = nullptr;
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    LRESULT result = 0;
    if (OnMessage(msg, wParam, lParam, result))
        return result;
    switch (msg) {
    case WM_COMMAND:
        if (Control* control = ControlFromHandle(reinterpret_cast<HWND>(lParam))) {
            control->OnCommand(HIWORD(wParam));
            return 0;
        }
        // Dialog-message handling turns Esc into IDCANCEL without a control.
        if (lParam == 0 && LOWORD(wParam) == IDCANCEL && KeyPreview(VK_ESCAPE))
            return 0;
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (Control* control = ControlFromHandle(header->hwndFrom)) {
            if (control->OnNotify(*header, result))
                return result;
        }
        break;
    }
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (measure->CtlType == ODT_MENU && measure->itemData) {
            reinterpret_cast<const MenuPicture*>(measure->itemData)->Measure(*measure);
            return TRUE;
        }
        break;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlType == ODT_MENU && item->itemData) {
            reinterpret_cast<const MenuPicture*>(item->itemData)->Draw(*item);
            return TRUE;
        }
        if (Control* control = ControlFromHandle(item->hwndItem)) {
            if (control->OnDrawItem(*item))
                return TRUE;
        }
        break;
    }
    case WM_CTLCOLORSTATIC:
        if (Control* control = ControlFromHandle(reinterpret_cast<HWND>(lParam))) {
            if (const HBRUSH brush = control->OnControlColor(reinterpret_cast<HDC>(wParam)))
                return reinterpret_cast<LRESULT>(brush);
        }
        break;
    case WM_KEYDOWN:
        if (KeyPreview(static_cast<UINT>(wParam)))
            return 0;
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (Control* control = ControlFromHandle(reinterpret_cast<HWND>(lParam))) {
            control->OnScroll(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_CLOSE:
        if (modal_) {
            EndModal(ModalResult::Cancel);
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // The control that had the focus gets it back, as in a dialog; the system would
        // otherwise give it to the form itself.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = ::GetFocus();
            if (focus && ::IsChild(hwnd, focus))
                lastFocus_ = focus;
            return 0;
        }
        if (!HIWORD(wParam)) {
            const HWND focus = ::GetFocus();
            if (focus && ::IsChild(hwnd, focus))
                return 0; // the form's own handler has placed it
            if (lastFocus_ && ::IsChild(hwnd, lastFocus_) && ::IsWindowVisible(lastFocus_) &&
                ::IsWindowEnabled(lastFocus_)) {
                ::SetFocus(lastFocus_);
                return 0;
            }
        }
        break;
    case WM_SIZE:
        Relayout();
        return 0;
    case WM_DPICHANGED:
        ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace zlv
