#include "install/InstallRun.h"
#include "catalogue/StateFiles.h"
#include "catalogue/TreeLoading.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/Registry.h"
#include "foundation/Text.h"
#include "install/RunOutcome.h"
#include "platform/AppError.h"
#include "platform/SystemRestore.h"
#include "platform/TextCase.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zlv {

namespace {

struct FakeWindows : RunWindows {
    std::vector<std::wstring> calls;
    bool progressActive = true;
    std::wstring counter, program;
    int position = 0;
    void HideInformationPanel() override {}
    void SetBorderIcons(bool visible) override { calls.push_back(visible ? L"icons" : L"noicons"); }
    void SetEnabledCom(bool) override {}
    void ShowPointPanel(bool visible) override { calls.push_back(visible ? L"point" : L"-point"); }
    void ShowEndPanel(bool visible, bool pre) override
    {
        calls.push_back(std::wstring(visible ? L"" : L"-") + (pre ? L"pre" : L"post"));
    }
    void HideMainWindow() override { calls.push_back(L"hide main"); }
    void ShowMainWindow(const std::wstring& c) override { calls.push_back(L"show main " + c); }
    void CloseMainWindow() override { calls.push_back(L"close"); }
    void DisableInstallButtons() override { calls.push_back(L"disable"); }
    void TreeChanged() override {}
    void ShowResults(const RunTally& shown) override
    {
        calls.push_back(L"results");
        tally = shown;
    }
    RunTally tally;
    void SetSpaceTexts(const std::wstring&, const std::wstring&) override {}
    void SetProgressRange(int maximum, int) override
    {
        calls.push_back(L"range " + std::to_wstring(maximum));
    }
    void SetProgressPosition(int p) override { position = p; }
    void SetCounter(const std::wstring& text) override
    {
        counter = text;
        counters.push_back(text);
    }
    void SetInstallProgram(const std::wstring& caption, int, int) override
    {
        if (failOnProgram == caption)
            throw AppError(kOsError, L"The window is gone.");
        program = caption;
    }
    void SetWaitNote(const std::wstring& text) override { notes.push_back(text); }
    std::vector<std::wstring> counters, notes;
    std::wstring failOnProgram;
    bool ShowProgressWindow() override { return progressActive; }
    void HideProgressWindow() override { calls.push_back(L"hide progress"); }
};

struct FakeRestore : SystemRestoreProvider {
    int Enable(const std::wstring&) override { return 0; }
    int CreateRestorePoint(const std::wstring&, int, int) override { return 0; }
};

class InstallRunTest : public ::testing::Test {
protected:
    InstallRunTest() : ctx(sys)
    {
        sys.wow64 = true; // the 32-bit program on 64-bit Windows 7
        sys.version = {6, 1};
        test::UseRunMedium(ctx);
        sys.AddFile(ctx.paths.ConfigDir + L"\\DefGroup.txt",
                    test::Utf16Bom(L"0=Drivers\r\n1=Tools\r\n"));
        sys.AddFile(ctx.paths.LocalSettingsFile,
                    test::Utf16Bom(L"[Setting]\r\nDelay=0\r\nPreInstall=PreInstall.cmd\r\n"));
        sys.AddFile(ctx.paths.EventLogFile, test::Utf16Bom(L"header\r\n"));
        sys.processEnvironment[L"ZLVRDISK"] = L"D:";
    }

    // Applications of group 1 with their extra keys; every installer exists.
    void Load(const std::vector<std::pair<std::wstring, std::wstring>>& apps)
    {
        std::wstring text;
        for (const auto& [name, extra] : apps) {
            // The test's own keys come first: the first of equal keys wins.
            text += L"[" + name + L"]\r\n" + extra + L"\r\nGroupId=1\r\nFolder=" + name +
                    L"\r\nFileName=" + name + L".exe\r\nCaption=" + name + L"\r\n";
            sys.AddFile(L"D:\\Software\\" + name + L"\\" + name + L".exe", "MZ");
            sys.AddFile(L"D:\\Software\\" + name + L"\\" + name + L".msi", "msi");
        }
        sys.AddFile(ctx.paths.ProfileDir + L"\\Run.pf", test::Utf16Bom(text));
        session = CatalogueSession();
        session.catalogue.SystemIs64Bit = true;
        LoadTree(ctx, session);
    }
    void RunIt()
    {
        InstallRun run{ctx, session, windows, restore, flags};
        btnInstallClick(run);
    }
    std::vector<std::wstring> CommandLines() const
    {
        std::vector<std::wstring> lines;
        for (const auto& run : sys.runs)
            lines.push_back(run.commandLine);
        return lines;
    }

    test::FakeSystem sys;
    AppContext ctx;
    CatalogueSession session;
    FakeWindows windows;
    FakeRestore restore;
    TRunFlags flags;
};

const std::wstring kSep = SeparatorLine();

} // namespace

TEST_F(InstallRunTest, NoNodesWritesNothing)
{
    session = CatalogueSession();
    RunIt();
    EXPECT_TRUE(ctx.ErrorLog.Lines().empty());
    EXPECT_TRUE(sys.runs.empty());
}

TEST_F(InstallRunTest, NothingCheckedWritesOnlyTheFrame)
{
    Load({{L"A", L"Selected=1"}});
    RunIt();
    EXPECT_EQ(
        ctx.ErrorLog.Lines(),
        (std::vector<std::wstring>{L"Profile:     D:\\Tools\\AppZLV\\Profile\\Run.pf", kSep, L"",
                                   L"14:03:22 (Install)", kSep, kSep, L"14:03:22 (EndInstall)"}));
    EXPECT_TRUE(sys.runs.empty());
    EXPECT_EQ(DecodeUtf16LE(sys.Bytes(ctx.paths.EventLogFile)).substr(0, 8), L"Profile:");
}

