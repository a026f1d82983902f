// Keys in the main window and in the windows over it: Esc never ends the program, and a key
// meant for a window that is closing does not reach the one under it.

#include "win/MainWindowTestSupport.h"

#include "dialogs/win/uAbout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace zlv;
using namespace zlv::test::main_window;

TEST_F(MainWindow, EscCancelsTheCountdownAndNeverCloses)
{
    const struct {
        const char* view;
        std::wstring settings;
        bool results; // a run has ended on failures: the window shows what became of them
    } views[] = {
        {"countdown", L"Delay=5", false},
        {"idle", L"Delay=0", false},
        {"results", L"Delay=0", true},
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.view);
        form.reset();
        progress.reset();
        flags = TRunFlags{};
        if (view.results)
            MakeFailingRun();
        MakeShown(view.settings + L"\r\nRestorePoint=0\r\nEndInstall=0\r\nPreInstall=\r\n"
                                  L"PostInstall=");
        if (view.results) {
            form->btnInstallClick();
            ASSERT_TRUE(form->lblResult.Visible());
        }
        ASSERT_TRUE(BringToFront());
        const std::wstring counted = form->lblTimer.Text();
        const std::wstring summary = form->lblResult.Text();
        const bool localState = sys.DirectoryExists(ctx.paths.LocalSetDir);
        PressKeys({VK_ESCAPE});
        EXPECT_FALSE(Pump(300));
        EXPECT_TRUE(::IsWindowVisible(form->Handle()));
        EXPECT_FALSE(form->CountdownRunning());
        EXPECT_FALSE(form->pnlStart.Visible());
        EXPECT_EQ(form->lblResult.Visible(), view.results);
        EXPECT_EQ(form->lblResult.Text(), summary);
        EXPECT_EQ(sys.DirectoryExists(ctx.paths.LocalSetDir), localState);
        // A cancelled countdown holds: it neither goes on nor comes back.
        Pump(1500);
        EXPECT_FALSE(form->CountdownRunning());
        EXPECT_EQ(form->lblTimer.Text(), counted);
    }
}

TEST_F(MainWindow, ExitCloseBoxAndAltF4StillClose)
{
    const struct {
        const char* how;
        std::function<void(TFrmMain&)> close;
        bool localStateKept;
    } ways[] = {
        {"Exit", [](TFrmMain& f) { ::SendMessageW(f.btnExit.Handle(), BM_CLICK, 0, 0); }, false},
        {"close box", [](TFrmMain& f) { ::PostMessageW(f.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); },
         true},
        {"Alt+F4",
         [](TFrmMain& f) {
             ::PostMessageW(f.Handle(), WM_SYSKEYDOWN, VK_F4, MAKELPARAM(1, KF_ALTDOWN));
         },
         true},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        form.reset();
        progress.reset();
        sys.ForceDirectories(ctx.paths.LocalSetDir);
        MakeShown();
        ASSERT_TRUE(BringToFront());
        way.close(*form);
        EXPECT_TRUE(PumpUntilQuit());
        EXPECT_FALSE(::IsWindowVisible(form->Handle()));
        EXPECT_EQ(sys.DirectoryExists(ctx.paths.LocalSetDir), way.localStateKept);
    }
}

TEST_F(MainWindow, KeysPressedAsTheProgressWindowClosesStayThere)
{
    MakeShown();
    Select(L"Viewer");
    const int before = State(L"Viewer");
    form->HideMainWindow();
    ASSERT_TRUE(form->ShowProgressWindow());
    ASSERT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == progress->Handle(); }));
    // Pressed while the run does not handle messages, as in its last pauses.
    PressKeys({VK_SPACE, VK_ESCAPE});
    form->HideProgressWindow();
    form->ShowMainWindow(L"1/5");
    EXPECT_FALSE(Pump(300));
    EXPECT_EQ(::GetFocus(), form->tv1.Handle());
    EXPECT_EQ(State(L"Viewer"), before);
    EXPECT_TRUE(::IsWindowVisible(form->Handle()));
    // What is pressed in the main window once it is back reaches it.
    PressKeys({VK_SPACE});
    EXPECT_TRUE(PumpUntil([&] { return State(L"Viewer") != before; }));
}

TEST_F(MainWindow, AboutClosesAtOnceWithEscAndOnlyAbout)
{
    MakeShown();
    ASSERT_TRUE(BringToFront());
    bool aboutInFront = false;
    std::atomic<ULONGLONG> pressed{0};
    std::atomic<ULONGLONG> hidden{0};
    std::jthread watch;
    WhenShown(L"TFrmAbout", [&](Form& dialog) {
        aboutInFront = PumpUntil([&] { return ::GetForegroundWindow() == dialog.Handle(); });
        if (!aboutInFront) {
            dialog.EndModal(ModalResult::Cancel);
            return;
        }
        // Watched from beside the window's thread, which the system may keep busy while the
        // window leaves the screen.
        watch = std::jthread([&, about = dialog.Handle()](std::stop_token stop) {
            while (!stop.stop_requested() && ::IsWindowVisible(about))
                ::Sleep(5);
            hidden = ::GetTickCount64();
        });
        pressed = ::GetTickCount64();
        PressKeys({VK_ESCAPE, VK_ESCAPE});
    });
    PopupMenu::Choose(*form->pmAbout);
    ASSERT_TRUE(aboutInFront);
    watch.join();
    EXPECT_LT(hidden - pressed, 500u);
    EXPECT_EQ(test::FindShownForm(L"TFrmAbout"), nullptr);
    EXPECT_FALSE(Pump(500));
    EXPECT_TRUE(::IsWindowVisible(form->Handle()));
    EXPECT_TRUE(sys.DirectoryExists(ctx.paths.LocalSetDir));
    EXPECT_EQ(::GetActiveWindow(), form->Handle());
}

} // namespace
