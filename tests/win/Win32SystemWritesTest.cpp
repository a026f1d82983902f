// Win32System's writers that change a file in place, and its write time, against real files:
// appends from many writers at once, and a rewrite while a reader holds the file open without
// letting it be deleted (the FileHolder tool among them), where the rename of
// WriteFileReplacing fails.

#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/win/Handles.h"
#include "platform/win/Win32System.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numeric>
#include <set>
#include <thread>

namespace zlv {
namespace {

// Tries the writers that work on the existing file itself, appending to it or overwriting it, and
// compares them with WriteFileAtomic, which fails while a reader refuses delete sharing.
// OpenAsReader creates that situation inside the process and the FileHolder program from outside,
// with HeldWithoutDeleteSharing to see when it holds. Every test works in its own scratch folder.
// Its removal is checked at the end, so handles have to be closed by then.
class Win32SystemWritesTest : public ::testing::Test {
protected:
    void SetUp() override { scratch_ = test::MakeScratchFolder(sys_, L"writes"); }
    void TearDown() override { EXPECT_TRUE(sys_.DeleteDirectoryTree(scratch_)); }

    std::wstring Path(const std::wstring& name) const { return scratch_ + L"\\" + name; }
    // A handle as a reader that shares reading and writing but not deleting holds the file.
    static FileHandle OpenAsReader(const std::wstring& path)
    {
        return FileHandle(::CreateFileW(path.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    // True while someone holds the file open without delete sharing.
    static bool HeldWithoutDeleteSharing(const std::wstring& path)
    {
        // Windows refuses DELETE access while an open handle lacks delete sharing. The probe
        // shares everything itself and so gets in the way of nobody else's access mode.
        const FileHandle probe(::CreateFileW(
            path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // The error code separates a held file from a missing one, for which the probe fails as
        // well. It is read before the probe is destroyed, since another call could change it.
        return !probe && ::GetLastError() == ERROR_SHARING_VIOLATION;
    }

    Win32System sys_;
    std::wstring scratch_;
};

TEST_F(Win32SystemWritesTest, AppendsCreateTheFileAndAddAtItsEnd)
{
    const std::wstring log = Path(L"run.log");
    // Nothing is appended, but the file has to exist afterwards.
    sys_.AppendToFile(log, "");
    EXPECT_TRUE(sys_.FileExists(log));
    sys_.AppendToFile(log, "first\r\n");
    // A reader holding the file does not keep an append out, nor does an append keep it out.
    const FileHandle reader = OpenAsReader(log);
    ASSERT_TRUE(reader);
    sys_.AppendToFile(log, "second\r\n");
    sys_.AppendToFile(log, std::string(100000, 'x'));
    EXPECT_TRUE(sys_.ReadFileBytes(log) == "first\r\nsecond\r\n" + std::string(100000, 'x'));
}

// Each append lands whole at the end, whoever else appends at the same time.
TEST_F(Win32SystemWritesTest, AppendsFromManyWritersAreNeverLost)
{
    const std::wstring log = Path(L"shared.log");
    constexpr int kWriters = 4, kLines = 200;
    // 0 to 49 dots give the lines different lengths, so an overlapping write would leave broken
    // lines. Writer and number together make a line unique.
    const auto line = [](int writer, int n) {
        return "writer " + std::to_string(writer) + " line " + std::to_string(n) + " " +
               std::string(static_cast<size_t>(n % 50), '.') + "\r\n";
    };
    std::vector<std::thread> writers;
    // The writer number is captured by value because the loop changes it. Each thread has its own
    // Win32System, so no state inside a shared object can be what keeps the lines whole.
    for (int writer = 0; writer < kWriters; ++writer)
        writers.emplace_back([&, writer] {
            Win32System sys;
            for (int n = 0; n < kLines; ++n)
                sys.AppendToFile(log, line(writer, n));
        });
    // Joined before the file is read, and before log and line, which the threads use by reference,
    // go away.
    for (std::thread& writer : writers)
        writer.join();

    // Writers may interleave in any order, so the lines are compared as multisets, in which a
    // duplicated line would still count twice.
    std::multiset<std::string> expected, found;
    for (int writer = 0; writer < kWriters; ++writer)
        for (int n = 0; n < kLines; ++n)
            expected.insert(line(writer, n));
    const std::string bytes = sys_.ReadFileBytes(log);
    for (size_t start = 0, end; (end = bytes.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        found.insert(bytes.substr(start, end + 2 - start));
    // The loop above ignores anything after the last line break. Comparing the total size catches
    // such a remainder.
    EXPECT_EQ(bytes.size(), std::accumulate(expected.begin(), expected.end(), size_t{0},
                                            [](size_t sum, const std::string& text) {
                                                return sum + text.size();
                                            }));
    EXPECT_TRUE(found == expected);
}

// The rename of WriteFileReplacing can't replace a file a reader holds without delete sharing;
// the rewrite in place can, and the reader then reads the new content.
TEST_F(Win32SystemWritesTest, OverwriteInPlaceWhereTheRenameFails)
{
    const std::wstring report = Path(L"report.json");
    // Longer than the new content, so a rewrite that did not shorten the file would leave an old
    // tail.
    sys_.WriteFileAtomic(report, "{\"old\": \"a longer first content\"}");
    const FileHandle reader = OpenAsReader(report);
    ASSERT_TRUE(reader);
    EXPECT_THROW(sys_.WriteFileAtomic(report, "{\"new\": 1}"), AppError);
    EXPECT_EQ(sys_.ReadFileBytes(report), "{\"old\": \"a longer first content\"}");

    sys_.OverwriteFileInPlace(report, "{\"new\": 1}");
    EXPECT_EQ(sys_.ReadFileBytes(report), "{\"new\": 1}");
    char seen[64] = {};
    DWORD read = 0;
    // The handle was opened before the rewrite and has read nothing yet, so it starts at offset 0.
    // Seeing the new text proves that the same file was changed and not replaced by another.
    ASSERT_TRUE(::ReadFile(reader.Get(), seen, sizeof seen, &read, nullptr));
    EXPECT_EQ(std::string(seen, read), "{\"new\": 1}");
    EXPECT_EQ(sys_.ListFiles(scratch_, L"*", false), std::vector<std::wstring>{L"report.json"});

    // A file that does not exist yet is created.
    sys_.OverwriteFileInPlace(Path(L"fresh.json"), "{}");
    EXPECT_EQ(sys_.ReadFileBytes(Path(L"fresh.json")), "{}");
}

TEST_F(Win32SystemWritesTest, FailedWritesInPlaceTellWhy)
{
    sys_.WriteFileAtomic(Path(L"locked.log"), "kept");
    ASSERT_TRUE(::SetFileAttributesW(Path(L"locked.log").c_str(), FILE_ATTRIBUTE_READONLY));
    sys_.ForceDirectories(Path(L"folder.log"));
    using Writer = std::function<void(const std::wstring&)>;
    const std::pair<const char*, Writer> writers[] = {
        {"append", [&](const std::wstring& path) { sys_.AppendToFile(path, "new"); }},
        {"overwrite", [&](const std::wstring& path) { sys_.OverwriteFileInPlace(path, "new"); }},
    };
    for (const auto& [name, write] : writers) {
        // Three reasons to fail: no parent folder, a read-only file, and a folder where the file
        // should be. Both writers must report them with the same kind and wording as
        // WriteFileAtomic.
        for (const std::wstring& path :
             {Path(L"missing\\run.log"), Path(L"locked.log"), Path(L"folder.log")}) {
            SCOPED_TRACE(testing::Message() << name << " " << path);
            try {
                write(path);
                ADD_FAILURE() << "no error";
            } catch (const AppError& e) {
                EXPECT_EQ(e.Kind(), kFileCreateError);
                EXPECT_EQ(e.Message().rfind(L"Cannot create file \"" + path + L"\". ", 0), 0u)
                    << e.Message();
                EXPECT_GT(e.Message().size(), path.size() + 22) << "no system text";
            }
        }
    }
    EXPECT_EQ(sys_.ReadFileBytes(Path(L"locked.log")), "kept");
    // In-place writers don't create a missing parent. The attribute is reset after this so that
    // TearDown can delete the file.
    EXPECT_FALSE(sys_.DirectoryExists(Path(L"missing")));
    ::SetFileAttributesW(Path(L"locked.log").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32SystemWritesTest, FileWriteTimeInUtcTicks)
{
    const std::wstring file = Path(L"state.ini");
    sys_.WriteFileAtomic(file, "x");
    const std::uint64_t set = 133604271200000000; // 2024-05-17 13:45:20 UTC
    {
        // The handle shares nothing, so the block has to close it before the append below can open
        // the file.
        const FileHandle handle(::CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                              OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(handle);
        // FILETIME holds the 64-bit tick count in two halves, the low one first; the cast to DWORD
        // cuts off the high half.
        const FILETIME time{static_cast<DWORD>(set), static_cast<DWORD>(set >> 32)};
        ASSERT_TRUE(::SetFileTime(handle.Get(), nullptr, nullptr, &time));
    }
    EXPECT_EQ(sys_.GetFileWriteTime(file), set);
    sys_.AppendToFile(file, "y");
    FILETIME now = {};
    ::GetSystemTimeAsFileTime(&now);
    // Taken after the append, so it is an upper limit for the new write time. A tick is 100 ns,
    // which makes the 600,000,000 below one minute.
    const std::uint64_t nowTicks = (std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime;
    const std::optional<std::uint64_t> appended = sys_.GetFileWriteTime(file);
    ASSERT_TRUE(appended);
    EXPECT_GT(*appended, set);
    EXPECT_LE(*appended, nowTicks);
    EXPECT_GT(*appended + 600'000'000ull, nowTicks) << "not within a minute of now";
    EXPECT_EQ(sys_.GetFileWriteTime(Path(L"missing.ini")), std::nullopt);
}

// The FileHolder tool waits for its file, holds it as a reader without delete sharing for the
// time asked, then lets it go; a file that never comes ends it with 1.
TEST_F(Win32SystemWritesTest, FileHolderHoldsTheFileForItsTime)
{
    const std::wstring holder = ExtractFilePath(sys_.ExecutablePath()) + L"FileHolder.exe";
    const std::wstring report = Path(L"report.json");
    const auto start = [&](const std::wstring& file, const wchar_t* seconds) {
        // A local copy, because CreateProcessW may write into the command line it is given. The
        // quotes keep paths with blanks in one piece.
        std::wstring line = L"\"" + holder + L"\" \"" + file + L"\" " + seconds;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION info{};
        EXPECT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                                     CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info));
        // Both handles get an owner: the one of the thread is closed on return, the one of the
        // process goes to the caller.
        const Handle thread(info.hThread);
        return Handle(info.hProcess);
    };
    const auto exitCode = [](const Handle& process) {
        EXPECT_EQ(::WaitForSingleObject(process.Get(), 20000), WAIT_OBJECT_0);
        // Starts with a value that is neither 0 nor 1, so a failed query can't pass for one of the
        // expected codes.
        DWORD code = STILL_ACTIVE;
        ::GetExitCodeProcess(process.Get(), &code);
        return code;
    };

    // Started first and checked last, so its wait runs alongside the rest of the test.
    const Handle never = start(Path(L"never.json"), L"1");
    const Handle holding = start(report, L"3");
    ASSERT_TRUE(holding);
    ::Sleep(300);
    // The pause before this gives the tool time to start while the file is still missing, so it
    // has to wait for it to appear.
    sys_.WriteFileAtomic(report, "first");
    // Polls for up to 250 * 20 ms = 5 seconds. The steps up to the overwrite must then fit into
    // the 3 seconds of the hold.
    for (int round = 0; round < 250 && !HeldWithoutDeleteSharing(report); ++round)
        ::Sleep(20);
    ASSERT_TRUE(HeldWithoutDeleteSharing(report));
    EXPECT_THROW(sys_.WriteFileAtomic(report, "second"), AppError);
    sys_.OverwriteFileInPlace(report, "second");

    // Waiting for the process to end comes first, as its handle on the file is certainly closed
    // after that.
    EXPECT_EQ(exitCode(holding), 0u);
    EXPECT_FALSE(HeldWithoutDeleteSharing(report));
    sys_.WriteFileAtomic(report, "third");
    EXPECT_EQ(sys_.ReadFileBytes(report), "third");
    EXPECT_EQ(exitCode(never), 1u);
}

} // namespace
} // namespace zlv
