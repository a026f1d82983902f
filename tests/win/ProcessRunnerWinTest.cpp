// The process runner, shell links, environment expansion and folder removal against real
// processes: the recording fake installer, cmd.exe, regedit, msiexec and an NSIS installer.

#include "foundation/AppContext.h"
#include "foundation/SystemLogic.h"
#include "foundation/Text.h"
#include "install/ProcessRunner.h"
#include "platform/win/ComScope.h"
#include "platform/win/Handles.h"
#include "platform/win/Win32System.h"

#include <shlobj.h>

#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace zlv {
namespace {

// Runs RunAndWait and the Win32System calls around it against real child processes and checks what
// those processes saw and left behind. Most tests copy the fake installer into a scratch folder,
// run it, and read back the record it wrote: command line, folder and an environment value. SetUp
// puts the record's path into this process's environment, which children inherit, so it has to run
// before a child starts. Records() deletes the file it reads, so each call covers just the starts
// since the last one. The later tests use msiexec, an NSIS installer, shell links and folder
// trees, and undo what they put on the machine.
const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// The ProductCode of tests/fixtures/VersionProbe.wxs.
const std::wstring kMsiProbeCode = L"{30E07363-2C80-40C2-A2E6-74EBF126151D}";
// The probe's key is read with a last argument of 1 and deleted with KEY_WOW64_64KEY, so both
// process kinds look in the 64-bit view.
const std::wstring kNsisProbeKey = kUninstall + L"ZelvarinNsisProbe";
// The .reg text, the script and TearDown spell this key or its parent out again, so a change here
// has to be made there too.
const std::wstring kTestKey = L"Software\\ZelvarinTest\\Runner";

// One line of the fake installer's record.
struct Record {
    // The fields stand in the order of the tab-separated columns in the record's line.
    std::wstring commandLine;
    std::wstring folder;
    // The ZLVRDisk value as the child saw it; SetUp sets "E:".
    std::wstring disk;
};

// Keeps empty parts, so n separators give n + 1 parts: "a\r\nb\r\n" gives "a", "b" and "", and an
// empty text gives one empty part. The separator must not be empty, or start would never advance.
std::vector<std::wstring> Split(const std::wstring& text, const std::wstring& separator)
{
    std::vector<std::wstring> parts;
    size_t start = 0;
    // The search position moves past the whole separator, so the two characters of "\r\n" never
    // end up in a part.
    for (size_t at; (at = text.find(separator, start)) != std::wstring::npos;
         start = at + separator.size())
        parts.push_back(text.substr(start, at - start));
    // What follows the last separator, or the whole text when there was none.
    parts.push_back(text.substr(start));
    return parts;
}

bool EndsWith(const std::wstring& text, const std::wstring& end)
{
    // The length is compared first because the unsigned subtraction would wrap for a text shorter
    // than the ending.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::wstring CurrentFolder()
{
    wchar_t buffer[MAX_PATH];
    // On success the length leaves out the terminating null, so it is the string's size as it
    // stands.
    DWORD length = ::GetCurrentDirectoryW(MAX_PATH, buffer);
    return std::wstring(buffer, length);
}

// Each test runs twice: as this 64-bit build, and acting as the shipped 32-bit program on 64-bit
// Windows, whose command lines reach the native system folder through "sysnative".
class ProcessRunnerWinTest : public ::testing::TestWithParam<bool> {
protected:
    static bool Wow64() { return GetParam(); }
    void SetUp() override
    {
        // The process kind is set before the folders and facts are read, so that facts_ describes
        // the kind under test.
        sys_.ActAsWow64Process(Wow64());
        scratch_ = test::MakeScratchFolder(sys_, L"runner");
        sys_.ForceDirectories(scratch_ + L"\\work");
        // The folder keeps its trailing backslash, which is why file names are appended to it
        // directly.
        testsDir_ = ExtractFilePath(sys_.ExecutablePath());
        fake_ = testsDir_ + L"FakeInstaller.exe";
        // A fatal check: without the fake installer nearly every test would fail with a less
        // telling message.
        ASSERT_TRUE(sys_.FileExists(fake_)) << "FakeInstaller.exe is not beside the tests";
        record_ = scratch_ + L"\\record.txt";
        ASSERT_TRUE(::SetEnvironmentVariableW(L"ZLV_RECORD", record_.c_str()));
        ASSERT_TRUE(::SetEnvironmentVariableW(L"ZLVRDisk", L"E:"));
        facts_ = ReadSystemFacts(sys_);
    }
    void TearDown() override
    {
        // Back to the build's own kind before the cleanup, and so that the next test does not
        // start with this one's setting.
        sys_.ActAsWow64Process(false);
        ::SetEnvironmentVariableW(L"ZLV_RECORD", nullptr);
        ::SetEnvironmentVariableW(L"ZLVRDisk", nullptr);
        // Windows does not delete the file of a running program, so an installer still running
        // from the scratch folder shows up as a failure here.
        EXPECT_TRUE(sys_.DeleteDirectoryTree(scratch_));
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey.c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, kTestKey.c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\ZelvarinTest"); // only when empty
    }

    std::wstring Path(const std::wstring& relative) const { return scratch_ + L"\\" + relative; }

    // A copy of the fake installer under another name, in a folder of the scratch folder.
    std::wstring PlaceFake(const std::wstring& relative)
    {
        const std::wstring path = Path(relative);
        sys_.ForceDirectories(ExcludeTrailingBackslash(ExtractFilePath(path)));
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(sys_.CopyFileOver(fake_, path)) << ToUtf8(path);
        return path;
    }

    // Hands over the recorded starts and clears them. Call it once per group of starts to be
    // checked; a second call in a row returns nothing.
    std::vector<Record> Records()
    {
        std::vector<Record> records;
        // No file means that no fake installer has written since the last call, which is an empty
        // result and not an error.
        if (!sys_.FileExists(record_))
            return records;
        for (const std::wstring& line : Split(FromUtf8(sys_.ReadFileBytes(record_)), L"\r\n")) {
            // Each line ends with a line break, so the split leaves an empty part at the end.
            if (line.empty())
                continue;
            std::vector<std::wstring> fields = Split(line, L"\t");
            // A short line gets empty fields, so the three indexes below are always valid.
            fields.resize(3);
            records.push_back({fields[0], fields[1], fields[2]});
        }
        // Without this, the second start in a test would be counted together with the first.
        sys_.RemoveFile(record_);
        return records;
    }

    Win32System sys_;
    // Built from sys_, so it must stay declared after it: members are constructed in the order of
    // their declaration.
    AppContext ctx_{sys_};
    // Filled in SetUp and not here, since the process kind has to be chosen first.
    SystemFacts facts_;
    std::wstring scratch_, testsDir_, fake_, record_;
};

// Gives the suffix of the test's name, so a failure shows the process kind instead of a bare
// index.
std::string ProcessKindName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Wow64" : "Native";
}

INSTANTIATE_TEST_SUITE_P(ProcessKinds, ProcessRunnerWinTest, ::testing::Bool(), ProcessKindName);

// Programs ------------------------------------------------------------------------------------

TEST_P(ProcessRunnerWinTest, ExecutableGetsTheQuotedPathAndParametersInItsFolder)
{
    struct Case {
        const wchar_t* file;
        const wchar_t* parameters;
        const wchar_t* workingFolder; // below the scratch folder; null for the program's own
    } cases[] = {
        {L"with blank\\setup.exe", L"/S", nullptr},
        {L"Player\\SETUP.EXE", L"", L"work"},
        {L"Player\\setup.exe", L"/S /D=C:\\Program Files\\x", L"Player"},
    };
    for (const auto& c : cases) {
        const std::wstring path = PlaceFake(c.file);
        // A null folder becomes the empty string, which stands for "no folder given" in
        // RunAndWait.
        const std::wstring folder = c.workingFolder ? Path(c.workingFolder) : L"";
        EXPECT_TRUE(RunAndWait(ctx_, facts_, path, c.parameters, folder).Started());

        const std::vector<Record> records = Records();
        ASSERT_EQ(records.size(), 1u) << ToUtf8(c.file);
        // The blank after the quoted path is there even without parameters, so the second case
        // expects a command line that ends in a blank.
        EXPECT_EQ(records[0].commandLine, L"\"" + path + L"\" " + c.parameters);
        // With no folder given the child starts in the tests' current folder, not in the one that
        // holds its program.
        EXPECT_EQ(records[0].folder, c.workingFolder ? folder : CurrentFolder());
        EXPECT_EQ(records[0].disk, L"E:"); // the program's environment is inherited
    }
    EXPECT_TRUE(ctx_.ErrorLog.Lines().empty());
}

TEST_P(ProcessRunnerWinTest, CommandFilesAndUnknownNamesRunThroughTheInterpreter)
{
    // A 64-bit entry's script still goes to the plain system folder's cmd.exe.
    ctx_.ItemIs64Bit = true;
    const std::wstring fake = PlaceFake(L"Tools\\fake.exe");
    const std::wstring script = Path(L"Tools\\install.cmd");
    // The script calls the fake installer with a marker and its own arguments. A record ending in
    // "from-cmd /q" therefore shows both that the script ran and that its parameter was passed on.
    sys_.WriteFileAtomic(script, ToUtf8(L"@\"" + fake + L"\" from-cmd %*\r\n"));
    EXPECT_TRUE(RunAndWait(ctx_, facts_, script, L"/q", Path(L"work")).Started());
    std::vector<Record> records = Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(EndsWith(records[0].commandLine, L"from-cmd /q")) << ToUtf8(records[0].commandLine);
    EXPECT_EQ(records[0].folder, Path(L"work"));
    EXPECT_EQ(records[0].disk, L"E:");

    // "My Setup.exe" counts as "My": no extension, so cmd.exe starts the quoted path.
    const std::wstring blank = PlaceFake(L"Tools\\My Setup.exe");
    EXPECT_TRUE(RunAndWait(ctx_, facts_, blank, L"/S", L"").Started());
    records = Records();
    ASSERT_EQ(records.size(), 1u);
    // Trimmed, because blanks that the interpreter leaves around the command line do not matter
    // here.
    EXPECT_EQ(Trim(records[0].commandLine), L"\"" + blank + L"\" /S");
    EXPECT_TRUE(ctx_.ErrorLog.Lines().empty());
}

TEST_P(ProcessRunnerWinTest, RegistryFileIsImportedSilently)
{
    const std::wstring file = Path(L"Tweaks\\tweak.reg");
    sys_.ForceDirectories(Path(L"Tweaks"));
    // The REGEDIT4 header marks the ANSI format of registry files, which fits the plain bytes
    // written here.
    sys_.WriteFileAtomic(file, "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\ZelvarinTest\\Runner]"
                               "\r\n\"Imported\"=\"yes\"\r\n\r\n");
    // Wine keeps regedit.exe only in the Windows folder, while the command line takes it from
    // the system folder: the test lends it one for the run.
    const std::wstring regedit = facts_.systemDir + L"regedit.exe";
    // The destructor takes the borrowed program away on every way out, including the return of a
    // failed ASSERT. An empty name means that nothing was borrowed.
    struct Borrowed {
        Win32System& sys;
        std::wstring file;
        ~Borrowed()
        {
            if (!file.empty())
                sys.RemoveFile(file);
        }
    } borrowed{sys_, L""};
    if (!sys_.FileExists(regedit)) {
        ASSERT_TRUE(sys_.CopyFileOver(facts_.windowsDir + L"regedit.exe", regedit));
        // Set only after a copy was made, so a regedit.exe that was already in the system folder
        // is never deleted.
        borrowed.file = regedit;
    }

    // No parameters are passed, so whatever keeps regedit from asking has to come from RunAndWait;
    // a question box would hold up the wait.
    EXPECT_TRUE(RunAndWait(ctx_, facts_, file, L"", L"").Started());
    EXPECT_EQ(sys_.RegReadString(RegRoot::CurrentUser, kTestKey, L"Imported", 0), L"yes");
    EXPECT_TRUE(ctx_.ErrorLog.Lines().empty());
}

TEST_P(ProcessRunnerWinTest, ScriptRunsThroughTheScriptHost)
{
    const std::wstring script = Path(L"Tweaks\\script.vbs");
    sys_.ForceDirectories(Path(L"Tweaks"));
    sys_.WriteFileAtomic(script, "CreateObject(\"WScript.Shell\").RegWrite "
                                 "\"HKCU\\Software\\ZelvarinTest\\Runner\\Script\", \"yes\", "
                                 "\"REG_SZ\"\r\n");
    ctx_.ItemIs64Bit = true;
    EXPECT_TRUE(RunAndWait(ctx_, facts_, script, L"", L"").Started());
    // Read straight after the call, so the value also shows that the wait lasted until the script
    // had written it.
    EXPECT_EQ(sys_.RegReadString(RegRoot::CurrentUser, kTestKey, L"Script", 0), L"yes");
    EXPECT_TRUE(ctx_.ErrorLog.Lines().empty());
}

TEST_P(ProcessRunnerWinTest, MissingFileAddsOneErrorLineAndTheRunGoesOn)
{
    const std::wstring missing = Path(L"Gone\\setup.exe");
    EXPECT_FALSE(RunAndWait(ctx_, facts_, missing, L"/S", L"").Started());
    const std::wstring present = PlaceFake(L"Next\\setup.exe");
    // The same context is used again: a failed start must not keep the next program from running.
    EXPECT_TRUE(RunAndWait(ctx_, facts_, present, L"/S", L"").Started());

    const std::vector<std::wstring> lines = ctx_.ErrorLog.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The line has to end with the full path and the system's own text for the error, in the
    // system's language.
    const std::wstring tail =
        L" " + missing + L" Error: " + sys_.SystemErrorText(ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(EndsWith(lines[0], tail)) << ToUtf8(lines[0]);
    EXPECT_GT(lines[0].size(), tail.size()); // the time stamp comes first
    // The one record belongs to the second program.
    EXPECT_EQ(Records().size(), 1u);
}

// A message-only window counting the WM_APP messages dispatched to it.
int g_dispatched = 0;

// Counts on the thread that owns the window, since the system calls a window procedure there. The
// poster thread only posts, so the plain int needs no lock.
LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP) {
        ++g_dispatched;
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// The type, empty value and closing call that UniqueHandle works with. DestroyWindow works only on
// the thread that created the window, so the handle must not be moved to another thread.
struct WindowTraits {
    using Type = HWND;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { ::DestroyWindow(h); }
};

TEST_P(ProcessRunnerWinTest, MessagesAreHandledWhileTheProcessRuns)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ZlvRunnerCounter";
    // The class stays registered until the process ends, so the second process kind finds it there
    // already.
    ASSERT_TRUE(::RegisterClassW(&windowClass) || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS);
    UniqueHandle<WindowTraits> window(::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0,
                                                        0, 0, HWND_MESSAGE, nullptr,
                                                        windowClass.hInstance, nullptr));
    ASSERT_TRUE(window);
    // Global, so it still holds the first run's count when the second kind starts.
    g_dispatched = 0;