TEST_F(InstallRunTest, InstallRunCommandLinesInTreeOrder)
{
    Load({{L"Office", L"Bit=2\r\nFileName=Office.msi\r\nSilentKey=/qn TARGETDIR=%ZLVRDisk%\\x"},
          {L"Viewer", L"Bit=1\r\nFileName=Viewer.msi\r\nSilentKey=/qn"},
          {L"Player", L"SilentKey=/S\r\nPreFile=pre.cmd\r\nPostFile=post.reg"}});
    ctx.ProgramSettings.PreInstall = L"PreInstall.cmd";
    ctx.ProgramSettings.PostInstall = L"PostInstall.cmd";
    RunIt();
    EXPECT_EQ(
        CommandLines(),
        (std::vector<std::wstring>{
            L"\"C:\\Windows\\system32\\cmd.exe\" /C \"D:\\Tools\\AppZLV\\Config\\PreInstall.cmd\" ",
            L"\"C:\\Windows\\sysnative\\msiexec.exe\" /i \"D:\\Software\\Office\\Office.msi\" /qn TARGETDIR=D:\\x",
            L"\"C:\\Windows\\system32\\msiexec.exe\" /i \"D:\\Software\\Viewer\\Viewer.msi\" /qn",
            L"\"C:\\Windows\\system32\\cmd.exe\" /C \"D:\\Software\\Player\\pre.cmd\" ",
            L"\"D:\\Software\\Player\\Player.exe\" /S",
            L"\"C:\\Windows\\system32\\regedit.exe\" /s \"D:\\Software\\Player\\post.reg\" ",
            L"\"C:\\Windows\\system32\\cmd.exe\" /C \"D:\\Tools\\AppZLV\\Config\\PostInstall.cmd\" "}));
    EXPECT_EQ(sys.runs[1].workingFolder, L"D:\\Software\\Office\\");
    // One line per installer with its exit code, the summary; the local state is gone.
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_EQ(std::vector<std::wstring>(lines.begin() + 5, lines.end()),
              (std::vector<std::wstring>{
                  L"14:03:22 OK: Installation - Office.msi - exit code 0, success - unsigned",
                  L"14:03:22 OK: Installation - Viewer.msi - exit code 0, success - unsigned",
                  L"14:03:22 OK: Installation - Player.exe - exit code 0, success - unsigned",
                  L"14:03:22 Summary: 3 succeeded, 0 failed, 0 timed out, 0 skipped", kSep,
                  L"14:03:22 (EndInstall)"}));
    EXPECT_EQ(ctx.ExitCode, kExitSucceeded);
    EXPECT_FALSE(sys.DirectoryExists(ctx.paths.LocalSetDir));
    EXPECT_EQ(windows.counter, L"3/3");
    EXPECT_EQ(CountChecked(session.tree), 0);
    EXPECT_TRUE(flags.PreInstallDone);
}

TEST_F(InstallRunTest, TestRunLogsEveryStepAndExecutesNothing)
{
    Load({{L"A", L"SilentKey=/S"}, {L"B", L"SilentKey=/quiet\r\nPreFile=x.cmd"}, {L"C", L""}});
    ctx.LogToFile = false;
    ctx.ProgramSettings.RestorePoint = true;
    ctx.ProgramSettings.PreInstall = L"PreInstall.cmd";
    ctx.ProgramSettings.EndInstall = 1;
    RunIt();
    EXPECT_TRUE(sys.runs.empty());
    EXPECT_TRUE(sys.shutdowns.empty());
    EXPECT_TRUE(flags.TestRunStarted);
    const auto lines = ctx.ErrorLog.Lines();
    const std::vector<std::wstring> expected = {L"Profile:     D:\\Tools\\AppZLV\\Profile\\Run.pf",
                                                kSep,
                                                L"",
                                                L"14:03:22 (Test)",
                                                kSep,
                                                L"14:03:22 OK: Creating a restore point",
                                                L"14:03:22 OK: Pre-setting the system",
                                                L"14:03:22 OK: Installation - A.exe /S",
                                                L"14:03:22 OK: Executed Pre-setting",
                                                L"14:03:22 OK: Installation - B.exe /quiet",
                                                L"14:03:22 OK: Installation - C.exe ",
                                                L"14:03:22 System reboot",
                                                kSep,
                                                L"14:03:22 (EndTest)"};
    EXPECT_EQ(lines, expected);
    // A two-second pause after the restore point, the script and each installer.
    EXPECT_EQ(std::count(sys.sleeps.begin(), sys.sleeps.end(), 10u), 5 * 201);
    EXPECT_FALSE(sys.DirectoryExists(ctx.paths.LocalSetDir));
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), L"disable"), 0);
}

TEST_F(InstallRunTest, TypeInstall2SkipsPreAndPostFilesButNotTheScripts)
{
    Load({{L"A", L"PreFile=pre.cmd\r\nPostFile=post.cmd"}});
    ctx.ProgramSettings.TypeInstall = 2;
    ctx.ProgramSettings.PreInstall = L"x";
    ctx.ProgramSettings.PostInstall = L"y";
    RunIt();
    ASSERT_EQ(sys.runs.size(), 3u);
    EXPECT_NE(sys.runs[0].commandLine.find(L"PreInstall.cmd"), std::wstring::npos);
    EXPECT_EQ(sys.runs[1].commandLine, L"\"D:\\Software\\A\\A.exe\" ");
    EXPECT_NE(sys.runs[2].commandLine.find(L"PostInstall.cmd"), std::wstring::npos);
}

TEST_F(InstallRunTest, CancelDuringTheThirdOfFive)
{
    Load({{L"A", L""}, {L"B", L""}, {L"C", L"PostFile=post.cmd"}, {L"D", L""}, {L"E", L""}});
    ctx.ProgramSettings.PostInstall = L"y";
    ctx.ProgramSettings.EndInstall = 0;
    sys.onRun = [&](const test::FakeSystem::ProcessRun& run) -> ProcessOutcome {
        if (run.commandLine.find(L"C.exe") != std::wstring::npos)
            flags.StopRequested = true; // the cancel button, clicked while C installs
        return {};
    };
    RunIt();
    EXPECT_EQ(sys.runs.size(), 4u); // A, B, C and C's post-file; not D
    // C ended by itself: its post-file runs whole, the stop having come before it started.
    EXPECT_EQ(sys.runs[3].limits.stop, nullptr);
    EXPECT_EQ(sys.Bytes(SelectedStatesFile(ctx)), "3,1,1,1,2,2");
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_EQ(std::vector<std::wstring>(lines.end() - 3, lines.end()),
              (std::vector<std::wstring>{L"14:03:22 Break: Installation interrupted", kSep,
                                         L"14:03:22 (EndInstall)"}));
    EXPECT_TRUE(sys.DirectoryExists(ctx.paths.LocalSetDir)); // the state is kept
    EXPECT_FALSE(flags.AutoStartAllowed); // the user stopped it: no countdown starts it again
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), L"close"), 0);
}

