#include "win/MainWindowTestSupport.h"

#include "catalogue/StateFiles.h"
#include "dialogs/win/uAbout.h"
#include "dialogs/win/uSettings.h"
#include "foundation/DefaultFiles.h"
#include "foundation/TextCodec.h"
#include "mainwindow/win/SingleInstance.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace zlv;
using namespace zlv::test::main_window;

TEST_F(MainWindow, CreationLoadsTheProfileAndWritesTheLogHeader)
{
    const std::wstring early = L"12:00:00 Error: SkipReboot \"x\" is no whole number, taken as 0";
    ctx.ErrorLog.Add(early); // logged by the start before the window
    Make();
    EXPECT_EQ(form->Title(), L"Zelvarin");
    EXPECT_EQ(::GetClassNameW(form->Handle(), std::vector<wchar_t>(32).data(), 32), 8);
    ASSERT_EQ(Tree().Count(), 7u); // two groups, five applications
    EXPECT_EQ(form->tv1.Count(), 7);
    EXPECT_EQ(form->lblChkCount.Text(), L"1/5");
    EXPECT_FALSE(form->btnEditor.Visible());
    EXPECT_FALSE(form->pnlStart.Visible());
    for (const wchar_t* caption : {L"Base", L"Player A", L"Viewer", L"Tools"})
        EXPECT_EQ(ShownState(caption), State(caption)) << caption;
    EXPECT_TRUE(sys.FileExists(DefaultStatesFile(ctx)));
    EXPECT_TRUE(form->pmDefault->Enabled());
    const std::vector<std::wstring> log = ctx.ErrorLog.Lines();
    ASSERT_GE(log.size(), 7u);
    EXPECT_EQ(log[0].substr(0, 12), L"Information:");
    EXPECT_EQ(log[6].substr(0, 12), L"Source Path:");
    // The start's line follows the header, in the file too.
    ASSERT_GE(log.size(), 8u);
    EXPECT_EQ(log[7], early);
    EXPECT_NE(DecodeUtf16LE(sys.ReadFileBytes(ctx.paths.EventLogFile)).find(early),
              std::wstring::npos);
}

TEST_F(MainWindow, SelectedStatesOfAnInterruptedRunAreRestored)
{
    // Tools(1) Base(1) Addon(1) Media(3) PlayerA(1) PlayerB(2) Viewer(0)
    sys.WriteFileAtomic(SelectedStatesFile(ctx), "1,1,1,3,1,2,0");
    Make();
    EXPECT_EQ(State(L"Player B"), StateChecked);
    EXPECT_EQ(State(L"Player A"), StateUnchecked);
    EXPECT_EQ(ShownState(L"Player B"), StateChecked);
    EXPECT_EQ(form->lblChkCount.Text(), L"1/5");
}

