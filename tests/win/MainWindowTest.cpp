#include "mainwindow/win/aMain.h"

#include "catalogue/StateFiles.h"
#include "foundation/AppContext.h"
#include "foundation/TextCodec.h"
#include "install/win/uInstall.h"
#include "platform/SystemRestore.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zlv;

struct NoRestorePoints : SystemRestoreProvider {
    int Enable(const std::wstring&) override { return 0; }
    int CreateRestorePoint(const std::wstring&, int, int) override { return 0; }
};

// Handles the thread's messages for a while; true when a quit request came.
bool Pump(DWORD milliseconds)
{
    bool quit = false;
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    do {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            quit = quit || message.message == WM_QUIT;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    } while (::GetTickCount64() < end);
    return quit;
}

std::string Utf16(const std::wstring& text) { return EncodeUtf16LE(text, true); }

// Tools: Base, Addon (requires Base); Media: PlayerA and PlayerB (exclude each other), Viewer
// (no check box), freeware, shareware and of no category.
constexpr const wchar_t* kProfile = LR"([Base]
GroupId=0
Folder=Apps
FileName=base.exe
Caption=Base
Selected=1
License=0
Description=The base library
URL=http://example.com/base

[Addon]
GroupId=0
Folder=Apps
FileName=addon.exe
Caption=Addon
Selected=1
License=0
RequiresFile=Base

[PlayerA]
GroupId=1
Folder=Apps
FileName=playera.exe
Caption=Player A
Selected=2
License=1
ExcludeFile=PlayerB

[PlayerB]
GroupId=1
Folder=Apps
FileName=playerb.exe
Caption=Player B
Selected=1
License=0
ExcludeFile=PlayerA

[Viewer]
GroupId=1
Folder=Apps
FileName=viewer.exe
Caption=Viewer
Selected=0
License=3
)";

class MainWindow : public ::testing::Test {
protected:
    MainWindow()
    {
        root = test::MakeScratchFolder(sys, L"main");
        ctx.paths = test::ScratchMediumPaths(sys, root);
        for (const std::wstring& folder :
             {ctx.paths.ConfigDir, ctx.paths.ProfileDir, ctx.paths.LocalSetDir,
              ctx.paths.SoftwareDir + L"\\Apps", ctx.paths.LangDir})
            sys.ForceDirectories(folder);
        for (const wchar_t* file : {L"base.exe", L"addon.exe", L"playera.exe", L"playerb.exe",
                                    L"viewer.exe"})
            sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\Apps\\" + file, "MZ");
        sys.WriteFileAtomic(ctx.paths.ConfigDir + L"\\DefGroup.txt",
                            Utf16(L"0=Tools\r\n1=Media\r\n"));
        sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Test.pf", Utf16(kProfile));
    }
    ~MainWindow() override
    {
        form.reset();
        sys.DeleteDirectoryTree(root);
    }

    // Settings for both files; the window reads the local one.
    void Make(const std::wstring& settings = L"", bool edit = false)
    {
        test::WriteScratchSettings(sys, ctx.paths, settings, L"Test");
        ctx.LogToFile = !edit;
        form = std::make_unique<TFrmMain>(
            MainFormArgs{ctx, font.Handle(), flags, restore, edit, nullptr});
    }

    TreeModel& Tree() { return form->Session().tree; }
    size_t NodeOf(const wchar_t* caption)
    {
        for (size_t i = 0; i < Tree().Count(); ++i) {
            if (Tree()[i].text == caption)
                return i;
        }
        ADD_FAILURE() << "no node " << caption;
        return 0;
    }
    int State(const wchar_t* caption) { return Tree()[NodeOf(caption)].state; }
    // The state image the view shows, as a node state.
    int ShownState(const wchar_t* caption)
    {
        return form->tv1.StateImage(form->ItemOfNode(NodeOf(caption))) - 1;
    }
    void Select(const wchar_t* caption)
    {
        form->tv1.Select(form->ItemOfNode(NodeOf(caption)));
        ASSERT_EQ(Tree().selected, NodeOf(caption));
    }

