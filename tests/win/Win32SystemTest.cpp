// The Win32 system services against the real registry, files, environment and message queue.

#include "platform/win/Win32System.h"
#include "foundation/SystemLogic.h"
#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/FileLookup.h"
#include "platform/TextCase.h"
#include "platform/win/Handles.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cwctype>
#include <memory>

namespace zlv {
namespace {

// Checks Win32System by pairing its calls with one another, as in a write followed by a read, and
// with raw Win32 calls where a test needs a special state or independent proof. The fixture makes
// a scratch folder before a test and afterwards deletes it together with one registry key of the
// current user. A RunOnce value and keys in the machine's registry lie outside these two places,
// so the tests that make them remove them. Failures show in two ways: some methods throw AppError,
// whose kind and text are compared, others answer with false, an error code or an empty optional.
const std::wstring kTestKey = L"Software\\ZelvarinTest";
// A live key of the user, not a private one: a test may add just its own named value here and has
// to take it out again.
const std::wstring kRunOnceKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Listings come in whatever order the file system gives, so they are sorted before a comparison.
// The order is by character code: "Rus.lng" comes before "old\\Ukr.lng" because 'R' (0x52) is less
// than 'o' (0x6F). The vector is taken by value, so the caller's list keeps its order.
std::vector<std::wstring> Sorted(std::vector<std::wstring> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// GoogleTest builds a new fixture object for each test, so sys_ and scratch_ carry nothing over.
// The registry key does outlive the object, which is why TearDown has to remove it.
class Win32SystemTest : public ::testing::Test {
protected:
    void SetUp() override { scratch_ = test::MakeScratchFolder(sys_, L"systest"); }
    // Runs after a failed ASSERT too, when values and files may still be there. The registry
    // results are ignored, since a test that never made the key gets an error here.
    void TearDown() override
    {
        sys_.DeleteDirectoryTree(scratch_);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kTestKey.c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, kTestKey.c_str());
    }

    // Joins without normalizing, so forward slashes, doubled or trailing backslashes in the
    // argument reach the tested method as written.
    std::wstring Path(const std::wstring& relative) const { return scratch_ + L"\\" + relative; }
    // Makes the parent folder first, because WriteFileAtomic throws when it is missing. The parent
    // is cut at the last backslash: "Apps\\Setup.exe" needs "Apps", while a bare name needs just
    // the scratch folder, which exists already.
    void Write(const std::wstring& relative, const std::string& bytes)
    {
        sys_.ForceDirectories(Path(relative).substr(0, Path(relative).find_last_of(L'\\')));
        sys_.WriteFileAtomic(Path(relative), bytes);
    }

    Win32System sys_;
    std::wstring scratch_;
};

// Registry -------------------------------------------------------------------------------------

TEST_F(Win32SystemTest, RegistryValuesRoundTripInEveryView)
{
    struct Case {
        const wchar_t* name;
        std::wstring value;
        // 0 is the view of the process itself, 1 the 64-bit view and 2 the 32-bit one, as the
        // Wow64 test below shows.
        RegView view;
    };
    // The 5000 characters make a reader that fills a fixed small buffer fail, and the Cyrillic
    // name one that goes through a narrow code page.
    const Case cases[] = {
        {L"Plain", L"C:\\Tools\\Zelvar.exe /restart", 0},
        {L"Empty", L"", 0},
        {L"", L"default value of the key", 0},
        {L"Cyrillic", L"\u041F\u0440\u0438\u0432\u0435\u0442", 0},
        {L"Long", std::wstring(5000, L'x'), 0},
        {L"View64", L"sixty-four", 1},
        {L"View32", L"thirty-two", 2},
    };
    // A full cycle per case: the removal must report 0, so the value was found in the view it was
    // written to, and the last read proves it is gone. EXPECT lets the other cases run after a
    // failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sys_.RegWriteString(RegRoot::CurrentUser, kTestKey, c.name, c.view, c.value), 0u);
        EXPECT_EQ(sys_.RegReadString(RegRoot::CurrentUser, kTestKey, c.name, c.view), c.value);
        EXPECT_EQ(sys_.RegRemoveValue(RegRoot::CurrentUser, kTestKey, c.name, c.view), 0u);
        EXPECT_EQ(sys_.RegReadString(RegRoot::CurrentUser, kTestKey, c.name, c.view), std::nullopt);
    }
}

TEST_F(Win32SystemTest, RegistryWriteCreatesMissingKeys)
{
    // Neither "Fresh" nor "Deeper" exists yet, so a single write has to create two levels.
    const std::wstring deep = kTestKey + L"\\Fresh\\Deeper";
    EXPECT_EQ(sys_.RegWriteString(RegRoot::CurrentUser, deep, L"Name", 0, L"value"), 0u);
    EXPECT_EQ(sys_.RegReadString(RegRoot::CurrentUser, deep, L"Name", 0), L"value");

    // A fresh profile has no RunOnce key; only an empty one is removed to reproduce that.
    HKEY runOnce = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunOnceKey.c_str(), 0, KEY_READ, &runOnce) ==
        ERROR_SUCCESS) {
        // Takes over the handle, so it is closed even if the ASSERT below leaves the test early.
        RegKey owner(runOnce);
        DWORD subkeys = 0;
        DWORD values = 0;
        ASSERT_EQ(::RegQueryInfoKeyW(runOnce, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                                     &values, nullptr, nullptr, nullptr, nullptr),
                  ERROR_SUCCESS);
        // Closed before the deletion, because Windows keeps a deleted key until the last handle to
        // it is closed, and the write below needs the key to be truly absent.
        owner.Reset();
        // Both counts matter. RegDeleteKeyW refuses a key with subkeys by itself, but it would
        // delete one with values, and with them commands the user still has pending.
        if (subkeys == 0 && values == 0) {
            ASSERT_EQ(::RegDeleteKeyW(HKEY_CURRENT_USER, kRunOnceKey.c_str()), ERROR_SUCCESS);
        }
    }
    // From here on the checks are EXPECT, so a failed write or read still leads to the removal
    // below. A value left behind would be run as a command at the user's next logon.
    EXPECT_EQ(sys_.RegWriteString(RegRoot::CurrentUser, kRunOnceKey, L"ZelvarinTest", 0,
                                  L"\"C:\\Zelvar.exe\""),
              0u);
    EXPECT_EQ(sys_.RegReadString(RegRoot::CurrentUser, kRunOnceKey, L"ZelvarinTest", 0),
              L"\"C:\\Zelvar.exe\"");
    EXPECT_EQ(sys_.RegRemoveValue(RegRoot::CurrentUser, kRunOnceKey, L"ZelvarinTest", 0), 0u);
}

