/*
 * Checks how a start of the program is decided: open the window, quit and register for the next
 * start, or fail. The fixture prepares one fake system; the tests write a local settings file, run
 * the entry sequence and read back the outcome, the settings, the registry value and the log.
 * Starts within a test share the fake's files and registry but not the context, so a counter
 * lowered by one start is seen by the next.
 */
#include "mainwindow/EntrySequence.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "foundation/Registry.h"
#include "foundation/Settings.h"
#include "platform/AppError.h"
#include "platform/TextCase.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

namespace {
struct EntrySequenceTest : ::testing::Test {
    // The foundation start runs once per test and its paths are kept, because each later start
    // uses a new context and takes them from here.
    EntrySequenceTest()
    {
        AppContext start(sys);
        RunFoundationStart(start);
        paths = start.paths;
    }
    StartOutcome Start(std::vector<std::wstring> arguments, AppContext* out = nullptr)
    {
        // A fresh context per start acts like a new process, so the log read below holds the lines
        // of this start alone.
        AppContext ctx(sys);
        ctx.paths = paths;
        const StartOutcome outcome = RunEntrySequence(ctx, arguments);
        // Only LogToFile is handed back; the rest of *out keeps the state the caller gave it.
        if (out)
            out->LogToFile = ctx.LogToFile;
        log = ctx.ErrorLog.Lines();
        return outcome;
    }
    void SetLocal(const std::wstring& setting)
    {
        // The whole file is replaced, so keys of an earlier call are gone. Several keys go in one
        // string, parted by line ends.
        sys.AddFile(paths.LocalSettingsFile, test::Utf16Bom(L"[Setting]\r\n" + setting + L"\r\n"));
    }
    std::wstring Local(const wchar_t* key)
    {
        // IniReadString leaves this text when the file is missing, but sets an empty string when
        // just the key is.
        std::wstring value = L"(none)";
        IniReadString(sys, paths.LocalSettingsFile, L"Setting", key, value);
        return value;
    }
    test::FakeSystem sys;
    Paths paths;
    std::vector<std::wstring> log; // the lines the last start logged
};
} // namespace

TEST(EditSwitch, DashOrSlashAnyCaseAnywhere)
{
    struct Case {
        std::vector<std::wstring> arguments;
        bool edit;
    } cases[] = {{{L"/edit"}, true},  {{L"-EDIT"}, true},    {{L"x", L"/Edit"}, true},
                 {{L"edit"}, false},  {{L"/editor"}, false}, {{}, false},
                 {{L"--edit"}, false}};
    for (const auto& c : cases)
        EXPECT_EQ(HasEditSwitch(c.arguments), c.edit);
}

TEST_F(EntrySequenceTest, FirstStartCopiesTheDefaultsByteForByte)
{
    EXPECT_FALSE(sys.FileExists(paths.LocalSettingsFile));
    EXPECT_EQ(Start({}), StartOutcome::OpenWindow);
    EXPECT_EQ(sys.Bytes(paths.LocalSettingsFile), sys.Bytes(paths.DefaultSettingsFile));
}

TEST_F(EntrySequenceTest, RebootSkipCounterLetsStartsPass)
{
    // A counter of 2 gives two quits, 2 to 1 and 1 to 0; the third start finds 0 and opens the
    // window.
    SetLocal(L"SkipReboot=2\r\nDelay=1");
    EXPECT_EQ(Start({}), StartOutcome::Quit);
    EXPECT_EQ(Local(L"SkipReboot"), L"1");
    EXPECT_EQ(Local(L"Delay"), L"1");
    EXPECT_EQ(sys.RegReadString(RegRoot::CurrentUser, kRunOnceKey, L"Zelvarin", 0),
              L"\"D:\\Tools\\Zelvar.exe\"");
    EXPECT_EQ(Start({}), StartOutcome::Quit);
    EXPECT_EQ(Local(L"SkipReboot"), L"0");
    EXPECT_EQ(Start({}), StartOutcome::OpenWindow);
}

