// An application whose installer is missing, as the main window shows it: in its group, greyed,
// with the words of the language pack after its caption and no check box that anything ticks.

#include "mainwindow/win/aMain.h"

#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "install/win/uInstall.h"
#include "platform/SystemRestore.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "win/ScratchFolder.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zlv;

struct NoRestorePoints : SystemRestoreProvider {
    int Enable(const std::wstring&) override { return 0; }
    int CreateRestorePoint(const std::wstring&, int, int) override { return 0; }
};

void Pump(DWORD milliseconds)
{
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    do {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    } while (::GetTickCount64() < end);
}

std::string Utf16(const std::wstring& text)
{
    return EncodeUtf16LE(text, true);
}

// Gone's installer is not in Apps; Partner excludes it.
constexpr const wchar_t* kProfile = LR"([Base]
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

class MissingInstaller : public ::testing::Test {
protected:
    MissingInstaller()
    {
        root = test::MakeScratchFolder(sys, L"missing");
        ctx.paths = test::ScratchMediumPaths(sys, root);
        for (const std::wstring& folder :
             {ctx.paths.ConfigDir, ctx.paths.ProfileDir, ctx.paths.LocalSetDir,
              ctx.paths.SoftwareDir + L"\\Apps", ctx.paths.LangDir})
            sys.ForceDirectories(folder);
        for (const wchar_t* file : {L"base.exe", L"partner.exe"})
            sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\Apps\\" + file, "MZ");
        sys.WriteFileAtomic(ctx.paths.ConfigDir + L"\\DefGroup.txt", Utf16(L"0=Tools\r\n"));
        sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Test.pf", Utf16(kProfile));
        sys.WriteFileAtomic(ctx.paths.LangDir + L"Xyz.lng",
                            Utf16(L"[FrmMain]\r\nInstallerMissing=нет установщика\r\n"));
    }
    ~MissingInstaller() override
    {
        form.reset();
        progress.reset();
        sys.DeleteDirectoryTree(root);
    }

    void MakeShown(const std::wstring& settings)
    {
        form.reset();
        progress.reset();
        test::WriteScratchSettings(sys, ctx.paths, settings, L"Test");
        form = std::make_unique<TFrmMain>(
            MainFormArgs{ctx, font.Handle(), flags, restore, false, [](const std::wstring&) {}});
        progress = std::make_unique<TFrmInstall>(InstallFormArgs{
            sys, font.Handle(), ctx.paths.LanguageFile, flags.StopRequested, nullptr});
        form->AttachProgressWindow(*progress);
        form->Show();
        Pump(200);
    }

    TreeModel& Tree() { return form->Session().tree; }
    HTREEITEM Item(const wchar_t* caption)
    {
        for (size_t i = 0; i < Tree().Count(); ++i)
            if (Tree()[i].text == caption)
                return form->ItemOfNode(i);
        ADD_FAILURE() << "no node " << ToUtf8(caption);
        return nullptr;
    }
    // The node's state as the view shows it.
    int ShownState(const wchar_t* caption) { return form->tv1.StateImage(Item(caption)) - 1; }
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
        const RECT text = *form->tv1.TextRect(Item(caption));
        POINT point{text.left - form->Scale(28), (text.top + text.bottom) / 2};
        ::ClientToScreen(form->tv1.Handle(), &point);
        ::SetCursorPos(point.x, point.y);
        INPUT inputs[2]{};
        inputs[0].type = inputs[1].type = INPUT_MOUSE;
        inputs[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        inputs[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        ::SendInput(2, inputs, sizeof(INPUT));
        Pump(200);
    }

    Win32System sys;
    UiFont font = UiFont::Create(sys.GetWindowsVersion());
    AppContext ctx{sys};
    TRunFlags flags;
    NoRestorePoints restore;
    std::wstring root;
    std::unique_ptr<TFrmMain> form;
    std::unique_ptr<TFrmInstall> progress;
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
