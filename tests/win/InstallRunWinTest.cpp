// The installation run against real processes: the recording fake installer with its tricks,
// msiexec, a real timer pressing cancel, and the system's SHA-256.

#include "catalogue/TreeLoading.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "install/InstallRun.h"
#include "install/RunOutcome.h"
#include "install/RunWindows.h"
#include "platform/SystemRestore.h"
#include "platform/win/Handles.h"
#include "platform/win/Win32System.h"

#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace zlv {
namespace {

// Keeps the notes the run shows while it waits, and whether an installer's turn has come.
struct QuietWindows : NoRunWindows {
    std::vector<std::wstring> notes;
    bool installerNamed = false;
    void SetWaitNote(const std::wstring& text) override { notes.push_back(text); }
    void SetInstallProgram(const std::wstring&, int, int) override { installerNamed = true; }
};

struct NoRestore : SystemRestoreProvider {
    int Enable(const std::wstring&) override { return 0; }
    int CreateRestorePoint(const std::wstring&, int, int) override { return 0; }
};

TRunFlags* g_flags = nullptr;

// The attacker of the held-installer test, started by a timer at the run's first message pump
// after the installer was named: inside its hash, once the run holds it.
struct Attack {
    const QuietWindows* windows = nullptr;
    std::wstring commandLine;
    PROCESS_INFORMATION started{};
};
Attack* g_attack = nullptr;

class InstallRunWin : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = test::MakeScratchFolder(sys_, L"installrun");
        ctx_.paths = test::ScratchMediumPaths(sys_, root_);
        sys_.ForceDirectories(ctx_.paths.ConfigDir);
        sys_.ForceDirectories(ctx_.paths.ProfileDir);
        sys_.ForceDirectories(ctx_.paths.UserDataDir);
        sys_.WriteFileAtomic(ctx_.paths.ConfigDir + L"\\DefGroup.txt",
                             EncodeUtf16LE(L"0=Tools\r\n", true));
        sys_.WriteFileAtomic(ctx_.paths.EventLogFile, EncodeUtf16LE(L"header\r\n", true));
        ctx_.ProgramSettings.Language = L"Default";
        ctx_.ProgramSettings.Profile = L"Run";
        ctx_.ProgramSettings.EndInstall = 5;
        fake_ = ExtractFilePath(sys_.ExecutablePath()) + L"FakeInstaller.exe";
        ASSERT_TRUE(sys_.FileExists(fake_));
        record_ = root_ + L"\\record.txt";
        ASSERT_TRUE(::SetEnvironmentVariableW(L"ZLV_RECORD", record_.c_str()));
    }
    void TearDown() override
    {
        ::SetEnvironmentVariableW(L"ZLV_RECORD", nullptr);
        sys_.DeleteDirectoryTree(root_);
    }

    // An application of the profile: its folder below Software, its file and extra keys.
    void App(const std::wstring& name, const std::wstring& file, const std::wstring& keys)
    {
        profile_ += L"[" + name + L"]\r\nGroupId=0\r\nFolder=" + name + L"\r\nFileName=" + file +
                    L"\r\nCaption=" + name + L"\r\nSelected=2\r\n" + keys + L"\r\n";
        sys_.ForceDirectories(ctx_.paths.SoftwareDir + L"\\" + name);
    }
    std::wstring Placed(const std::wstring& name, const std::wstring& file)
    {
        const std::wstring path = ctx_.paths.SoftwareDir + L"\\" + name + L"\\" + file;
        EXPECT_TRUE(sys_.CopyFileOver(fake_, path));
        return path;
    }
    void Run()
    {
        sys_.WriteFileAtomic(ctx_.paths.ProfileDir + L"\\Run.pf", EncodeUtf16LE(profile_, true));
        session_.catalogue.SystemIs64Bit = true;
        LoadTree(ctx_, session_);
        InstallRun run{ctx_, session_, windows_, restore_, flags_};
        btnInstallClick(run);
    }
    // The lines of the log that tell about installers, without their time stamps.
    std::vector<std::wstring> InstallationLines() const
    {
        std::vector<std::wstring> lines;
        for (const std::wstring& line : ctx_.ErrorLog.Lines()) {
            if (line.find(L" Installation - ") == std::wstring::npos &&
                line.find(L" Summary: ") == std::wstring::npos)
                continue;
            // The keyword is the word before the first ": "; the time stamp may hold blanks.
            lines.push_back(line.substr(line.rfind(L' ', line.find(L": ")) + 1));
        }
        return lines;
    }
    size_t RecordedRuns()
    {
        if (!sys_.FileExists(record_))
            return 0;
        const std::string bytes = sys_.ReadFileBytes(record_);
        return static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    }

    Win32System sys_;
    AppContext ctx_{sys_};
    CatalogueSession session_;
    QuietWindows windows_;
    NoRestore restore_;
    TRunFlags flags_;
    std::wstring root_, fake_, record_, profile_;
};