    // One message waits in the queue already, the other arrives while the child sleeps.
    ASSERT_TRUE(::PostMessageW(window.Get(), WM_APP, 0, 0));
    // The thread uses window by reference and must be joined before the handle goes out of scope.
    // Only EXPECT checks stand between here and the join, because an early return would destroy a
    // thread that can still be joined and end the program.
    std::thread poster([&window] {
        ::Sleep(150);
        ::PostMessageW(window.Get(), WM_APP, 1, 0);
    });
    const std::wstring slow = PlaceFake(L"Slow\\setup.exe");
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_TRUE(RunAndWait(ctx_, facts_, slow, L"--sleep 600", L"").Started());
    const ULONGLONG elapsed = ::GetTickCount64() - start;
    poster.join();

    // 50 ms below the child's 600, since the tick count moves in steps of several milliseconds.
    EXPECT_GE(elapsed, 550u);   // it did wait for the end
    EXPECT_EQ(g_dispatched, 2); // nothing pumps after RunAndWait: both were handled inside
    EXPECT_EQ(Records().size(), 1u);
}

// Exit codes, time-outs and stops -----------------------------------------------------------

TEST_P(ProcessRunnerWinTest, TheExitCodeReachesTheCaller)
{
    const std::wstring installer = PlaceFake(L"Codes\\setup.exe");
    // The last code is passed as 2147942405, which is above the largest signed 32-bit value, so it
    // also checks that the code is carried as an unsigned number.
    for (const std::uint32_t code : {0u, 1u, 1602u, 1603u, 1618u, 1641u, 3010u, 0x80070005u}) {
        SCOPED_TRACE(code);
        const ProcessOutcome outcome =
            RunAndWait(ctx_, facts_, installer, L"--exit " + std::to_wstring(code), L"");
        EXPECT_TRUE(outcome.Started());
        // A code other than 0 is still a normal end: the runner reports the code and leaves
        // judging it to the caller.
        EXPECT_EQ(outcome.end, ProcessOutcome::End::Exited);
        EXPECT_EQ(outcome.exitCode, code);
    }
    // The record is not read inside the loop, so it holds one line for each of the eight codes.
    EXPECT_EQ(Records().size(), 8u);
}

