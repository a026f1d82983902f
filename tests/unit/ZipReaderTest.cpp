/*
 * Runs the zip extraction against archives built in memory and checks the files, folders and error
 * texts it leaves in a FakeSystem. MakeZip turns a list of TestEntry values into archive bytes,
 * Extract stores them as a file and unpacks it, and the checks read the result back through In.
 * Damage is made either by giving an entry false header values before the archive is built or by
 * patching the finished bytes. The last test uses archives from the real zip tool instead, so the
 * reader is not judged by MakeZip alone.
 */
#include "install/ZipReader.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "platform/AppError.h"
#include "unit/ZipTestUtil.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace zlv {

using namespace test;

namespace {

const std::wstring kTarget = L"C:\\Users\\tech\\AppData\\Roaming\\PortableApps\\App";
// Lies outside kTarget, so listings of the target do not include the archive itself.
const std::wstring kZip = L"D:\\Software\\Portable\\App\\App.zip";

struct Outcome {
    bool ok = false;
    std::wstring error;
};

// Can be called again on the same FakeSystem: the archive is stored anew, while files from the
// earlier extraction stay in place. Tests that compare paths before and after do these steps
// themselves, because the archive must be added before their first snapshot.
Outcome Extract(test::FakeSystem& sys, const std::string& zip)
{
    sys.AddFile(kZip, zip);
    AppContext ctx(sys);
    Outcome run;
    run.ok = UNCompressZipFile(ctx, kZip, kTarget, &run.error);
    return run;
}

std::wstring In(const std::wstring& relative)
{
    return kTarget + L"\\" + relative;
}

// A third value of 0 stores the data without compression. The sizes and seeds given to RandomBytes
// and Text are repeated in ExpectTypicalExtracted, so both places must change together.
std::vector<TestEntry> TypicalEntries()
{
    return {
        {"App.exe", RandomBytes(100000, 1)},
        {"readme.txt", "plain stored text", 0},
        {"data/", "", 0},
        {"data/sub/settings.ini", Text(2000)},
        {"empty/", "", 0},
        {"zero.txt", ""},
        {"back\\slash.txt", "separated by a backslash"},
        // Larger than the pieces the reader inflates at once.
        {"big/random.bin", RandomBytes(700000, 5)},
        {"big/text.txt", Text(40000)},
        {"big/stored.bin", RandomBytes(600000, 6), 0},
    };
}

void ExpectTypicalExtracted(test::FakeSystem& sys)
{
    EXPECT_EQ(sys.Bytes(In(L"App.exe")), RandomBytes(100000, 1));
    EXPECT_EQ(sys.Bytes(In(L"readme.txt")), "plain stored text");
    EXPECT_EQ(sys.Bytes(In(L"data\\sub\\settings.ini")), Text(2000));
    EXPECT_TRUE(sys.FileExists(In(L"zero.txt")));
    EXPECT_EQ(sys.Bytes(In(L"back\\slash.txt")), "separated by a backslash");
    EXPECT_TRUE(sys.DirectoryExists(In(L"empty")));
    EXPECT_TRUE(sys.DirectoryExists(In(L"data\\sub")));
    // Compared inside EXPECT_TRUE so that a mismatch does not print hundreds of thousands of
    // bytes.
    EXPECT_TRUE(sys.Bytes(In(L"big\\random.bin")) == RandomBytes(700000, 5));
    EXPECT_TRUE(sys.Bytes(In(L"big\\text.txt")) == Text(40000));
    EXPECT_TRUE(sys.Bytes(In(L"big\\stored.bin")) == RandomBytes(600000, 6));
}

// A self-extracting archive: a program in front of the zip, which records its offsets from the
// zip's own start.
std::string WithStub(const std::string& zip)
{
    // The stub is 2 + 40000 bytes long, so a header recorded at offset 0 really lies at 40002, and
    // the reader has to work out that shift.
    return "MZ" + RandomBytes(40000, 9) + zip;
}

} // namespace