TEST_F(Win32SystemTest, MissingRegistryValuesAndKeys)
{
    // Makes sure the key exists, so the first case below is a missing value in a present key and
    // the second a missing key. Both have to look the same to the caller.
    ASSERT_EQ(sys_.RegWriteString(RegRoot::CurrentUser, kTestKey, L"Present", 0, L"x"), 0u);
    struct Case {
        std::wstring key;
        const wchar_t* name;
    };
    // The second case asks for a name that does exist one level up, so a lookup that fell back to
    // the parent key would be noticed.
    const Case cases[] = {
        {kTestKey, L"Absent"},
        {kTestKey + L"\\NoSuchKey", L"Present"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + L" / " + c.name);
        EXPECT_EQ(sys_.RegRemoveValue(RegRoot::CurrentUser, c.key, c.name, 0),
                  static_cast<SysError>(ERROR_FILE_NOT_FOUND));
        EXPECT_EQ(sys_.RegReadString(RegRoot::CurrentUser, c.key, c.name, 0), std::nullopt);
    }
}

TEST_F(Win32SystemTest, RegistryReadTakesStoredStringsAsTheyAre)
{
    // The values are stored with the raw API because the test has to choose the type and the exact
    // byte count of each one.
    RegKey key;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                nullptr, key.Put(), nullptr),
              ERROR_SUCCESS);
    // An ASSERT in a lambda leaves just the lambda. The test goes on after a failed store, and the
    // comparison for that name then fails as well.
    auto set = [&](const wchar_t* name, DWORD type, const void* data, size_t bytes) {
        ASSERT_EQ(::RegSetValueExW(key.Get(), name, 0, type, static_cast<const BYTE*>(data),
                                   static_cast<DWORD>(bytes)),
                  ERROR_SUCCESS);
    };
    const wchar_t expand[] = L"%SystemRoot%\\notepad.exe";
    // Stored below as 6 * 2 = 12 bytes, without the terminating null. The registry accepts that,
    // so a reader must go by the stored size and not search for an end.
    const wchar_t unterminated[] = L"abcdef";
    // The array has 5 + 1 + 6 + 1 = 13 characters and is stored whole with sizeof. The read has to
    // end at the first null and give "first".
    const wchar_t embedded[] = L"first\0second";
    const DWORD number = 7;
    set(L"Expand", REG_EXPAND_SZ, expand, sizeof(expand));
    set(L"Unterminated", REG_SZ, unterminated, 6 * sizeof(wchar_t));
    set(L"Embedded", REG_SZ, embedded, sizeof(embedded));
    set(L"Number", REG_DWORD, &number, sizeof(number));

    // An expandable string comes back with %SystemRoot% still in it, so expanding is left to the
    // caller. A number is not turned into text but reported as no string at all.
    const struct {
        const wchar_t* name;
        std::optional<std::wstring> expected;
    } cases[] = {
        {L"Expand", L"%SystemRoot%\\notepad.exe"},
        {L"Unterminated", L"abcdef"},
        {L"Embedded", L"first"},
        {L"Number", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sys_.RegReadString(RegRoot::CurrentUser, kTestKey, c.name, 0), c.expected);
    }
}

// A DWORD value is read as a DWORD only: no other type of value, whatever its size, is one.
TEST_F(Win32SystemTest, RegistryDwordsRoundTripAndKeepToTheirType)
{
    // Two levels that don't exist yet: the first case creates them, and the later ones find them,
    // since removing a value leaves its key in place.
    const std::wstring deep = kTestKey + L"\\Dwords\\Deeper";
    // Zero and 0xFFFFFFFF are the values a reader might misuse as a mark for "not there". The
    // optional keeps them apart from a missing value.
    const struct {
        const wchar_t* name;
        std::uint32_t value;
        RegView view;
    } cases[] = {
        {L"Zero", 0, 0},      {L"Largest", 0xFFFFFFFFu, 0}, {L"", 3010, 0},
        {L"View64", 1618, 1}, {L"View32", 1641, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sys_.RegWriteDword(RegRoot::CurrentUser, deep, c.name, c.view, c.value), 0u);
        EXPECT_EQ(sys_.RegReadDword(RegRoot::CurrentUser, deep, c.name, c.view), c.value);
        // The type is strict in the other direction too: a present DWORD reads as no string.
        EXPECT_EQ(sys_.RegReadString(RegRoot::CurrentUser, deep, c.name, c.view), std::nullopt);
        EXPECT_EQ(sys_.RegRemoveValue(RegRoot::CurrentUser, deep, c.name, c.view), 0u);
        EXPECT_EQ(sys_.RegReadDword(RegRoot::CurrentUser, deep, c.name, c.view), std::nullopt);
    }

    // The values from here on all hold a 7 in some form, so a reader that looked at the content
    // without the type or the size would return 7 instead of nothing.
    ASSERT_EQ(sys_.RegWriteString(RegRoot::CurrentUser, kTestKey, L"Text", 0, L"7"), 0u);
    RegKey key;
    ASSERT_EQ(::RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey.c_str(), 0, KEY_SET_VALUE, key.Put()),
              ERROR_SUCCESS);
    const std::uint64_t quad = 7;
    // Has the size of a DWORD, so "Binary" differs from a real one by its type alone.
    const std::uint32_t four = 7;
    ASSERT_EQ(::RegSetValueExW(key.Get(), L"Quad", 0, REG_QWORD,
                               reinterpret_cast<const BYTE*>(&quad), sizeof quad),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(key.Get(), L"Binary", 0, REG_BINARY,
                               reinterpret_cast<const BYTE*>(&four), sizeof four),
              ERROR_SUCCESS);
    // The opposite case: the type is right, but just 2 of the 4 bytes are stored. RegSetValueExW
    // doesn't check the size against the type, so the reader has to.
    ASSERT_EQ(::RegSetValueExW(key.Get(), L"Short", 0, REG_DWORD,
                               reinterpret_cast<const BYTE*>(&four), 2),
              ERROR_SUCCESS);
    for (const wchar_t* name : {L"Text", L"Quad", L"Binary", L"Short", L"Missing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sys_.RegReadDword(RegRoot::CurrentUser, kTestKey, name, 0), std::nullopt);
    }
    // The whole key is missing here, not just the value, and the answer is the same.
    EXPECT_EQ(sys_.RegReadDword(RegRoot::CurrentUser, kTestKey + L"\\Missing", L"Zero", 0),
              std::nullopt);
}