TEST_F(EntrySequenceTest, EditSwitchResetsTheCounterAndDeletesTheLog)
{
    SetLocal(L"SkipReboot=3\r\nDelay=0");
    sys.AddFile(paths.EventLogFile, "log");
    AppContext seen(sys);
    EXPECT_EQ(Start({L"/EDIT"}, &seen), StartOutcome::OpenWindow);
    EXPECT_FALSE(seen.LogToFile);
    EXPECT_EQ(Local(L"SkipReboot"), L"0");
    EXPECT_EQ(Local(L"Delay"), L"1");
    EXPECT_FALSE(sys.FileExists(paths.EventLogFile));

    // The counter is set to 3 again so that the count down to 2 marks a normal start, where edit
    // mode would give 0.
    SetLocal(L"SkipReboot=3");
    EXPECT_EQ(Start({L"edit"}), StartOutcome::Quit); // the bare word is a normal start
    EXPECT_EQ(Local(L"SkipReboot"), L"2");
}

// A log held open elsewhere stays; edit mode says so in its box and opens the window.
TEST_F(EntrySequenceTest, EditSwitchReportsALogItCannotDelete)
{
    SetLocal(L"SkipReboot=0");
    sys.AddFile(paths.EventLogFile, "log");
    sys.undeletable = {paths.EventLogFile};
    EXPECT_EQ(Start({L"/edit"}), StartOutcome::OpenWindow);
    ASSERT_EQ(sys.messageBoxes.size(), 1u);
    EXPECT_EQ(sys.messageBoxes[0].text, L"Cannot delete " + paths.EventLogFile);
}

// A renamed program registers itself, not "Zelvar.exe", for the next start.
TEST_F(EntrySequenceTest, SkippedStartRegistersTheRunningProgram)
{
    sys.executablePath = L"D:\\Tools\\Install Kit.exe";
    SetLocal(L"SkipReboot=1");
    EXPECT_EQ(Start({}), StartOutcome::Quit);
    EXPECT_EQ(sys.RegReadString(RegRoot::CurrentUser, kRunOnceKey, L"Zelvarin", 0),
              L"\"D:\\Tools\\Install Kit.exe\"");
}

TEST_F(EntrySequenceTest, CountersThatAreNoPositiveNumberOpenTheWindow)
{
    const struct {
        const wchar_t* setting;
        bool logged; // a counter that can't be read is logged as taken for 0
    } cases[] = {{L"SkipReboot=abc", true},
                 {L"SkipReboot=1x", true},
                 // A missing or empty key is its default, 0, and nothing to tell.
                 {L"Delay=1", false},
                 {L"SkipReboot=", false},
                 {L"SkipReboot=-1", false},
                 {L"SkipReboot=0", false}};
    for (const auto& c : cases) {
        SetLocal(c.setting);
        // A counter of -1 must not become -2, nor "abc" be rewritten as 0, so the bytes are
        // compared around the start.
        const std::string before = sys.Bytes(paths.LocalSettingsFile);
        EXPECT_EQ(Start({}), StartOutcome::OpenWindow) << c.setting;
        EXPECT_EQ(sys.Bytes(paths.LocalSettingsFile), before); // the file is not changed
        ASSERT_EQ(log.size(), c.logged ? 1u : 0u) << c.setting;
        if (c.logged) {
            EXPECT_NE(log[0].find(L" Error: SkipReboot"), std::wstring::npos) << log[0];
            EXPECT_NE(log[0].find(L"taken as 0"), std::wstring::npos) << log[0];
        }
    }
}

TEST_F(EntrySequenceTest, DefaultsThatCannotBeCopiedStopTheStart)
{
    // No local settings exist yet, so this start has to copy the defaults. The failing path is
    // entered in its case-folded form.
    sys.failingWrites.insert(FoldCase(paths.LocalSettingsFile));
    EXPECT_THROW(Start({}), AppError);
}

} // namespace zlv
