/*
 * Exercises the install progress window as a real Win32 window: its texts, layout, translation,
 * DPI scaling and ways to cancel. A fixture builds a form for each test and lends it a system
 * object, a font, a stop flag and an error list, which the tests then inspect. Tests change the
 * form through its own methods or through window messages, and pump the thread's queue wherever an
 * effect arrives as a posted message or over time. The last test puts an adapter between the form
 * and a simulated install run, so that a click on Cancel passes through the shared stop flag back
 * into the run.
 */
#include "install/win/uInstall.h"

#include "catalogue/TreeLoading.h"
#include "foundation/AppContext.h"
#include "foundation/TextCodec.h"
#include "install/InstallRun.h"
#include "install/RunWindows.h"
#include "platform/SystemRestore.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "win/DialogTestSupport.h"
#include "win/ScratchFolder.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zlv;

// Handles the thread's messages for a while, through dialog handling of the form when given.
void Pump(DWORD milliseconds, HWND dialog = nullptr)
{
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    // The queue is drained at least once, even for 0 milliseconds. The 10 ms sleep between passes
    // keeps the wait from using a whole processor, so the call can last slightly longer than
    // asked.
    do {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A message taken by the dialog handling has already been processed; dispatching it
            // again would deliver the key twice.
            if (dialog && ::IsDialogMessageW(dialog, &message))
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    } while (::GetTickCount64() < end);
}

// Where the program's name must start: 12 pixels after the width of its caption's text.
int ExpectedProgramLeft(const TFrmInstall& form)
{
    const HWND label = form.lblNameInstall.Handle();
    const std::wstring text = form.lblNameInstall.Text();
    SIZE extent{};
    const HDC dc = ::GetDC(label);
    // A fresh device context holds the system font, so the label's regular font must be selected
    // before measuring. The old one goes back before the context is released.
    const HGDIOBJ old = ::SelectObject(dc, form.FontFor(false));
    ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
    // The caption starts 24 pixels from the left at 96 DPI. A text 40 pixels wide at that DPI puts
    // the name at 24 + 40 + 12 = 76. Callers allow one pixel of difference for rounding.
    return form.Scale(24) + extent.cx + form.Scale(12);
}

