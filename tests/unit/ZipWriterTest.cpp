/*
 * Packs folders of a fake file system with ZipFolder and checks the result from several sides: the
 * unzip program tests the bytes, UNCompressZipFile unpacks them, and ZipArchive lists the entries.
 * Further tests cover failures that must leave an older archive alone, an archive inside its own
 * source folder, and entry counts that need ZIP64. Checks by unzip drop out where the program is
 * not installed; the others still run.
 */
#include "install/ZipWriter.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "install/ZipArchive.h"
#include "install/ZipReader.h"
#include "platform/AppError.h"
#include "platform/TextCase.h"
#include "unit/ZipTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace zlv {

using namespace test;

namespace {

// Without a trailing backslash: the tests add one before each relative name.
const std::wstring kSource = L"D:\\Apps\\Tool";
const std::wstring kZip = L"D:\\Software\\Portable\\Tool\\Tool.zip";
const std::wstring kTarget = L"C:\\Out";

using Files = std::map<std::wstring, std::string>; // relative path with "\" -> content

// `unzip -t` on the archive's bytes: 0 when every entry tests fine, -1 when unzip is missing.
int UnzipTest(const std::string& zip)
{
    if (std::system("unzip -v > /dev/null 2>&1") != 0)
        return -1;
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("zlv-writer-" + std::to_string(getpid()) + ".zip");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // unzip opens the file.
    std::ofstream(file, std::ios::binary) << zip;
    // Only standard output is discarded; what unzip writes to standard error still shows in the
    // test log.
    const int rc = std::system(("unzip -tqq '" + file.string() + "' > /dev/null").c_str());
    std::filesystem::remove(file);
    return rc;
}

struct Progress {
    std::wstring name;
    std::uint64_t position;
    std::uint64_t size;
};

} // namespace

