#include "foundation/Settings.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "platform/AppError.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

namespace {
const std::wstring kFile = L"C:\\cfg\\Setting.ini";

std::wstring DefaultSettingsCrLf()
{
    std::wstring text;
    for (wchar_t c : DefaultSettingsText())
        text += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
    return text + L"\r\n";
}

struct FakeWindow : PlacementTarget {
    WindowBounds current{10, 20, 300, 200};
    WindowBounds restored{10, 20, 300, 200};
    WindowState state = WindowState::Normal;
    bool centered = false;
    WindowBounds CurrentBounds() override { return current; }
    WindowBounds RestoredBounds() override { return restored; }
    WindowState State() override { return state; }
    void SetState(WindowState s) override { state = s; }
    void SetBounds(const WindowBounds& b) override { current = restored = b; }
    void SetOpenCentered(bool c) override { centered = c; }
};
} // namespace

TEST(LoadSettings, AbsentKeysTakeTheirMissingValues)
{
    test::FakeSystem sys;
    sys.AddFile(kFile, test::Utf16Bom(L"[Setting]\r\nLanguage=RUS\r\n"));
    TProgramSettings s;
    s.PreInstall = L"C:\\cfg\\PreInstall.cmd";
    s.TypeInstall = 2;
    s.VerCmparison = true;
    LoadSettings(sys, kFile, s);
    EXPECT_EQ(s.Language, L"RUS");
    EXPECT_EQ(s.Style, L"Windows");
    EXPECT_EQ(s.MinVerOS, L"6.0");
    EXPECT_TRUE(s.RestorePoint);
    EXPECT_EQ(s.EndInstall, 1);
    EXPECT_EQ(s.Delay, 0);
    EXPECT_EQ(s.SkipReboot, 0);
    EXPECT_EQ(s.TypeInstall, 0);
    EXPECT_EQ(s.Profile, L"");
    EXPECT_EQ(s.PreInstall, L"");
    EXPECT_EQ(s.PostInstall, L"");
    EXPECT_FALSE(s.AutoLanguage);
    EXPECT_FALSE(s.VerCmparison);
    EXPECT_FALSE(s.SignerRevocation); // offline media can't look certificates up

    sys.AddFile(kFile, test::Utf16Bom(L"[Setting]\r\nSignerRevocation=1\r\n"));
    LoadSettings(sys, kFile, s);
    EXPECT_TRUE(s.SignerRevocation);
}

TEST(LoadSettings, MissingFileChangesNothingAndNumbersFallBack)
{
    test::FakeSystem sys;
    TProgramSettings s;
    LoadSettings(sys, kFile, s);
    EXPECT_EQ(s.MinVerOS, L"5.1"); // the initial value stays
    EXPECT_EQ(s.Language, L"");

    sys.AddFile(kFile, test::Utf16Bom(L"[Setting]\r\nDelay=abc\r\nSkipReboot=0x1E\r\n"));
    LoadSettings(sys, kFile, s);
    EXPECT_EQ(s.Delay, 0);
    EXPECT_EQ(s.SkipReboot, 30);
}

TEST(SaveSettings, KeepsTheDefaultFileLayout)
{
    test::FakeSystem sys;
    sys.AddDirectory(L"C:\\cfg");
    WriteDefaultFile(sys, kFile, DefaultSettingsText(), kUtf16Bom);
    TProgramSettings s;
    LoadSettings(sys, kFile, s);
    s.Profile = L"Office";
    s.Delay = 30;
    SaveSettings(sys, kFile, s);
    std::wstring expected = DefaultSettingsCrLf();
    expected.replace(expected.find(L"Profile="), 8, L"Profile=Office");
    expected.replace(expected.find(L"Delay=0"), 7, L"Delay=30");
    expected += L"\r\n"; // every section is followed by one empty line
    EXPECT_EQ(sys.Bytes(kFile), test::Utf16Bom(expected));
}

