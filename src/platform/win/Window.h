#pragma once
// The window layer: a Form base class for the program's top-level windows and the control
// wrappers they are built from. Sizes are written in 96-DPI pixels and scaled by the window's
// DPI; each control keeps its 96-DPI bounds so a DPI change only needs a Relayout.
//
// Where a message is hooked, one place for each kind:
// - A message to a control's own window (mouse, paint, keys): the control overrides OnMessage.
// - A notification a control sends its parent (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, WM_HSCROLL,
//   WM_VSCROLL, WM_CTLCOLORSTATIC): the form routes it to the control's OnCommand, OnNotify,
//   OnDrawItem, OnScroll or OnControlColor, and the control fires its onXxx events. A form
//   never handles its children's notifications itself; its owner code sets the onXxx events.
// - A message to the form's own window (WM_TIMER, WM_MOVING, WM_GETMINMAXINFO, WM_ACTIVATE,
//   WM_CLOSE): the form overrides Form::OnMessage; keys for the whole window go to KeyPreview.

#include "platform/Translatable.h"
#include "platform/win/Dpi.h"
#include "platform/win/Handles.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zlv {

class Form;
class Control;

// A menu item's picture that the menu asks its owner window to measure and draw.
class MenuPicture {
public:
    virtual ~MenuPicture() = default;
    virtual void Measure(MEASUREITEMSTRUCT& measure) const = 0;
    virtual void Draw(const DRAWITEMSTRUCT& draw) const = 0;
};

// The text of GetLastError's code, for error reports.
std::wstring LastErrorText();

// The work area of the monitor a window is on (nullptr: of the primary monitor).
std::optional<RECT> WorkArea(HWND window);

// A window's text; empty for no window.
std::wstring WindowText(HWND hwnd);

struct Bounds {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A control's own font: the form's face and size unless given, in 96-DPI pixels.
struct FontSpec {
    std::wstring face{};
    int height96 = 0;
    bool bold = false;
    bool underline = false;
};

struct ControlArgs {
    std::wstring name{};               // the language-pack key
    std::optional<ControlKind> kind{}; // the wrapper's own kind when not given
    Control* parent = nullptr;         // nullptr: the form's client area
    Bounds bounds{};                   // 96-DPI pixels, relative to the parent
    std::wstring text{};
    DWORD style = 0; // added to the wrapper's own styles
    int id = 0;
    DWORD exStyle = 0; // WS_EX_CONTROLPARENT for a panel whose children take the focus by Tab
};

class Control : public TranslatableControl {
public:
    Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;
    ~Control() override;

    HWND Handle() const { return hwnd_; }
    std::wstring Name() const override { return name_; }
    ControlKind Kind() const override { return kind_; }
    void SetText(const std::wstring& text) override;
    std::wstring Text() const;
    std::wstring Hint() const override { return hint_; }
    void SetHint(const std::wstring& hint) override;

    const Bounds& Bounds96() const { return bounds_; }
    void SetBounds96(const Bounds& bounds);
    void SetVisible(bool visible);
    bool Visible() const;
    void SetEnabled(bool enabled);
    bool Enabled() const;
    void SetFocus();

    void SetFontSpec(const FontSpec& spec);
    void SetTextColor(COLORREF color);
    void SetBackColor(COLORREF color);
    // The font the control draws with.
    HFONT CurrentFont() const;
    // The size, in pixels, DrawText gives the text in the control's font with the format (to
    // which DT_CALCRECT is added); nothing without a window or a device context.
    std::optional<SIZE> TextExtent(const std::wstring& text, UINT format) const;

protected:
    // Creates the child window and subclasses it; false (and reported) on failure.
    bool CreateControl(Form& form, const ControlArgs& args, const wchar_t* className, DWORD style,
                       ControlKind ownKind, DWORD exStyle = 0);
    Form* OwnerForm() const { return form_; }