TEST(ZipReader, ExtractsFilesAndFoldersWithExactBytes)
{
    // The first ZipOptions value forces ZIP64 records and the second is the archive comment. The
    // false end signature in a comment lies nearer the end of the file than the real record, so
    // simply taking the last signature would fail. Its length of 9 covers the whole literal.
    struct Case {
        const char* label;
        ZipOptions options;
        bool stub = false;
    } cases[] = {
        {"plain", {}},
        {"comment", {false, "made for the tests"}},
        {"comment holding an end signature", {false, std::string("PK\x05\x06 fake", 9)}},
        {"zip64", {true, {}}},
        {"zip64 and comment", {true, "comment"}},
        {"stub in front", {}, true},
        {"stub in front and zip64", {true, {}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::FakeSystem sys;
        const std::string zip = MakeZip(TypicalEntries(), c.options);
        Outcome run = Extract(sys, c.stub ? WithStub(zip) : zip);
        ASSERT_TRUE(run.ok) << ToUtf8(run.error);
        ExpectTypicalExtracted(sys);
        // TypicalEntries has ten entries, two of them folders, which leaves eight files; the empty
        // zero.txt counts too.
        EXPECT_EQ(sys.unflushedWrites, 8); // one unflushed write per file
    }
}

TEST(ZipReader, ReplacesExistingFilesAndKeepsOthers)
{
    test::FakeSystem sys;
    // Longer than the new content, so a write that did not shorten the file would leave a visible
    // tail.
    sys.AddFile(In(L"readme.txt"), "old text that is longer than the new one");
    sys.AddFile(In(L"user.cfg"), "kept");
    ASSERT_TRUE(Extract(sys, MakeZip(TypicalEntries())).ok);
    ExpectTypicalExtracted(sys);
    EXPECT_EQ(sys.Bytes(In(L"user.cfg")), "kept");
    // A second extraction over the first one.
    ASSERT_TRUE(Extract(sys, MakeZip(TypicalEntries())).ok);
    ExpectTypicalExtracted(sys);
}

// A damaged entry larger than the reader's pieces fails after part of it was inflated: the file
// of an earlier extraction keeps its content and nothing else of the entry is left.
TEST(ZipReader, DamagedLargeEntryLeavesNoPartialFile)
{
    const TestEntry big = {"big.txt", Text(60000)};
    // Changes a copy of the entry before the archive is built, so the header lies about data that
    // is itself intact.
    auto damaged = [&](const std::function<void(TestEntry&)>& change) {
        TestEntry e = big;
        change(e);
        return MakeZip({{"first.txt", "written before"}, e});
    };
    std::string middleFlipped = MakeZip({{"first.txt", "written before"}, big});
    // The big entry makes up the bulk of the archive, so the middle byte falls in its compressed
    // data.
    middleFlipped[middleFlipped.size() / 2] ^= 0x55;
    const struct Case {
        const char* label;
        std::string zip;
    } cases[] = {
        {"bad CRC", damaged([](TestEntry& e) { e.crc = Crc(e.data) ^ 1; })},
        {"size too small", damaged([](TestEntry& e) { e.size = e.data.size() / 2; })},
        {"size too large", damaged([](TestEntry& e) { e.size = e.data.size() + 1000; })},
        {"data damaged in the middle", middleFlipped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::FakeSystem sys;
        sys.AddFile(In(L"big.txt"), "the old version");
        Outcome run = Extract(sys, c.zip);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(sys.Bytes(In(L"big.txt")), "the old version");
        // Extraction is not rolled back: an entry finished before the damaged one stays.
        EXPECT_EQ(sys.Bytes(In(L"first.txt")), "written before");
        // The full listing would also show a temporary file left behind under another name.
        EXPECT_EQ(sys.ListFiles(kTarget, L"*", true),
                  (std::vector<std::wstring>{L"big.txt", L"first.txt"}));
    }
}

// An Info-ZIP Unicode path field: version 1, the CRC-32 of the stored name, the UTF-8 name.
std::string UnicodePathField(const std::string& storedName, std::uint32_t crcXor,
                             const std::string& utf8)
{
    std::string field;
    Put16(field, 0x7075);
    // The length leaves out the field's own 4-byte head: 1 byte of version, 4 of CRC, then the
    // name. The 9 UTF-8 bytes of "oemé.txt" give 14. A crcXor of 0 keeps the CRC valid, and any
    // other value breaks the match.
    Put16(field, 5 + utf8.size());
    field += '\x01';
    Put32(field, Crc(storedName) ^ crcXor);
    return field + utf8;
}

TEST(ZipReader, DecodesNamesByTheirFlag)
{
    test::FakeSystem sys;
    // Each entry takes a different route to its name: the ANSI code page, the UTF-8 flag 0x0800, a
    // valid Unicode path field, and a stale field that must fall back to ANSI.
    std::vector<TestEntry> entries = {
        {"caf\xE9.txt", "ansi"}, // Latin-1 stands in for the ANSI code page
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82/\xD0\xBC\xD0\xB8\xD1\x80.txt", "utf8", 8,
         0x0800},
        {"oem\x82.txt", "unicode field"}, // "oemé.txt" in code page 850
        {"stale\x82.txt", "stale unicode field"},
    };
    entries[2].centralExtra = UnicodePathField("oem\x82.txt", 0, "oem\xC3\xA9.txt");
    // A field whose CRC no longer matches the stored name was left by an older rename: ignored.
    entries[3].centralExtra = UnicodePathField("stale\x82.txt", 1, "other.txt");
    ASSERT_TRUE(Extract(sys, MakeZip(entries)).ok);
    EXPECT_EQ(sys.Bytes(In(L"café.txt")), "ansi");
    EXPECT_EQ(sys.Bytes(In(L"Привет\\мир.txt")), "utf8");
    EXPECT_EQ(sys.Bytes(In(L"oemé.txt")), "unicode field");
    // Byte 0x82 read as Latin-1 becomes U+0082, which shows that the stored name was used.
    EXPECT_EQ(sys.Bytes(In(L"stale\x82.txt")), "stale unicode field");
    EXPECT_FALSE(sys.FileExists(In(L"other.txt")));
}

TEST(ZipReader, EmptyArchiveSucceedsWithoutWriting)
{
    test::FakeSystem sys;
    sys.AddFile(kZip, MakeZip({}));
    // Taken after the archive is added, so even a newly created target folder would count as a
    // change.
    const auto before = sys.AllPaths();
    AppContext ctx(sys);
    EXPECT_TRUE(UNCompressZipFile(ctx, kZip, kTarget));
    EXPECT_EQ(sys.AllPaths(), before);
}

TEST(ZipReader, RefusesHostileArchivesBeforeWritingAnything)
{
    // Besides climbing and absolute paths, the list covers names that Windows treats specially. A
    // colon can select a drive or a stream, trailing dots and blanks are dropped, so ".. " could
    // turn into "..", and device names such as NUL or CON stay reserved with an extension.
    const char* names[] = {
        "../evil.txt",
        "a/../../evil.txt",
        "a\\..\\..\\evil.txt",
        "..\\evil.txt",
        "/abs.txt",
        "\\abs.txt",
        "C:/x.txt",
        "C:x.txt",
        "C:\\x.txt",
        "\\\\server\\share\\x",
        "a/b:c.txt",
        "a/<x>.txt",
        "a/x?.txt",
        "a/\"q\".txt",
        "a/x|y",
        "a/x*",
        "tab\tname.txt",
        "a/.. /evil.txt",
        "a/.../evil.txt",
        "name.",
        "NUL",
        "con.txt",
        "dir/COM1.log",
        "lpt9",
        "",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        test::FakeSystem sys;
        // The bad name comes last, so the test passes only if all names are checked before the
        // first entry is written.
        sys.AddFile(kZip, MakeZip({{"good.txt", "fine"}, {"dir/", "", 0}, {name, "payload"}}));
        const auto before = sys.AllPaths();
        AppContext ctx(sys);
        std::wstring error;
        EXPECT_FALSE(UNCompressZipFile(ctx, kZip, kTarget, &error));
        EXPECT_NE(error.find(L"nothing was extracted"), std::wstring::npos) << ToUtf8(error);
        EXPECT_EQ(sys.AllPaths(), before);
    }
}

TEST(ZipReader, ResolvesHarmlessPathParts)
{
    // A ".." may cancel an earlier part as long as the path stays inside the target: "a/../b.txt"
    // drops a and gives b.txt. "./" leaves an empty path, the target itself. Device names count
    // only as a whole, so console.txt and COM10.txt are ordinary files.
    struct Case {
        const wchar_t* name;
        const wchar_t* path;
    } cases[] = {
        {L"a/./b.txt", L"a\\b.txt"},
        {L"a/../b.txt", L"b.txt"},
        {L"a\\b\\c.txt", L"a\\b\\c.txt"},
        {L"a//b", L"a\\b"},
        {L"dir/", L"dir"},
        {L"./", L""},
        {L"console.txt", L"console.txt"},
        {L"COM10.txt", L"COM10.txt"},
        {L"LPT0", L"LPT0"},
        {L".hidden", L".hidden"},
        {L"a..b/c", L"a..b\\c"},
        {L"Привет/мир.txt", L"Привет\\мир.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeRelativePath(c.name), c.path) << ToUtf8(c.name);
}

TEST(ZipReader, FailsCleanlyOnDamagedArchives)
{
    const std::vector<TestEntry> two = {{"a.txt", Text(300)}, {"b.bin", RandomBytes(5000, 2)}};
    const std::string good = MakeZip(two);
    // Without a comment the end record is exactly the last 22 bytes; its field at offset 16 holds
    // the start of the central directory.
    const size_t endAt = good.size() - 22;
    const size_t centralAt = Get32(good, endAt + 16);
    // Takes the archive by value, so good and zip64 stay intact for the other cases.
    auto with = [](std::string zip, const std::function<void(std::string&)>& change) {
        change(zip);
        return zip;
    };
    auto entry = [](TestEntry e, const std::function<void(TestEntry&)>& change) {
        change(e);
        return MakeZip({e});
    };
    const TestEntry text = {"a.txt", Text(300)};
    const std::string zip64 = MakeZip(two, {true, {}});
    // The patches use fixed zip offsets. In the end record, 4 holds the disk numbers, 8 two 16-bit
    // entry counts, 12 the directory size and 16 its start; 3 | 3 << 16 claims three entries where
    // there are two. In a central header, 30 is the extra field length and 42 the local header
    // offset. An offset of ~0u sends the reader to a ZIP64 record, which good does not have.
    struct Case {
        const char* label;
        std::optional<std::string> zip; // none: the file is missing
        // Ties each case to the check meant to catch it, so failing for some other reason does not
        // pass. For example, 300 bytes of text cannot inflate to 0xFFFFFFF0 bytes, and the sizes
        // alone must show that.
        const wchar_t* reason;          // part of the error text
    } cases[] = {
        {"missing file", std::nullopt, L"Cannot open"},
        {"empty file", std::string(), L"not a zip archive"},
        {"not a zip", Text(50), L"not a zip archive"},
        {"first half", good.substr(0, good.size() / 2), L"not a zip archive"},
        {"last byte cut", good.substr(0, good.size() - 1), L"not a zip archive"},
        {"end record missing", good.substr(0, endAt), L"not a zip archive"},
        {"bad CRC", entry(text, [](TestEntry& e) { e.crc = Crc(e.data) ^ 1; }), L"CRC-32"},
        {"size too large", entry(text, [](TestEntry& e) { e.size = e.data.size() + 1; }),
         L"less data"},
        {"size too small", entry(text, [](TestEntry& e) { e.size = e.data.size() - 1; }),
         L"more data"},
        {"size beyond Deflate's reach", entry(text, [](TestEntry& e) { e.size = 0xFFFFFFF0; }),
         L"sizes that do not match"},
        {"stored sizes differ",
         entry(text, [](TestEntry& e) { e.method = 0, e.size = e.data.size() - 1; }),
         L"sizes that do not match"},
        {"compressed stream cut",
         entry(text, [](TestEntry& e) { e.compressedSize = Deflate(e.data).size() - 4; }),
         L"ends before"},
        {"compressed size too large",
         entry(text, [](TestEntry& e) { e.compressedSize = Deflate(e.data).size() + 1; }),
         L"compressed size"},
        {"unknown method", entry(text, [](TestEntry& e) { e.method = 12; }), L"method 12"},
        {"encrypted", entry(text, [](TestEntry& e) { e.flags = 1; }), L"encrypted"},
        {"strong encryption", entry(text, [](TestEntry& e) { e.flags = 0x41; }), L"encrypted"},
        {"central directory past the end",
         with(good, [&](std::string& z) { Set32(z, endAt + 16, z.size() + 100); }),
         L"outside the file"},
        {"central directory too long",
         with(good, [&](std::string& z) { Set32(z, endAt + 12, z.size()); }), L"outside the file"},
        {"more entries than the directory holds",
         with(good, [&](std::string& z) { Set32(z, endAt + 8, 3 | 3 << 16); }), L"entry count"},
        {"split archive", with(good, [&](std::string& z) { Set32(z, endAt + 4, 1); }),
         L"several files"},
        {"local header past the end",
         with(good, [&](std::string& z) { Set32(z, centralAt + 42, z.size()); }),
         L"outside the file"},
        {"local header signature wrong", with(good, [](std::string& z) { z[0] = 'X'; }),
         L"no local header"},
        {"Deflate data damaged", with(good, [](std::string& z) { z[40] ^= 0x55, z[41] ^= 0x55; }),
         L"damaged compressed data"},
        {"ZIP64 record missing", with(good, [&](std::string& z) { Set32(z, endAt + 16, ~0u); }),
         L"ZIP64"},
        {"ZIP64 locator outside",
         with(zip64, [](std::string& z) { Set32(z, z.size() - 22 - 20 + 8, 0x7FFFFFF0); }),
         L"outside the file"},
        {"extra field past its end",
         with(zip64, [](std::string& z) { z[z.find("PK\x01\x02") + 30] = 20; }), L"extra field"},
        {"ZIP64 field too short",
         with(zip64, [](std::string& z) { z[z.find("PK\x01\x02") + 46 + 5 + 2] = 16; }),
         L"ZIP64 field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::FakeSystem sys;
        if (c.zip)
            sys.AddFile(kZip, *c.zip);
        AppContext ctx(sys);
        std::wstring error;
        EXPECT_FALSE(UNCompressZipFile(ctx, kZip, kTarget, &error));
        EXPECT_NE(error.find(c.reason), std::wstring::npos) << ToUtf8(error);
    }
}

// Every cut and every flipped byte of a small archive: no read outside the archive (ASan), no
// crash, and a result either way.
TEST(ZipReader, SurvivesEveryTruncationAndByteFlip)
{
    const std::string good =
        MakeZip({{"a/b.txt", Text(20)}, {"c/", "", 0}, {"d.bin", RandomBytes(64, 3), 0}});
    std::vector<std::string> variants;
    for (size_t cut = 0; cut < good.size(); ++cut)
        variants.push_back(good.substr(0, cut));
    for (size_t at = 0; at < good.size(); ++at)
        for (char mask : {'\x01', '\x80', '\xFF'}) {
            // Each variant is a new copy with one changed byte. The masks flip the lowest bit, the
            // highest bit or all eight.
            variants.push_back(good);
            variants.back()[at] ^= mask;
        }
    int failures = 0;
    for (const std::string& zip : variants) {
        test::FakeSystem sys;
        failures += !Extract(sys, zip).ok;
    }
    // The cuts alone can add at most good.size() failures, so exceeding that number requires some
    // byte flips to be detected as well. Not every flip has to fail.
    EXPECT_GT(failures, static_cast<int>(good.size()));
}

// Archives made by the Info-ZIP zip tool: plain, forced ZIP64, and streamed to a pipe (sizes in
// data descriptors after the data).
TEST(ZipReader, ExtractsArchivesOfTheZipTool)
{
    if (std::system("zip -v > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "the zip tool is not installed";
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("zlv-zip-test-" + std::to_string(getpid()));
    fs::remove_all(dir);
    const fs::path src = dir / "src";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"App.exe", RandomBytes(300000, 4)},
        {"data/settings.ini", Text(5000)},
        {"data/deep/er/note.txt", "short"},
        {"zero.txt", ""},
    };
    for (const auto& [name, bytes] : files) {
        fs::create_directories((src / name).parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before zip reads them.
        std::ofstream(src / name, std::ios::binary) << bytes;
    }
    fs::create_directories(src / "empty");

    // Changing into src makes the stored names relative to it. The archive goes beside src, not
    // inside it, so zip does not pack its own output.
    const std::string cd = "cd '" + src.string() + "' && ";
    const std::string out = (dir / "out.zip").string();
    const std::string commands[] = {
        cd + "zip -q -r '" + out + "' .",
        cd + "zip -q -r -fz '" + out + "' .",
        cd + "zip -q -r - . | cat > '" + out + "'",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        // Given an existing archive, zip would update it, and the entries of the previous command
        // would carry over.
        fs::remove(out);
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(out, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        test::FakeSystem sys;
        Outcome run = Extract(sys, bytes.str());
        ASSERT_TRUE(run.ok) << ToUtf8(run.error);
        for (const auto& [name, content] : files)
            EXPECT_EQ(sys.Bytes(In(ReplaceAll(FromUtf8(name), L"/", L"\\"))), content) << name;
        // No file lies in this folder, so it can only come from its own archive entry.
        EXPECT_TRUE(sys.DirectoryExists(In(L"empty")));
    }
    fs::remove_all(dir);
}

} // namespace zlv
