/*
 * Runs the small progress window of an installation from its creation to its hiding. The
 * constructor builds the window and its controls, has them translated, and only then saves the
 * texts that later calls put back. Each run begins with ShowProgressWindow, which undoes what
 * HideProgressWindow and the earlier run left behind, and in between the setters change the
 * labels, the title and the bar. Cancelling only raises a flag that belongs to the caller: whoever
 * runs the installation has to read it and hide the window.
 */
#include "install/win/uInstall.h"

#include "foundation/LanguagePacks.h"
#include "platform/win/Pictures.h"

#include <algorithm>
#include <cwctype>

namespace zlv {

namespace {

constexpr const wchar_t* kCredits = L"Zelvarin \x2014 unattended installation of applications";
constexpr const wchar_t* kInstallingTitle = L"Installing %1 of %2";
constexpr int kAnimationMilliseconds = 50;
// In the same 96-DPI units as the other bounds here. Relayout measures the button's place from
// this width, so both change together.
constexpr int kClientWidth = 365;
constexpr int kButtonTop = 148;

// The letter after the single "&" of a button's text, in capitals; 0 when it has none.
wchar_t AccessKey(const std::wstring& text)
{
    // Stopping one short of the end keeps text[i + 1] valid and ignores a lone "&" at the end; an
    // empty text skips the loop.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] != L'&')
            return static_cast<wchar_t>(::towupper(text[i + 1]));
        // Steps over the second "&" of a pair, which stands for a plain ampersand. In "Save &&
        // &Exit" the pair is passed and the result is E; without this step the pair's second "&"
        // would be read as a marker for the blank after it.
        ++i;
    }
    return 0;
}

} // namespace

// The flag is bound by reference, so the caller's variable must outlive this window.
TFrmInstall::TFrmInstall(const InstallFormArgs& args) : stopRequested_(args.stopRequested)
{
    // Set before FormCreate, so that the handler is in place while the window is being built.
    onError = args.onError;
    FormCreate(args);
}

void TFrmInstall::FormCreate(const InstallFormArgs& args)
{
    FormArgs form;
    form.className = L"TFrmInstall";
    form.title = L"Installing";
    form.clientSize96 = {kClientWidth, 184};
    form.style = WS_OVERLAPPED | WS_CAPTION;
    // Stays on top until it has been activated once.
    form.exStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_CONTROLPARENT;
    form.uiFont = args.uiFont;
    CreateForm(form);
    CreateControls();

    lblMain.SetText(kCredits); // a pack may word it in its language
    TranslateForm(args.sys, *this, args.languageFile, L"FrmInstall");
    texts_ = PackTexts(args.sys, args.languageFile, L"FrmInstall");
    // The title and, below, the two captions are read after the translation. Read earlier, they
    // would bring the untranslated texts back at the next run or after a wait note.
    idleTitle_ = Title();
    lblInstallProgram.SetBold(true);
    nameCaption_ = lblNameInstall.Text();
    mainCaption_ = lblMain.Text();
    Relayout(); // the name and the button take the room their translated texts need
    actvPB1.Start();
}