    // Places the control for the form's DPI; labels that size themselves override it.
    virtual void ApplyLayout(UINT dpi);
    // A message to the control itself; true when handled, with its result.
    virtual bool OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
    virtual void OnCommand(WORD) {}
    virtual bool OnNotify(const NMHDR&, LRESULT&) { return false; }
    virtual bool OnDrawItem(const DRAWITEMSTRUCT&) { return false; }
    // WM_HSCROLL or WM_VSCROLL that the control sent its parent (track bars, up-downs).
    virtual void OnScroll(WORD) {}
    // WM_CTLCOLORSTATIC for the control: its brush, or nullptr for the default colours.
    HBRUSH OnControlColor(HDC dc);

    // Makes the control's own font, when it has one, for the DPI.
    void MakeOwnFont(UINT dpi);
    // The window class's own handling of a message, for OnMessage overrides that add to it.
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    friend class Form;

    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    Form* form_ = nullptr;
    HWND hwnd_ = nullptr;
    WNDPROC classProc_ = nullptr; // the procedure the control's class gave it
    std::wstring name_;
    ControlKind kind_ = ControlKind::OtherVisual;
    std::wstring hint_;
    Bounds bounds_;
    std::optional<FontSpec> fontSpec_;
    Font ownFont_;
    std::optional<COLORREF> textColor_;
    std::optional<COLORREF> backColor_;
    Brush backBrush_;

protected:
    bool bold_ = false;
};

struct LabelOptions {
    bool autoSize = true; // the label takes the size of its text
};

// A static text.
class Label : public Control {
public:
    bool Create(Form& form, const ControlArgs& args, const LabelOptions& options = {});
    void SetText(const std::wstring& text) override;
    void SetBold(bool bold);
    // The width its text takes, in 96-DPI pixels.
    int TextWidth96() const;

    // Mouse events; a label that has any of them needs SS_NOTIFY in its style.
    std::function<void()> onMouseMove;
    std::function<void()> onMouseLeave;
    std::function<void()> onDoubleClick;

protected:
    void ApplyLayout(UINT dpi) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void OnCommand(WORD code) override;

private:
    SIZE MeasureText() const;

    bool autoSize_ = true;
    bool trackingMouse_ = false;
};

// A container; forwards its children's notifications to the form. A panel with a text shows
// it centred, as a heading.
class Panel : public Control {
public:
    bool Create(Form& form, const ControlArgs& args);
    // The same, with a cursor shown while the mouse is over the panel and its children.
    void SetCursor(HCURSOR cursor) { cursor_ = cursor; }

protected:
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    HCURSOR cursor_ = nullptr;
};

// An etched frame around a group of controls.
class Bevel : public Control {
public:
    bool Create(Form& form, const ControlArgs& args);
};

// A picture drawn by its owner.
class Picture : public Control {
public:
    bool Create(Form& form, const ControlArgs& args);
    std::function<void(HDC, const RECT&)> onPaint;

protected:
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

// A push button whose face shows a picture its owner draws.
// A button with a picture. Created with a text, it shows the text (with its access key) beside
// the picture, and the text is what screen readers read; created without, the hint is also its
// text, so that the button still has a name.
class PictureButton : public Control {
public:
    bool Create(Form& form, const ControlArgs& args);
    void SetHint(const std::wstring& hint) override;
    bool Captioned() const { return captioned_; }
    // The width picture, text and margins take at the form's DPI, in 96-DPI pixels, for a
    // button of the given height; a button without a text is square.
    int NeededWidth96(int height96) const;
    std::function<void()> onClick;
    std::function<void()> onRightClick;
    std::function<void(HDC, const RECT&)> onPaintPicture;

protected:
    void OnCommand(WORD code) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override;

private:
    bool captioned_ = false;
};

class ProgressBar : public Control {
public:
    bool Create(Form& form, const ControlArgs& args);
    void SetRange(int maximum);
    void SetStep(int step);
    void SetPosition(int position);
    int Position() const;
};

// A ring of eight sectors, one of them dark, turning while it runs.
class ActivityIndicator : public Control {
public:
    static constexpr UINT kFrameMilliseconds = 250;

    bool Create(Form& form, const ControlArgs& args);
    void Start();
    void Stop();
    bool Running() const { return running_; }
    int Frame() const { return frame_; }

protected:
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Paint(HDC dc, const RECT& rect) const;