    Win32System sys;
    UiFont font = UiFont::Create(sys.GetWindowsVersion());
    AppContext ctx{sys};
    TRunFlags flags;
    NoRestorePoints restore;
    std::wstring root;
    std::unique_ptr<TFrmMain> form;
};

TEST_F(MainWindow, CreationLoadsTheProfileAndWritesTheLogHeader)
{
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
    const LPARAM point =
        MAKELPARAM(other.left - form->Scale(28), (other.top + other.bottom) / 2);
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
    EXPECT_EQ(form->lblAppFile.Text(), L"base");
    EXPECT_EQ(form->lblDiscription.Text(), L"The base library");
    EXPECT_EQ(form->lblURL.Text(), L"http://example.com/base");
    const Bounds panel = form->pnlAppInfo.Bounds96();
    const Bounds tree = form->tv1.Bounds96();
    EXPECT_EQ(panel.x + panel.width, tree.x + tree.width + 1);
    EXPECT_EQ(panel.y, tree.y + 2);

    Select(L"Media");
    Pump(TreeView::kChangeDelayMilliseconds + 150);
    EXPECT_EQ(form->pnlAppInfo.Bounds96().height, 24);
    EXPECT_EQ(form->lblAppFile.Text(), L"");
    PopupMenu::Choose(*form->pmAppdiscription);
    EXPECT_FALSE(form->pnlAppInfo.Visible());
}

TEST_F(MainWindow, CountdownTicksThenPressesInstall)
{
    Make(L"Delay=5", true); // a test run: nothing is executed
    form->FormActivate();
    EXPECT_FALSE(form->CountdownRunning()); // edit mode waits for a test run
    flags.TestRunStarted = true;
    form->FormActivate();
    ASSERT_TRUE(form->CountdownRunning());
    EXPECT_TRUE(form->pnlStart.Visible());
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

TEST_F(MainWindow, CancelledCountdownStartsAgainOnTheNextActivation)
{
    Make(L"Delay=5");
    form->FormActivate();
    ASSERT_TRUE(form->CountdownRunning());
    form->tmr1Timer();
    form->tmr1Timer();
    EXPECT_EQ(form->CountdownSeconds(), 3);
    form->btnCancelClick();
    EXPECT_FALSE(form->CountdownRunning());
    EXPECT_FALSE(form->pnlStart.Visible());
    form->FormActivate();
    EXPECT_TRUE(form->CountdownRunning());
    EXPECT_EQ(form->CountdownSeconds(), 5);
    form->btnCancelClick();

    // No ticked application: no countdown.
    form->pmUnCheckAllClick(); // mode 0: nothing changes
    Select(L"Player A");
    form->ToggleSelectedNode();
    ASSERT_EQ(CountChecked(Tree()), 0);
    form->FormActivate();
    EXPECT_FALSE(form->CountdownRunning());
}

TEST_F(MainWindow, EditModeShowsTheEditorButton)
{
    Make(L"", true);
    EXPECT_TRUE(form->btnEditor.Visible());
    EXPECT_FALSE(ctx.LogToFile);
    EXPECT_TRUE(sys.FileExists(root + L"\\Zelvar.lnk") ||
                sys.FileExists(sys.ExecutablePath().substr(0, sys.ExecutablePath().rfind(L'.')) +
                               L".lnk"));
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
        ASSERT_TRUE(::ImageList_GetIconSize(TreeView_GetImageList(form->tv1.Handle(), list),
                                            &width, &height));
        EXPECT_EQ(width, 24) << list;
    }
    EXPECT_EQ(form->tv1.Count(), static_cast<int>(Tree().Count()));
    EXPECT_EQ(ShownState(L"Player A"), StateChecked);
}

TEST_F(MainWindow, EscDeletesTheLocalStateAndCloses)
{
    Make();
    ASSERT_TRUE(sys.DirectoryExists(ctx.paths.LocalSetDir));
    ::SendMessageW(form->tv1.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_TRUE(Pump(50));
    EXPECT_FALSE(sys.DirectoryExists(ctx.paths.LocalSetDir));
    EXPECT_FALSE(::IsWindowVisible(form->Handle()));
}

} // namespace