void TFrmInstall::CreateControls()
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    ownIcon_.Reset(static_cast<HICON>(::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                   Scale(32), Scale(32), LR_DEFAULTCOLOR)));
    // An icon loaded without LR_SHARED has to be destroyed by its owner, hence ownIcon_. The
    // system's icon is shared and must not be destroyed, so icon_ is a plain handle that only
    // points at whichever of the two is used.
    icon_ = ownIcon_ ? ownIcon_.Get() : ::LoadIconW(nullptr, IDI_APPLICATION);

    pnl1.Create(*this, {.name = L"pnl1", .bounds = {0, 0, 365, 184}});
    Control* panel = &pnl1;
    imgMain.Create(*this, {.name = L"imgMain", .parent = panel, .bounds = {12, 11, 32, 32}});
    imgMain.onPaint = [this](HDC dc, const RECT& rect) { imgMainPaint(dc, rect); };
    lblFreeSpase.Create(
        *this,
        {.name = L"lblFreeSpase", .parent = panel, .bounds = {60, 11}, .text = L"Free space"});
    lblFree.Create(*this, {.name = L"lblFree", .parent = panel, .bounds = {179, 14}});
    lblTotalSpase.Create(
        *this,
        {.name = L"lblTotalSpase", .parent = panel, .bounds = {60, 30}, .text = L"Total space"});
    lblTotal.Create(*this, {.name = L"lblTotal", .parent = panel, .bounds = {179, 32}});
    bvl1.Create(*this, {.name = L"bvl1", .parent = panel, .bounds = {12, 54, 342, 87}});
    lblNameInstall.Create(
        *this, {.name = L"lblNameInstall", .parent = panel, .bounds = {24, 65}, .text = L"Name"});
    // Fixed in size, so that a long application name ends in an ellipsis and doesn't run out of
    // the frame. Relayout sets the final left edge and width.
    lblInstallProgram.Create(*this,
                             {.name = L"lblInstallProgram",
                              .parent = panel,
                              .bounds = {72, 65, 266, 16},
                              .style = SS_ENDELLIPSIS},
                             {.autoSize = false});
    lblOwerallProgress.Create(*this, {.name = L"lblOwerallProgress",
                                      .parent = panel,
                                      .bounds = {24, 94},
                                      .text = L"Overall progress"});
    prgbOwerallProgress.Create(
        *this, {.name = L"prgbOwerallProgress", .parent = panel, .bounds = {24, 117, 246, 8}});
    lblCounter.Create(
        *this,
        {.name = L"lblCounter", .parent = panel, .bounds = {270, 111, 68, 16}, .style = SS_RIGHT},
        {.autoSize = false});
    actvPB1.Create(*this, {.name = L"actvPB1", .parent = panel, .bounds = {322, 11, 32, 32}});
    // Two lines where the credits or a note need them, beside the button.
    lblMain.Create(*this, {.name = L"lblMain", .parent = panel, .bounds = {12, 146, 254, 30}},
                   {.autoSize = false});
    btnCancel.Create(*this, {.name = L"btnCancel",
                             .parent = panel,
                             .bounds = {274, kButtonTop, 80, 25},
                             .text = L"&Cancel",
                             .id = IDCANCEL});
    btnCancel.SetHint(L"Stop the installation");
    btnCancel.onClick = [this] { btnCancelClick(); };
    btnCancel.onPaintPicture = [](HDC dc, const RECT& rect) {
        DrawPicture(dc, rect, PictureId::Cancel);
    };
}

void TFrmInstall::Relayout()
{
    Form::Relayout();
    // The button is the last control that CreateControls makes, so its handle stands for all of
    // them: a call before that has nothing to arrange.
    if (!btnCancel.Handle())
        return;
    const Bounds name = lblNameInstall.Bounds96();
    // The application's name starts 12 units after the translated caption and ends at 338, the
    // right edge of the counter. A caption 36 wide gives 24 + 36 + 12 = 72 and a width of 266; a
    // very long caption leaves 0, not a negative width.
    const int programLeft = name.x + lblNameInstall.TextWidth96() + 12;
    lblInstallProgram.SetBounds96({programLeft, name.y, std::max(0, 338 - programLeft), 16});
    const int buttonWidth = std::max(80, btnCancel.NeededWidth96(25));
    // The button keeps its right edge at 354, in line with the frame, and grows to the left. At 80
    // wide it starts at 274 and lblMain gets 274 - 8 - 12 = 254; at 120 it starts at 234 and
    // lblMain shrinks to 214.
    const int buttonLeft = kClientWidth - 11 - buttonWidth;
    btnCancel.SetBounds96({buttonLeft, kButtonTop, buttonWidth, 25});
    lblMain.SetBounds96({12, 146, std::max(0, buttonLeft - 8 - 12), 30});
}

void TFrmInstall::imgMainPaint(HDC dc, const RECT& rect)
{
    if (icon_)
        ::DrawIconEx(dc, rect.left, rect.top, icon_, rect.right - rect.left, rect.bottom - rect.top,
                     0, nullptr, DI_NORMAL);
}

void TFrmInstall::SetSpaceTexts(const std::wstring& freeSpace, const std::wstring& totalSpace)
{
    lblFree.SetText(freeSpace);
    lblTotal.SetText(totalSpace);
}

void TFrmInstall::SetProgressRange(int maximum, int step)
{
    prgbOwerallProgress.SetRange(maximum);
    prgbOwerallProgress.SetStep(step);
}

void TFrmInstall::SetProgressPosition(int position)
{
    prgbOwerallProgress.SetPosition(position);
}

void TFrmInstall::SetCounter(const std::wstring& text)
{
    lblCounter.SetText(text);
}

void TFrmInstall::SetInstallProgram(const std::wstring& caption, int number, int total)
{
    // The number goes in for %1 and the total for %2. The title stays until the next application
    // or until ShowProgressWindow puts idleTitle_ back.
    SetTitle(texts_.Text(L"TitleInstalling", kInstallingTitle,
                         {std::to_wstring(number), std::to_wstring(total)}));
    lblInstallProgram.SetText(caption);
}

