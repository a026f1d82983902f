// The Form: creation, the modal loop, and the routing of a window's messages to its controls.

#include "platform/win/Window.h"

#include "platform/AppError.h"
#include "platform/win/Dpi.h"

#include <commctrl.h>

#include <exception>

namespace zlv {

namespace {

std::wstring Widen(const char* text)
{
    std::wstring wide;
    // Each byte becomes one character. The unsigned cast prevents sign extension: byte 0xE9
    // becomes U+00E9, not U+FFE9.
    for (const char* p = text; *p; ++p)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return wide;
}

bool InitCommonControlsOnce()
{
    // A static local runs its initializer once, even with several threads; later calls return the
    // first result.
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                  ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
        return ::InitCommonControlsEx(&icc) != FALSE;
    }();
    return done;
}

} // namespace

// Form -------------------------------------------------------------------------------------------

Form::~Form()
{
    // Emptied first, so that messages sent while the window is being destroyed find no control to
    // be routed to.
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

// Called inside a catch block at a window procedure: no exception goes further.
void Form::ReportCurrentException(const std::wstring& unknown) const
{
    try {
        // Rethrows the exception being handled so that it can be sorted by type. With none being
        // handled, this statement would end the program.
        throw;
    } catch (const AppError& e) {
        ReportError(e.Message());
    } catch (const std::exception& e) {
        ReportError(Widen(e.what()));
    } catch (...) {
        ReportError(unknown);
    }
}

// Creates the window hidden behind a fixed order of steps: class, base font, window, DPI, fonts,
// size. The window starts at size 0 because its DPI can be asked for only once it exists. A step
// that fails throws AppError, except the fonts, whose failure MakeFonts reports.
void Form::CreateForm(const FormArgs& args)
{
    InitCommonControlsOnce();
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    // A class name is registered once per process; further forms with the same name reuse it,
    // along with its icon and background.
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

    // The last argument hands this object to WindowProc, which ties it to the window at
    // WM_NCCREATE, so messages sent before CreateWindowExW returns already reach the form.
    const HWND hwnd =
        ::CreateWindowExW(args.exStyle, args.className, args.title.c_str(), args.style, 0, 0, 0, 0,
                          args.owner, nullptr, instance, this);
    if (!hwnd)
        throw AppError(kOsError, L"Cannot create the window " + std::wstring(args.className) +
                                     L": " + LastErrorText());
    dpi_ = WindowDpi(hwnd);
    MakeFonts();
    // The size given is that of the client area: 400 by 300 at 144 DPI becomes 600 by 450, and the
    // frame is added around it.
    RECT rect{0, 0, Scale(args.clientSize96.cx), Scale(args.clientSize96.cy)};
    if (!AdjustWindowRectForDpi(rect, args.style, args.exStyle, dpi_))
        throw AppError(kOsError, L"Cannot size the window: " + LastErrorText());
    ::SetWindowPos(hwnd, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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

Control* Form::ControlFromHandle(HWND hwnd) const
{
    // A control without a window has a null handle too and would match a null hwnd.
    if (!hwnd)
        return nullptr;
    const auto found = std::find_if(controls_.begin(), controls_.end(),
                                    [hwnd](const Control* c) { return c->Handle() == hwnd; });
    return found != controls_.end() ? *found : nullptr;
}

// Without a window, the primary screen's work area. A window that lies on no monitor counts as
// being on the primary one.
std::optional<RECT> WorkArea(HWND window)
{
    if (!window) {
        RECT work{};
        if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
            return std::nullopt;
        return work;
    }
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return std::nullopt;
    return monitor.rcWork;
}

bool Form::CenterIn(const RECT& area)
{
    RECT own{};
    if (!::GetWindowRect(Handle(), &own))
        return false;
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // A form 400 wide in an area from 0 to 1000 starts at 300. One larger than the area sticks out
    // equally on both sides.
    return ::SetWindowPos(Handle(), nullptr, area.left + (area.right - area.left - width) / 2,
                          area.top + (area.bottom - area.top - height) / 2, 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

void Form::CenterOver(HWND over)
{
    RECT area{};
    if (over && ::IsWindowVisible(over) && ::GetWindowRect(over, &area))
        CenterIn(area);
    else if (const std::optional<RECT> work = WorkArea(over ? over : Handle()))
        CenterIn(*work);
}

// Runs a message loop of its own until EndModal sets a result, the window is gone or the thread is
// told to quit. The loop serves the thread's other windows too; it is the disabled owner that
// makes the form modal.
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
        // 0 stands for WM_QUIT and -1 for an error; both end the dialog as cancelled. The exit
        // code of a WM_QUIT is kept for the end of the method.
        if (got <= 0) {
            if (got == 0)
                quit = message.wParam;
            modalResult_ = ModalResult::Cancel;
            break;
        }
        // Handles Tab, the arrow keys, Enter and Esc as in a dialog. A message it has processed
        // must not be dispatched a second time.
        if (::IsDialogMessageW(Handle(), &message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    --modalLoops_;
    // The window was destroyed without EndModal having been called.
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
    // This loop has consumed the WM_QUIT, so it is posted again; otherwise the loop outside would
    // go on running.
    if (quit)
        ::PostQuitMessage(static_cast<int>(*quit));
    return modalResult_;
}

void Form::HideModal()
{
    ::ShowWindow(Handle(), SW_HIDE);
}

// Positions depend on dpi_, so it must be up to date before this is called, as ChangeDpi sees to.
void Form::Relayout()
{
    for (Control* control : controls_)
        control->ApplyLayout(dpi_);
}

LRESULT CALLBACK Form::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    Form* form = nullptr;
    // The object's pointer arrives with WM_NCCREATE and is kept in the window's user data.
    // Messages that come before it find no form and get the default handling.
    if (msg == WM_NCCREATE) {
        form = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
        form->hwnd_.Reset(hwnd);
    } else {
        form = reinterpret_cast<Form*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    if (!form)
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    // An exception must not travel through the system's frames that called this procedure, so it
    // is reported here and the message answers 0.
    try {
        return form->HandleMessage(hwnd, msg, wParam, lParam);
    } catch (...) {
        form->ReportCurrentException(L"Unknown error in a window");
    }
    return 0;
}

// The handle comes from the call: while the destructor destroys the window, hwnd_ is empty.
LRESULT Form::HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The last message a window gets. The pointer is cleared so that nothing reaches the form
    // through this window any more, and the handle is given up without destroying the window
    // again.
    if (msg == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        hwnd_.Release();
        tooltip_ = nullptr;
        return ::DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    LRESULT result = 0;
    // A derived form sees each message except WM_NCDESTROY first; returning true replaces the
    // handling below.
    if (OnMessage(msg, wParam, lParam, result))
        return result;
    switch (msg) {
    case WM_COMMAND:
        // lParam is the control's handle. Menu items and accelerators send 0 here, which matches
        // no control.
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
        // A nonzero itemData of an owner-drawn menu item is taken for a MenuPicture pointer, here
        // and in WM_DRAWITEM, so nothing else may be stored there and the picture must outlive the
        // menu item.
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
            // Without a brush from the control, the default handling picks the colours.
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
        // A modal form only ends its loop, and ShowModal then hides it, so the window still exists
        // for another showing. Otherwise the default handling destroys the window.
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
        // A nonzero high word means the window is minimized; the focus is not moved then.
        if (!HIWORD(wParam)) {
            const HWND focus = ::GetFocus();
            if (focus && ::IsChild(hwnd, focus))
                return 0; // the form's own handler has placed it
            // The remembered control may have been destroyed, hidden or disabled in the meantime;
            // the default handling then places the focus.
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
        // The high word holds the vertical DPI, which equals the horizontal one in the low word;
        // lParam points to the rectangle suggested for the new monitor.
        ChangeDpi(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(hwnd, msg, wParam, lParam);
}

} // namespace zlv