TEST_F(MainWindow, TogglingByMouseStripAndSpaceBar)
{
    Make();
    Select(L"Base");
    const RECT text = *form->tv1.TextRect(form->ItemOfNode(NodeOf(L"Base")));
    const LONG y = (text.top + text.bottom) / 2;
    const struct {
        int fromTextLeft; // 96-DPI pixels left of the caption
        bool toggles;
    } clicks[] = {{35, true}, {23, true}, {22, false}, {36, false}, {5, false}};
    for (const auto& click : clicks) {
        const int before = State(L"Base");
        form->tv1MouseDown({text.left - form->Scale(click.fromTextLeft), y});
        EXPECT_EQ(State(L"Base") != before, click.toggles) << click.fromTextLeft;
    }

    // A real click on the state image of another row selects that row and toggles it.
    form->tv1.Expand(form->ItemOfNode(NodeOf(L"Media")), true);
    const RECT other = *form->tv1.TextRect(form->ItemOfNode(NodeOf(L"Player B")));
    const LPARAM point = MAKELPARAM(other.left - form->Scale(28), (other.top + other.bottom) / 2);
    ::PostMessageW(form->tv1.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, point);
    ::PostMessageW(form->tv1.Handle(), WM_LBUTTONUP, 0, point);
    Pump(100);
    EXPECT_EQ(Tree().selected, NodeOf(L"Player B"));
    EXPECT_EQ(State(L"Player B"), StateChecked);

    Select(L"Viewer"); // no check box: the first toggle gives it an unchecked one
    ::SendMessageW(form->tv1.Handle(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(State(L"Viewer"), StateUnchecked);
    ::SendMessageW(form->tv1.Handle(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(State(L"Viewer"), StateChecked);
    EXPECT_EQ(ShownState(L"Viewer"), StateChecked);
    EXPECT_EQ(form->lblChkCount.Text(), std::to_wstring(CountChecked(Tree())) + L"/5");
}

TEST_F(MainWindow, SelectionRulesAndGroupsByInstallMode)
{
    Make(L"TypeInstall=0");
    Select(L"Player B"); // excludes the checked Player A
    form->ToggleSelectedNode();
    EXPECT_EQ(State(L"Player B"), StateChecked);
    EXPECT_EQ(State(L"Player A"), StateUnchecked);
    EXPECT_EQ(ShownState(L"Player A"), StateUnchecked);
    Select(L"Addon"); // requires the unchecked Base: stays unchecked
    form->ToggleSelectedNode();
    EXPECT_EQ(State(L"Addon"), StateUnchecked);
    Select(L"Tools"); // groups don't toggle in this mode
    form->ToggleSelectedNode();
    EXPECT_EQ(State(L"Tools"), StateUnchecked);
    form->pmCheckallClick(); // only in mode 1
    EXPECT_EQ(State(L"Base"), StateUnchecked);

    form.reset();
    Make(L"TypeInstall=1");
    EXPECT_TRUE(form->pmCheckall->Enabled());
    Select(L"Media"); // a group passes its state to its applications, the boxless one too
    form->ToggleSelectedNode();
    for (const wchar_t* caption : {L"Player A", L"Player B", L"Viewer"})
        EXPECT_EQ(ShownState(caption), State(L"Media")) << caption;
    form->pmCheckallClick();
    EXPECT_EQ(form->lblChkCount.Text(), L"5/5");
    form->pmUnCheckAllClick();
    EXPECT_EQ(form->lblChkCount.Text(), L"0/5");
    form->pmDefaultClick();
    EXPECT_EQ(form->lblChkCount.Text(), L"1/5");
    EXPECT_EQ(ShownState(L"Player A"), StateChecked);
}

TEST_F(MainWindow, FilterMenuReloadsTheProfile)
{
    Make();
    const struct {
        MenuItem* TFrmMain::*item;
        const wchar_t* counter;
    } filters[] = {
        {&TFrmMain::pmFreeware, L"0/3"},   // Base, Addon, Player B
        {&TFrmMain::pmShareware, L"1/1"},  // Player A
        {&TFrmMain::pmCommercial, L"1/5"}, // none: falls back to every category
        {&TFrmMain::pmAll, L"1/5"},
    };
    for (const auto& filter : filters) {
        PopupMenu::Choose(*(form.get()->*filter.item));
        EXPECT_EQ(form->lblChkCount.Text(), filter.counter);
        EXPECT_EQ(form->tv1.Count(), static_cast<int>(Tree().Count()));
    }

    // Category icons off: the applications' own icons, after the six of the tree.
    EXPECT_TRUE(form->pmDefIcons->Checked());
    EXPECT_EQ(form->tv1.Images(form->ItemOfNode(NodeOf(L"Player A"))).first, 3);
    PopupMenu::Choose(*form->pmDefIcons);
    EXPECT_FALSE(form->pmDefIcons->Checked());
    EXPECT_FALSE(form->Session().FilterIcons);
    EXPECT_EQ(form->tv1.Images(form->ItemOfNode(NodeOf(L"Player A"))).first, 6);
}

TEST_F(MainWindow, ExpandAndCollapseAll)
{
    Make();
    form->btnExpandClick();
    EXPECT_FALSE(form->Session().ExpandNext);
    EXPECT_FALSE(form->tv1.AutoExpand());
    for (const wchar_t* group : {L"Tools", L"Media"})
        EXPECT_TRUE(form->tv1.IsExpanded(form->ItemOfNode(NodeOf(group)))) << group;
    form->btnExpandClick();
    EXPECT_TRUE(form->Session().ExpandNext);
    EXPECT_TRUE(form->tv1.AutoExpand());
    for (const wchar_t* group : {L"Tools", L"Media"})
        EXPECT_FALSE(form->tv1.IsExpanded(form->ItemOfNode(NodeOf(group)))) << group;
}

TEST_F(MainWindow, InformationPanelFollowsTheSelection)
{
    Make();
    PopupMenu::Choose(*form->pmAppdiscription);
    EXPECT_TRUE(form->pnlAppInfo.Visible());
    Select(L"Base");
    Pump(TreeView::kChangeDelayMilliseconds + 150);
    EXPECT_EQ(form->pnlAppInfo.Bounds96().height, 214);
    const std::wstring heading = L"Application description";
    EXPECT_EQ(form->lblAppFile.Text(), L"base");
    EXPECT_EQ(form->lblDiscription.Text(), L"The base library");
    EXPECT_EQ(form->lblURL.Text(), L"http://example.com/base");
    EXPECT_EQ(form->lblURL.Hint(), L"http://example.com/base"); // the whole text, however cut
    EXPECT_EQ(form->lblAppFile.Hint(), L"base");
    const Bounds panel = form->pnlAppInfo.Bounds96();
    const Bounds tree = form->tv1.Bounds96();
    EXPECT_EQ(panel.x + panel.width, tree.x + tree.width + 1);
    EXPECT_EQ(panel.y, tree.y + 2);
    // The heading names the application by its caption, not by its section or file.
    Select(L"Player A");
    Pump(TreeView::kChangeDelayMilliseconds + 150);
    EXPECT_EQ(form->pnlDiscription.Text(), L"Player A");

    Select(L"Media");
    Pump(TreeView::kChangeDelayMilliseconds + 150);
    EXPECT_EQ(form->pnlAppInfo.Bounds96().height, 24);
    EXPECT_EQ(form->pnlDiscription.Text(), heading);
    EXPECT_EQ(form->lblAppFile.Text(), L"");
    PopupMenu::Choose(*form->pmAppdiscription);
    EXPECT_FALSE(form->pnlAppInfo.Visible());
}

TEST_F(MainWindow, CountdownTicksThenPressesInstall)
{
    Make(L"Delay=5", true); // a test run: nothing is executed
    form->FormShow();
    EXPECT_FALSE(form->CountdownRunning()); // edit mode waits for a test run
    flags.TestRunStarted = true;
    form->FormShow();
    ASSERT_TRUE(form->CountdownRunning());
    EXPECT_TRUE(form->pnlStart.Visible());
    EXPECT_EQ(form->lblTimer.Text(), L"5"); // the number shows from the start
    for (const wchar_t* shown : {L"4", L"3", L"2", L"1", L"0"}) {
        form->tmr1Timer();
        EXPECT_EQ(form->lblTimer.Text(), shown);
    }
    EXPECT_TRUE(form->CountdownRunning());
    form->tmr1Timer(); // the sixth tick presses Install
    EXPECT_FALSE(form->CountdownRunning());
    EXPECT_FALSE(form->pnlStart.Visible());
    const std::vector<std::wstring> log = ctx.ErrorLog.Lines();
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find(L"(EndTest)"), std::wstring::npos);
}

// The countdown starts when the window shows, active or not, and counts the whole delay; an

// activation neither starts nor restarts it.

TEST_F(MainWindow, TheCountdownStartsWhenShownWithAnotherWindowInFront)
{
    OtherWindow other;
    ASSERT_TRUE(PumpUntil([&] {
        if (::GetForegroundWindow() == other.Handle())
            return true;
        other.ToFront();
        return false;
    }));
    Make(L"Delay=15");
    form->FormShow(); // shown without becoming the active window
    ASSERT_TRUE(form->CountdownRunning());
    EXPECT_EQ(form->lblTimer.Text(), L"15");
    form->tmr1Timer();
    form->tmr1Timer();
    EXPECT_EQ(form->CountdownSeconds(), 13);
    form->FormActivate();
    EXPECT_EQ(form->CountdownSeconds(), 13);
}

// Once cancelled, no dialog, activation or settings change brings the countdown back.

TEST_F(MainWindow, ACancelledCountdownStaysCancelled)
{
    MakeShown(L"Delay=5");
    ASSERT_TRUE(form->CountdownRunning());
    ::SendMessageW(form->btnCancel.Handle(), BM_CLICK, 0, 0);
    Pump(50);
    EXPECT_FALSE(form->CountdownRunning());
    EXPECT_FALSE(form->pnlStart.Visible());
    // The keys go to the tree, not to the hidden Cancel button.
    EXPECT_EQ(::GetFocus(), form->tv1.Handle());

    WhenShown(L"TFrmSettings", [](Form& dialog) {
        // Tab through the dialog a few times, then confirm it.
        for (int i = 0; i < 6; ++i)
            ::SendMessageW(::GetFocus() ? ::GetFocus() : dialog.Handle(), WM_KEYDOWN, VK_TAB, 0);
        Pump(100);
        dialog.EndModal(ModalResult::Ok);
    });
    form->btnOptionsClick();
    WhenShown(L"TFrmAbout", [](Form& dialog) { dialog.EndModal(ModalResult::Cancel); });
    PopupMenu::Choose(*form->pmAbout);
    OtherWindow other;
    other.ToFront();
    ::SetForegroundWindow(form->Handle());
    Pump(7000); // more than the whole countdown, the real timer ticking
    EXPECT_FALSE(form->CountdownRunning());
    EXPECT_FALSE(form->pnlStart.Visible());
    EXPECT_FALSE(LogHas(ctx, L"(Install)"));
}

// A click on a group's row while another group is open: selecting it collapses the other group

// and moves the rows, and still the group that was clicked opens, at either DPI.

TEST_F(MainWindow, AClickOnAGroupActsOnTheRowThatWasClicked)
{
    for (const UINT dpi : {96u, 144u}) {
        SCOPED_TRACE(dpi);
        form.reset();
        progress.reset();
        MakeShown();
        if (dpi != form->Dpi()) {
            RECT suggested{0, 0, 820, 560};
            ::SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                           reinterpret_cast<LPARAM>(&suggested));
        }
        ::SetWindowPos(form->Handle(), HWND_TOP, 0, 0, form->Scale(540), form->Scale(420),
                       SWP_NOMOVE);
        const auto expanded = [&](const wchar_t* group) {
            return form->tv1.IsExpanded(form->ItemOfNode(NodeOf(group)));
        };
        const auto clickRow = [&](const wchar_t* caption) {
            const RECT text = *form->tv1.TextRect(form->ItemOfNode(NodeOf(caption)));
            POINT point{(text.left + text.right) / 2, (text.top + text.bottom) / 2};
            ::ClientToScreen(form->tv1.Handle(), &point);
            ::SetForegroundWindow(form->Handle());
            MouseClickAt(point);
            PumpUntil([&] { return Tree().selected == NodeOf(caption) && expanded(caption); });
            Pump(300);
        };
        clickRow(L"Tools");
        ASSERT_TRUE(expanded(L"Tools"));
        // Media lies below Tools' applications; selecting it collapses Tools under the mouse.
        clickRow(L"Media");
        EXPECT_EQ(Tree().selected, NodeOf(L"Media"));
        EXPECT_TRUE(expanded(L"Media"));
        EXPECT_FALSE(expanded(L"Tools"));
        clickRow(L"Tools");
        EXPECT_EQ(Tree().selected, NodeOf(L"Tools"));
        EXPECT_TRUE(expanded(L"Tools"));
        EXPECT_FALSE(expanded(L"Media"));
    }
}

TEST_F(MainWindow, EditModeShowsTheEditorButton)
{
    Make(L"", true);
    EXPECT_TRUE(form->btnEditor.Visible());
    EXPECT_FALSE(ctx.LogToFile);
    EXPECT_TRUE(
        sys.FileExists(root + L"\\Zelvar.lnk") ||
        sys.FileExists(sys.ExecutablePath().substr(0, sys.ExecutablePath().rfind(L'.')) + L".lnk"));
}

// Install and Settings, disabled during a run, are drawn faded only while they are.

TEST_F(MainWindow, DisabledButtonsAreFaded)
{
    MakeShown();
    for (PictureButton* button : {&form->btnInstall, &form->btnOptions}) {
        ASSERT_TRUE(button->Enabled());
        EXPECT_TRUE(test::FadesWhileDisabled(*button)) << testing::PrintToString(button->Text());
    }
}

TEST_F(MainWindow, AnotherMonitorsDpiScalesTheTreesPictures)
{
    Make();
    RECT suggested{0, 0, 820, 560};
    ::SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144),
                   reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(form->Dpi(), 144u);
    for (const int list : {TVSIL_NORMAL, TVSIL_STATE}) {
        int width = 0, height = 0;
        ASSERT_TRUE(::ImageList_GetIconSize(TreeView_GetImageList(form->tv1.Handle(), list), &width,
                                            &height));
        EXPECT_EQ(width, 24) << list;
    }
    EXPECT_EQ(form->tv1.Count(), static_cast<int>(Tree().Count()));
    EXPECT_EQ(ShownState(L"Player A"), StateChecked);
}

// Esc never ends the program: on the countdown it is Cancel, on the idle window and on the

// results of a run it does nothing. The local state stays for the next start.

// The ways to end the program stay: Exit ends the local state as well, the close box and Alt+F4

// keep it for the next start.

// Keys pressed in the progress window while the run is busy at its end stay with it: the main

// window that comes back does not receive them.

// About closes at once with Esc, and only About: a second Esc right after it leaves the main

// window as it was. Its window is gone as soon as the key is read; a fade kept it on the screen.

// Dialogs over a counting window: the countdown stops when a dialog opens, and no tick of the

// real timer presses Install while its modal loop runs, however long it stays open.

TEST_F(MainWindow, NoCountdownRunsAnInstallationBehindADialog)
{
    const struct {
        const char* dialog;
        const wchar_t* className;
        std::function<void(TFrmMain&)> open;
    } dialogs[] = {
        {"settings", L"TFrmSettings", [](TFrmMain& f) { f.btnOptionsClick(); }},
        {"help", L"TFrmAbout", [](TFrmMain& f) { PopupMenu::Choose(*f.pmHelp); }},
        {"about", L"TFrmAbout", [](TFrmMain& f) { PopupMenu::Choose(*f.pmAbout); }},
    };
    for (const auto& row : dialogs) {
        SCOPED_TRACE(row.dialog);
        form.reset();
        ctx.ErrorLog.Clear();
        flags = TRunFlags{};         // a new start of the program
        flags.TestRunStarted = true; // edit mode counts down after a test run; nothing executes
        MakeShown(L"Delay=5", true);
        ASSERT_TRUE(form->CountdownRunning());
        bool countingUnder = true;
        bool panelUnder = true;
        WhenShown(row.className, [&](Form& dialog) {
            countingUnder = form->CountdownRunning();
            panelUnder = form->pnlStart.Visible();
            Pump(7000); // longer than the whole countdown, the real timer ticking
            dialog.EndModal(ModalResult::Cancel);
        });
        row.open(*form);
        EXPECT_FALSE(countingUnder);
        EXPECT_FALSE(panelUnder);
        EXPECT_FALSE(LogHas(ctx, L"(EndTest)")); // no run started
        form->btnCancelClick();
    }
}

// Switching away and back: the control that had the focus has it again, so the space bar still

// toggles the tree's selected entry.

TEST_F(MainWindow, ActivationGivesTheFocusBack)
{
    MakeShown();
    Select(L"Viewer");
    ASSERT_EQ(::GetFocus(), form->tv1.Handle());
    OtherWindow other;
    const struct {
        const char* how;
        std::function<void()> away;
        std::function<void()> back;
    } sequences[] = {
        {"another window in front", [&] { other.ToFront(); },
         [&] { ::SetForegroundWindow(form->Handle()); }},
        {"another window in front again", [&] { other.ToFront(); },
         [&] { ::SetActiveWindow(form->Handle()); }},
    };
    int expected = State(L"Viewer");
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.how);
        // Wine may drop an activation request while an earlier one is still being delivered:
        // each step is asked again until it has happened.
        ASSERT_TRUE(PumpUntil([&] {
            if (::GetActiveWindow() != form->Handle())
                return true;
            sequence.away();
            return false;
        }));
        ASSERT_TRUE(PumpUntil([&] {
            if (::GetActiveWindow() == form->Handle())
                return true;
            sequence.back();
            return false;
        }));
        Pump(50);
        EXPECT_EQ(::GetFocus(), form->tv1.Handle());
        ::PostMessageW(::GetFocus(), WM_KEYDOWN, VK_SPACE, 0);
        Pump(50);
        EXPECT_NE(State(L"Viewer"), expected);
        expected = State(L"Viewer");
    }

    // The about window's text keeps the focus the same way.
    HWND aboutFocus = nullptr;
    HWND aboutText = nullptr;
    WhenShown(L"TFrmAbout", [&](Form& dialog) {
        auto& about = static_cast<TFrmAbout&>(dialog);
        aboutText = about.redt1.Handle();
        PumpUntil([&] {
            if (::GetActiveWindow() == other.Handle())
                return true;
            other.ToFront();
            return false;
        });
        PumpUntil([&] {
            if (::GetActiveWindow() == about.Handle())
                return true;
            ::SetForegroundWindow(about.Handle());
            return false;
        });
        Pump(50);
        aboutFocus = ::GetFocus();
        about.EndModal(ModalResult::Cancel);
    });
    PopupMenu::Choose(*form->pmHelp);
    EXPECT_EQ(aboutFocus, aboutText);
}