// Environment ----------------------------------------------------------------------------------

TEST_F(Win32SystemTest, ProcessEnvironmentSetAndGet)
{
    // Relies on nothing having set this name in the environment the tests are started with.
    EXPECT_EQ(sys_.GetProcessEnvironmentVariable(L"ZLV_TEST_UNSET_VARIABLE"), std::nullopt);
    // The long value is beyond any first guess of a buffer (a variable holds at most 32767).
    const std::wstring values[] = {L"D:\\", L"", std::wstring(5000, L'v')};
    for (const auto& value : values) {
        SCOPED_TRACE(value.size());
        ASSERT_TRUE(sys_.SetProcessEnvironmentVariable(L"ZLV_TEST_VARIABLE", value));
        auto read = sys_.GetProcessEnvironmentVariable(L"ZLV_TEST_VARIABLE");
        // ASSERT, because the lines below dereference the optional.
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->size(), value.size());
        // Compared inside EXPECT_TRUE so that a mismatch does not print 5000 characters; the size
        // check above gives the first hint instead.
        EXPECT_TRUE(*read == value);
    }
}

TEST_F(Win32SystemTest, BroadcastEnvironmentChangeReturns)
{
    // Whether anyone receives the broadcast is not checked, just that the call comes back within
    // 15 seconds. steady_clock keeps a change of the system time from distorting the measurement.
    auto start = std::chrono::steady_clock::now();
    sys_.BroadcastEnvironmentChange();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(15));
}

// Whole-file writes ------------------------------------------------------------------------------

TEST_F(Win32SystemTest, WriteFileAtomicCreatesAndReplaces)
{
    // 5242880 + 17 = 5242897 bytes, an odd number, so writing in blocks of any even size leaves a
    // partial last block.
    std::string large(5 * 1024 * 1024 + 17, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 31);
    // Longer then shorter content: the old tail must not survive.
    const std::string contents[] = {"first version\r\n", large, "x", "",
                                    std::string("line\nwith\0nul", 13)};
    const std::wstring target = Path(L"state.ini");
    // The order counts, because each content replaces the one before it. The last one is built
    // with its length, 4 + 1 + 4 + 1 + 3 = 13, since a plain literal would end at the embedded
    // null.
    for (const auto& bytes : contents) {
        SCOPED_TRACE(bytes.size());
        sys_.WriteFileAtomic(target, bytes);
        EXPECT_TRUE(sys_.ReadFileBytes(target) == bytes); // no 5 MB dump on failure
        EXPECT_EQ(sys_.GetFileSize(target), static_cast<std::int64_t>(bytes.size()));
        // Listing the whole folder shows that no temporary file stays beside the target after a
        // successful write.
        EXPECT_EQ(sys_.ListFiles(scratch_, L"*", false), std::vector<std::wstring>{L"state.ini"});
    }
}

// A file the shell can't open is reported with the shell's reason and the file, never as a
// success (Wine's shell fails without setting the thread's error code).
TEST_F(Win32SystemTest, FailedOpenWithClassTellsWhy)
{
    const std::wstring missing = Path(L"GUIDTmp.txt");
    // FAIL records the failure and returns from the test, so the catch block sees nothing but an
    // AppError thrown by the call. Other tests below use the same pattern.
    try {
        sys_.OpenWithClass(missing);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Kind(), kOsError);
        EXPECT_NE(e.Message().find(missing), std::wstring::npos) << e.Message();
        // These two texts describe error code 0. Finding one would mean that the real reason was
        // lost before the message was put together.
        EXPECT_EQ(e.Message().find(L"Success"), std::wstring::npos) << e.Message();
        EXPECT_EQ(e.Message().find(L"completed successfully"), std::wstring::npos) << e.Message();
    }
}

TEST_F(Win32SystemTest, WriteFileAtomicIntoMissingFolderFailsCleanly)
{
    // Built with Path and not with Write, which would create the folder that has to be missing.
    const std::wstring target = Path(L"missing\\state.ini");
    try {
        sys_.WriteFileAtomic(target, "data");
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Kind(), kFileCreateError);
        // rfind with position 0 tries just the start of the text, so a result of 0 means "begins
        // with". The system's reason after it varies and is not compared.
        EXPECT_EQ(e.Message().rfind(L"Cannot create file \"" + target + L"\". ", 0), 0u)
            << e.Message();
        EXPECT_GT(e.Message().size(), target.size() + 22) << "no system text";
    }
    // Shows two things at once: the missing folder was not created on the way, and no temporary
    // file was left in the scratch folder.
    EXPECT_TRUE(sys_.IsDirectoryEmpty(scratch_));
}