// The process id a fake installer's child wrote, once it has.
DWORD ChildId(Win32System& sys, const std::wstring& pidFile)
{
    // Waits up to 100 times 50 ms, about five seconds, because the child writes its file in its
    // own time.
    for (int round = 0; round < 100 && !sys.FileExists(pidFile); ++round)
        ::Sleep(50);
    // 0 stands for a child that never wrote its file; callers check for it before using the id.
    return sys.FileExists(pidFile) ? std::stoul(sys.ReadFileBytes(pidFile)) : 0;
}

// True when the process has ended within a few seconds (or is gone already).
bool Ends(DWORD processId)
{
    const Handle process(::OpenProcess(SYNCHRONIZE, FALSE, processId));
    // An id that cannot be opened counts as ended. A process that has already ended but can still
    // be opened satisfies the wait at once.
    return !process || ::WaitForSingleObject(process.Get(), 5000) == WAIT_OBJECT_0;
}

void EndProcess(DWORD processId)
{
    // Does nothing when the process is already gone.
    if (const Handle process(::OpenProcess(PROCESS_TERMINATE, FALSE, processId)); process)
        ::TerminateProcess(process.Get(), 1);
}

// A hung installer is ended when its time runs out, together with the child it started.
TEST_P(ProcessRunnerWinTest, ATimeOutEndsTheInstallerAndItsChild)
{
    const std::wstring installer = PlaceFake(L"Hang\\setup.exe");
    const std::wstring pidFile = Path(L"child.pid");
    const ULONGLONG start = ::GetTickCount64();
    const ProcessOutcome outcome =
        RunAndWait(ctx_, facts_, installer, L"--child " + pidFile + L" --sleep 60000", L"",
                   {.timeoutMilliseconds = 1500});
    const ULONGLONG elapsed = ::GetTickCount64() - start;
    EXPECT_EQ(outcome.end, ProcessOutcome::End::TimedOut);
    // Slightly under the 1500 ms limit, to allow for the clock's steps.
    EXPECT_GE(elapsed, 1400u);
    // Far below the 60 seconds the installer would sleep, so it cannot have ended by itself.
    EXPECT_LT(elapsed, 15000u);
    const DWORD child = ChildId(sys_, pidFile);
    ASSERT_NE(child, 0u) << "the child did not start";
    EXPECT_TRUE(Ends(child));
}