TEST(SaveSettings, CreatesAMissingFileInTheWriteOrder)
{
    test::FakeSystem sys;
    sys.AddDirectory(L"C:\\cfg");
    TProgramSettings s;
    SaveSettings(sys, kFile, s);
    EXPECT_EQ(sys.Bytes(kFile),
              test::Utf16Bom(L"[Setting]\r\nLanguage=\r\nAutoLanguage=0\r\nMinVerOS=5.1\r\n"
                             L"SkipReboot=0\r\nStyle=\r\nDelay=0\r\nRestorePoint=0\r\nProfile=\r\n"
                             L"TypeInstall=0\r\nPreInstall=\r\nPostInstall=\r\nEndInstall=0\r\n"
                             L"VerCmparison=0\r\n\r\n"));
}

TEST(SaveSettings, UnwritableFileRaisesAndStaysWhole)
{
    test::FakeSystem sys;
    const std::string before = test::Utf16Bom(L"[Setting]\r\nDelay=5\r\n");
    sys.AddFile(kFile, before);
    sys.failingWrites.insert(L"C:\\CFG\\SETTING.INI");
    TProgramSettings s;
    EXPECT_THROW(SaveSettings(sys, kFile, s), AppError);
    EXPECT_EQ(sys.Bytes(kFile), before);
}

TEST(FormPlacement, StateNamesAndDefaults)
{
    struct Case {
        const wchar_t* form;
        WindowState state;
        bool centered;
        WindowBounds bounds;
    } cases[] = {
        {L"Top=197\r\nLeft=408\r\nHeight=375\r\nWidth=550\r\nPosition=1\r\nState=0\r\n",
         WindowState::Normal,
         true,
         {408, 197, 550, 375}},
        {L"State=WSMAXIMIZED\r\nPosition=0\r\n", WindowState::Maximized, false, {10, 20, 300, 200}},
        {L"State=wsMinimized\r\nTop=abc\r\n", WindowState::Normal, true, {10, 20, 300, 200}},
        {L"State=bogus\r\nWidth=640\r\n", WindowState::Normal, true, {10, 20, 640, 200}},
    };
    for (const auto& c : cases) {
        test::FakeSystem sys;
        sys.AddFile(kFile, test::Utf16Bom(L"[Form]\r\n" + std::wstring(c.form)));
        AppContext ctx(sys);
        FakeWindow window;
        LoadFormPlacement(ctx, window, kFile);
        EXPECT_EQ(window.state, c.state);
        EXPECT_EQ(window.centered, c.centered);
        EXPECT_EQ(ctx.CenterOnDesktop, c.centered);
        EXPECT_EQ(window.current.left, c.bounds.left);
        EXPECT_EQ(window.current.top, c.bounds.top);
        EXPECT_EQ(window.current.width, c.bounds.width);
        EXPECT_EQ(window.current.height, c.bounds.height);
    }
}

TEST(FormPlacement, MaximisedWindowStoresItsRestoredBounds)
{
    test::FakeSystem sys;
    sys.AddDirectory(L"C:\\cfg");
    WriteDefaultFile(sys, kFile, DefaultSettingsText(), kUtf16Bom);
    AppContext ctx(sys);
    ctx.CenterOnDesktop = false;
    FakeWindow window;
    window.state = WindowState::Maximized;
    window.current = {0, 0, 1920, 1040};
    window.restored = {100, 50, 640, 480};
    SaveFormPlacement(ctx, window, kFile);

    std::wstring expected = DefaultSettingsCrLf();
    expected.replace(0, expected.find(L"[Setting]"),
                     L"[Form]\r\nTop=50\r\nLeft=100\r\nHeight=480\r\nWidth=640\r\nPosition=0\r\n"
                     L"State=wsMaximized\r\n\r\n");
    EXPECT_EQ(sys.Bytes(kFile), test::Utf16Bom(expected + L"\r\n"));

    FakeWindow reopened;
    LoadFormPlacement(ctx, reopened, kFile);
    EXPECT_EQ(reopened.state, WindowState::Maximized);
    EXPECT_EQ(reopened.restored.left, 100);
    EXPECT_EQ(reopened.restored.width, 640);
}

} // namespace zlv