TEST_F(Win32SystemTest, WriteFileAtomicLeavesReadOnlyTargetUntouched)
{
    // The file is written while it is still writable and locked afterwards, so the second write
    // meets existing content that it must not lose.
    const std::wstring target = Path(L"locked.txt");
    sys_.WriteFileAtomic(target, "old content");
    ASSERT_TRUE(::SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        sys_.WriteFileAtomic(target, "new content");
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Kind(), kFileCreateError);
    }
    EXPECT_EQ(sys_.ReadFileBytes(target), "old content");
    // The refused write may not leave its temporary file next to the target either.
    EXPECT_EQ(sys_.ListFiles(scratch_, L"*", false), std::vector<std::wstring>{L"locked.txt"});
}

TEST_F(Win32SystemTest, FileStreamsReadAtOffsetsAndReplaceOnlyOnCommit)
{
    const std::wstring target = Path(L"archive.bin");
    sys_.WriteFileAtomic(target, "old content");
    std::string large(3 * 1024 * 1024 + 5, '\0');
    // i * 7 alone would repeat every 256 bytes. The added i / 1000 shifts the pattern every 1000
    // bytes, so data from a wrong offset is easier to tell apart.
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + i / 1000);
    {
        // Abandoned half way: the old file stays, no temporary file is left.
        auto out = sys_.CreateFileReplacing(target, false);
        // Writes 1572866 of 3145733 bytes. No Commit follows, so the end of the block destroys the
        // stream, which then has to drop what it was given.
        out->Write(large.data(), large.size() / 2);
    }
    EXPECT_EQ(sys_.ReadFileBytes(target), "old content");
    EXPECT_EQ(sys_.ListFiles(scratch_, L"*", false), std::vector<std::wstring>{L"archive.bin"});
    {
        auto out = sys_.CreateFileReplacing(target, false);
        // Offsets divisible by 3 write 7 bytes, the others up to 100000: at 0 it is 7, at 100000
        // and 200000 the full size, at 300000 again 7. The last offset, 3100000, has just 45733
        // bytes left, and std::min keeps the write inside the buffer.
        for (size_t at = 0; at < large.size(); at += 100000) // small and large pieces
            out->Write(large.data() + at, std::min<size_t>(at % 3 ? 100000 : 7, large.size() - at));
        out->Commit();
    }
    auto in = sys_.OpenInputFile(target);
    // Rebuilt by the same rule as the writes above, with substr cutting the last piece as std::min
    // did. That makes 11 * 7 + 20 * 100000 + 45733 = 2045810 bytes.
    std::string expected;
    for (size_t at = 0; at < large.size(); at += 100000)
        expected += large.substr(at, at % 3 ? 100000 : 7);
    ASSERT_EQ(in->Size(), expected.size());
    char piece[10] = {};
    // An offset deep in the file, still 45810 bytes before its end, so all ten bytes must come
    // back.
    EXPECT_EQ(in->ReadAt(2000000, piece, sizeof(piece)), sizeof(piece));
    EXPECT_EQ(std::string(piece, sizeof(piece)), expected.substr(2000000, 10));
    // A read across the end returns the 4 bytes that exist, and one that starts behind the end
    // returns 0. Neither is an error.
    EXPECT_EQ(in->ReadAt(expected.size() - 4, piece, sizeof(piece)), 4u);
    EXPECT_EQ(in->ReadAt(expected.size() + 10, piece, sizeof(piece)), 0u);
    // The file was written moments ago, so an early year would point to a wrong conversion of the
    // file time.
    EXPECT_GE(in->LastWriteTime().year, 2020);
}

// Files and folders ------------------------------------------------------------------------------

TEST_F(Win32SystemTest, ForceDirectoriesCreatesEveryMissingParent)
{
    // The repeated path relies on the first entry having created it: existing folders must be
    // accepted without an error. The drive root can't be created at all and has to pass for the
    // same reason.
    const std::wstring cases[] = {
        Path(L"a\\b\\c"),
        Path(L"a\\b\\c"), // already there
        Path(L"d\\e\\"),  // trailing backslash
        Path(L"f/g"),     // forward slashes
        L"C:\\",          // drive root
    };
    for (const auto& path : cases) {
        SCOPED_TRACE(path);
        sys_.ForceDirectories(path);
        EXPECT_TRUE(sys_.DirectoryExists(path));
        // A folder must not count as a file, or callers could not tell the two apart.
        EXPECT_FALSE(sys_.FileExists(path));
    }
}

TEST_F(Win32SystemTest, ForceDirectoriesBelowAFileThrows)
{
    Write(L"plain.txt", "x");
    // "plain.txt" is a file, so it can't serve as a parent. The error has to name the whole path
    // that was asked for.
    const std::wstring path = Path(L"plain.txt\\sub");
    try {
        sys_.ForceDirectories(path);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Kind(), kOsError);
        EXPECT_EQ(e.Message().rfind(L"Unable to create directory " + path + L": ", 0), 0u)
            << e.Message();
    }
}

