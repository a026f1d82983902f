/*
 * Checks the decisions behind the main window and the program start. Window text, geometry and
 * address tests are plain functions, tried with tables of values. The start-up tests share a
 * fixture that prepares an AppContext on a FakeSystem; each test then changes the conditions it is
 * about and calls RunStartupChecks, CountdownStarts, CountdownLength or AddLogHeader.
 * RunStartupChecks returns true when the program has to end, and its other results are read from
 * the log, the exit code and the local settings folder.
 */
#include "mainwindow/MainWindowLogic.h"

#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "foundation/LogFile.h"
#include "install/RunOutcome.h"
#include "platform/AppError.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

TEST(MainWindowLogic, WindowsDescription)
{
    // Service pack 1 is named in the text, while 0 leaves that part out; the last argument picks
    // the 64-bit or 32-bit wording.
    EXPECT_EQ(WindowsDescription({6, 1}, {L"Windows 7 Ultimate", 1, 7601}, true),
              L"Windows 7 Ultimate Service Pack 1 (Version 6.1, Build 7601, 64-bit Edition)");
    EXPECT_EQ(WindowsDescription({10, 0}, {L"Windows 10 Pro", 0, 19045}, false),
              L"Windows 10 Pro (Version 10.0, Build 19045, 32-bit Edition)");
}

TEST(MainWindowLogic, PanelGeometry)
{
    // Exact halves go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. 4.51 is past the half
    // and rounds up as usual.
    const struct {
        double value;
        int rounded;
    } rounding[] = {{2.5, 2}, {3.5, 4}, {-0.5, 0}, {296.3, 296}, {7.0, 7}, {4.51, 5}};
    for (const auto& r : rounding)
        EXPECT_EQ(RoundHalfEven(r.value), r.rounded) << r.value;

    // Both halves round to the even number: (541 - 276) / 2 = 132.5 and (381 - 122) / 2 = 129.5.
    const PanelBounds centre = CentredPanel(541, 381, 276, 122);
    EXPECT_EQ(centre.left, 132);
    EXPECT_EQ(centre.top, 130);

    // The panel sits at the right of the tree, clear of the scroll bar: left is treeWidth -
    // scrollBar - width + 1, for example 800 - 17 - 296 + 1 = 488. The width is treeWidth / 2.7
    // but at least 254, since 524 / 2.7 would give about 194.
    const struct {
        int treeWidth, scrollBar;
        int left, width;
    } info[] = {
        {800, 0, 505, 296}, // 800 / 2.7 = 296.3
        {800, 17, 488, 296},
        {524, 0, 271, 254}, // 524 / 2.7 is below the smallest width
    };
    for (const auto& c : info) {
        const PanelBounds panel = InformationPanel(84, c.treeWidth, c.scrollBar);
        EXPECT_EQ(panel.left, c.left) << c.treeWidth;
        EXPECT_EQ(panel.width, c.width) << c.treeWidth;
        // The top follows from the first argument, 84, and is the same for all tree widths.
        EXPECT_EQ(panel.top, 86);
    }
}