// The window stays on what became of each application, in place of closing, when not every one
// succeeded; a stop leaves the rest marked as not reached.
TEST_F(InstallRunTest, EachApplicationShowsWhatBecameOfIt)
{
    Load({{L"Good", L""},
          {L"Fail", L""},
          {L"Hang", L"Timeout=1"},
          {L"Tampered", L"SHA256=" + std::wstring(64, L'0')},
          {L"Gone", L""},
          {L"Stop", L""},
          {L"Later", L""}});
    ctx.ProgramSettings.EndInstall = 0;
    sys.onRun = [&](const test::FakeSystem::ProcessRun& run) -> ProcessOutcome {
        const std::wstring& line = run.commandLine;
        if (line.find(L"Fail.exe") != std::wstring::npos)
            return {.exitCode = 1603};
        if (line.find(L"Hang.exe") != std::wstring::npos)
            return {.end = ProcessOutcome::End::TimedOut};
        if (line.find(L"Gone.exe") != std::wstring::npos)
            return {.error = 2};
        if (line.find(L"Stop.exe") != std::wstring::npos) {
            flags.StopRequested = true;
            return {.end = ProcessOutcome::End::Stopped};
        }
        return {};
    };
    RunIt();
    const struct {
        const wchar_t* caption;
        RunMark mark;
        std::uint32_t exitCode;
    } expected[] = {
        {L"Good", RunMark::Succeeded, 0},   {L"Fail", RunMark::Failed, 1603},
        {L"Hang", RunMark::TimedOut, 0},    {L"Tampered", RunMark::Refused, 0},
        {L"Gone", RunMark::NotStarted, 0},  {L"Stop", RunMark::Interrupted, 0},
        {L"Later", RunMark::NotReached, 0},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.caption);
        size_t node = 0;
        while (node < session.tree.Count() && session.tree[node].text != e.caption)
            ++node;
        ASSERT_LT(node, session.tree.Count());
        EXPECT_EQ(session.tree[node].mark, e.mark);
        EXPECT_EQ(session.tree[node].exitCode, e.exitCode);
    }
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), L"results"), 1);
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), L"close"), 0);
    EXPECT_EQ(windows.tally.succeeded, 1);
    EXPECT_EQ(windows.tally.failed, 3);
    EXPECT_EQ(windows.tally.timedOut, 1);
    EXPECT_EQ(windows.tally.skipped, 2);

    // The next run shows only what it did itself; failures with "close" leave the window open.
    flags.StopRequested = false;
    windows.calls.clear();
    sys.onRun = [](const test::FakeSystem::ProcessRun&) -> ProcessOutcome {
        return {.exitCode = 1};
    };
    RunIt();
    EXPECT_EQ(session.tree[1].mark, RunMark::None);   // Good: not part of the second run
    EXPECT_EQ(session.tree[2].mark, RunMark::Failed); // Fail, still ticked, tried again
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), L"results"), 1);
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), L"close"), 0);
}

TEST_F(InstallRunTest, RebootSavesTheStateRegistersResumeAndStops)
{
    Load({{L"A", L""}, {L"B", L"Reboot=1"}, {L"C", L""}});
    ctx.ProgramSettings.PreInstall = L"PreInstall.cmd";
    RunIt();
    EXPECT_EQ(sys.runs.size(), 3u); // the script, A and B
    EXPECT_EQ(sys.shutdowns, std::vector<unsigned>{kEwxReboot});
    EXPECT_EQ(sys.RegReadString(RegRoot::CurrentUser, kRunOnceKey, L"Zelvarin", 0),
              L"\"D:\\Tools\\Zelvar.exe\"");
    EXPECT_EQ(sys.Bytes(SelectedStatesFile(ctx)), "3,1,1,2");
    std::wstring delay, preInstall = L"?";
    IniReadString(sys, ctx.paths.LocalSettingsFile, L"Setting", L"Delay", delay);
    IniReadString(sys, ctx.paths.LocalSettingsFile, L"Setting", L"PreInstall", preInstall);
    EXPECT_EQ(delay, L"1");
    EXPECT_EQ(preInstall, L"");
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_EQ(std::vector<std::wstring>(lines.end() - 5, lines.end()),
              (std::vector<std::wstring>{
                  L"14:03:22 System reboot",
                  L"14:03:22 Summary: 2 succeeded, 0 failed, 0 timed out, 1 skipped",
                  L"14:03:22 Break: Installation interrupted", kSep, L"14:03:22 (EndInstall)"}));
    // No countdown while Windows restarts; the restarted program counts down again.
    EXPECT_FALSE(flags.AutoStartAllowed);
}

TEST_F(InstallRunTest, RebootInATestRunGoesOn)
{
    Load({{L"A", L"Reboot=1"}, {L"B", L""}});
    ctx.LogToFile = false;
    RunIt();
    EXPECT_TRUE(sys.shutdowns.empty());
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"14:03:22 System reboot"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), L"14:03:22 OK: Installation - B.exe "),
              lines.end());
    EXPECT_FALSE(sys.RegReadString(RegRoot::CurrentUser, kRunOnceKey, L"Zelvarin", 0));
}

// Two test runs in one session of edit mode: the first removes the local state at its end, the
// second still runs, without the pre-install script.
TEST_F(InstallRunTest, ASecondRunSkipsThePreInstallScript)
{
    Load({{L"A", L""}});
    ctx.LogToFile = false;
    ctx.ProgramSettings.PreInstall = L"PreInstall.cmd";
    RunIt();
    EXPECT_FALSE(sys.DirectoryExists(ctx.paths.LocalSetDir));
    ctx.ErrorLog.Clear();
    SetAllStates(session.tree, true);
    RunIt();
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"14:03:22 OK: Pre-setting the system"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"14:03:22 OK: Installation - A.exe "), 1);
}

TEST_F(InstallRunTest, EndActions)
{
    struct Case {
        int endInstall;
        const wchar_t* line;
        std::vector<unsigned> shutdowns;
        bool closes;
    } cases[] = {
        {0, L"14:03:22 Close", {}, true},
        {1, L"14:03:22 System reboot", {kEwxReboot}, false},
        {2, L"14:03:22 Shutdown", {kEwxPowerOff}, false},
        {5, nullptr, {}, false}, // no end line: the summary comes before

    };
    for (const auto& c : cases) {
        sys.shutdowns.clear();
        windows.calls.clear();
        ctx.ErrorLog.Clear();
        sys.AddDirectory(ctx.paths.LocalSetDir);
        Load({{L"A", L""}});
        ctx.ProgramSettings.EndInstall = c.endInstall;
        RunIt();
        const auto lines = ctx.ErrorLog.Lines();
        EXPECT_EQ(lines[lines.size() - 3],
                  c.line ? c.line
                         : L"14:03:22 Summary: 1 succeeded, 0 failed, 0 timed out, 0 skipped")
            << c.endInstall;
        EXPECT_EQ(sys.shutdowns, c.shutdowns);
        EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), L"close"), c.closes);
        // A run that wholly succeeded shows its results only where the window stays.
        EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), L"results"),
                  c.endInstall == 5);
        EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), L"disable"), 1);
        // The log is saved with the end line in it.
        EXPECT_NE(DecodeUtf16LE(sys.Bytes(ctx.paths.EventLogFile)).find(L"(EndInstall)"),
                  std::wstring::npos);
    }
}