TEST_F(Win32SystemTest, IsDirectoryEmpty)
{
    sys_.ForceDirectories(Path(L"empty"));
    Write(L"withFile\\f.txt", "x");
    sys_.ForceDirectories(Path(L"withFolder\\inner"));
    // A folder that doesn't exist counts as empty, and a folder holding nothing but another folder
    // does not.
    const struct {
        const wchar_t* folder;
        bool empty;
    } cases[] = {
        {L"missing", true},           {L"empty", true},
        {L"withFile", false},         {L"withFolder", false},
        {L"withFolder\\inner", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(sys_.IsDirectoryEmpty(Path(c.folder)), c.empty);
    }
}

TEST_F(Win32SystemTest, ListFilesWithAndWithoutSubfolders)
{
    for (const wchar_t* name :
         {L"Rus.lng", L"readme.txt", L"old\\Ukr.lng", L"old\\deep\\x.lng", L"sub\\y.txt"})
        Write(name, "x");
    sys_.ForceDirectories(Path(L"folder.lng")); // a folder matching the pattern is no file

    EXPECT_EQ(Sorted(sys_.ListFiles(scratch_, L"*.lng", false)),
              std::vector<std::wstring>{L"Rus.lng"});
    // The names are relative to the searched folder, with their subfolders in front. The extra
    // backslash on the folder may not show up in them.
    EXPECT_EQ(Sorted(sys_.ListFiles(scratch_ + L"\\", L"*.lng", true)),
              (std::vector<std::wstring>{L"Rus.lng", L"old\\Ukr.lng", L"old\\deep\\x.lng"}));
    // A missing folder gives an empty list and no exception.
    EXPECT_TRUE(sys_.ListFiles(Path(L"missing"), L"*.lng", true).empty());
}

// A listing gives every file and folder with the short name the file system keeps; the lookup
// built on it answers each question as FileExists does, one folder listed once.
TEST_F(Win32SystemTest, FolderListingAnswersAsFileExists)
{
    for (const wchar_t* name : {L"Apps\\Setup.exe", L"Apps\\Office Suite Installer.exe",
                                L"Apps\\Office\\2019\\setup.msi"})
        Write(name, "MZ");
    sys_.ForceDirectories(Path(L"Apps\\Tool.exe"));
    wchar_t buffer[MAX_PATH] = {};
    // Shortens the complete path, so the folders above may change too; just the part after the
    // last backslash is used.
    ASSERT_NE(
        ::GetShortPathNameW(Path(L"Apps\\Office Suite Installer.exe").c_str(), buffer, MAX_PATH),
        0u);
    const std::wstring shortPath = buffer;
    const std::wstring shortName = shortPath.substr(shortPath.find_last_of(L'\\') + 1);
    // Guards the rest of the test: where the file system keeps no short names, the long name comes
    // back and the short-name checks would prove nothing.
    ASSERT_NE(shortName, L"Office Suite Installer.exe");

    const auto entries = sys_.ListFolder(Path(L"Apps"));
    ASSERT_TRUE(entries);
    std::vector<std::wstring> seen;
    // Turns an entry into one comparable string: a backslash marks a folder, and a short name is
    // added in brackets if it differs from the name. Without that condition "Setup.exe" would
    // depend on whether the file system also reports a short name for it.
    for (const FolderEntry& entry : *entries)
        seen.push_back(entry.name + (entry.isFolder ? L"\\" : L"") +
                       (entry.shortName.empty() || SameText(entry.shortName, entry.name)
                            ? L""
                            : L" (" + entry.shortName + L")"));
    // "Office Suite" sorts before "Office\\" because a space (0x20) is less than a backslash
    // (0x5C).
    EXPECT_EQ(Sorted(seen),
              (std::vector<std::wstring>{L"Office Suite Installer.exe (" + shortName + L")",
                                         L"Office\\", L"Setup.exe", L"Tool.exe\\"}));
    // Unlike ListFiles, this reports a missing folder, or a file in its place, as no listing at
    // all and not as an empty one.
    EXPECT_FALSE(sys_.ListFolder(Path(L"Missing")));
    EXPECT_FALSE(sys_.ListFolder(Path(L"Apps\\Setup.exe")));
    // The folder holds just "2019"; the file inside that one is not listed, so a listing goes one
    // level deep.
    EXPECT_TRUE(sys_.ListFolder(Path(L"Apps\\Office"))->size() == 1);

    // The expected answer is not written down but taken from FileExists, so the lookup has to
    // agree on odd spellings as well: other case, the short name, a trailing dot or blank, doubled
    // or forward slashes, and a wildcard, which must not be matched as a pattern.
    for (const std::wstring& relative : std::vector<std::wstring>{
             L"Apps\\Setup.exe", L"APPS\\sEtUp.EXE", L"Apps\\" + shortName,
             L"Apps\\Office\\2019\\SETUP.MSI", L"Apps\\setup.msi", L"Apps\\Tool.exe",
             L"Apps\\Missing.exe", L"Missing\\Setup.exe", L"Apps\\Setup.exe.", L"Apps\\Setup.exe ",
             L"Apps\\\\Setup.exe", L"Apps/Setup.exe", L"Apps\\*.exe"}) {
        SCOPED_TRACE(ToUtf8(relative));
        // A new lookup for each path, so no answer comes from a folder listed for an earlier one.
        FileLookup lookup(sys_);
        EXPECT_EQ(lookup.FileExists(Path(relative)), sys_.FileExists(Path(relative)));
    }
}

TEST_F(Win32SystemTest, MissingFilesRaiseFileErrors)
{
    sys_.ForceDirectories(Path(L"folder"));
    // The third path exists but is a folder, which has to fail like a missing file when it is read
    // or measured.
    const std::wstring paths[] = {Path(L"missing.txt"), Path(L"nofolder\\missing.txt"),
                                  Path(L"folder")};
    for (const auto& path : paths) {
        SCOPED_TRACE(path);
        try {
            sys_.ReadFileBytes(path);
            // ADD_FAILURE does not return as FAIL would, so GetFileSize and the remaining paths
            // are still tried.
            ADD_FAILURE() << "ReadFileBytes: no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.Kind(), kFileOpenError);
            EXPECT_EQ(e.Message().rfind(L"Cannot open file \"" + path + L"\". ", 0), 0u);
        }
        try {
            sys_.GetFileSize(path);
            ADD_FAILURE() << "GetFileSize: no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.Kind(), kFileOpenError);
            EXPECT_FALSE(e.Message().empty());
        }
    }
}

TEST_F(Win32SystemTest, CopyAndDeleteFiles)
{
    Write(L"from.txt", "source");
    // 16 bytes against the 6 of the source, so a copy that did not shorten the target would leave
    // a visible tail.
    Write(L"to.txt", "older and longer");
    EXPECT_TRUE(sys_.CopyFileOver(Path(L"from.txt"), Path(L"to.txt")));
    EXPECT_EQ(sys_.ReadFileBytes(Path(L"to.txt")), "source");
    // A copy that fails is reported by the result and not by an exception.
    EXPECT_FALSE(sys_.CopyFileOver(Path(L"missing.txt"), Path(L"other.txt")));
    // A read-only source (a CD) gives a copy that can be written again.
    ASSERT_TRUE(::SetFileAttributesW(Path(L"from.txt").c_str(), FILE_ATTRIBUTE_READONLY));
    // CopyFileW carries attributes over to the copy, so the read-only mark has to be cleared
    // afterwards. If it stayed, the WriteFileAtomic below would throw, as it does for any
    // read-only target.
    EXPECT_TRUE(sys_.CopyFileOver(Path(L"from.txt"), Path(L"to.txt")));
    EXPECT_EQ(::GetFileAttributesW(Path(L"to.txt").c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    sys_.WriteFileAtomic(Path(L"to.txt"), "saved again");
    EXPECT_EQ(sys_.ReadFileBytes(Path(L"to.txt")), "saved again");
    ::SetFileAttributesW(Path(L"from.txt").c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_TRUE(sys_.RemoveFile(Path(L"to.txt")));
    EXPECT_FALSE(sys_.FileExists(Path(L"to.txt")));
    // Deleting a file that is already gone returns false, so the result tells whether something
    // was removed.
    EXPECT_FALSE(sys_.RemoveFile(Path(L"to.txt")));
}

TEST_F(Win32SystemTest, FolderResultsAndTheirBackslashes)
{
    // The difference matters to callers that append a name: FileVersionText below adds
    // "kernel32.dll" straight to GetSystemDir, while the home and desktop folders need a separator
    // first.
    const struct {
        const char* name;
        std::wstring folder;
        bool trailingBackslash;
    } cases[] = {
        {"windows", sys_.GetWindowsDir(), true},
        {"system", sys_.GetSystemDir(), true},
        {"home", sys_.GetHomeDir(), false},
        {"desktop", sys_.GetDesktopDir(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Longer than a bare root such as "C:\\". ASSERT is used because back and substr below
        // need the characters to be there.
        ASSERT_GT(c.folder.size(), 3u);
        EXPECT_EQ(c.folder.back() == L'\\', c.trailingBackslash) << c.folder;
        // Characters 1 and 2 must be ":\\", so the path starts with a drive letter and is not a
        // network path.
        EXPECT_EQ(c.folder.substr(1, 2), L":\\");
        EXPECT_TRUE(sys_.DirectoryExists(c.folder)) << c.folder;
    }
    std::wstring exe = sys_.ExecutablePath();
    EXPECT_TRUE(sys_.FileExists(exe)) << exe;
    EXPECT_EQ(exe.substr(exe.size() - 4), L".exe");
}

TEST_F(Win32SystemTest, FileVersionText)
{
    std::wstring version = sys_.GetFileVersionText(sys_.GetSystemDir() + L"kernel32.dll");
    // Three dots and otherwise digits describe a version of the form 1.2.3.4. The numbers
    // themselves depend on the system and are not compared.
    EXPECT_EQ(std::count(version.begin(), version.end(), L'.'), 3) << version;
    EXPECT_TRUE(std::all_of(version.begin(), version.end(), [](wchar_t c) {
        return c == L'.' || std::iswdigit(c);
    })) << version;

    Write(L"plain.txt", "no version here");
    // A file without version data and a missing file give the same result, and neither raises an
    // exception.
    EXPECT_EQ(sys_.GetFileVersionText(Path(L"plain.txt")), L"");
    EXPECT_EQ(sys_.GetFileVersionText(Path(L"missing.dll")), L"");
}

TEST_F(Win32SystemTest, DiskSpaceOfTheSystemDrive)
{
    // The first three characters of the Windows folder are the root of its drive, for example
    // "C:\\".
    auto space = sys_.GetDiskSpace(sys_.GetWindowsDir().substr(0, 3));
    ASSERT_TRUE(space.has_value());
    EXPECT_GT(space->total, 0);
    EXPECT_GE(space->freeToCaller, 0);
    EXPECT_LE(space->freeToCaller, space->total);
    // Asking about a folder that does not exist gives no numbers at all, so zero bytes free can't
    // be confused with a failure.
    EXPECT_EQ(sys_.GetDiskSpace(Path(L"missing\\")), std::nullopt);
}

// Messages and waits ---------------------------------------------------------------------------

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The counter is reached through the pointer in the window's user data, so that has to be set
    // before the first WM_APP arrives. Messages sent while the window is being created take the
    // default path and don't touch it.
    if (message == WM_APP) {
        ++*reinterpret_cast<int*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(Win32SystemTest, ProcessPendingMessagesDispatchesAndKeepsQuitForTheLoop)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = CountingProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ZlvPumpTest";
    ASSERT_NE(::RegisterClassW(&windowClass), 0);
    // HWND_MESSAGE makes a message-only window: it is not shown and gets no broadcasts, so just
    // the messages posted below are counted.
    HWND window = ::CreateWindowExW(0, L"ZlvPumpTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    // Lives on the stack of the test while the window holds its address, so the window is
    // destroyed before the test returns.
    int received = 0;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&received));

    // The quit request is posted between two ordinary messages, to see that the pump neither stops
    // at it nor loses what comes after.
    ASSERT_TRUE(::PostMessageW(window, WM_APP, 0, 0));
    ::PostQuitMessage(3);
    ASSERT_TRUE(::PostMessageW(window, WM_APP, 0, 0));
    sys_.ProcessPendingMessages();

    EXPECT_EQ(received, 2);
    MSG message;
    // The pump meets WM_QUIT but may not swallow it: an outer message loop waits for it to end the
    // program. It must still be in the queue, with its exit code 3.
    ASSERT_TRUE(::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
    ::DestroyWindow(window);
    ::UnregisterClassW(L"ZlvPumpTest", windowClass.hInstance);
}

TEST_F(Win32SystemTest, WaitMillisecondsBlocksForTheTime)
{
    auto start = std::chrono::steady_clock::now();
    sys_.WaitMilliseconds(50);
    // 5 ms of slack allow for the coarse steps of the system timer. There is no upper limit,
    // because a busy machine may wake the thread much later.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));
}

// The 32-bit program on 64-bit Windows, as the test build acts it: the fact, its registry view,
// its environment, and the native environment back when it stops.
TEST_F(Win32SystemTest, ActsAsThe32BitProgramOn64BitWindows)
{
    // Under LocalMachine, because Windows keeps separate 32-bit and 64-bit views of its Software
    // key, while that of the current user is shared. Writing here needs administrator rights, and
    // TearDown does not reach it.
    const std::wstring key = L"Software\\ZelvarinTest\\Wow64";
    // Kept from before the switch, to compare with the value after switching back.
    const auto programFiles = sys_.GetProcessEnvironmentVariable(L"ProgramFiles");
    sys_.ActAsWow64Process(true);
    EXPECT_TRUE(sys_.IsWow64Process());
    EXPECT_EQ(ReadSystemFacts(sys_).isWow64, true);
    EXPECT_EQ(sys_.GetProcessEnvironmentVariable(L"ProgramFiles"),
              sys_.GetProcessEnvironmentVariable(L"ProgramFiles(x86)"));
    // The own view (0) is the 32-bit one: a value written there is not in the 64-bit view.
    ASSERT_EQ(sys_.RegWriteString(RegRoot::LocalMachine, key, L"v", 0, L"32"), 0u);
    EXPECT_EQ(sys_.RegReadString(RegRoot::LocalMachine, key, L"v", 2), L"32");
    EXPECT_FALSE(sys_.RegReadString(RegRoot::LocalMachine, key, L"v", 1));
    // Has to run before the test ends: the environment belongs to the process, so tests that
    // follow would otherwise see the 32-bit folders.
    sys_.ActAsWow64Process(false);
    EXPECT_FALSE(sys_.IsWow64Process());
    EXPECT_EQ(sys_.GetProcessEnvironmentVariable(L"ProgramFiles"), programFiles);
    // View 0 means the 64-bit view again, where the value was never written. The deletions after
    // this name the 32-bit view and go from the inner key to the outer one, since a key with
    // subkeys can't be deleted.
    EXPECT_FALSE(sys_.RegReadString(RegRoot::LocalMachine, key, L"v", 0));
    ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), KEY_WOW64_32KEY, 0);
    ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, L"Software\\ZelvarinTest", KEY_WOW64_32KEY, 0);
}

// A plain TEST without the fixture: the Windows folder and the file check are passed in, so the
// result does not depend on the machine.
TEST(RedirectLikeWow64, SystemFoldersAsA32BitProcessSeesThem)
{
    const std::wstring windows = L"C:\\windows\\";
    // Compares exactly, so the function has to ask with a path built from the given Windows
    // folder. In the second case the command says "C:\\Windows\\System32", yet the check must be
    // asked for "C:\\windows\\SysWOW64\\msiexec.exe".
    const auto has32Bit = [](const std::wstring& file) {
        return file == L"C:\\windows\\SysWOW64\\msiexec.exe";
    };
    // "sysnative" stands for the real system32, and "system32" turns into SysWOW64 when a copy
    // exists there. The last case has a folder of the same name outside the Windows folder, which
    // stays as it is. The arguments come through unchanged in all four.
    struct Case {
        const wchar_t* command;
        const wchar_t* started;
    } cases[] = {
        {L"\"C:\\windows\\sysnative\\msiexec.exe\" /i \"a.msi\" /qn",
         L"\"C:\\windows\\system32\\msiexec.exe\" /i \"a.msi\" /qn"},
        {L"\"C:\\Windows\\System32\\msiexec.exe\" /i \"a.msi\"",
         L"\"C:\\windows\\SysWOW64\\msiexec.exe\" /i \"a.msi\""},
        // No 32-bit copy on this system: the native one serves.
        {L"\"C:\\windows\\system32\\cmd.exe\" /C \"x.cmd\"",
         L"\"C:\\windows\\system32\\cmd.exe\" /C \"x.cmd\""},
        {L"\"D:\\Software\\sysnative\\setup.exe\" /S",
         L"\"D:\\Software\\sysnative\\setup.exe\" /S"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RedirectLikeWow64(c.command, windows, has32Bit), c.started);
}

// Identity, locale and text ----------------------------------------------------------------------

TEST_F(Win32SystemTest, IdentityAndLocaleUnderWine)
{
    // Several values here describe the setup the tests run in, not the code: an administrator, the
    // country USA and a point as decimal separator. On a machine set up differently these checks
    // fail.
    EXPECT_TRUE(sys_.IsUserAdmin());
    EXPECT_FALSE(sys_.GetCurrentUserName().empty());
    // Windows calls often count the terminating null in the length they return. A string made with
    // that length would carry a null at its end, which this and the check of the time stamp rule
    // out.
    EXPECT_EQ(sys_.GetCurrentUserName().find(L'\0'), std::wstring::npos);
    EXPECT_GE(sys_.GetWindowsVersion().major, 6);
    EXPECT_TRUE(sys_.IsWindows64Bit());
    EXPECT_FALSE(sys_.IsWow64Process()); // the tests are a 64-bit program
    EXPECT_EQ(sys_.UserCountryCode(), L"USA");
    EXPECT_EQ(sys_.DecimalSeparator(), L'.');
    std::wstring time = sys_.TimeStamp();
    EXPECT_NE(time.find(L':'), std::wstring::npos) << time;
    EXPECT_EQ(time.find(L'\0'), std::wstring::npos);
    // Has no result to compare; the call just has to return.
    sys_.TrimWorkingSet();
}

TEST_F(Win32SystemTest, SystemErrorTextHasNoTrailingBlanks)
{
    for (SysError code :
         {SysError{ERROR_FILE_NOT_FOUND}, SysError{ERROR_ACCESS_DENIED}, SysError{0x7FFFFFF0}}) {
        SCOPED_TRACE(code);
        std::wstring text = sys_.SystemErrorText(code);
        // Even a code as unusual as 0x7FFFFFF0 has to give some text. ASSERT also protects the
        // call of back below, which needs at least one character.
        ASSERT_FALSE(text.empty());
        // Message texts from the system end with a line break, which would split a sentence they
        // are inserted into.
        EXPECT_FALSE(std::iswspace(text.back())) << text;
    }
}

TEST_F(Win32SystemTest, AnsiRoundTrip)
{
    // Only ASCII, which ANSI code pages share, so the result doesn't depend on the one in use. For
    // the same reason widening byte by byte below gives the right expectation.
    const std::string texts[] = {"", "Plain ASCII text, 123 !?", "tab\tand\r\nnewline"};
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        std::wstring wide = sys_.AnsiToWide(text);
        EXPECT_EQ(wide, std::wstring(text.begin(), text.end()));
        EXPECT_EQ(sys_.WideToAnsi(wide), text);
    }
}

// Hashing ---------------------------------------------------------------------------------------

// Known digests, across the size at which the file is read in pieces.
TEST_F(Win32SystemTest, FileSha256)
{
    struct Case {
        std::string bytes;
        const wchar_t* digest;
    } cases[] = {
        {"", L"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1000000, 'a'),
         L"cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string(3u << 20, '\0'),
         L"bbd05cf6097ac9b1f89ea29d2542c1b7b67ee46848393895f5a9e43fa1f621e5"},
    };
    // The same file is replaced in every round, so the digest has to follow the content and not
    // the path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        Write(L"hash\\file.bin", c.bytes);
        EXPECT_EQ(sys_.FileSha256(Path(L"hash\\file.bin")), c.digest);
    }
    EXPECT_THROW(sys_.FileSha256(Path(L"hash\\missing.bin")), AppError);
}

// A held file can be read by anyone but not written, renamed, replaced or deleted until the hold
// ends; it hashes as the file does. A file open for writing can't be held.
TEST_F(Win32SystemTest, HeldFilesStayAsTheyAre)
{
    Write(L"hold\\setup.exe", "abc");
    Write(L"hold\\other.exe", "other");
    const std::wstring path = Path(L"hold\\setup.exe"), other = Path(L"hold\\other.exe");
    const std::wstring moved = Path(L"hold\\moved.exe");
    {
        // The hold lasts as long as this object, and the block ends it before the rename is tried
        // again.
        const std::unique_ptr<HeldFile> held = sys_.HoldFile(path);
        EXPECT_EQ(held->Sha256(),
                  L"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        EXPECT_EQ(sys_.ReadFileBytes(path), "abc");
        // Shares reading, writing and deleting itself, so if opening fails, the sharing mode of
        // the hold is the cause.
        const FileHandle writer(::CreateFileW(
            path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_FALSE(writer);
        EXPECT_FALSE(::MoveFileExW(path.c_str(), moved.c_str(), 0));
        // Moves another file over the held one: the path must keep its content, not just the file
        // its name.
        EXPECT_FALSE(::MoveFileExW(other.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING));
        EXPECT_FALSE(::DeleteFileW(path.c_str()));
        EXPECT_THROW(sys_.WriteFileAtomic(path, "changed"), AppError);
        EXPECT_EQ(sys_.ReadFileBytes(path), "abc");
        EXPECT_EQ(held->Signature(false).status, SignatureCheck::Status::Unsigned);
    }
    // The same rename that failed above now works, which shows that the hold was the obstacle and
    // that it is really over.
    EXPECT_TRUE(::MoveFileExW(path.c_str(), moved.c_str(), 0));

    // This writer lets others read and write, so the refusal below comes from HoldFile itself not
    // accepting a file that is open for writing.
    const FileHandle writer(::CreateFileW(moved.c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(writer);
    EXPECT_THROW(sys_.HoldFile(moved), AppError);
    EXPECT_THROW(sys_.HoldFile(Path(L"hold\\missing.exe")), AppError);
}

// The signature of a held file, by the system's verification: the signed fake installer names
// its signer, the same file with one byte changed does not verify, the unsigned one is unsigned.
TEST_F(Win32SystemTest, SignaturesOfHeldFiles)
{
    // The two installers are expected in the folder of the test program.
    const std::wstring beside = ExtractFilePath(sys_.ExecutablePath());
    const std::wstring signedFile = beside + L"SignedInstaller.exe";
    if (!sys_.FileExists(signedFile))
        GTEST_SKIP() << "no SignedInstaller.exe (osslsigncode or openssl missing at build time)";
    std::string bytes = sys_.ReadFileBytes(signedFile);
    // XOR with a value other than zero changes the byte whatever it was, and the size stays the
    // same, so the signature is still there but no longer matches the content.
    bytes[bytes.size() / 2] ^= 0x55;
    Write(L"sign\\changed.exe", bytes);
    using Status = SignatureCheck::Status;
    struct Case {
        std::wstring file;
        Status status;
        // nullptr means that the signer is not compared for this case.
        const wchar_t* signer;
    } cases[] = {
        {signedFile, Status::Valid, L"Zelvarin Test Vendor"},
        {Path(L"sign\\changed.exe"), Status::Invalid, nullptr},
        {beside + L"FakeInstaller.exe", Status::Unsigned, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.file));
        // The temporary hold lives until the end of this statement, so the file is held while its
        // signature is read. The result is kept by value and does not need the hold afterwards.
        const SignatureCheck check = sys_.HoldFile(c.file)->Signature(false);
        EXPECT_EQ(check.status, c.status);
        // error is zero exactly when the signature is valid, so an unsigned file carries an error
        // code too.
        EXPECT_EQ(check.error != 0, c.status != Status::Valid);
        if (c.signer) {
            EXPECT_EQ(check.signer, c.signer);
        }
    }
}

} // namespace
} // namespace zlv
