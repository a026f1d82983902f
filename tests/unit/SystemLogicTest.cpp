/*
 * Checks version comparison, size texts, system folder choice, waiting, and writes of run-once
 * entries and environment variables, with no real system touched. The plain functions run through
 * tables of inputs and results. The others work on a FakeSystem that records sleeps, pumps,
 * message boxes and registry values for the test to read back. Where errors are reported, an
 * AppContext built on that fake collects them in its ErrorLog, so the order of calls within those
 * tests matters.
 */
#include "foundation/SystemLogic.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/Registry.h"
#include "foundation/Text.h"
#include "platform/AppError.h"

#include <gtest/gtest.h>

namespace zlv {

TEST(CheckMinWindowsVersion, ComparesMajorThenMinor)
{
    struct Case {
        const wchar_t* minimum;
        WindowsVersion running;
        bool expected;
    } cases[] = {
        {L"6", {6, 1}, false}, // no dot: false without conversion
        {L"6.1", {6, 1}, true},  {L"6.2", {6, 1}, false}, {L"10.0", {6, 1}, false},
        {L"6.0", {10, 0}, true}, {L"5.1", {6, 0}, true},  {L"6.1", {6, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckMinWindowsVersion(c.minimum, c.running), c.expected) << ToUtf8(c.minimum);
    // Once there is a dot, both parts must be numbers: "six" fails as the major part, the empty
    // text after "6." as the minor.
    EXPECT_THROW(CheckMinWindowsVersion(L"six.0", {6, 1}), AppError);
    EXPECT_THROW(CheckMinWindowsVersion(L"6.", {6, 1}), AppError);
}

TEST(FormatSize, LargestWholeUnitWithTwoDecimals)
{
    // Below 1024 bytes, zero and negatives included, the text is empty. 1048575 is one byte short
    // of the next unit, so it stays in Kb, and 1023.999 rounds to 1024.00.
    struct Case {
        std::int64_t size;
        wchar_t separator;
        const wchar_t* expected;
    } cases[] = {
        {0, L'.', L""},
        {-5, L'.', L""},
        {1023, L'.', L""},
        {1024, L'.', L"1.00 Kb"},
        {1536, L',', L"1,50 Kb"},
        {1048575, L'.', L"1024.00 Kb"},
        {1073741824, L'.', L"1.00 Gb"},
        {5368709120LL, L'.', L"5.00 Gb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatSize(c.size, c.separator), c.expected) << c.size;

    // The windows show "GB"; the module files' Size key keeps "Gb".
    test::FakeSystem sys;
    // The amounts are the fake's own defaults; changing them there breaks these lines.
    EXPECT_EQ(GetFreeSpaceText(sys), L" -  5.00 GB");
    EXPECT_EQ(GetTotalSpaceText(sys), L" -  64.00 GB");
    EXPECT_EQ(GetFreeSpaceText(sys, {L"Кб", L"Мб", L"Гб"}), L" -  5.00 Гб");
    EXPECT_EQ(GetWindowsDriveRoot(sys), L"C:\\");
}

TEST(SystemFolders, InstallersOfA64BitEntryUseTheNativeFolder)
{
    // sysnative is the alias through which a 32-bit process under WOW64 reaches the real system32.
    // Windows 5.1 gets plain system32 even under WOW64, and a 32-bit entry's installer stays with
    // system32 in any case.
    struct Case {
        WindowsVersion version;
        bool wow64;
        bool itemIs64Bit;
        const wchar_t* native;
        const wchar_t* installer;
    } cases[] = {
        {{6, 1}, true, true, L"C:\\Windows\\sysnative\\", L"C:\\Windows\\sysnative\\"},
        {{6, 1}, true, false, L"C:\\Windows\\sysnative\\", L"C:\\Windows\\system32\\"},
        {{6, 1}, false, true, L"C:\\Windows\\system32\\", L"C:\\Windows\\system32\\"},
        {{5, 1}, true, true, L"C:\\Windows\\system32\\", L"C:\\Windows\\system32\\"},
    };
    for (const auto& c : cases) {
        const SystemFacts facts{c.version, c.wow64, L"C:\\Windows\\", L"C:\\Windows\\system32\\"};
        EXPECT_EQ(GetNativeSystemDir(facts), c.native);
        EXPECT_EQ(GetInstallerSystemDir(facts, c.itemIs64Bit), c.installer);
    }
}

TEST(WaitSeconds, SleepsInTenMillisecondRoundsAndPumps)
{
    // The counts fit a loop from 0 to seconds * 100 inclusive: 0 gives one round, 1 gives 101, and
    // -1 gives none.
    struct Case {
        int seconds;
        size_t rounds;
    } cases[] = {{0, 1}, {1, 101}, {-1, 0}};
    for (const auto& c : cases) {
        // A new fake for each case, since sleeps and pumps add up.
        test::FakeSystem sys;
        WaitSeconds(sys, c.seconds);
        EXPECT_EQ(sys.sleeps.size(), c.rounds);
        EXPECT_EQ(sys.pumps, static_cast<int>(c.rounds));
        for (unsigned ms : sys.sleeps)
            EXPECT_EQ(ms, 10u);
    }
}

// A missing RunOnce key is created; a real failure is reported by the error convention
// and never ends the run with a dialog.
TEST(RunOnce, WritesOrReportsWithoutStopping)
{
    test::FakeSystem sys;
    AppContext ctx(sys);
    EXPECT_TRUE(AddRunOnce(ctx, L"Zelvarin", L"\"D:\\Tools\\Zelvar.exe\""));
    EXPECT_EQ(sys.RegReadString(RegRoot::CurrentUser, kRunOnceKey, L"Zelvarin", 0),
              L"\"D:\\Tools\\Zelvar.exe\"");

    // 5 is the Windows code for access denied, whose text ends the log line below.
    sys.registryWriteError = 5;
    EXPECT_FALSE(AddRunOnce(ctx, L"Zelvarin", L"x"));
    EXPECT_EQ(ctx.ErrorLog.Lines(),
              std::vector<std::wstring>{
                  L"14:03:22 Error: Failed to set data for 'Zelvarin'. Access is denied."});
    EXPECT_TRUE(sys.messageBoxes.empty());

    // With file logging off, the same failure has to reach the user as a message box.
    ctx.LogToFile = false;
    EXPECT_FALSE(AddRunOnce(ctx, L"Zelvarin", L"x"));
    // ASSERT stops the test here, before an empty list is indexed.
    ASSERT_EQ(sys.messageBoxes.size(), 1u);
    EXPECT_EQ(sys.messageBoxes[0].caption, L"ZLV");
}

TEST(EnvironmentVariable, DeleteOfAMissingVariableIsReported)
{
    test::FakeSystem sys;
    AppContext ctx(sys);
    EXPECT_TRUE(SetEnvVar(ctx, L"ZLVRDisk", L"D:", true));
    DeleteEnvVar(ctx, L"ZLVRDisk");
    // The first delete must remove the value and log nothing, so that the single line counted at
    // the end belongs to the second delete.
    EXPECT_FALSE(sys.RegReadString(RegRoot::CurrentUser, L"Environment", L"ZLVRDisk", 0));
    EXPECT_TRUE(ctx.ErrorLog.Lines().empty());
    DeleteEnvVar(ctx, L"ZLVRDisk");
    EXPECT_EQ(ctx.ErrorLog.Lines().size(), 1u);
}

} // namespace zlv