TEST_F(InstallRunTest, AFileThatCannotStartIsLoggedAndTheRunGoesOn)
{
    Load({{L"A", L""}, {L"B", L""}});
    sys.onRun = [](const test::FakeSystem::ProcessRun& run) -> ProcessOutcome {
        return {.error = run.commandLine.find(L"A.exe") != std::wstring::npos ? 2u : 0u};
    };
    RunIt();
    EXPECT_EQ(sys.runs.size(), 2u);
    // A is still ticked, and Install stays there to try it again.
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), L"disable"), 0);
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        L"14:03:22 D:\\Software\\A\\A.exe Error: The system cannot find the file "
                        L"specified."),
              lines.end());
}

// Selected.txt is never missing during a run: a cut during the first application still finds
// the state the run started from, and after each application the state after it.
TEST_F(InstallRunTest, SelectedStatesAreReplacedNeverDeleted)
{
    Load({{L"A", L""}, {L"B", L""}});
    const std::wstring selected = SelectedStatesFile(ctx);
    sys.AddFile(selected, "3,2,2");
    std::vector<std::string> seen;
    sys.onRun = [&](const test::FakeSystem::ProcessRun&) -> ProcessOutcome {
        seen.push_back(sys.FileExists(selected) ? sys.Bytes(selected) : "missing");
        return {};
    };
    RunIt();
    EXPECT_EQ(seen, (std::vector<std::string>{"3,2,2", "3,1,2"}));
}

// An installer that could not be started stays ticked in the tree and in Selected.txt, with its
// error in the log; the run goes on, and the counter ends at the total.
TEST_F(InstallRunTest, AnInstallerThatCannotStartStaysTicked)
{
    Load({{L"A", L""}, {L"B", L""}, {L"C", L"Reboot=1"}});
    sys.onRun = [](const test::FakeSystem::ProcessRun& run) -> ProcessOutcome {
        return {.error =
                    run.commandLine.find(L"A.exe") != std::wstring::npos ? 193u : 0u}; // bad EXE
    };
    RunIt();
    EXPECT_EQ(sys.runs.size(), 3u);
    EXPECT_EQ(session.tree[1].state, StateChecked);
    EXPECT_EQ(sys.Bytes(SelectedStatesFile(ctx)), "3,2,1,1"); // A left for the resumed run
    EXPECT_EQ(CounterText(session.tree), L"1/3");
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::wstring& line) {
                                return line.starts_with(L"14:03:22 D:\\Software\\A\\A.exe Error: ");
                            }),
              1);
}

TEST_F(InstallRunTest, TheCounterEndsAtTheTotal)
{
    Load({{L"A", L""}, {L"B", L""}, {L"C", L""}});
    RunIt();
    EXPECT_EQ(windows.counters, (std::vector<std::wstring>{L"0/3", L"1/3", L"2/3", L"3/3"}));
    EXPECT_EQ(windows.position, 3);
}

// RunOnce names the program file that runs, whatever it is called.
TEST_F(InstallRunTest, ResumeCommandNamesTheRunningProgram)
{
    sys.executablePath = L"E:\\Kit\\Setup Tool 2.exe";
    Load({{L"A", L"Reboot=1"}});
    RunIt();
    EXPECT_EQ(sys.RegReadString(RegRoot::CurrentUser, kRunOnceKey, L"Zelvarin", 0),
              L"\"E:\\Kit\\Setup Tool 2.exe\"");
}

// State files that can't be written (left read-only by an earlier run, a restore, an antivirus)
// are reported once each; the run installs everything, ends as configured and saves its log.
TEST_F(InstallRunTest, UnwritableStateIsReportedAndTheRunGoesOn)
{
    const std::wstring settingsFile = ctx.paths.LocalSettingsFile;
    const std::wstring selectedFile = SelectedStatesFile(ctx);
    const std::vector<std::vector<std::wstring>> cases = {
        {settingsFile}, {selectedFile}, {settingsFile, selectedFile}};
    for (const auto& unwritable : cases) {
        SCOPED_TRACE(testing::PrintToString(unwritable.size()) + ToUtf8(unwritable[0]));
        sys.runs.clear();
        windows.calls.clear();
        ctx.ErrorLog.Clear();
        sys.failingWrites.clear();
        sys.AddFile(settingsFile, test::Utf16Bom(L"[Setting]\r\nDelay=0\r\nPreInstall=x\r\n"));
        for (const auto& file : unwritable)
            sys.failingWrites.insert(FoldCase(file));
        Load({{L"A", L""}, {L"B", L""}, {L"C", L""}});
        ctx.ProgramSettings.PreInstall = L"PreInstall.cmd";
        ctx.ProgramSettings.EndInstall = 0;
        flags = TRunFlags();
        RunIt();
        EXPECT_EQ(sys.runs.size(), 4u); // the script and the three installers
        const auto lines = ctx.ErrorLog.Lines();
        for (const auto& file : unwritable)
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::wstring& line) {
                                        return line.find(L"Error: ") != std::wstring::npos &&
                                               line.find(file) != std::wstring::npos &&
                                               line.ends_with(L"goes on without saving it.");
                                    }),
                      1);
        EXPECT_EQ(lines.back(), L"14:03:22 (EndInstall)");
        EXPECT_NE(std::find(lines.begin(), lines.end(), L"14:03:22 Close"), lines.end());
        EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), L"close"), 1);
        const std::wstring saved = DecodeUtf16LE(sys.Bytes(ctx.paths.EventLogFile));
        EXPECT_NE(saved.find(L"goes on without saving it."), std::wstring::npos);
        EXPECT_NE(saved.find(L"(EndInstall)"), std::wstring::npos);
    }
}

// A failure nobody expected in the middle of the loop gives the windows back and closes the log
// frame: nothing waits for ever with the progress window on screen.
TEST_F(InstallRunTest, AnUnexpectedFailureEndsTheRunCleanly)
{
    Load({{L"A", L""}, {L"B", L""}});
    windows.failOnProgram = L"B";
    RunIt();
    EXPECT_EQ(sys.runs.size(), 1u);
    const auto lines = ctx.ErrorLog.Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::wstring>(lines.end() - 4, lines.end()),
              (std::vector<std::wstring>{L"14:03:22 Error: The window is gone.",
                                         L"14:03:22 Break: Installation interrupted", kSep,
                                         L"14:03:22 (EndInstall)"}));
    const auto& calls = windows.calls;
    const auto hidden = std::find(calls.begin(), calls.end(), L"hide progress");
    ASSERT_NE(hidden, calls.end());
    EXPECT_EQ(*(hidden + 1), L"show main 1/2");
    EXPECT_EQ(calls.back(), L"icons");
    EXPECT_NE(DecodeUtf16LE(sys.Bytes(ctx.paths.EventLogFile)).find(L"(EndInstall)"),
              std::wstring::npos);
    EXPECT_EQ(sys.Bytes(SelectedStatesFile(ctx)), "3,1,2");
    EXPECT_FALSE(flags.AutoStartAllowed); // no countdown runs into the same failure again
}