// Our writer, then `unzip -t` and our reader, on folders of every kind.
TEST(ZipWriter, RoundTripsThroughUnzipAndOurReader)
{
    // The cases vary content, size, depth and names. Empty folders are listed apart because they
    // are expected to leave no trace in the archive.
    const struct Case {
        const char* label;
        Files files;
        std::vector<std::wstring> emptyFolders;
        unsigned threads = 0;
    } cases[] = {
        {"one program", {{L"Tool.exe", RandomBytes(70000, 1)}}, {}},
        {"nested, empty file, empty folder",
         {{L"Tool.exe", RandomBytes(5000, 2)},
          {L"data\\settings.ini", Text(300)},
          {L"data\\deep\\er\\note.txt", "short"},
          {L"zero.txt", ""}},
         {L"empty", L"data\\also empty"}},
        {"names with spaces and outside the code page",
         {{L"My Tool.exe", "program"},
          {L"doc files\\read me.txt", Text(10)},
          {L"caf\u00e9.txt", "in the code page"},
          {L"\u041f\u0440\u0438\u0432\u0435\u0442\\\u0444\u0430\u0439\u043b.txt", "Cyrillic"},
          {L"\u65e5\u672c.txt", "CJK"}},
         {}},
        {"a 0-byte and a large file",
         {{L"empty.dat", ""},
          {L"large.bin", RandomBytes(9 << 20, 3) + Text(200000)},
          {L"large.txt", Text(250000)}},
         {}},
        {"already compressed data beside text",
         {{L"media.dat", RandomBytes(600000, 7)}, {L"setup.dll", Text(20000)}},
         {}},
        {"one thread", {{L"a.txt", Text(100)}, {L"b.bin", RandomBytes(1000, 4)}}, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new system for each case, so that no file of an earlier case is packed or counted.
        test::FakeSystem sys;
        for (const auto& [name, bytes] : c.files)
            sys.AddFile(kSource + L"\\" + name, bytes);
        for (const auto& folder : c.emptyFolders)
            sys.AddDirectory(kSource + L"\\" + folder);
        // ZipFolder does not create the archive's folder; without this line it would throw, as the
        // test of a missing folder below expects.
        sys.AddDirectory(L"D:\\Software\\Portable\\Tool");
        std::vector<Progress> steps;
        ZipFolder(
            sys, kSource, kZip,
            [&](const std::wstring& name, const ZipEntryHeader& header, std::uint64_t position) {
                // Keeps every report in the order it came; the checks at the end of the loop go
                // through them.
                steps.push_back({name, position, header.size});
            },
            {6, c.threads});
        const std::string zip = sys.Bytes(kZip);

        const int unzip = UnzipTest(zip);
        if (unzip != -1) {
            EXPECT_EQ(unzip, 0);
        }

        AppContext ctx(sys);
        std::wstring error;
        // A failed ASSERT leaves the whole test, so the cases after this one don't run either.
        ASSERT_TRUE(UNCompressZipFile(ctx, kZip, kTarget, &error)) << ToUtf8(error);
        // The count catches surplus files, which the comparison by name below would not notice.
        EXPECT_EQ(sys.ListFiles(kTarget, L"*", true).size(), c.files.size());
        for (const auto& [name, bytes] : c.files)
            EXPECT_TRUE(sys.Bytes(kTarget + L"\\" + name) == bytes) << ToUtf8(name);
        // The archive has no entries for empty folders, so unpacking must not bring them back.
        for (const auto& folder : c.emptyFolders)
            EXPECT_FALSE(sys.DirectoryExists(kTarget + L"\\" + folder)) << ToUtf8(folder);

        // Names relative with "/", UTF-8 only where the code page cannot hold them.
        ZipArchive archive(sys.OpenInputFile(kZip), sys);
        std::map<std::wstring, bool> names;
        for (const ZipEntry& entry : archive.Entries())
            names[entry.name] = entry.utf8Name;
        ASSERT_EQ(names.size(), c.files.size());
        for (const auto& [name, bytes] : c.files) {
            const std::wstring entryName = ReplaceAll(name, L"\\", L"/");
            ASSERT_TRUE(names.count(entryName)) << ToUtf8(entryName);
            // A name that comes back changed from the trip through the code page can't be held
            // there, so its entry must carry the UTF-8 mark.
            EXPECT_EQ(names[entryName], sys.AnsiToWide(sys.WideToAnsi(name)) != name);
        }

        // Each entry starts at 0 and ends at its size; no step goes back within an entry.
        std::map<std::wstring, std::uint64_t> last;
        // Positions are tracked by name, so reports of different entries may interleave. For an
        // empty file a single report at 0 is both its start and its end.
        for (const Progress& step : steps) {
            if (!last.count(step.name))
                EXPECT_EQ(step.position, 0u) << ToUtf8(step.name);
            else
                EXPECT_GE(step.position, last[step.name]);
            last[step.name] = step.position;
        }
        ASSERT_EQ(last.size(), c.files.size());
        for (const auto& [name, bytes] : c.files)
            EXPECT_EQ(last[ReplaceAll(name, L"\\", L"/")], bytes.size());
    }
}

TEST(ZipWriter, ReplacesAnOlderArchiveAndLeavesItWhenPackingFails)
{
    test::FakeSystem sys;
    sys.AddFile(kSource + L"\\Tool.exe", "new program");
    sys.AddFile(kSource + L"\\data\\a.txt", Text(50));
    sys.AddFile(kZip, "an older archive");

    // Stopped during the pack (the progress callback throws): the old archive stays.
    EXPECT_THROW(ZipFolder(sys, kSource, kZip,
                           [](const std::wstring&, const ZipEntryHeader&, std::uint64_t position) {
                               // Lets the reports at 0 pass, so the exception comes when some data
                               // of an entry has already been handled.
                               if (position > 0)
                                   throw AppError(kZipError, L"stopped");
                           }),
                 AppError);
    EXPECT_EQ(sys.Bytes(kZip), "an older archive");

    // The archive can't be written (a read-only folder): nothing changes.
    sys.failingWrites.insert(FoldCase(kZip));
    EXPECT_THROW(ZipFolder(sys, kSource, kZip), AppError);
    EXPECT_EQ(sys.Bytes(kZip), "an older archive");
    // Without this the last pack below would fail too, as it writes to the same path.
    sys.failingWrites.clear();

    // An archive in a folder that does not exist: an error, nothing written.
    const std::wstring other = L"D:\\Software\\Else\\Tool.zip";
    // Accepts any exception type here, while the two failures above must be an AppError.
    EXPECT_ANY_THROW(ZipFolder(sys, kSource, other));
    EXPECT_FALSE(sys.FileExists(other));

    // The same system after three failed packs: this one must succeed and hold just the two source
    // files.
    ZipFolder(sys, kSource, kZip);
    ZipArchive archive(sys.OpenInputFile(kZip), sys);
    ASSERT_EQ(archive.Entries().size(), 2u);
    // The call with an empty string only asks whether unzip is there: -1 means it is missing, and
    // then the check passes.
    EXPECT_EQ(UnzipTest(sys.Bytes(kZip)) == 0 || UnzipTest("") == -1, true);
}

// The archive written into the folder it packs is not packed into itself.
TEST(ZipWriter, LeavesTheArchiveItselfOut)
{
    test::FakeSystem sys;
    sys.AddFile(kSource + L"\\Tool.exe", "program");
    // With an older archive already in the source folder, a plain listing would find it and pack
    // it as a second entry.
    sys.AddFile(kSource + L"\\Tool.zip", "an older archive");
    ZipFolder(sys, kSource, kSource + L"\\Tool.zip");
    ZipArchive archive(sys.OpenInputFile(kSource + L"\\Tool.zip"), sys);
    ASSERT_EQ(archive.Entries().size(), 1u);
    EXPECT_EQ(archive.Entries()[0].name, L"Tool.exe");
}

// Over 65,535 entries the archive gets ZIP64 end records, which unzip and our reader read.
TEST(ZipWriter, ManyEntriesGetZip64Records)
{
    test::FakeSystem sys;
    sys.AddDirectory(L"D:\\Software\\Portable\\Tool");
    // The classic end record counts entries in 16 bits, at most 65,535, so 66,000 can't fit.
    const int count = 66000;
    // Spreads the files over 50 folders of 1,320 each. Only every thousandth has text, 66 in all,
    // which keeps the pack quick.
    for (int i = 0; i < count; ++i)
        sys.AddFile(kSource + L"\\d" + std::to_wstring(i % 50) + L"\\f" + std::to_wstring(i),
                    i % 1000 ? "" : "some text");
    // Caught here so that the failure shows the error's own message.
    try {
        ZipFolder(sys, kSource, kZip);
    } catch (const AppError& e) {
        FAIL() << ToUtf8(e.Message());
    }
    const std::string zip = sys.Bytes(kZip);
    // The signature 0x06064b50 of the ZIP64 end record, as its bytes lie in the file.
    EXPECT_NE(zip.find("PK\x06\x06"), std::string::npos);
    ZipArchive archive(sys.OpenInputFile(kZip), sys);
    EXPECT_EQ(archive.Entries().size(), static_cast<size_t>(count));
    const int unzip = UnzipTest(zip);
    if (unzip != -1) {
        EXPECT_EQ(unzip, 0);
    }
}

} // namespace zlv