// Without a limit, a child that an installer leaves running (the installed program, started at
// its end) keeps running after the installer ended by itself.
TEST_P(ProcessRunnerWinTest, AChildOfAFinishedInstallerKeepsRunning)
{
    const std::wstring installer = PlaceFake(L"Launch\\setup.exe");
    const std::wstring pidFile = Path(L"child.pid");
    // No --sleep is given, so the installer ends soon after starting its child and the 60-second
    // limit is not reached.
    const ProcessOutcome outcome = RunAndWait(ctx_, facts_, installer, L"--child " + pidFile, L"",
                                              {.timeoutMilliseconds = 60000});
    EXPECT_EQ(outcome.end, ProcessOutcome::End::Exited);
    const DWORD child = ChildId(sys_, pidFile);
    ASSERT_NE(child, 0u);
    const Handle process(::OpenProcess(SYNCHRONIZE, FALSE, child));
    ASSERT_TRUE(process);
    // A time-out is the wanted result: half a second later the child is still running.
    EXPECT_EQ(::WaitForSingleObject(process.Get(), 500), static_cast<DWORD>(WAIT_TIMEOUT));
    // The child would otherwise outlive the test.
    EndProcess(child);
}

// The timer's callback is a lambda without captures, so it reaches the test's flag through this
// pointer. It is valid only while that test runs, and the timer is stopped before then.
bool* g_stop = nullptr;