// The profile line comes only while the log holds little more than its header: a resumed run
// appending to a long log gets none; a log deleted by hand gets it again and is written anew.
TEST_F(InstallRunTest, ProfileLineOnlyForAShortLog)
{
    const std::wstring profileLine = L"Profile:     D:\\Tools\\AppZLV\\Profile\\Run.pf";
    struct Case {
        int logBytes; // -1: no log file
        bool profileLine;
    } cases[] = {{516, true}, {517, false}, {4000, false}, {-1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logBytes);
        ctx.ErrorLog.Clear();
        sys.RemoveFile(ctx.paths.EventLogFile);
        if (c.logBytes >= 0)
            sys.AddFile(ctx.paths.EventLogFile, std::string(static_cast<size_t>(c.logBytes), 'x'));
        sys.AddFile(ctx.paths.LocalSettingsFile, test::Utf16Bom(L"[Setting]\r\nDelay=1\r\n"));
        Load({{L"A", L""}});
        sys.AddFile(SelectedStatesFile(ctx), "3,2"); // resumed: what is left is checked
        RestoreSelectedStates(ctx, session.tree);
        RunIt();
        const auto lines = ctx.ErrorLog.Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), profileLine), c.profileLine ? 1 : 0);
        EXPECT_EQ(lines.back(), L"14:03:22 (EndInstall)");
        EXPECT_NE(DecodeUtf16LE(sys.Bytes(ctx.paths.EventLogFile)).find(L"(EndInstall)"),
                  std::wstring::npos);
    }
}

// A local state that can't be removed at the end (a file in use) is reported; the run still
// ends as configured and closes its frame.
TEST_F(InstallRunTest, LocalStateThatCannotBeDeletedIsReported)
{
    for (const std::wstring& held : {ctx.paths.LocalSetDir, SelectedStatesFile(ctx)}) {
        SCOPED_TRACE(ToUtf8(held));
        ctx.ErrorLog.Clear();
        windows.calls.clear();
        sys.undeletable = {held};
        sys.AddFile(ctx.paths.LocalSettingsFile, test::Utf16Bom(L"[Setting]\r\nDelay=0\r\n"));
        Load({{L"A", L""}});
        ctx.ProgramSettings.EndInstall = 0;
        RunIt();
        const auto lines = ctx.ErrorLog.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            L"14:03:22 Error: Cannot delete " + ctx.paths.LocalSetDir),
                  lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), L"14:03:22 Close"), lines.end());
        EXPECT_EQ(lines.back(), L"14:03:22 (EndInstall)");
        EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), L"close"), 1);
    }
}

// What an installer's exit code makes of its application: the log line, the tick, the count and
// the program's exit code. B after it always succeeds.
TEST_F(InstallRunTest, ExitCodes)
{
    struct Case {
        std::uint32_t code;
        const wchar_t* line;
        bool ticked;
        int exitCode;
    } cases[] = {
        {0, L"OK: Installation - A.exe - exit code 0, success - unsigned", false, kExitSucceeded},
        {3010, L"OK: Installation - A.exe - exit code 3010, success, restart required - unsigned",
         false, kExitRestartPending},
        {1641, L"OK: Installation - A.exe - exit code 1641, success, restart required - unsigned",
         false, kExitRestartPending},
        {1602, L"Error: Installation - A.exe - exit code 1602, cancelled - unsigned", true,
         kExitFailed},
        {1603, L"Error: Installation - A.exe - exit code 1603, fatal error - unsigned", true,
         kExitFailed},
        // Not a Windows Installer package: no wait and no second try.
        {1618,
         L"Error: Installation - A.exe - exit code 1618, another installation in progress - unsigned",
         true, kExitFailed},
        {1, L"Error: Installation - A.exe - failed with code 1 - unsigned", true, kExitFailed},
        {0x80070005, L"Error: Installation - A.exe - failed with code 2147942405 - unsigned", true,
         kExitFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ctx.ErrorLog.Clear();
        sys.runs.clear();
        ctx.ExitCode = -1;
        Load({{L"A", L""}, {L"B", L""}});
        ctx.ProgramSettings.EndInstall = 0;
        sys.onRun = [&](const test::FakeSystem::ProcessRun& run) -> ProcessOutcome {
            return {.exitCode = run.commandLine.find(L"A.exe") != std::wstring::npos ? c.code : 0};
        };
        RunIt();
        EXPECT_EQ(sys.runs.size(), 2u);
        const auto lines = ctx.ErrorLog.Lines();
        const bool failed = c.exitCode == kExitFailed;
        std::vector<std::wstring> expected = {
            std::wstring(L"14:03:22 ") + c.line,
            L"14:03:22 OK: Installation - B.exe - exit code 0, success - unsigned",
            std::wstring(L"14:03:22 Summary: ") + (failed ? L"1" : L"2") + L" succeeded, " +
                (failed ? L"1" : L"0") + L" failed, 0 timed out, 0 skipped",
            L"14:03:22 Close",
            kSep,
            L"14:03:22 (EndInstall)"};
        // A restart asked for by an installer is the last line when the program just closes.
        if (c.exitCode == kExitRestartPending)
            expected.push_back(
                L"14:03:22 Restart pending: an installer asked for a restart of Windows");
        EXPECT_EQ(std::vector<std::wstring>(lines.end() - expected.size(), lines.end()), expected);
        EXPECT_EQ(session.tree[1].state, c.ticked ? StateChecked : StateUnchecked);
        EXPECT_EQ(session.tree[2].state, StateUnchecked);
        EXPECT_EQ(ctx.ExitCode, c.exitCode);
    }
}

// An unattended run leaves restarts to whoever started it: an application that needs one (its
// module says Reboot, or its installer ends with 3010 or 1641) ends the run after it and its
// post-file, with 3010 and the local state kept; Windows is not restarted, nothing goes into
// RunOnce.
TEST_F(InstallRunTest, AnUnattendedRunEndsAfterAnApplicationThatNeedsARestart)
{
    struct Case {
        const wchar_t* moduleB;
        std::uint32_t exitB;
    } cases[] = {{L"Reboot=1\r\nPostFile=post.cmd", 0},
                 {L"PostFile=post.cmd", 3010},
                 {L"PostFile=post.cmd", 1641}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitB);
        ctx.ErrorLog.Clear();
        sys.runs.clear();
        sys.AddFile(ctx.paths.LocalSettingsFile, test::Utf16Bom(L"[Setting]\r\nDelay=0\r\n"));
        ctx.Unattended = true;
        Load({{L"A", L""}, {L"B", c.moduleB}, {L"C", L""}});
        sys.onRun = [&](const test::FakeSystem::ProcessRun& run) -> ProcessOutcome {
            return {.exitCode = run.commandLine.find(L"B.exe") != std::wstring::npos ? c.exitB : 0};
        };
        RunIt();
        ASSERT_EQ(sys.runs.size(), 3u); // A, B and its post-file; not C
        EXPECT_NE(sys.runs[2].commandLine.find(L"post.cmd"), std::wstring::npos);
        EXPECT_TRUE(sys.shutdowns.empty());
        EXPECT_FALSE(sys.RegReadString(RegRoot::CurrentUser, kRunOnceKey, L"Zelvarin", 0));
        EXPECT_EQ(ctx.ExitCode, kExitRestartPending);
        EXPECT_EQ(sys.Bytes(SelectedStatesFile(ctx)), "3,1,1,2"); // C is left for the next start
        EXPECT_TRUE(sys.FileExists(ctx.paths.LocalSettingsFile));
        const auto lines = ctx.ErrorLog.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            L"14:03:22 Restart: B needs a restart of Windows: the run ends after "
                            L"it and goes on at the next start"),
                  lines.end());
    }
}