void TFrmInstall::SetWaitNote(const std::wstring& text)
{
    // A note stays through hiding and showing the window, so the caller ends a wait with an empty
    // text.
    lblMain.SetText(text.empty() ? mainCaption_ : text);
}

bool TFrmInstall::ShowProgressWindow()
{
    // The end of an earlier run cleared the caption and stopped the indicator; its title and
    // application are no longer this run's.
    SetTitle(idleTitle_);
    lblInstallProgram.SetText(L"");
    lblNameInstall.SetText(nameCaption_);
    if (!actvPB1.Running())
        actvPB1.Start();
    // The main window has usually just been hidden, so there is often nothing to centre over.
    HWND active = ::GetActiveWindow();
    // Neither this window nor a hidden one is a place to centre over; with nullptr FormShow takes
    // the work area. A missing active window ends up the same way, since it doesn't count as
    // visible.
    if (active == Handle() || !::IsWindowVisible(active))
        active = nullptr;
    return FormShow(active);
}

void TFrmInstall::HideProgressWindow()
{
    actvPB1.Stop();
    // Emptied before the fade; ShowProgressWindow restores it from nameCaption_.
    lblNameInstall.SetText(L"");
    FormHide();
}

bool TFrmInstall::FormShow(HWND over)
{
    // Over the main window even while it is hidden, so that it shows where the user looked.
    RECT area{};
    std::optional<RECT> target;
    // A window whose rectangle can't be read is treated like none, and the work area is used.
    if (over && ::GetWindowRect(over, &area))
        target = area;
    else
        target = WorkArea(Handle());
    // A failed placement is reported but doesn't keep the window from being shown where it is.
    if (target && !CenterIn(*target))
        ReportError(L"Cannot place the progress window: " + LastErrorText());
    if (!::AnimateWindow(Handle(), kAnimationMilliseconds, AW_BLEND | AW_ACTIVATE)) {
        // Already visible, or no animation on this display: show it plainly.
        ::ShowWindow(Handle(), SW_SHOW);
        ::SetForegroundWindow(Handle());
    }
    // Asks for the actual state, because Windows may refuse to bring a window to the foreground
    // even though it is visible.
    return ::GetActiveWindow() == Handle();
}

void TFrmInstall::FormHide()
{
    // A hidden window is left alone, so hiding twice does no harm. When the fade fails, the window
    // is hidden without it.
    if (::IsWindowVisible(Handle()) &&
        !::AnimateWindow(Handle(), kAnimationMilliseconds, AW_BLEND | AW_HIDE))
        ::ShowWindow(Handle(), SW_HIDE);
}

void TFrmInstall::FormActivate()
{
    // The first activation clears the topmost style, and later ones find it gone and change
    // nothing. The flags make SetWindowPos ignore the zero position and size, and keep it from
    // activating the window again.
    if (::GetWindowLongPtrW(Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST)
        ::SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The button, Esc and the access key all end here. The window stays open with its indicator
// stopped, and nothing in this class sets the flag back to false, so the caller clears it before
// another run.
void TFrmInstall::btnCancelClick()
{
    actvPB1.Stop();
    stopRequested_ = true;
}

bool TFrmInstall::KeyPreview(UINT key)
{
    if (key != VK_ESCAPE)
        return false;
    btnCancelClick();
    return true;
}

bool TFrmInstall::OnMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT& result)
{
    switch (msg) {
    case WM_ACTIVATE:
        // Only the low word tells the kind of activation; the high word says whether the window is
        // minimized.
        if (LOWORD(wParam) != WA_INACTIVE)
            FormActivate();
        return false;
    // Default handling would destroy the window, which later runs show again.
    case WM_CLOSE:
        // No close button: only the program closes this window.
        result = 0;
        return true;
    // Both sides are compared in capitals, so for "&Cancel" Alt+C works with or without Shift.
    // Other keys return false and stay unhandled here.
    case WM_SYSCHAR:
        // The run handles the messages without dialog handling: the button's access key is
        // looked for here, where the keys arrive while no control has the focus.
        if (AccessKey(btnCancel.Text()) !=
            static_cast<wchar_t>(::towupper(static_cast<wint_t>(wParam))))
            return false;
        btnCancelClick();
        result = 0;
        return true;
    default:
        return false;
    }
}

} // namespace zlv