// The stop flag, set by a real timer while the installer runs, as the cancel button sets it.
TEST_P(ProcessRunnerWinTest, AStopEndsTheInstallerAndItsChild)
{
    bool stop = false;
    g_stop = &stop;
    // A timer without a window is delivered through this thread's message queue, so the flag is
    // set only if RunAndWait dispatches messages while it waits. The id asked for is ignored in
    // this form; the returned one is needed to stop the timer.
    const UINT_PTR timer =
        ::SetTimer(nullptr, 0, 700, [](HWND, UINT, UINT_PTR, DWORD) { *g_stop = true; });
    const std::wstring installer = PlaceFake(L"Stop\\setup.exe");
    const std::wstring pidFile = Path(L"child.pid");
    const ULONGLONG start = ::GetTickCount64();
    const ProcessOutcome outcome = RunAndWait(
        ctx_, facts_, installer, L"--child " + pidFile + L" --sleep 60000", L"", {.stop = &stop});
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(outcome.end, ProcessOutcome::End::Stopped);
    // Well short of the installer's 60 seconds, so the flag and not the sleep ended the run.
    EXPECT_LT(::GetTickCount64() - start, 15000u);
    const DWORD child = ChildId(sys_, pidFile);
    ASSERT_NE(child, 0u);
    EXPECT_TRUE(Ends(child));
}