// Exit codes and a corrupted installer in one run: each application's line tells what became of
// it, the refused one never runs, the next one is installed.
TEST_F(InstallRunWin, ExitCodesAndARefusedInstaller)
{
    const std::wstring good = sys_.FileSha256(fake_);
    App(L"Good", L"good.exe", L"SHA256=" + good);
    Placed(L"Good", L"good.exe");
    App(L"Corrupt", L"corrupt.exe", L"SHA256=" + good);
    const std::wstring corrupt = Placed(L"Corrupt", L"corrupt.exe");
    sys_.WriteFileAtomic(corrupt, sys_.ReadFileBytes(corrupt) + "tampered");
    App(L"Failing", L"failing.exe", L"SilentKey=--exit 1603");
    Placed(L"Failing", L"failing.exe");
    App(L"Restart", L"restart.exe", L"SilentKey=--exit 3010");
    Placed(L"Restart", L"restart.exe");
    Run();

    EXPECT_EQ(
        InstallationLines(),
        (std::vector<std::wstring>{
            L"OK: Installation - good.exe - exit code 0, success - unsigned",
            L"Error: Installation - corrupt.exe - refused, its SHA-256 " +
                sys_.FileSha256(corrupt) + L" differs from " + good,
            L"Error: Installation - failing.exe - exit code 1603, fatal error - unsigned",
            L"OK: Installation - restart.exe - exit code 3010, success, restart required - unsigned",
            L"Summary: 2 succeeded, 2 failed, 0 timed out, 0 skipped"}));
    EXPECT_EQ(RecordedRuns(), 3u);
    EXPECT_EQ(ctx_.ExitCode, kExitFailed);
}

// A verified installer can't be replaced, renamed, deleted or changed from its hash until it
// has started: another process trying all of that in a loop, from inside the hash of a large
// installer until the installer starts, fails every time, the verified file runs and the log
// tells nothing but its success. The installer sleeps a while, so the hold outlasts the tries.
TEST_F(InstallRunWin, AVerifiedInstallerIsHeldUntilItHasRun)
{
    const std::wstring big = ctx_.paths.SoftwareDir + L"\\Big\\big.exe";
    sys_.ForceDirectories(ExtractFilePath(big));
    {
        // Data after the program's image makes the hash take a while; Windows runs it the same.
        const std::string fill(16 << 20, 'z');
        auto file = sys_.CreateFileReplacing(big, false);
        const std::string image = sys_.ReadFileBytes(fake_);
        file->Write(image.data(), image.size());
        for (int i = 0; i < 8; ++i)
            file->Write(fill.data(), fill.size());
        file->Commit();
    }
    const std::wstring good = sys_.FileSha256(big);
    App(L"Big", L"big.exe", L"SilentKey=--sleep 2000\r\nSHA256=" + good);
    const std::wstring other = root_ + L"\\other.exe";
    ASSERT_TRUE(sys_.CopyFileOver(ExtractFilePath(fake_) + L"NoopInstaller.exe", other));
    const std::wstring result = root_ + L"\\tamper.txt";

    Attack attack{&windows_, L"\"" + ExtractFilePath(fake_) + L"FileTamperer.exe\" \"" + big +
                                 L"\" \"" + other + L"\" \"" + record_ + L"\" \"" + result + L"\""};
    g_attack = &attack;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) {
        if (!g_attack->windows->installerNamed || g_attack->started.hProcess)
            return;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        ::CreateProcessW(nullptr, g_attack->commandLine.data(), nullptr, nullptr, FALSE,
                         CREATE_NO_WINDOW, nullptr, nullptr, &startup, &g_attack->started);
    });
    Run();
    ::KillTimer(nullptr, timer);
    g_attack = nullptr;
    ASSERT_NE(attack.started.hProcess, nullptr);
    const Handle tamperer(attack.started.hProcess), thread(attack.started.hThread);
    ASSERT_EQ(::WaitForSingleObject(tamperer.Get(), 20000), static_cast<DWORD>(WAIT_OBJECT_0));

    const std::string tries = sys_.ReadFileBytes(result);
    int rounds = 0, succeeded = -1;
    ASSERT_EQ(std::sscanf(tries.c_str(), "rounds %d succeeded %d", &rounds, &succeeded), 2)
        << tries;
    EXPECT_GT(rounds, 0) << tries;
    EXPECT_EQ(succeeded, 0) << tries;
    EXPECT_EQ(sys_.FileSha256(big), good);
    EXPECT_EQ(RecordedRuns(), 1u);
    EXPECT_NE(sys_.ReadFileBytes(record_).find(ToUtf8(big)), std::string::npos);
    EXPECT_EQ(
        InstallationLines(),
        (std::vector<std::wstring>{L"OK: Installation - big.exe - exit code 0, success - unsigned",
                                   L"Summary: 1 succeeded, 0 failed, 0 timed out, 0 skipped"}));
    for (const std::wstring& line : ctx_.ErrorLog.Lines())
        EXPECT_EQ(line.find(L"Error"), std::wstring::npos) << ToUtf8(line);
}