// A hint comes up when the mouse rests on its control: the control hands its mouse messages to

// the form's tool tip.

TEST_F(MainWindow, AHintShowsWhereTheMouseRests)
{
    MakeShown();
    PopupMenu::Choose(*form->pmAppdiscription);
    Select(L"Base");
    Pump(TreeView::kChangeDelayMilliseconds + 150);
    ASSERT_EQ(form->lblURL.Hint(), L"http://example.com/base");
    RECT label{};
    ::GetWindowRect(form->lblURL.Handle(), &label);
    ::SetCursorPos(label.left + 5, (label.top + label.bottom) / 2);
    HWND shownFor = nullptr;
    for (int waited = 0; waited < 4000 && !shownFor; waited += 50) {
        INPUT move{};
        move.type = INPUT_MOUSE;
        move.mi.dwFlags = MOUSEEVENTF_MOVE; // a move of no distance still reaches the window
        ::SendInput(1, &move, sizeof(INPUT));
        Pump(50);
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND window, LPARAM found) -> BOOL {
                wchar_t name[64]{};
                ::GetClassNameW(window, name, 64);
                if (std::wstring(name) != TOOLTIPS_CLASSW || !::IsWindowVisible(window))
                    return TRUE;
                TTTOOLINFOW tool{};
                tool.cbSize = sizeof(tool);
                if (::SendMessageW(window, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)))
                    *reinterpret_cast<HWND*>(found) = reinterpret_cast<HWND>(tool.uId);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&shownFor));
    }
    EXPECT_EQ(shownFor, form->lblURL.Handle());
}