// Windows Installer counts as busy while another process holds its mutex.
TEST_P(ProcessRunnerWinTest, WindowsInstallerIsBusyWhileItsMutexIsHeld)
{
    // Needs a machine on which no installation is running at the moment.
    EXPECT_FALSE(sys_.IsWindowsInstallerBusy());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // A string of its own, because CreateProcessW may write into the command line it is given.
    std::wstring line = L"\"" + fake_ + L"\" --msi-busy --sleep 1500";
    // Started directly and not through RunAndWait, because the test has to look on while the child
    // runs.
    ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &started));
    // Both handles of the new process belong to the caller, so each gets an owner at once.
    const Handle process(started.hProcess);
    const Handle thread(started.hThread);
    bool seen = false;
    // The child holds on for 1500 ms; 50 rounds of 20 ms cover about the first 1000 of them and
    // stop at the first hit.
    for (int round = 0; round < 50 && !seen; ++round) {
        seen = sys_.IsWindowsInstallerBusy();
        ::Sleep(20);
    }
    EXPECT_TRUE(seen);
    // The mutex goes with the process that holds it, so the second check has to wait for the
    // child's end.
    ASSERT_EQ(::WaitForSingleObject(process.Get(), 10000), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_FALSE(sys_.IsWindowsInstallerBusy());
    Records();
}

// Real installers --------------------------------------------------------------------------

TEST_P(ProcessRunnerWinTest, WindowsInstallerPackageGoesThroughMsiexec)
{
    const std::wstring msi = testsDir_ + L"VersionProbe.msi";
    if (!sys_.FileExists(msi))
        GTEST_SKIP() << "VersionProbe.msi was not built (wixl missing)";
    const std::wstring uninstall =
        L"\"" + facts_.systemDir + L"msiexec.exe\" /x " + kMsiProbeCode + L" /qn";
    // Uninstalls on every way out, also after a failed ASSERT. It looks for the key first, so it
    // does nothing once the test has uninstalled the package itself. It holds a reference to the
    // command line, which must be declared before it.
    struct Remover {
        Win32System& sys;
        const std::wstring& uninstall;
        ~Remover()
        {
            if (sys.RegKeyExists(RegRoot::LocalMachine, kUninstall + kMsiProbeCode, 1))
                sys.RunProcess(uninstall, L"", {});
        }
    } remover{sys_, uninstall};
    // A package left installed would let the version check below pass without a new installation.
    if (sys_.RegKeyExists(RegRoot::LocalMachine, kUninstall + kMsiProbeCode, 1)) {
        ASSERT_EQ(sys_.RunProcess(uninstall, L"", {}).error, 0u) << "left over from an earlier run";
    }

    // A 64-bit entry's package goes to the native msiexec: through "sysnative" for the 32-bit
    // program, which the system leads to the native system folder.
    EXPECT_EQ(BuildInstallCommand(facts_, true, L"x.msi"),
              L"\"" + (Wow64() ? facts_.windowsDir + L"sysnative\\" : facts_.systemDir) +
                  L"msiexec.exe\" /i ");
    ctx_.ItemIs64Bit = true;
    EXPECT_TRUE(RunAndWait(ctx_, facts_, msi, L"/qn", L"").Started());
    EXPECT_EQ(
        sys_.RegReadString(RegRoot::LocalMachine, kUninstall + kMsiProbeCode, L"DisplayVersion", 1),
        L"1.2.3");

    EXPECT_EQ(sys_.RunProcess(uninstall, L"", {}).error, 0u);
    // The missing key is what shows that the product was really removed.
    EXPECT_FALSE(sys_.RegKeyExists(RegRoot::LocalMachine, kUninstall + kMsiProbeCode, 1));
    EXPECT_TRUE(ctx_.ErrorLog.Lines().empty());
}