// A restart that the end action performs anyway is not pending.
TEST_F(InstallRunTest, NoPendingRestartWhenTheRunRestarts)
{
    Load({{L"A", L""}});
    ctx.ProgramSettings.EndInstall = 1;
    sys.onRun = [](const test::FakeSystem::ProcessRun&) -> ProcessOutcome {
        return {.exitCode = 3010};
    };
    RunIt();
    EXPECT_EQ(ctx.ErrorLog.Lines().back(), L"14:03:22 (EndInstall)");
    EXPECT_EQ(sys.shutdowns, std::vector<unsigned>{kEwxReboot});
}

// The module's Timeout wins over the program's InstallTimeout; Timeout=0 means no limit. Every
// process of the loop can be ended by the stop flag; a timed-out one is logged and stays ticked.
TEST_F(InstallRunTest, TimeOuts)
{
    Load({{L"A", L"Timeout=3\r\nPostFile=post.cmd"}, {L"B", L""}, {L"C", L"Timeout=0"}});
    ctx.ProgramSettings.InstallTimeout = 5;
    sys.onRun = [](const test::FakeSystem::ProcessRun& run) -> ProcessOutcome {
        if (run.commandLine.find(L"A.exe") != std::wstring::npos)
            return {.end = ProcessOutcome::End::TimedOut};
        return {};
    };
    RunIt();
    ASSERT_EQ(sys.runs.size(), 4u); // A, its post-file, B, C
    EXPECT_EQ(sys.runs[0].limits.timeoutMilliseconds, 3u * 60000);
    EXPECT_EQ(sys.runs[1].limits.timeoutMilliseconds, 0u); // a post-file has no limit
    EXPECT_EQ(sys.runs[2].limits.timeoutMilliseconds, 5u * 60000);
    EXPECT_EQ(sys.runs[3].limits.timeoutMilliseconds, 0u);
    for (const auto& run : sys.runs)
        EXPECT_EQ(run.limits.stop, &flags.StopRequested);
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  L"14:03:22 Error: Installation - A.exe - timed out after 3 minutes - unsigned"),
        lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        L"14:03:22 Summary: 2 succeeded, 0 failed, 1 timed out, 0 skipped"),
              lines.end());
    EXPECT_EQ(session.tree[1].state, StateChecked);
    EXPECT_EQ(ctx.ExitCode, kExitFailed);

    // The catalogue's scripts run outside the loop: nothing ends them.
    sys.runs.clear();
    ctx.ProgramSettings.PreInstall = ctx.ProgramSettings.PostInstall = L"x";
    flags.PreInstallDone = false;
    Load({{L"D", L""}});
    RunIt();
    ASSERT_EQ(sys.runs.size(), 3u);
    EXPECT_EQ(sys.runs[0].limits.stop, nullptr);
    EXPECT_EQ(sys.runs[2].limits.stop, nullptr);
}

// The cancel button ends the running installer: no post-file, no restart, it stays ticked, the
// rest is skipped.
TEST_F(InstallRunTest, AStopEndsTheRunningInstaller)
{
    Load({{L"A", L""}, {L"B", L"PostFile=post.cmd\r\nReboot=1"}, {L"C", L""}});
    sys.onRun = [&](const test::FakeSystem::ProcessRun& run) -> ProcessOutcome {
        if (run.commandLine.find(L"B.exe") == std::wstring::npos)
            return {};
        flags.StopRequested = true;
        return {.end = ProcessOutcome::End::Stopped};
    };
    RunIt();
    EXPECT_EQ(sys.runs.size(), 2u);
    EXPECT_TRUE(sys.shutdowns.empty());
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_EQ(
        std::vector<std::wstring>(lines.end() - 5, lines.end()),
        (std::vector<std::wstring>{
            L"14:03:22 Break: Installation - B.exe - ended, the installation was interrupted - unsigned",
            L"14:03:22 Summary: 1 succeeded, 0 failed, 0 timed out, 2 skipped",
            L"14:03:22 Break: Installation interrupted", kSep, L"14:03:22 (EndInstall)"}));
    EXPECT_EQ(sys.Bytes(SelectedStatesFile(ctx)), "3,1,2,2");
    EXPECT_EQ(ctx.ExitCode, kExitInterrupted);
}

