/*
 * Builds the modal about window, fits it to the main window and keeps its parts laid out while the
 * user resizes it. FormCreate runs from the constructor: it creates the form and its controls,
 * lets the language pack reword them, takes the size from the owner and centres the result, still
 * hidden. Execute then raises the window and runs it until the close button or Esc ends it. The
 * web address works as a link: hovering underlines it and a double click opens it, both only while
 * the system reports an internet connection.
 */
#include "dialogs/win/uAbout.h"

#include "dialogs/AboutChoices.h"
#include "dialogs/win/DialogButtons.h"
#include "foundation/AppContext.h"
#include "foundation/LanguagePacks.h"
#include "platform/SystemServices.h"

#include <shellapi.h>

#include <algorithm>

namespace zlv {

namespace {

constexpr COLORREF kLinkBlue = RGB(0, 102, 204);
// Limits for the whole window, frame and caption included, in 96-dpi units. WM_GETMINMAXINFO
// scales them, so at 144 dpi the minimum becomes 540 by 375 pixels.
constexpr SIZE kMinimum = {360, 250};
constexpr SIZE kMaximum = {720, 450};
constexpr const wchar_t* kVersion = L"ver 2.5.0.1";
constexpr const wchar_t* kCopyright = L"Copyright \x00A9 2026 the Zelvarin authors";
constexpr const wchar_t* kProjectUrl = L"https://zelvarin.github.io";

} // namespace

TFrmAbout::TFrmAbout(const AboutFormArgs& args) : ctx_(args.ctx), owner_(args.owner)
{
    onError = [this](const std::wstring& message) { ReportErrorText(ctx_, message); };
    FormCreate(args);
}

void TFrmAbout::FormCreate(const AboutFormArgs& args)
{
    FormArgs form;
    form.className = L"TFrmAbout";
    form.title = L"About Zelvarin"; // a pack's [FrmAbout] Caption words it in its language
    form.clientSize96 = {420, 250};
    form.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    form.exStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
    form.uiFont = args.uiFont;
    form.owner = args.owner;
    CreateForm(form);
    CreateControls();
    // A pack may word the version and copyright lines in its language.
    lblCopyright.SetText(kCopyright);
    lblVer.SetText(kVersion);
    TranslateForm(ctx_.sys, *this, ctx_.paths.LanguageFile, L"FrmAbout");

    RECT main{};
    if (args.owner && ::GetWindowRect(args.owner, &main)) {
        const PixelSize size =
            AboutWindowSize({main.right - main.left, main.bottom - main.top}, Dpi());
        ::SetWindowPos(Handle(), nullptr, 0, 0, size.width, size.height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Set after TranslateForm so that a pack's text can't replace the address, which
    // lblURLDblClick reads back from this label.
    lblURL.SetTextColor(kLinkBlue);
    lblURL.SetText(kProjectUrl);
    Relayout();
    CenterOver(args.owner);
}

void TFrmAbout::CreateControls()
{
    lblMainInstaller.Create(*this,
                            {.name = L"lblMainInstaller", .text = L"Zelvarin", .style = SS_CENTER},
                            {.autoSize = false});
    lblMainInstaller.SetFontSpec({.height96 = 13, .bold = true});
    img1.Create(*this, {.name = L"img1"});
    img1.onPaint = [](HDC dc, const RECT& rect) { DrawPicture(dc, rect, PictureId::ProgramLogo); };
    lblVer.Create(*this, {.name = L"lblVer", .style = SS_CENTER}, {.autoSize = false});
    lblVer.SetFontSpec({.height96 = 13});
    redt1.Create(*this, {.name = L"redt1"});
    redt1.SetFontSpec({.face = L"Tahoma", .height96 = 11});
    lblCopyright.Create(*this, {.name = L"lblCopyright", .style = SS_ENDELLIPSIS},
                        {.autoSize = false});
    lblCopyright.SetFontSpec({.height96 = 11});
    // Without SS_NOTIFY a static control lets the mouse fall through to its parent, and the three
    // handlers below would get no events.
    lblURL.Create(*this, {.name = L"lblURL", .style = SS_NOTIFY}, {.autoSize = false});
    lblURL.onMouseMove = [this] { lblURLMouseMove(); };
    lblURL.onMouseLeave = [this] { lblURLMouseLeave(); };
    lblURL.onDoubleClick = [this] { lblURLDblClick(); };
    btnCancel.Create(*this, {.name = L"btnCancel", .text = L"&Close", .id = IDCANCEL});
    btnCancel.SetHint(L"Close this window");
    PaintDialogButton(btnCancel, ButtonShape::Picture, PictureId::Cancel);
    btnCancel.onClick = [this] { EndModal(ModalResult::Cancel); };
}

void TFrmAbout::Relayout()
{
    RECT client{};
    // A size change can arrive before the controls exist; the handle of the help text tells
    // whether there is anything to place yet.
    if (!::GetClientRect(Handle(), &client) || !redt1.Handle()) {
        Form::Relayout();
        return;
    }
    const int width = UnscaleForDpi(client.right, Dpi());
    const int height = UnscaleForDpi(client.bottom, Dpi());
    const int textLeft = 152;
    lblMainInstaller.SetBounds96({8, 10, 134, 18});
    img1.SetBounds96({11, 34, 128, 128});
    lblVer.SetBounds96({8, 168, 134, 18});
    redt1.SetBounds96(
        {textLeft, 10, std::max(40, width - textLeft - 10), std::max(40, height - 56)});
    // A longer translated caption widens the button, and the two text lines give way. With a
    // client area of 420 by 250 and an 80-wide button, the lines take 420 - 80 - 30 = 310, from x
    // 11 to 321, and the button starts at 420 - 11 - 80 = 329.
    const int buttonWidth = std::max(80, btnCancel.NeededWidth96(25));
    const int lineWidth = std::max(40, width - buttonWidth - 30);
    lblCopyright.SetBounds96({11, height - 38, lineWidth, 16});
    lblURL.SetBounds96({11, height - 21, lineWidth, 16});
    btnCancel.SetBounds96({width - 11 - buttonWidth, height - 35, buttonWidth, 25});
}

ModalResult TFrmAbout::Execute()
{
    FormShow();
    return ShowModal(owner_);
}

void TFrmAbout::FormShow()
{
    ::SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Runs at each activation, not just the first, because the text box gets a visible caret again
// with the focus. The focus has to come first: HideCaret works only on the window that owns the
// caret.
void TFrmAbout::FormActivate()
{
    lblMainInstaller.SetText(L"Zelvarin");
    // The text scrolls with the keyboard, without a blinking cursor.
    redt1.SetFocus();
    ::HideCaret(redt1.Handle());
}

void TFrmAbout::lblURLMouseMove()
{
    if (underlined_ || !ctx_.sys.IsInternetConnected())
        return;
    // The flag spares a new font and another connection check at each mouse move until the pointer
    // leaves.
    underlined_ = true;
    lblURL.SetFontSpec({.underline = true});
}

void TFrmAbout::lblURLMouseLeave()
{
    underlined_ = false;
    lblURL.SetFontSpec({});
}

void TFrmAbout::lblURLDblClick()
{
    if (!ctx_.sys.IsInternetConnected())
        return;
    const std::wstring url = lblURL.Text();
    ::ShellExecuteW(owner_, L"", url.c_str(), nullptr, nullptr, SW_RESTORE);
}

bool TFrmAbout::KeyPreview(UINT key)
{
    if (key != VK_ESCAPE)
        return false;
    EndModal(ModalResult::Cancel);
    return true;
}

bool TFrmAbout::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&)
{
    switch (msg) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            FormActivate();
        return false;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = {Scale(kMinimum.cx), Scale(kMinimum.cy)};
        info->ptMaxTrackSize = {Scale(kMaximum.cx), Scale(kMaximum.cy)};
        return false;
    }
    default:
        return false;
    }
}

} // namespace zlv
