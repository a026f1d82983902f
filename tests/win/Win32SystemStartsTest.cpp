// Win32System's checks around a started process, against the recording fake installer: the
// file a process was loaded from, and the process found again by its id and creation time.

#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/win/Handles.h"
#include "platform/win/Win32System.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

namespace zlv {
namespace {

class Win32SystemStartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_ = test::MakeScratchFolder(sys_, L"starts");
        const std::wstring fake = ExtractFilePath(sys_.ExecutablePath()) + L"FakeInstaller.exe";
        ASSERT_TRUE(sys_.CopyFileOver(fake, Path(L"A.exe")));
        ASSERT_TRUE(sys_.CopyFileOver(fake, Path(L"B.exe")));
        record_ = Path(L"record.txt");
        ASSERT_TRUE(::SetEnvironmentVariableW(L"ZLV_RECORD", record_.c_str()));
    }
    void TearDown() override
    {
        ::SetEnvironmentVariableW(L"ZLV_RECORD", nullptr);
        EXPECT_TRUE(sys_.DeleteDirectoryTree(scratch_));
    }

    std::wstring Path(const std::wstring& name) const { return scratch_ + L"\\" + name; }
    // What the fake installers recorded: one line for each that ran.
    std::string Recorded() { return sys_.FileExists(record_) ? sys_.ReadFileBytes(record_) : ""; }

    Win32System sys_;
    std::wstring scratch_;
    std::wstring record_;
};

// One file has one identity whatever path reaches it, also after a rename; a copy has its own.
TEST_F(Win32SystemStartsTest, HeldFilesTellWhichFileTheyHold)
{
    const FileIdentity a = sys_.HoldFile(Path(L"A.exe"))->Identity();
    EXPECT_NE(a.file, 0u);
    wchar_t shortPath[MAX_PATH] = {};
    ASSERT_NE(::GetShortPathNameW(Path(L"A.exe").c_str(), shortPath, MAX_PATH), 0u);
    ASSERT_TRUE(::MoveFileW(Path(L"B.exe").c_str(), Path(L"B renamed.exe").c_str()));
    const FileIdentity b = sys_.HoldFile(Path(L"B renamed.exe"))->Identity();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.volume, b.volume);

    ASSERT_TRUE(::MoveFileW(Path(L"B renamed.exe").c_str(), Path(L"B.exe").c_str()));
    ASSERT_TRUE(::CreateDirectoryW(Path(L"sub").c_str(), nullptr));
    const struct {
        std::wstring path;
        FileIdentity identity;
    } cases[] = {
        {Path(L"A.exe"), a},          {Path(L"a.EXE"), a}, {shortPath, a},
        {Path(L"sub\\..\\A.exe"), a}, {Path(L"B.exe"), b},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(sys_.HoldFile(c.path)->Identity(), c.identity);
    }
}

// With the held file's identity only that file starts: a process of any other file is ended
// before it runs a single instruction, and started is not called for it. The file counts, not
// how the command line names it.
TEST_F(Win32SystemStartsTest, OnlyTheHeldFileStarts)
{
    const std::unique_ptr<HeldFile> held = sys_.HoldFile(Path(L"A.exe"));
    const std::wstring cmd = sys_.GetSystemDir() + L"cmd.exe";
    const std::unique_ptr<HeldFile> heldCmd = sys_.HoldFile(cmd);
    using End = ProcessOutcome::End;
    const struct {
        std::wstring commandLine;
        FileIdentity image;
        End end;
        std::uint32_t exitCode;
        const char* recorded;
    } cases[] = {
        {L"\"" + Path(L"B.exe") + L"\" --exit 7", held->Identity(), End::NotTheHeldFile, 0, ""},
        {L"\"" + Path(L"A.exe") + L"\" --exit 7", heldCmd->Identity(), End::NotTheHeldFile, 0, ""},
        {L"\"" + Path(L"A.exe") + L"\" --exit 7", held->Identity(), End::Exited, 7, "A.exe"},
        {L"cmd.exe /c exit 5", heldCmd->Identity(), End::Exited, 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        sys_.RemoveFile(record_);
        std::vector<ProcessId> started;
        std::vector<bool> runningWhenStarted;
        const ProcessLimits limits{.image = c.image, .started = [&](const ProcessId& process) {
                                       started.push_back(process);
                                       runningWhenStarted.push_back(sys_.IsProcessRunning(process));
                                   }};
        const ProcessOutcome outcome = sys_.RunProcess(c.commandLine, scratch_, limits);
        EXPECT_EQ(outcome.error, 0u);
        EXPECT_EQ(outcome.end, c.end);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        const std::string recorded = Recorded();
        EXPECT_EQ(recorded.empty(), *c.recorded == '\0') << recorded;
        EXPECT_NE(recorded.find(c.recorded), std::string::npos) << recorded;
        if (c.end == End::NotTheHeldFile) {
            EXPECT_TRUE(started.empty());
            continue;
        }
        ASSERT_EQ(started.size(), 1u);
        EXPECT_NE(started[0].id, 0u);
        EXPECT_NE(started[0].created, 0u);
        EXPECT_EQ(runningWhenStarted, std::vector<bool>{true}) << "suspended is running";
        EXPECT_FALSE(sys_.IsProcessRunning(started[0]));
    }
}

// A caller that can't note the process keeps it from running: it is ended and the error goes on.
TEST_F(Win32SystemStartsTest, AFailedNoteEndsTheProcessUnstarted)
{
    ProcessId noted;
    const ProcessLimits limits{.started = [&](const ProcessId& process) {
        noted = process;
        throw AppError(kFileCreateError, L"no state file");
    }};
    EXPECT_THROW(sys_.RunProcess(L"\"" + Path(L"A.exe") + L"\"", L"", limits), AppError);
    EXPECT_NE(noted.id, 0u);
    EXPECT_FALSE(sys_.IsProcessRunning(noted));
    EXPECT_EQ(Recorded(), "");
}

// A process is the one noted while the id and the creation time both match; an ended process
// is not running even while a handle keeps its id taken.
TEST_F(Win32SystemStartsTest, ProcessesAreFoundAgainByIdAndCreationTime)
{
    std::wstring line = L"\"" + Path(L"A.exe") + L"\" --sleep 1500";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &info));
    const Handle process(info.hProcess);
    const Handle thread(info.hThread);
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    ASSERT_TRUE(::GetProcessTimes(process.Get(), &created, &exited, &kernel, &user));
    const ProcessId id{info.dwProcessId,
                       (std::uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime};

    const ProcessId others[] = {{}, {id.id, id.created + 1}, {id.id, 0}, {0, id.created}};
    for (const ProcessId& other : others) {
        SCOPED_TRACE(testing::Message() << other.id << " " << other.created);
        EXPECT_FALSE(sys_.IsProcessRunning(other));
        EXPECT_TRUE(sys_.WaitForProcessEnd(other, 0)); // at once, or the test hangs
    }

    EXPECT_TRUE(sys_.IsProcessRunning(id));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(sys_.WaitForProcessEnd(id, 200));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
    EXPECT_TRUE(sys_.IsProcessRunning(id));

    EXPECT_TRUE(sys_.WaitForProcessEnd(id, 0));
    EXPECT_EQ(::WaitForSingleObject(process.Get(), 0), WAIT_OBJECT_0);
    EXPECT_FALSE(sys_.IsProcessRunning(id));
    EXPECT_TRUE(sys_.WaitForProcessEnd(id, 100));
}

} // namespace
} // namespace zlv