// An installer whose SHA-256 differs from its module's is refused and the next one installed;
// the comparison ignores letter case and blanks around the value.
TEST_F(InstallRunTest, InstallersAreCheckedAgainstTheirSha256)
{
    const std::wstring good = test::FakeDigest("MZ");
    std::wstring upper = good;
    std::transform(upper.begin(), upper.end(), upper.begin(), ::towupper);
    Load({{L"A", L"SHA256= " + upper + L" "},
          {L"B", L"SHA256=" + std::wstring(64, L'0')},
          {L"C", L""}});
    RunIt();
    ASSERT_EQ(sys.runs.size(), 2u);
    EXPECT_NE(sys.runs[0].commandLine.find(L"A.exe"), std::wstring::npos);
    EXPECT_NE(sys.runs[1].commandLine.find(L"C.exe"), std::wstring::npos);
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        L"14:03:22 Error: Installation - B.exe - refused, its SHA-256 " + good +
                            L" differs from " + std::wstring(64, L'0')),
              lines.end());
    EXPECT_EQ(session.tree[2].state, StateChecked);
    EXPECT_EQ(ctx.ExitCode, kExitFailed);

    // A file that can't be read is refused too.
    ctx.ErrorLog.Clear();
    Load({{L"D", L"SHA256=" + good}});
    sys.RemoveFile(L"D:\\Software\\D\\D.exe");
    RunIt();
    const auto after = ctx.ErrorLog.Lines();
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const std::wstring& line) {
        return line.starts_with(L"14:03:22 Error: Installation - D.exe - "
                                L"refused, its SHA-256 can't be checked: ");
    }));
}

// An installer is held from before its checks until it has ended, across the retries of a
// package that found Windows Installer busy; a verified one that can't be held (open for
// writing elsewhere) is refused like a changed one and never started.
TEST_F(InstallRunTest, VerifiedInstallersAreHeldUntilTheyEnd)
{
    Load({{L"A", L"SHA256=" + test::FakeDigest("msi") + L"\r\nFileName=A.msi"},
          {L"B", L"SHA256=" + test::FakeDigest("MZ")},
          {L"C", L""}});
    sys.unholdable.insert(L"d:\\software\\b\\B.EXE");
    std::vector<std::vector<std::wstring>> heldAtStart;
    sys.onRun = [&](const test::FakeSystem::ProcessRun&) {
        heldAtStart.push_back(sys.held);
        return ProcessOutcome{.exitCode = heldAtStart.size() == 1 ? kInstallAlreadyRunning : 0u};
    };
    RunIt();
    const std::vector<std::wstring> heldA{L"D:\\Software\\A\\A.msi"};
    EXPECT_EQ(heldAtStart,
              (std::vector<std::vector<std::wstring>>{heldA, heldA, {L"D:\\Software\\C\\C.exe"}}));
    EXPECT_NE(sys.runs[2].commandLine.find(L"C.exe"), std::wstring::npos);
    EXPECT_TRUE(sys.held.empty());
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) {
        return line.starts_with(L"14:03:22 Error: Installation - B.exe - "
                                L"refused, its SHA-256 can't be checked: Cannot open file");
    }));
    EXPECT_EQ(ctx.ExitCode, kExitFailed);
}

// A module's Signer is checked through the hold: an unsigned installer, one whose signature
// does not verify and one signed by another signer are refused; the right signer (letter case
// and blanks not counting) runs, also beside a matching SHA256, and a wrong SHA256 still
// refuses a well signed file. Every line of an installer that ran names its signer.
TEST_F(InstallRunTest, SignersAreCheckedAndLogged)
{
    const SignatureCheck unsigned_;
    const SignatureCheck vendor{SignatureCheck::Status::Valid, L"Vendor Ltd"};
    const SignatureCheck other{SignatureCheck::Status::Valid, L"Other Ltd"};
    const SignatureCheck tampered{SignatureCheck::Status::Invalid, L"Vendor Ltd", 5};
    const std::wstring good = L"SHA256=" + test::FakeDigest("MZ");
    const std::wstring bad = L"SHA256=" + std::wstring(64, L'0');
    struct Case {
        const wchar_t* name;
        std::wstring keys;
        SignatureCheck signature;
        std::wstring line; // after "14:03:22 "
    } cases[] = {
        {L"A", L"Signer=Vendor Ltd", unsigned_,
         L"Error: Installation - A.exe - refused, it is unsigned, not signed by Vendor Ltd"},
        {L"B", L"Signer=Vendor Ltd", tampered,
         L"Error: Installation - B.exe - refused, its signature by Vendor Ltd does not verify: "
         L"Access is denied."},
        {L"C", L"Signer=Vendor Ltd", other,
         L"Error: Installation - C.exe - refused, it is signed by Other Ltd, not by Vendor Ltd"},
        {L"D", L"Signer= vendor LTD \r\n" + good, vendor,
         L"OK: Installation - D.exe - exit code 0, success - signed by Vendor Ltd"},
        {L"E", L"Signer=Vendor Ltd\r\n" + bad, vendor,
         L"Error: Installation - E.exe - refused, its SHA-256 " + test::FakeDigest("MZ") +
             L" differs from " + std::wstring(64, L'0')},
        {L"F", L"", other,
         L"OK: Installation - F.exe - exit code 0, success - signed by Other Ltd"},
        {L"G", L"", unsigned_, L"OK: Installation - G.exe - exit code 0, success - unsigned"},
        {L"H", L"", tampered,
         L"OK: Installation - H.exe - exit code 0, success - signed by Vendor Ltd, the signature "
         L"does not verify"},
    };
    std::vector<std::pair<std::wstring, std::wstring>> apps;
    for (const Case& c : cases) {
        apps.push_back({c.name, c.keys});
        sys.signatures[L"D:\\Software\\" + std::wstring(c.name) + L"\\" + c.name + L".exe"] =
            c.signature;
    }
    Load(apps);
    ctx.ProgramSettings.SignerRevocation = true;
    RunIt();
    std::vector<std::wstring> installations;
    for (const std::wstring& line : ctx.ErrorLog.Lines())
        if (line.find(L" Installation - ") != std::wstring::npos)
            installations.push_back(line.substr(9));
    std::vector<std::wstring> expected;
    for (const Case& c : cases)
        expected.push_back(c.line);
    EXPECT_EQ(installations, expected);
    EXPECT_EQ(sys.runs.size(), 4u);
    EXPECT_EQ(sys.revocationChecks, std::vector<bool>(std::size(cases), true));
}

// A Windows Installer package waits while another installation holds Windows Installer, with
// the progress window saying so; an .exe does not ask.
TEST_F(InstallRunTest, PackagesWaitForABusyWindowsInstaller)
{
    Load({{L"A", L"FileName=A.msi"}, {L"B", L""}});
    sys.installerBusyFor = 3;
    RunIt();
    EXPECT_EQ(sys.installerBusyChecks, 4); // only for A: busy three times, then free
    EXPECT_EQ(windows.notes,
              (std::vector<std::wstring>{L"Waiting: Windows Installer is busy", L""}));
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_EQ(std::vector<std::wstring>(lines.begin() + 5, lines.begin() + 7),
              (std::vector<std::wstring>{
                  L"14:03:22 Wait: Installation - A.msi - Windows Installer is busy with another "
                  L"installation",
                  L"14:03:22 OK: Installation - A.msi - exit code 0, success - unsigned"}));
    EXPECT_EQ(sys.runs.size(), 2u);
}