// An installer that someone holds open for writing can't be held unchanged: it is refused like
// a changed one and never runs.
TEST_F(InstallRunWin, AnInstallerOpenForWritingIsRefused)
{
    App(L"Open", L"open.exe", L"SHA256=" + sys_.FileSha256(fake_));
    const std::wstring path = Placed(L"Open", L"open.exe");
    const FileHandle writer(::CreateFileW(path.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(writer);
    Run();
    const std::vector<std::wstring> lines = InstallationLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind(L"Error: Installation - open.exe - refused, its SHA-256 can't be "
                             L"checked: Cannot open file",
                             0),
              0u)
        << ToUtf8(lines[0]);
    EXPECT_EQ(RecordedRuns(), 0u);
}

// A package waits while another installation holds Windows Installer, the progress window
// saying so, and starts once it is free.
TEST_F(InstallRunWin, APackageWaitsForABusyWindowsInstaller)
{
    App(L"Package", L"package.msi", L"SilentKey=/qn\r\nTimeout=1");
    sys_.WriteFileAtomic(ctx_.paths.SoftwareDir + L"\\Package\\package.msi", "not a package");

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    std::wstring line = L"\"" + fake_ + L"\" --msi-busy --sleep 2500";
    ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &started));
    const Handle holder(started.hProcess);
    const Handle thread(started.hThread);
    for (int round = 0; round < 100 && !sys_.IsWindowsInstallerBusy(); ++round)
        ::Sleep(20);
    ASSERT_TRUE(sys_.IsWindowsInstallerBusy());

    Run();
    // The holder had ended before msiexec started.
    EXPECT_EQ(::WaitForSingleObject(holder.Get(), 0), static_cast<DWORD>(WAIT_OBJECT_0));
    const std::vector<std::wstring> lines = InstallationLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              L"Wait: Installation - package.msi - Windows Installer is busy with another "
              L"installation");
    EXPECT_EQ(lines[1].rfind(L"Error: Installation - package.msi - failed with code ", 0), 0u)
        << ToUtf8(lines[1]); // msiexec refuses a file that is no package
    EXPECT_EQ(windows_.notes,
              (std::vector<std::wstring>{L"Waiting: Windows Installer is busy", L""}));
}

// Cancel, pressed by a real timer while an installer hangs, ends it and the child it started;
// the next application does not start and the run ends as an interrupted one.
TEST_F(InstallRunWin, ACancelledRunEndsItsJob)
{
    const std::wstring pidFile = root_ + L"\\child.pid";
    App(L"Hang", L"hang.exe", L"SilentKey=--child " + pidFile + L" --sleep 60000");
    Placed(L"Hang", L"hang.exe");
    App(L"Next", L"next.exe", L"");
    Placed(L"Next", L"next.exe");
    g_flags = &flags_;
    const UINT_PTR timer = ::SetTimer(
        nullptr, 0, 1000, [](HWND, UINT, UINT_PTR, DWORD) { g_flags->StopRequested = true; });
    const ULONGLONG start = ::GetTickCount64();
    Run();
    ::KillTimer(nullptr, timer);
    EXPECT_LT(::GetTickCount64() - start, 20000u);

    EXPECT_EQ(
        InstallationLines(),
        (std::vector<std::wstring>{
            L"Break: Installation - hang.exe - ended, the installation was interrupted - unsigned",
            L"Summary: 0 succeeded, 0 failed, 0 timed out, 2 skipped"}));
    EXPECT_EQ(RecordedRuns(), 2u); // the hung installer and its child
    EXPECT_EQ(ctx_.ExitCode, kExitInterrupted);
    ASSERT_TRUE(sys_.FileExists(pidFile));
    const Handle child(::OpenProcess(SYNCHRONIZE, FALSE, std::stoul(sys_.ReadFileBytes(pidFile))));
    EXPECT_TRUE(!child || ::WaitForSingleObject(child.Get(), 5000) == WAIT_OBJECT_0);
}

} // namespace
} // namespace zlv