// Gives a control's rectangle in its parent's client coordinates, the system the layout is written
// in. The RECT is passed as two points, so both corners are converted in one call.
RECT ChildRect(HWND child)
{
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Owns what the form borrows. Each test keeps its form in a local variable, so the form is gone
// before the font, the flag and the error list it refers to.
class ProgressWindow : public ::testing::Test {
protected:
    std::unique_ptr<TFrmInstall> Make(const std::wstring& languageFile = L"")
    {
        // The form writes to stopRequested long after this call returns, so it has to reach the
        // fixture's own variable and not a copy. Errors are collected instead of shown, which lets
        // a test assert that there were none.
        return std::make_unique<TFrmInstall>(
            InstallFormArgs{sys, font.Handle(), languageFile, stopRequested,
                            [this](const std::wstring& message) { errors.push_back(message); }});
    }

    Win32System sys;
    // Must stay below sys: members are initialised in order of declaration, and the font is chosen
    // by the Windows version that sys reports.
    UiFont font = UiFont::Create(sys.GetWindowsVersion());
    bool stopRequested = false;
    std::vector<std::wstring> errors;
};

TEST_F(ProgressWindow, BuiltInTextsAndLayout)
{
    // The language file does not exist. The form must then fall back to its built-in texts without
    // reporting an error, which the last line of the test checks.
    auto form = Make(L"C:\\no-such-folder\\Default.lng");
    EXPECT_EQ(form->Title(), L"Installing");
    const struct {
        const Control& control;
        const wchar_t* text;
    } texts[] = {
        {form->lblFreeSpase, L"Free space"},
        {form->lblTotalSpase, L"Total space"},
        {form->lblNameInstall, L"Name"},
        {form->lblOwerallProgress, L"Overall progress"},
    };
    for (const auto& row : texts)
        EXPECT_EQ(row.control.Text(), row.text) << row.control.Name();
    EXPECT_EQ(form->btnCancel.Text(), L"&Cancel");
    EXPECT_EQ(form->btnCancel.Hint(), L"Stop the installation");
    EXPECT_FALSE(form->lblMain.Text().empty());
    // The indicator turns from construction on, while the window itself is still hidden.
    EXPECT_TRUE(form->actvPB1.Running());
    EXPECT_FALSE(::IsWindowVisible(form->Handle()));

    RECT client{};
    ::GetClientRect(form->Handle(), &client);
    EXPECT_EQ(client.right, form->Scale(365));
    EXPECT_EQ(client.bottom, form->Scale(184));
    // Without the system menu the title bar has no close button, so the window can't be closed
    // from there during a run.
    EXPECT_FALSE(::GetWindowLongPtrW(form->Handle(), GWL_STYLE) & WS_SYSMENU);

    // The program's name sits 12 pixels right of its caption, in bold.
    EXPECT_NEAR(ChildRect(form->lblInstallProgram.Handle()).left, ExpectedProgramLeft(*form), 1);
    EXPECT_EQ(
        reinterpret_cast<HFONT>(::SendMessageW(form->lblInstallProgram.Handle(), WM_GETFONT, 0, 0)),
        form->FontFor(true));

    // The whole list is compared, order included, so adding, removing, renaming or moving a
    // control in Controls() needs the same change here.
    std::vector<std::wstring> names;
    for (TranslatableControl* control : form->Controls())
        names.push_back(control->Name());
    // Where the counter ends and the credits line begins, in 96-DPI pixels.
    const struct {
        const Control& control;
        LONG x; // the left edge, or the right one for the right-aligned counter
        LONG y;
    } places[] = {{form->lblCounter, 338, 111}, {form->lblMain, 12, 146}};
    for (const auto& place : places) {
        const RECT rect = ChildRect(place.control.Handle());
        // The row is recognised by the address of its control: the counter is checked by its right
        // edge, 338, and the other label by its left edge, 12.
        EXPECT_EQ(&place.control == &form->lblCounter ? rect.right : rect.left,
                  form->Scale(place.x))
            << place.control.Name();
        EXPECT_EQ(rect.top, form->Scale(place.y)) << place.control.Name();
    }

    EXPECT_EQ(names,
              (std::vector<std::wstring>{
                  L"pnl1", L"imgMain", L"lblFreeSpase", L"lblFree", L"lblTotalSpase", L"lblTotal",
                  L"bvl1", L"lblNameInstall", L"lblInstallProgram", L"lblOwerallProgress",
                  L"prgbOwerallProgress", L"lblCounter", L"actvPB1", L"lblMain", L"btnCancel"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProgressWindow, TranslatesFromThePack)
{
    const std::wstring folder = test::MakeScratchFolder(sys, L"progress-pack");
    const std::wstring pack = folder + L"\\Rus.lng";
    // The pack leaves out lblTotalSpase on purpose, to show that a missing key keeps its built-in
    // text while its neighbours are translated.
    sys.WriteFileReplacing(pack,
                           EncodeUtf16LE(L"[FrmInstall]\r\n"
                                         L"Caption=Установка\r\n"
                                         L"TitleInstalling=Ставится %1 из %2\r\n"
                                         L"lblFreeSpase=Свободно\r\n"
                                         L"lblNameInstall=Устанавливается программа\r\n"
                                         L"btnCancel=О&тмена\r\n"
                                         L"btnCancelHint=Отмена@установки\r\n",
                                         true),
                           false);
    {
        // The inner block destroys the form before its language folder is deleted.
        auto form = Make(pack);
        EXPECT_EQ(form->Title(), L"Установка");
        form->SetInstallProgram(L"Часы", 2, 5);
        // %1 takes the application's number and %2 the total, so 2 and 5 give "2 из 5".
        EXPECT_EQ(form->Title(), L"Ставится 2 из 5");
        EXPECT_EQ(form->btnCancel.Text(), L"О&тмена");
        EXPECT_EQ(form->lblFreeSpase.Text(), L"Свободно");
        EXPECT_EQ(form->lblTotalSpase.Text(), L"Total space");
        // An @ in a hint stands for a line break and arrives as a carriage return.
        EXPECT_EQ(form->btnCancel.Hint(), L"Отмена\rустановки");
        // The translated caption has a different width from the built-in one, so the name has to
        // be placed again after translation.
        EXPECT_NEAR(ChildRect(form->lblInstallProgram.Handle()).left, ExpectedProgramLeft(*form),
                    1);
        EXPECT_TRUE(errors.empty());
    }
    sys.DeleteDirectoryTree(folder);
}

// The title names the application at work by its number, the name line by its name in the tree;
// hiding keeps the bar and the counter on what was done, and the next run starts untitled.
TEST_F(ProgressWindow, ShowsWhatTheRunSets)
{
    auto form = Make();
    form->SetSpaceTexts(L" -  12.40 GB", L" -  237.90 GB");
    form->SetProgressRange(12, 0);
    form->SetProgressPosition(3);
    form->SetCounter(L"3/12");
    form->SetInstallProgram(L"Demo Clock", 4, 12);

    EXPECT_EQ(form->Title(), L"Installing 4 of 12");
    EXPECT_EQ(form->lblFree.Text(), L" -  12.40 GB");
    EXPECT_EQ(form->lblTotal.Text(), L" -  237.90 GB");
    EXPECT_GT(ChildRect(form->lblFree.Handle()).right, ChildRect(form->lblFree.Handle()).left);
    const HWND bar = form->prgbOwerallProgress.Handle();
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 3);
    // With FALSE as its first argument, PBM_GETRANGE returns the upper limit of the range.
    EXPECT_EQ(::SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 12);
    EXPECT_EQ(form->lblCounter.Text(), L"3/12");
    EXPECT_EQ(form->lblInstallProgram.Text(), L"Demo Clock");

    // Showing the window clears the title number and the name set above, so a run has to name its
    // application after this call.
    EXPECT_TRUE(form->ShowProgressWindow());
    EXPECT_EQ(form->Title(), L"Installing"); // no application of this run yet
    EXPECT_EQ(form->lblInstallProgram.Text(), L"");
    EXPECT_TRUE(::IsWindowVisible(form->Handle()));
    // Activation is handled through messages, so the topmost style can't be checked until the
    // queue has been pumped.
    Pump(100);
    // Once activated it no longer stays on top.
    EXPECT_FALSE(::GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST);

    form->HideProgressWindow();
    EXPECT_FALSE(::IsWindowVisible(form->Handle()));
    EXPECT_EQ(::SendMessageW(bar, PBM_GETPOS, 0, 0), 3);
    EXPECT_EQ(form->lblCounter.Text(), L"3/12");
    EXPECT_FALSE(form->actvPB1.Running());
    EXPECT_EQ(form->lblNameInstall.Text(), L"");
    EXPECT_TRUE(errors.empty());
}

// A wait shows its note in the bottom line of the shown window, and the line comes back after.
TEST_F(ProgressWindow, AWaitNoteTakesTheBottomLine)
{
    auto form = Make();
    EXPECT_TRUE(form->ShowProgressWindow());
    const std::wstring credits = form->lblMain.Text();
    form->SetWaitNote(L"Waiting: Windows Installer is busy");
    Pump(50);
    EXPECT_EQ(form->lblMain.Text(), L"Waiting: Windows Installer is busy");
    EXPECT_TRUE(::IsWindowVisible(form->lblMain.Handle()));
    // An empty note ends the wait and restores the text that was there before it.
    form->SetWaitNote(L"");
    EXPECT_EQ(form->lblMain.Text(), credits);
    form->HideProgressWindow();
}

// A run after a run: the caption of the program's name is back and the indicator turns again.
TEST_F(ProgressWindow, ASecondRunShowsTheCaptionAndTurns)
{
    auto form = Make();
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        // Hiding empties the caption and stops the indicator, so the second pass succeeds just
        // when showing the window puts both back.
        form->ShowProgressWindow();
        EXPECT_EQ(form->lblNameInstall.Text(), L"Name");
        EXPECT_NEAR(ChildRect(form->lblInstallProgram.Handle()).left, ExpectedProgramLeft(*form),
                    1);
        const int first = form->actvPB1.Frame();
        // Three frame periods leave room for a late tick; a single one could end before the frame
        // changes.
        Pump(3 * ActivityIndicator::kFrameMilliseconds);
        EXPECT_NE(form->actvPB1.Frame(), first);
        form->btnCancelClick(); // the user stops the first run; the second ends by itself
        form->HideProgressWindow();
    }
}

TEST_F(ProgressWindow, IndicatorTurnsWhileRunning)
{
    auto form = Make();
    const int first = form->actvPB1.Frame();
    Pump(3 * ActivityIndicator::kFrameMilliseconds);
    EXPECT_NE(form->actvPB1.Frame(), first);
    form->actvPB1.Stop();
    // Read after the stop, so a frame drawn just before it does not count as movement.
    const int stopped = form->actvPB1.Frame();
    Pump(2 * ActivityIndicator::kFrameMilliseconds);
    EXPECT_EQ(form->actvPB1.Frame(), stopped);
}

TEST_F(ProgressWindow, CancelButtonAndEscRequestTheStop)
{
    const struct {
        const char* how;
        std::function<void(TFrmInstall&)> act;
    } ways[] = {
        {"click", [](TFrmInstall& f) { ::SendMessageW(f.btnCancel.Handle(), BM_CLICK, 0, 0); }},
        {"Esc to the focus",
         [](TFrmInstall& f) {
             // GetFocus returns null when no window of this thread has the focus; the key then
             // goes to the form itself.
             const HWND focus = ::GetFocus() ? ::GetFocus() : f.Handle();
             ::PostMessageW(focus, WM_KEYDOWN, VK_ESCAPE, 0);
             Pump(50);
         }},
        {"Esc to the button",
         [](TFrmInstall& f) {
             ::PostMessageW(f.btnCancel.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
             Pump(50);
         }},
        {"Esc through dialog handling",
         [](TFrmInstall& f) {
             ::SetFocus(f.btnCancel.Handle());
             ::PostMessageW(f.btnCancel.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
             // With the form's handle given, IsDialogMessageW sees Esc first and turns it into a
             // cancel command, a different path from the two cases above.
             Pump(50, f.Handle());
         }},
        // The run handles the messages without dialog handling.
        {"Alt+C from the keyboard",
         [](TFrmInstall&) {
             // C is the letter marked by the ampersand in "&Cancel".
             test::PressKeys({'C'}, true);
             Pump(200);
         }},
        {"a click from the mouse",
         [](TFrmInstall& f) {
             test::MouseClick(f.btnCancel);
             Pump(200);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // The flag is shared by all the forms of this test. Left set by the previous way, it would
        // let the next one pass without doing anything.
        stopRequested = false;
        auto form = Make();
        form->ShowProgressWindow();
        way.act(*form);
        EXPECT_TRUE(stopRequested);
        EXPECT_FALSE(form->actvPB1.Running());
        // The window stays: the run ends after the current application.
        EXPECT_TRUE(::IsWindowVisible(form->Handle()));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ProgressWindow, ScalesWithTheDpi)
{
    const struct {
        int value;
        UINT dpi;
        // Halves round up: 365 at 144 DPI is 547.5 and becomes 548, and 25 becomes 38 from 37.5.
        int scaled;
    } cases[] = {{365, 96, 365}, {365, 144, 548}, {184, 144, 276},
                 {25, 144, 38},  {8, 120, 10},    {246, 192, 492}};
    for (const auto& c : cases)
        EXPECT_EQ(ScaleForDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;

    auto form = Make();
    LOGFONTW before{};
    ::GetObjectW(form->FontFor(false), sizeof(before), &before);
    // The starting DPI depends on the machine, so the font check below scales from this value and
    // not from 96.
    const UINT oldDpi = form->Dpi();
    RECT suggested{100, 100, 100 + 600, 100 + 330};
    ::SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                   reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(form->Dpi(), 144u);
    RECT window{};
    ::GetWindowRect(form->Handle(), &window);
    EXPECT_EQ(window.left, 100);
    EXPECT_EQ(window.right - window.left, 600);
    const RECT bar = ChildRect(form->prgbOwerallProgress.Handle());
    // These are the 96-DPI sizes times 1.5: width 246 gives 369, height 8 gives 12 and left 24
    // gives 36.
    EXPECT_EQ(bar.right - bar.left, 369);
    EXPECT_EQ(bar.bottom - bar.top, 12);
    EXPECT_EQ(bar.left, 36);
    const RECT button = ChildRect(form->btnCancel.Handle());
    EXPECT_EQ(button.bottom - button.top, 38);
    EXPECT_GE(button.right - button.left, 120);
    EXPECT_NEAR(button.right, ::MulDiv(365 - 11, 144, 96), 1);
    LOGFONTW after{};
    ::GetObjectW(form->FontFor(false), sizeof(after), &after);
    // A font height of -12 at 96 DPI would become -18 at 144; the sign is kept.
    EXPECT_EQ(after.lfHeight, ::MulDiv(before.lfHeight, 144, static_cast<int>(oldDpi)));
    EXPECT_TRUE(errors.empty());
}

// The run's progress calls handed to the window as the main window hands them; what the window
// shows is read as it goes. The mouse clicks Cancel while the second application installs.
struct CancelOnSecond : NoRunWindows {
    // The parameter shown is the form and hides the vector of the same name inside this
    // constructor. The form is held by reference and must outlive this object.
    explicit CancelOnSecond(TFrmInstall& shown) : form(shown) {}
    void SetSpaceTexts(const std::wstring& free, const std::wstring& total) override
    {
        form.SetSpaceTexts(free, total);
    }
    void SetProgressRange(int maximum, int step) override { form.SetProgressRange(maximum, step); }
    void SetProgressPosition(int position) override { form.SetProgressPosition(position); }
    void SetCounter(const std::wstring& text) override { form.SetCounter(text); }
    void SetInstallProgram(const std::wstring& caption, int number, int total) override
    {
        form.SetInstallProgram(caption, number, total);
        // Recorded after the form has been updated, so each entry holds what the window displays,
        // such as "Installing 1 of 3: Clock 1".
        shown.push_back(form.Title() + L": " + form.lblInstallProgram.Text());
        if (number == 2)
            test::MouseClick(form.btnCancel);
    }
    bool ShowProgressWindow() override { return form.ShowProgressWindow(); }
    void HideProgressWindow() override
    {
        // The bar and the counter are read before the call is passed on, so they show the state
        // the run left and not what hiding makes of it.
        barAtHide = ::SendMessageW(form.prgbOwerallProgress.Handle(), PBM_GETPOS, 0, 0);
        counterAtHide = form.lblCounter.Text();
        form.HideProgressWindow();
    }

    TFrmInstall& form;
    std::vector<std::wstring> shown;
    // No bar position is negative, so -1 reveals a run that ended without hiding the window.
    LRESULT barAtHide = -1;
    std::wstring counterAtHide;
};

// Does nothing and returns 0 from both calls, so the run leaves the machine's restore points
// alone.
struct NoRestore : SystemRestoreProvider {
    int Enable(const std::wstring&) override { return 0; }
    int CreateRestorePoint(const std::wstring&, int, int) override { return 0; }
};

// A test run of three applications through the real window, stopped by a click on Cancel while
// the second installs: it ends after the second, and the bar and the counter both say two of
// three were done.
TEST_F(ProgressWindow, ARunStoppedByCancelEndsOnWhatWasDone)
{
    const std::wstring root = test::MakeScratchFolder(sys, L"progress-run");
    AppContext ctx(sys);
    ctx.paths = test::ScratchMediumPaths(sys, root);
    for (const std::wstring& folder : {ctx.paths.ConfigDir, ctx.paths.ProfileDir,
                                       ctx.paths.UserDataDir, ctx.paths.SoftwareDir + L"\\Apps"})
        sys.ForceDirectories(folder);
    sys.WriteFileAtomic(ctx.paths.ConfigDir + L"\\DefGroup.txt",
                        EncodeUtf16LE(L"0=Tools\r\n", true));
    std::wstring profile;
    for (const wchar_t* n : {L"1", L"2", L"3"}) {
        // For n = 2 this writes section App2 with the file Clock2.exe and the caption "Clock 2".
        // GroupId=0 refers to the group Tools written above.
        profile += std::wstring(L"[App") + n + L"]\r\nGroupId=0\r\nFolder=Apps\r\nFileName=Clock" +
                   n + L".exe\r\nCaption=Clock " + n + L"\r\nSelected=2\r\n";
        // The two bytes only make the file exist; the test run starts nothing.
        sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\Apps\\Clock" + n + L".exe", "MZ");
    }
    sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Run.pf", EncodeUtf16LE(profile, true));
    ctx.ProgramSettings.Language = L"Default";
    ctx.ProgramSettings.Profile = L"Run";
    ctx.ProgramSettings.EndInstall = 5;
    ctx.LogToFile = false; // a test run: each application waits two seconds, nothing runs
    CatalogueSession session;
    // The files, the paths and the profile name must be in place by now, because the tree is
    // loaded from them.
    LoadTree(ctx, session);

    TRunFlags flags;
    // The form and the run share flags.StopRequested: the click sets it through the form, and the
    // run ends because of it.
    TFrmInstall form(InstallFormArgs{sys, font.Handle(), L"", flags.StopRequested,
                                     [this](const std::wstring& m) { errors.push_back(m); }});
    CancelOnSecond windows(form);
    NoRestore restore;
    InstallRun run{ctx, session, windows, restore, flags};
    // Returns after the whole run has ended, so the results can be checked at once.
    btnInstallClick(run);

    EXPECT_EQ(windows.shown, (std::vector<std::wstring>{L"Installing 1 of 3: Clock 1",
                                                        L"Installing 2 of 3: Clock 2"}));
    EXPECT_TRUE(flags.StopRequested);
    // The click came while the second application was installing. That one is still finished and
    // counted, and the third is never announced, hence 2 and "2/3".
    EXPECT_EQ(windows.barAtHide, 2);
    EXPECT_EQ(windows.counterAtHide, L"2/3");
    EXPECT_TRUE(errors.empty());
    sys.DeleteDirectoryTree(root);
}

} // namespace