TEST_P(ProcessRunnerWinTest, NsisInstallerRunsSilently)
{
    const std::wstring installer = testsDir_ + L"NsisProbe.exe";
    if (!sys_.FileExists(installer))
        GTEST_SKIP() << "NsisProbe.exe was not built (makensis missing)";
    // The 64-bit installer goes to the native program folder, whatever %ProgramFiles% is here.
    const std::wstring installDir = sys_.ExpandEnvironment(
        Wow64() ? L"%ProgramW6432%\\ZelvarinNsisProbe" : L"%ProgramFiles%\\ZelvarinNsisProbe");
    // Clears the key and the folder without looking first and ignores the results, since a test
    // that went well has removed most of it already.
    struct Remover {
        Win32System& sys;
        const std::wstring& installDir;
        ~Remover()
        {
            ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kNsisProbeKey.c_str(), KEY_WOW64_64KEY, 0);
            sys.DeleteDirectoryTree(installDir);
        }
    } remover{sys_, installDir};

    ctx_.ItemIs64Bit = true;
    EXPECT_TRUE(RunAndWait(ctx_, facts_, installer, L"/S", L"").Started());
    EXPECT_EQ(sys_.RegReadString(RegRoot::LocalMachine, kNsisProbeKey, L"DisplayVersion", 1),
              L"2.0.0");
    EXPECT_TRUE(sys_.FileExists(installDir + L"\\NsisProbe.nsi"));
    EXPECT_TRUE(sys_.FileExists(installDir + L"\\Uninstall.exe"));

    // "_?=" keeps the uninstaller in place, so that the wait covers its work.
    EXPECT_EQ(
        sys_.RunProcess(L"\"" + installDir + L"\\Uninstall.exe\" /S _?=" + installDir, L"", {})
            .exitCode,
        0u);
    EXPECT_FALSE(sys_.RegKeyExists(RegRoot::LocalMachine, kNsisProbeKey, 1));
    // Only the installed file is checked: an uninstaller run with "_?=" does not delete itself, so
    // its folder is left for the remover.
    EXPECT_FALSE(sys_.FileExists(installDir + L"\\NsisProbe.nsi"));
    EXPECT_TRUE(ctx_.ErrorLog.Lines().empty());
}

// Environment, shell links, folders ----------------------------------------------------------

TEST_P(ProcessRunnerWinTest, ExpandsTheProgramsEnvironment)
{
    wchar_t temp[MAX_PATH];
    DWORD length = ::GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
    ASSERT_GT(length, 0u);
    // Both names are replaced within one text, and the text around them stays as it is.
    EXPECT_EQ(sys_.ExpandEnvironment(L"%ZLVRDisk%\\x /D=%TEMP%"),
              L"E:\\x /D=" + std::wstring(temp, length));
    // An unknown name stays as written and so does a lone percent sign, so a silent key that
    // contains one reaches the installer unchanged.
    EXPECT_EQ(ExpandSilentKey(sys_, L"/S %ZLV_NOT_SET% 100%"), L"/S %ZLV_NOT_SET% 100%");
    EXPECT_EQ(sys_.ExpandEnvironment(L""), L"");
    // A silent key's %ProgramFiles% is the 32-bit program folder for the 32-bit program.
    EXPECT_EQ(sys_.ExpandEnvironment(L"%ProgramFiles%") ==
                  sys_.ExpandEnvironment(L"%ProgramFiles(x86)%"),
              Wow64());
    EXPECT_EQ(sys_.ExpandEnvironment(L"%PROCESSOR_ARCHITECTURE%") == L"x86", Wow64());

    // Much longer than MAX_PATH, so a result cut to a path-sized buffer would show. The expanded
    // text has 5002 characters.
    const std::wstring longValue(5000, L'a');
    ASSERT_TRUE(::SetEnvironmentVariableW(L"ZLV_LONG", longValue.c_str()));
    EXPECT_EQ(sys_.ExpandEnvironment(L"<%ZLV_LONG%>"), L"<" + longValue + L">");
    ::SetEnvironmentVariableW(L"ZLV_LONG", nullptr);
}

