// An application whose installer is missing, as the main window shows it: in its group, greyed,
// with the words of the language pack after its caption and no check box that anything ticks.

#include "win/MainWindowTestSupport.h"

#include "foundation/Text.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace zlv;
using namespace zlv::test::main_window;

// Gone's installer is not in Apps; Partner excludes it.
constexpr const wchar_t* kGoneProfile = LR"([Base]
GroupId=0
Folder=Apps
FileName=base.exe
Caption=Base
Selected=2

[Gone]
GroupId=0
Folder=Apps
FileName=gone.exe
Caption=Gone
Selected=2

[Partner]
GroupId=0
Folder=Apps
FileName=partner.exe
Caption=Partner
Selected=2
ExcludeFile=Gone
)";

class MissingInstaller : public MainWindow {
protected:
    MissingInstaller()
    {
        sys.DeleteDirectoryTree(ctx.paths.SoftwareDir + L"\\Apps");
        sys.ForceDirectories(ctx.paths.SoftwareDir + L"\\Apps");
        for (const wchar_t* file : {L"base.exe", L"partner.exe"})
            sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\Apps\\" + file, "MZ");
        sys.WriteFileAtomic(ctx.paths.ConfigDir + L"\\DefGroup.txt", Utf16(L"0=Tools\r\n"));
        sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Test.pf", Utf16(kGoneProfile));
        sys.WriteFileAtomic(ctx.paths.LangDir + L"Xyz.lng",
                            Utf16(L"[FrmMain]\r\nInstallerMissing=нет установщика\r\n"));
    }

    void MakeShown(const std::wstring& settings)
    {
        form.reset();
        progress.reset();
        MainWindow::MakeShown(settings);
    }
    HTREEITEM Item(const wchar_t* caption) { return form->ItemOfNode(NodeOf(caption)); }
    std::wstring ShownText(const wchar_t* caption)
    {
        wchar_t text[256]{};
        TVITEMW item{};
        item.mask = TVIF_HANDLE | TVIF_TEXT;
        item.hItem = Item(caption);
        item.pszText = text;
        item.cchTextMax = 256;
        TreeView_GetItem(form->tv1.Handle(), &item);
        return text;
    }
    void Select(const wchar_t* caption)
    {
        form->tv1.Select(Item(caption));
        Pump(TreeView::kChangeDelayMilliseconds + 150);
    }
    // A left click of the mouse on the middle of the node's check box.
    void ClickCheckBox(const wchar_t* caption)
    {
        MouseClickAt(CheckBoxOnScreen(caption));
        Pump(200);
    }
};

TEST_F(MissingInstaller, ShownGreyedWithWhereItWasLookedFor)
{
    const struct {
        const wchar_t* settings;
        const wchar_t* caption;
    } cases[] = {
        {L"", L"Gone \u2014 installer missing"},
        {L"Language=Xyz", L"Gone \u2014 нет установщика"},
    };
    const std::wstring path = ctx.paths.SoftwareDir + L"\\Apps\\gone.exe";
    for (const auto& c : cases) {
        SCOPED_TRACE(ToUtf8(c.settings));
        ctx.ErrorLog.Clear();
        MakeShown(c.settings);
        EXPECT_EQ(ShownText(L"Gone"), c.caption);
        EXPECT_EQ(ShownText(L"Base"), L"Base");
        EXPECT_EQ(ShownState(L"Gone"), StateNone);
        EXPECT_EQ(form->tv1.onItemStyle(Item(L"Gone")).color, ::GetSysColor(COLOR_GRAYTEXT));
        EXPECT_FALSE(form->tv1.onItemStyle(Item(L"Base")).color);
        EXPECT_EQ(form->lblChkCount.Text(), L"2/2");
        const std::vector<std::wstring> log = ctx.ErrorLog.Lines();
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [&](const std::wstring& line) {
                                    return line.ends_with(L" Error: Installer missing: Gone: " +
                                                          path);
                                }),
                  1);

        PopupMenu::Choose(*form->pmAppdiscription);
        Select(L"Gone");
        EXPECT_EQ(form->lblAppFile.Text(), path);
        EXPECT_EQ(form->lblAppFile.Hint(), path);
    }
}

// Neither the mouse, nor the space bar, nor Check All, nor its group ticks it; a click on it
// leaves the application that excludes it ticked.
TEST_F(MissingInstaller, NothingTicksIt)
{
    MakeShown(L"TypeInstall=0");
    Select(L"Gone");
    ClickCheckBox(L"Gone");
    ::SendMessageW(form->tv1.Handle(), WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(ShownState(L"Gone"), StateNone);
    EXPECT_EQ(ShownState(L"Partner"), StateChecked);
    EXPECT_EQ(form->lblChkCount.Text(), L"2/2");

    MakeShown(L"TypeInstall=1");
    form->pmUnCheckAllClick();
    form->pmCheckallClick();
    EXPECT_EQ(ShownState(L"Gone"), StateNone);
    EXPECT_EQ(ShownState(L"Tools"), StateChecked); // its installable applications are
    Select(L"Tools");
    form->ToggleSelectedNode();
    form->ToggleSelectedNode();
    EXPECT_EQ(ShownState(L"Gone"), StateNone);
    EXPECT_EQ(ShownState(L"Base"), StateChecked);
    EXPECT_EQ(form->lblChkCount.Text(), L"2/2");
}

} // namespace