TEST(MainWindowLogic, OnlyWebAddressesAreOpened)
{
    // An address needs http or https in any letter case and something after the slashes. A leading
    // blank is not trimmed away but makes the address fail.
    const struct {
        const wchar_t* address;
        bool opened;
    } cases[] = {
        {L"http://example.com/base", true},
        {L"HTTPS://Example.com", true},
        {L"https://", false}, // the scheme alone
        {L"cmd.exe /c format c:", false},
        {L"C:\\Windows\\System32\\calc.exe", false},
        {L"file:///C:/Windows/System32/calc.exe", false},
        {L"\\\\server\\share\\setup.exe", false},
        {L"ms-settings:", false},
        {L" http://example.com", false}, // handed to the shell as it stands
        {L"javascript:alert(1)", false},
        {L"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWebAddress(c.address), c.opened) << c.address;
}

TEST(MainWindowLogic, DraggingStaysInTheWorkArea)
{
    // The window is moved and never resized: {-40, 10, 500, 390} is 540 wide and goes to 0..540.
    // When it is too wide for both edges the right one wins, so a width of 1310 puts left at 1280
    // - 1310 = -30.
    const ScreenRect work{0, 0, 1280, 984};
    const struct {
        ScreenRect proposed;
        ScreenRect kept;
    } cases[] = {
        {{-40, 10, 500, 390}, {0, 10, 540, 390}},        // past the left edge
        {{100, -5, 640, 375}, {100, 0, 640, 380}},       // above the top
        {{900, 700, 1440, 1080}, {740, 604, 1280, 984}}, // past the right and bottom edges
        {{-10, 0, 1300, 380}, {-30, 0, 1280, 380}},      // wider than the work area: right edge in
        {{100, 100, 640, 480}, {100, 100, 640, 480}},    // inside: unchanged
    };
    for (const auto& c : cases) {
        // KeepInWorkArea changes its argument in place, so it gets a copy of the table's row.
        ScreenRect window = c.proposed;
        KeepInWorkArea(window, work);
        EXPECT_EQ(window.left, c.kept.left);
        EXPECT_EQ(window.top, c.kept.top);
        EXPECT_EQ(window.right, c.kept.right);
        EXPECT_EQ(window.bottom, c.kept.bottom);
    }
}

namespace {

struct StartupTest : ::testing::Test {
    StartupTest()
    {
        // Runs before the file and setting changes below, so that these are what the tests find.
        RunFoundationStart(ctx);
        sys.AddFile(ctx.paths.SoftwareDir + L"\\Tool\\setup.exe", "MZ");
        ctx.ProgramSettings.MinVerOS = L"6.0";
        sys.AddFile(ctx.paths.LocalSettingsFile, test::Utf16Bom(L"[Setting]\r\nDelay=5\r\n"));
    }
    std::vector<std::wstring> Log() const { return ctx.ErrorLog.Lines(); }
    // Calling back() on an empty vector is undefined, so an empty log gives an empty string.
    std::wstring LastLogLine() const { return Log().empty() ? L"" : Log().back(); }

    // Must stay declared before ctx: members are built in declaration order, and ctx is
    // initialised with sys.
    test::FakeSystem sys;
    AppContext ctx{sys};
};

} // namespace

TEST_F(StartupTest, RefusalsEndTheProgramAndTheLocalState)
{
    // Version 5.1 is below the MinVerOS of 6.0 set by the fixture.
    sys.version = {5, 1};
    EXPECT_TRUE(RunStartupChecks(ctx));
    EXPECT_EQ(LastLogLine(), sys.TimeStamp() + L" Error: This program does not support the "
                                               L"version of Windows your computer is running");
    EXPECT_FALSE(sys.DirectoryExists(ctx.paths.LocalSetDir));
    // A deployment tool that started the program learns that it installed nothing.
    EXPECT_EQ(ctx.ExitCode, kExitStartError);
    // The refusal is in the saved log, the error block included.
    ctx.ErrorLog.LoadFromFile(sys, ctx.paths.EventLogFile);
    // Has to stop the test here, because size() - 3 on a shorter log would wrap round to a huge
    // index.
    ASSERT_GE(Log().size(), 3u);
    EXPECT_EQ(Log()[Log().size() - 3], L"");
    EXPECT_EQ(Log()[Log().size() - 2], SeparatorLine());
}

TEST_F(StartupTest, MessagesComeFromThePackUnlessTheLanguageIsDefault)
{
    sys.admin = false;
    const struct {
        const wchar_t* language;
        const wchar_t* message;
    } cases[] = {
        {L"Default", L"For installation need administrator privileges!"},
        {L"", L"For installation need administrator privileges!"},
        {L"Rus", L"Для установки нужны права Администратора!"},
        {L"Deu", L""}, // a pack without the key
    };
    // This pack has the [Message] section but not the key. The logged message is then empty and
    // the English text does not step in, unlike with PackTexts::Text.
    sys.AddFile(ctx.paths.LangDir + L"Deu.lng", test::Utf16Bom(L"[Message]\r\nOther=x\r\n"));
    for (const auto& c : cases) {
        // Emptied for each row, so that the last line compared is the one this row produced.
        ctx.ErrorLog.Clear();
        ctx.ProgramSettings.Language = c.language;
        ctx.paths.LanguageFile = ctx.paths.LangDir + c.language + L".lng";
        EXPECT_TRUE(RunStartupChecks(ctx));
        EXPECT_EQ(LastLogLine(), sys.TimeStamp() + L" Error: " + c.message) << c.language;
        EXPECT_EQ(ctx.ExitCode, kExitStartError);
    }
}

TEST_F(StartupTest, EditModeSkipsTheSystemChecksAndNeverEnds)
{
    sys.version = {5, 1};
    sys.admin = false;
    // Both version and rights are wrong here, yet in edit mode neither is reported and the exit
    // code stays at success.
    ctx.LogToFile = false;
    EXPECT_FALSE(RunStartupChecks(ctx));
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(ctx.ExitCode, kExitSucceeded);
    EXPECT_TRUE(sys.DirectoryExists(ctx.paths.LocalSetDir));

    // The fixture's tool goes, file and folder, leaving an empty applications folder. Even edit
    // mode logs that, though it lets the program go on.
    sys.RemoveFile(ctx.paths.SoftwareDir + L"\\Tool\\setup.exe");
    sys.DeleteDirectoryTree(ctx.paths.SoftwareDir + L"\\Tool");
    EXPECT_FALSE(RunStartupChecks(ctx));
    EXPECT_EQ(LastLogLine(), sys.TimeStamp() + L" Error: Empty folder \"SoftWare\"");
}

TEST_F(StartupTest, AnEmptyApplicationsFolderEndsANormalStartButKeepsTheLocalState)
{
    sys.DeleteDirectoryTree(ctx.paths.SoftwareDir + L"\\Tool");
    EXPECT_TRUE(RunStartupChecks(ctx));
    EXPECT_EQ(LastLogLine(), sys.TimeStamp() + L" Error: Empty folder \"SoftWare\"");
    // Unlike a refusal over the Windows version, this ending leaves the local settings folder in
    // place.
    EXPECT_TRUE(sys.DirectoryExists(ctx.paths.LocalSetDir));

    // A folder that is gone altogether is a harder failure than an empty one: the call throws and
    // returns no answer.
    sys.DeleteDirectoryTree(ctx.paths.SoftwareDir);
    EXPECT_THROW(RunStartupChecks(ctx), AppError);
}

TEST_F(StartupTest, CountdownConditions)
{
    // A start needs autoStart, at least one checked item and a local delay above zero; edit mode
    // needs testRun as well. The rows around each starting one spoil a single condition or two.
    const struct {
        const wchar_t* localDelay; // nullptr: no LocalSettingsFile
        bool editMode, autoStart, testRun;
        int checked;
        bool starts;
    } cases[] = {
        {L"5", false, true, false, 3, true},   {L"1", false, true, false, 1, true},
        {L"0", false, true, false, 3, false},  {L"10", false, true, false, 0, false},
        {L"5", false, false, false, 3, false}, {L"1", true, true, false, 3, false},
        {L"1", true, true, true, 3, true},     {nullptr, false, true, false, 3, false},
        {L"", false, true, false, 3, false},   {L"x", false, true, false, 3, false},
    };
    for (const auto& c : cases) {
        // Removed for each row, so the nullptr row really has no file and does not see the one
        // left by the row before.
        sys.RemoveFile(ctx.paths.LocalSettingsFile);
        if (c.localDelay)
            sys.AddFile(ctx.paths.LocalSettingsFile,
                        test::Utf16Bom(std::wstring(L"[Setting]\r\nDelay=") + c.localDelay));
        ctx.LogToFile = !c.editMode;
        EXPECT_EQ(CountdownStarts(ctx, c.autoStart, c.testRun, c.checked), c.starts)
            << (c.localDelay ? c.localDelay : L"(no file)") << " edit " << c.editMode;
    }
    // Junk is reported; a missing value is not an error.
    ctx.LogToFile = true;
    // This relies on the "x" row being the last in the table; a row added after it that logs an
    // error would change the last line.
    EXPECT_EQ(LastLogLine(), sys.TimeStamp() + L" Error: 'x' is not a valid integer value");
}

TEST_F(StartupTest, TheCountdownCountsTheWholeDelayVisibly)
{
    // The length comes from ProgramSettings.Delay with a lower limit of 5, so a delay of 4 gives 5
    // even though the local file says 30. A local delay of 1 or edit mode gives 5 whatever the
    // setting.
    const struct {
        int delay;
        const wchar_t* localDelay;
        bool editMode;
        int seconds;
    } cases[] = {
        {30, L"30", false, 30}, {15, L"15", false, 15}, {6, L"6", false, 6},
        {5, L"5", false, 5},    {30, L"1", false, 5}, // resumed after a restart: the short countdown
        {4, L"30", false, 5},   {30, L"30", true, 5},
    };
    for (const auto& c : cases) {
        ctx.ProgramSettings.Delay = c.delay;
        sys.AddFile(ctx.paths.LocalSettingsFile,
                    test::Utf16Bom(std::wstring(L"[Setting]\r\nDelay=") + c.localDelay));
        ctx.LogToFile = !c.editMode;
        EXPECT_EQ(CountdownLength(ctx), c.seconds) << c.delay << " " << c.localDelay;
    }
}

TEST_F(StartupTest, LogHeader)
{
    AddLogHeader(ctx, L"Windows 7");
    const std::vector<std::wstring> lines = Log();
    ASSERT_EQ(lines.size(), 7u);
    // The labels compared here are 12 characters long, so LabelLine gives each one blank and the
    // values line up.
    EXPECT_EQ(lines[0], LabelLine(L"Information:", L"Windows 7"));
    EXPECT_EQ(lines[1], LabelLine(L"CurrentUser:", sys.GetCurrentUserName()));
    // The expected folders end in a backslash that the path fields do not carry themselves, so the
    // header has to supply it.
    EXPECT_EQ(lines[3], LabelLine(L"GetHomePath:", ctx.paths.UserDataDir + L"\\"));
    EXPECT_EQ(lines[5], LabelLine(L"Config Path:", ctx.paths.DataDir + L"\\Config\\"));
    EXPECT_EQ(lines[6], LabelLine(L"Source Path:", ctx.paths.SoftwareDir + L"\\"));
}

} // namespace zlv