// A check of Windows Installer that fails is reported, and the package starts all the same.
TEST_F(InstallRunTest, AFailedCheckOfWindowsInstallerIsReportedAndThePackageStarts)
{
    Load({{L"A", L"FileName=A.msi"}});
    sys.installerCheckFails = true;
    RunIt();
    ASSERT_EQ(sys.runs.size(), 1u);
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) {
        return line.find(L"Cannot release the Windows Installer mutex") != std::wstring::npos;
    }));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        L"14:03:22 OK: Installation - A.msi - exit code 0, success - unsigned"),
              lines.end());
}

TEST_F(InstallRunTest, AWindowsInstallerBusyTooLongIsNotStarted)
{
    Load({{L"A", L"FileName=A.msi"}, {L"B", L""}});
    ctx.ProgramSettings.InstallerBusyWait = 2;
    sys.installerBusyFor = 1000;
    RunIt();
    ASSERT_EQ(sys.runs.size(), 1u);
    EXPECT_NE(sys.runs[0].commandLine.find(L"B.exe"), std::wstring::npos);
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        L"14:03:22 Error: Installation - A.msi - not started, Windows Installer "
                        L"stayed busy for 2 seconds"),
              lines.end());
    EXPECT_EQ(session.tree[1].state, StateChecked);
}

// A package that ends with 1618 is started again once Windows Installer is free.
TEST_F(InstallRunTest, APackageThatFoundWindowsInstallerBusyIsStartedAgain)
{
    Load({{L"A", L"FileName=A.msi"}});
    sys.onRun = [&](const test::FakeSystem::ProcessRun&) -> ProcessOutcome {
        return {.exitCode = sys.runs.size() == 1 ? kInstallAlreadyRunning : 0};
    };
    RunIt();
    EXPECT_EQ(sys.runs.size(), 2u);
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_EQ(std::vector<std::wstring>(lines.begin() + 5, lines.begin() + 7),
              (std::vector<std::wstring>{
                  L"14:03:22 Error: Installation - A.msi - exit code 1618, "
                  L"another installation in progress - unsigned",
                  L"14:03:22 OK: Installation - A.msi - exit code 0, success - unsigned"}));
    EXPECT_EQ(session.tree[1].state, StateUnchecked);
    EXPECT_EQ(ctx.ExitCode, kExitSucceeded);
}

// A module's SuccessCodes decide for its own installer only: A ends with 1 and succeeds, B ends
// with 1 too and fails.
TEST_F(InstallRunTest, AModulesSuccessCodesMakeItsExitCodeASuccess)
{
    Load({{L"A", L"SuccessCodes=0, 1"}, {L"B", L""}});
    ctx.ProgramSettings.EndInstall = 0;
    sys.onRun = [](const test::FakeSystem::ProcessRun&) -> ProcessOutcome {
        return {.exitCode = 1};
    };
    RunIt();
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_EQ(std::vector<std::wstring>(lines.end() - 6, lines.end() - 3),
              (std::vector<std::wstring>{
                  L"14:03:22 OK: Installation - A.exe - exit code 1, success - unsigned",
                  L"14:03:22 Error: Installation - B.exe - failed with code 1 - unsigned",
                  L"14:03:22 Summary: 1 succeeded, 1 failed, 0 timed out, 0 skipped"}));
    EXPECT_EQ(session.tree[1].state, StateUnchecked);
    EXPECT_EQ(session.tree[2].state, StateChecked);
    EXPECT_EQ(ctx.ExitCode, kExitFailed);
}

// An exit code of a module's RestartCodes ends an unattended run after the application, as 3010
// does.
TEST_F(InstallRunTest, AnUnattendedRunEndsAfterAnExitCodeOfTheModulesRestartCodes)
{
    sys.AddFile(ctx.paths.LocalSettingsFile, test::Utf16Bom(L"[Setting]\r\nDelay=0\r\n"));
    ctx.Unattended = true;
    Load({{L"A", L""}, {L"B", L"RestartCodes=3010,1641,194\r\nPostFile=post.cmd"}, {L"C", L""}});
    sys.onRun = [](const test::FakeSystem::ProcessRun& run) -> ProcessOutcome {
        return {.exitCode = run.commandLine.find(L"B.exe") != std::wstring::npos ? 194u : 0u};
    };
    RunIt();
    ASSERT_EQ(sys.runs.size(), 3u); // A, B and its post-file; not C
    EXPECT_TRUE(sys.shutdowns.empty());
    EXPECT_EQ(ctx.ExitCode, kExitRestartPending);
    EXPECT_EQ(sys.Bytes(SelectedStatesFile(ctx)), "3,1,1,2"); // C is left for the next start
    const auto lines = ctx.ErrorLog.Lines();
    for (const wchar_t* line :
         {L"14:03:22 OK: Installation - B.exe - exit code 194, success, restart required - "
          L"unsigned",
          L"14:03:22 Restart: B needs a restart of Windows: the run ends after it and goes on at "
          L"the next start"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << ToUtf8(line);
}

} // namespace zlv

namespace zlv {

TEST_F(InstallRunTest, AProgramPutInTheHeldFilesPlaceIsEndedBeforeItRuns)
{
    // A checked program, an unchecked one and a package: each is swapped once it is held.
    Load({{L"A", L"SHA256=" + test::FakeDigest("MZ")}, {L"B", L""}, {L"C", L"FileName=C.msi"}});
    sys.onHold = [&](const std::wstring& path) { sys.identities[path] = {1, 99}; };
    RunIt();
    ASSERT_EQ(sys.refusedStarts.size(), 2u);
    EXPECT_NE(sys.refusedStarts[0].commandLine.find(L"A.exe"), std::wstring::npos);
    EXPECT_NE(sys.refusedStarts[1].commandLine.find(L"B.exe"), std::wstring::npos);
    // An opener program reads the package by its path: only its hold keeps it.
    ASSERT_EQ(sys.runs.size(), 1u);
    EXPECT_NE(sys.runs[0].commandLine.find(L"C.msi"), std::wstring::npos);
    const auto lines = ctx.ErrorLog.Lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::wstring& line) {
        return line == L"14:03:22 Error: Installation - A.exe - refused, the file that started is "
                       L"not the file that was checked; it was ended before it ran";
    }));
    EXPECT_EQ(ctx.ExitCode, kExitFailed);
    EXPECT_EQ(session.tree[1].mark, RunMark::Refused);
}

} // namespace zlv