// Two clicks on a check box toggle it twice, quick ones (a double click) as slow ones.

TEST_F(MainWindow, TwoClicksOnACheckBoxToggleTwice)
{
    const struct {
        const char* clicks;
        DWORD pause;
    } cases[] = {{"within the double-click time", 50}, {"slower", ::GetDoubleClickTime() + 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clicks);
        form.reset();
        MakeShown();
        Select(
            L"Viewer"); // no box: the first toggle gives it an unchecked one, the second ticks it
        Pump(50);
        ASSERT_EQ(State(L"Viewer"), StateNone);
        const POINT box = CheckBoxOnScreen(L"Viewer");
        MouseClickAt(box);
        Pump(c.pause);
        MouseClickAt(box);
        Pump(200);
        EXPECT_EQ(State(L"Viewer"), StateChecked);
        EXPECT_EQ(ShownState(L"Viewer"), StateChecked);
        EXPECT_TRUE(form->tv1.IsExpanded(form->ItemOfNode(NodeOf(L"Media"))));
    }
}

// A second start while a run installs: the progress window comes to the front and the main

// window stays hidden. An activation of the hidden window goes back to the progress window,

// where Esc stops the run.

TEST_F(MainWindow, DuringARunTheProgressWindowStandsInForTheMainWindow)
{
    MakeShown();
    form->HideMainWindow();
    ASSERT_TRUE(form->ShowProgressWindow());
    Pump(100);
    OtherWindow other;
    other.ToFront();

    RaiseRunningCopy(); // what a second copy does
    Pump(100);
    EXPECT_FALSE(::IsWindowVisible(form->Handle()));
    EXPECT_EQ(::GetForegroundWindow(), progress->Handle());

    ::SetActiveWindow(form->Handle()); // the system activates the hidden window
    Pump(100);
    EXPECT_FALSE(::IsWindowVisible(form->Handle()));
    EXPECT_EQ(::GetActiveWindow(), progress->Handle());
    ASSERT_FALSE(flags.StopRequested);
    ::PostMessageW(::GetFocus() ? ::GetFocus() : progress->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    Pump(50);
    EXPECT_TRUE(flags.StopRequested);
}

// The folders dialog at the first start: the new copy takes over, this one writes nothing.

TEST_F(MainWindow, FoldersDialogAtStartHandsOverAtOnce)
{
    sys.DeleteDirectoryTree(ctx.paths.SoftwareDir);
    ASSERT_FALSE(sys.FileExists(ctx.paths.EventLogFile));
    sys.WriteFileAtomic(SelectedStatesFile(ctx), "1,1,1,3,1,2,0");
    // OK creates the folder; closing the dialog would cancel it.
    WhenShown(L"TFrmSource", [](Form& dialog) {
        const HWND ok = ::FindWindowExW(dialog.Handle(), nullptr, L"Button", L"&OK");
        ::PostMessageW(ok, BM_CLICK, 0, 0);
    });
    Make();
    EXPECT_EQ(restarts, std::vector<std::wstring>{L"/edit"});
    EXPECT_TRUE(form->EndRequested());
    EXPECT_EQ(Tree().Count(), 0u); // no tree loaded
    EXPECT_TRUE(ctx.ErrorLog.Lines().empty());
    form.reset();
    EXPECT_FALSE(sys.FileExists(ctx.paths.EventLogFile));
    EXPECT_TRUE(sys.FileExists(SelectedStatesFile(ctx)));
}

// The countdown's number stands right of its text in every language and DPI; the window keeps

// its built-in title when the pack has none.

TEST_F(MainWindow, CountdownPanelFitsItsTexts)
{
    WriteDefaultFile(sys, ctx.paths.LangDir + L"Rus.lng", RusPackText(), kUtf16Bom);
    const auto rect = [](const Control& control) {
        RECT r{};
        ::GetWindowRect(control.Handle(), &r);
        return r;
    };
    for (const wchar_t* language : {L"Default", L"Rus"}) {
        for (const UINT dpi : {96u, 144u}) {
            SCOPED_TRACE(testing::Message() << language << " at " << dpi);
            form.reset();
            Make(std::wstring(L"Language=") + language);
            EXPECT_EQ(form->Title(), L"Zelvarin");
            if (dpi != 96) {
                RECT suggested{0, 0, 820, 560};
                ::SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                               reinterpret_cast<LPARAM>(&suggested));
            }
            const RECT text = rect(form->lblDelay);
            const RECT timer = rect(form->lblTimer);
            const RECT panel = rect(form->pnlStart);
            const RECT cancel = rect(form->btnCancel);
            EXPECT_LE(text.right, timer.left);
            EXPECT_LE(timer.right, panel.right);
            EXPECT_LE(cancel.right, panel.right);
            EXPECT_GE(text.left, panel.left);
        }
    }
}