    bool running_ = false;
    int frame_ = 0;
};

struct FormArgs {
    const wchar_t* className = nullptr;
    std::wstring title;
    SIZE clientSize96{};
    DWORD style = WS_OVERLAPPED | WS_CAPTION;
    DWORD exStyle = 0;
    HFONT uiFont = nullptr; // the interface font at the system DPI
    HWND owner = nullptr;   // a dialog's owner: it stays above it and goes with it
};

// How a modal form ended.
enum class ModalResult { None, Ok, Cancel };

class Form : public TranslatableForm {
public:
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;
    ~Form() override;

    HWND Handle() const { return hwnd_.Get(); }
    UINT Dpi() const { return dpi_; }
    int Scale(int value96) const { return ScaleForDpi(value96, dpi_); }
    HFONT FontFor(bool bold) const { return bold ? boldFont_.Get() : font_.Get(); }

    void SetTitle(const std::wstring& title) override;
    std::wstring Title() const;
    std::vector<TranslatableControl*> Controls() override;
    // Something translatable that is no child window (a menu item).
    void AddTranslatable(TranslatableControl& item) { translatables_.push_back(&item); }

    // How long the mouse rests before a hint shows, and how long it stays.
    void SetHintTimes(UINT showAfter, UINT hideAfter);
    // A hint for a window inside a control that is no control of its own (a side button).
    void SetWindowHint(HWND window, const std::wstring& hint);
    // Shows the control's hint at once under the mouse cursor.
    void PopHint(const Control& control);

    // Shows the form over its disabled owner and handles messages until EndModal; then the
    // owner is enabled and activated again. A quit request ends it with Cancel and is passed on.
    ModalResult ShowModal(HWND owner);
    void EndModal(ModalResult result) { modalResult_ = result; }
    // True while the modal loop of any form of the program runs.
    static bool ModalLoopRunning() { return modalLoops_ > 0; }
    // Places the window in the middle of another one (nullptr: of the work area).
    void CenterOver(HWND over);
    // Places the window in the middle of the rectangle, in screen pixels; false on failure.
    bool CenterIn(const RECT& area);

    // Where failures inside the window procedure and of control creation are reported.
    std::function<void(const std::wstring&)> onError;
    void ReportError(const std::wstring& message) const;

protected:
    Form() = default;
    // Registers the window class and creates the hidden window; throws AppError on failure.
    void CreateForm(const FormArgs& args);
    // Positions every control for the current DPI.
    virtual void Relayout();
    // After the window moved to a monitor of another DPI: pictures made for the old one.
    virtual void DpiChanged() {}
    // A key pressed in the window or one of its controls; true when it was used.
    virtual bool KeyPreview(UINT) { return false; }
    virtual bool OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
    // Hides a modal form when it has ended; a form may fade out instead.
    virtual void HideModal();

private:
    friend class Control;
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void AddControl(Control& control);
    // The wrapper of one of the form's controls; nullptr for any other window.
    Control* ControlFromHandle(HWND hwnd) const;
    // Reports the exception being handled, inside a catch block at a window procedure.
    void ReportCurrentException(const std::wstring& unknown) const;
    void UpdateHint(Control& control);
    void RemoveWindowHint(HWND window);
    // Hands a mouse message of a control with a hint to the tool tip.
    void RelayToHint(const Control& control, UINT msg, WPARAM wParam, LPARAM lParam) const;
    void MakeFonts();
    void ChangeDpi(UINT dpi, const RECT& suggested);

    WindowHandle hwnd_;
    HWND tooltip_ = nullptr; // owned by the form's window, destroyed with it
    UINT hintShowAfter_ = 0; // 0: the system's timing
    UINT hintHideAfter_ = 0;
    UINT dpi_ = 96;
    LOGFONTW baseFont_{};
    Font font_;
    Font boldFont_;
    std::vector<Control*> controls_;
    std::vector<TranslatableControl*> translatables_;
    bool modal_ = false;
    ModalResult modalResult_ = ModalResult::None;
    HWND lastFocus_ = nullptr; // the control that had the focus when the form was deactivated
    static inline int modalLoops_ = 0;
};

} // namespace zlv