TEST_P(ProcessRunnerWinTest, ShellLinkReadsBackItsValues)
{
    const std::wstring program = PlaceFake(L"PortableApps\\App\\App.exe");
    const std::wstring workingFolder = Path(L"PortableApps\\App\\");
    const std::wstring link = Path(L"App.exe.lnk");
    const std::wstring description = L"C:\\Users\\tech\\AppData\\Roaming\\PortableApps\\...";
    ASSERT_TRUE(sys_.CreateShellLink(link, program, workingFolder, description, L"/\"edit\""));
    // The link's folder is not created on the way: a missing one gives false.
    EXPECT_FALSE(sys_.CreateShellLink(Path(L"No such folder\\x.lnk"), program, workingFolder,
                                      description, L""));

    // Declared before the COM pointers, so that they are released before it ends.
    ComScope com;
    ComPtr<IShellLinkW> loaded;
    ASSERT_TRUE(SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER,
                                             IID_IShellLinkW, PutVoid(loaded))));
    ComPtr<IPersistFile> file;
    ASSERT_TRUE(SUCCEEDED(loaded.Get()->QueryInterface(IID_IPersistFile, PutVoid(file))));
    ASSERT_EQ(file.Get()->Load(link.c_str(), STGM_READ), S_OK);
    wchar_t text[MAX_PATH] = {};
    // SLGP_RAWPATH returns the path as it is stored in the link, without expanding it.
    ASSERT_TRUE(SUCCEEDED(loaded.Get()->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH)));
    EXPECT_EQ(std::wstring(text), program);
    ASSERT_TRUE(SUCCEEDED(loaded.Get()->GetWorkingDirectory(text, MAX_PATH)));
    // The working folder comes back with its trailing backslash, so it is stored as it was given.
    EXPECT_EQ(std::wstring(text), workingFolder);
    ASSERT_TRUE(SUCCEEDED(loaded.Get()->GetDescription(text, MAX_PATH)));
    EXPECT_EQ(std::wstring(text), description);
    ASSERT_TRUE(SUCCEEDED(loaded.Get()->GetArguments(text, MAX_PATH)));
    // The quotes inside the arguments have to survive both saving and loading.
    EXPECT_EQ(std::wstring(text), L"/\"edit\"");
}

TEST_P(ProcessRunnerWinTest, DeletesAFolderTreeWithReadOnlyFiles)
{
    const std::wstring tree = Path(L"tree");
    sys_.ForceDirectories(tree + L"\\a\\b\\c");
    sys_.ForceDirectories(tree + L"\\empty");
    // The name begins like the deleted folder's, so a deletion that matched by prefix would take
    // it along.
    sys_.ForceDirectories(Path(L"tree2"));
    sys_.WriteFileAtomic(tree + L"\\a\\b\\c\\deep.txt", "x");
    sys_.WriteFileAtomic(tree + L"\\a\\readonly.txt", "x");
    sys_.WriteFileAtomic(Path(L"tree2\\sibling.txt"), "x");
    // Windows refuses to delete a read-only file, so the attribute has to be dealt with on the
    // way.
    ASSERT_TRUE(
        ::SetFileAttributesW((tree + L"\\a\\readonly.txt").c_str(), FILE_ATTRIBUTE_READONLY));

    // The trailing backslash is on purpose: the folder may be given with or without one.
    EXPECT_TRUE(sys_.DeleteDirectoryTree(tree + L"\\"));
    EXPECT_FALSE(sys_.DirectoryExists(tree));
    EXPECT_TRUE(sys_.FileExists(Path(L"tree2\\sibling.txt")));

    EXPECT_TRUE(sys_.DeleteDirectoryTree(tree));                         // already gone
    EXPECT_FALSE(sys_.DeleteDirectoryTree(Path(L"tree2\\sibling.txt"))); // a file, not a folder
    EXPECT_TRUE(sys_.FileExists(Path(L"tree2\\sibling.txt")));
}

} // namespace
} // namespace zlv