// Without help files the about window shows the built-in text.

TEST_F(MainWindow, AboutWithoutHelpFilesShowsTheBuiltInText)
{
    Make();
    for (MenuItem* item : {form->pmHelp, form->pmAbout}) {
        std::wstring text;
        WhenShown(L"TFrmAbout", [&](Form& dialog) {
            text = static_cast<TFrmAbout&>(dialog).redt1.PlainText();
            dialog.EndModal(ModalResult::Cancel);
        });
        PopupMenu::Choose(*item);
        EXPECT_GT(text.size(), 100u);
    }
}

// A double click on the information panel's address opens only a web address; anything else is

// logged and ignored.

TEST_F(MainWindow, OnlyWebAddressesAreHandedToTheShell)
{
    Make();
    PopupMenu::Choose(*form->pmAppdiscription);
    form->lblURL.SetText(L"cmd.exe /c echo pwned");
    ::SendMessageW(form->lblURL.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
    Pump(50);
    EXPECT_TRUE(LogHas(ctx, L"Not a web address, not opened: cmd.exe /c echo pwned"));
}

// "Expand all" leaves the tree at its top, with the first group in sight.

TEST_F(MainWindow, ExpandAllScrollsToTheTop)
{
    std::wstring profile = kProfile;
    for (int i = 0; i < 40; ++i)
        profile += L"\r\n[More" + std::to_wstring(i) +
                   L"]\r\nGroupId=1\r\nFolder=Apps\r\n"
                   L"FileName=viewer.exe\r\nCaption=More " +
                   std::to_wstring(i) + L"\r\nSelected=1\r\n";
    sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Test.pf", Utf16(profile));
    MakeShown();
    form->btnExpandClick();
    Pump(100);
    ASSERT_TRUE(form->tv1.HasVerticalScrollBar());
    EXPECT_EQ(TreeView_GetFirstVisible(form->tv1.Handle()), form->ItemOfNode(NodeOf(L"Tools")));
    form->btnExpandClick();
    Pump(100);
    EXPECT_EQ(TreeView_GetFirstVisible(form->tv1.Handle()), form->ItemOfNode(NodeOf(L"Tools")));
}

// A run the user stops (Esc in the progress window while an installer works) leaves the

// countdown off: nobody wants it to start over by itself a few seconds later.

TEST_F(MainWindow, ARunStoppedByTheUserDoesNotStartAgain)
{
    const std::wstring exe = sys.ExecutablePath();
    const std::wstring fake = exe.substr(0, exe.rfind(L'\\') + 1) + L"FakeInstaller.exe";
    ASSERT_TRUE(sys.FileExists(fake)) << "FakeInstaller.exe is not beside the tests";
    std::wstring profile;
    for (const wchar_t* name : {L"First", L"Second"}) {
        sys.CopyFileOver(fake, ctx.paths.SoftwareDir + L"\\Apps\\" + name + L".exe");
        profile += std::wstring(L"[") + name + L"]\r\nGroupId=0\r\nFolder=Apps\r\nFileName=" +
                   name + L".exe\r\nCaption=" + name + L"\r\nSelected=2\r\n" +
                   L"SilentKey=--sleep 1500\r\n\r\n";
    }
    sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Test.pf", Utf16(profile));
    MakeShown(L"Delay=5\r\nRestorePoint=0\r\nEndInstall=0\r\nPreInstall=\r\nPostInstall=");
    ASSERT_TRUE(form->CountdownRunning());
    // Esc reaches the progress window while the first installer runs.
    ::SetTimer(nullptr, 0, 700, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        if (const HWND window = ::FindWindowW(L"TFrmInstall", nullptr))
            ::PostMessageW(::GetFocus() ? ::GetFocus() : window, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    form->btnApplyClick();
    ASSERT_TRUE(LogHas(ctx, L"Installation interrupted"));
    EXPECT_TRUE(::IsWindowVisible(form->Handle()));
    EXPECT_EQ(State(L"Second"), StateChecked); // not installed
    // The window comes back to the front after a look at another window.
    OtherWindow other;
    other.ToFront();
    ::SetForegroundWindow(form->Handle());
    Pump(7000); // more than a whole countdown
    EXPECT_FALSE(form->CountdownRunning());
    EXPECT_FALSE(form->pnlStart.Visible());
    const std::vector<std::wstring> log = ctx.ErrorLog.Lines();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::wstring& line) {
                                return line.find(L"(EndInstall)") != std::wstring::npos;
                            }),
              1);
    EXPECT_EQ(State(L"Second"), StateChecked);
}

} // namespace
