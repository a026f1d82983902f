/*
 * Checks the reading, changing and saving of INI text, in memory and through the fake system's
 * files. IniFile parses text into sections, answers lookups that ignore case, takes edits and
 * turns back into text, while IniReadString and IniWriteString handle a single key of a file given
 * by path. Tables of cases run through one lookup and compare optionals, so that a missing key and
 * an empty value stay apart. The tests of edits compare the whole resulting text, so order,
 * spelling and blank lines count too.
 */
#include "foundation/IniFile.h"
#include "fakes/FakeSystem.h"
#include "foundation/Settings.h"
#include "foundation/Text.h"
#include "platform/AppError.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

#include <optional>

namespace zlv {

namespace {
// Three kinds of line end occur here: "\r\n", a lone "\n" after Quoted and a lone "\r" after Bare,
// and each must end its line.
const wchar_t* const kSample = L"ignored=before any section\r\n"
                               L"  [ Setting ]  \r\n"
                               L"; a comment\r\n"
                               L"Language = RUS\r\n"
                               L"\tDelay=  5\t\r\n"
                               L"Quoted=\"a b\"\n"
                               L"Bare\r"
                               L"Empty=\r\n"
                               L"language=second\r\n"
                               L"Eq=a=b\r\n"
                               L"[Form]\r\n"
                               L"Top=197\r\n"
                               L"[SETTING]\r\n"
                               L"Late=yes\r\n"
                               L"[]\r\n"
                               L"k=v\r\n";
} // namespace

TEST(IniRead, FollowsTheReadingRules)
{
    IniFile ini;
    ini.Parse(kSample);
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        std::optional<std::wstring> value;
    } cases[] = {
        {L"Setting", L"Language", L"RUS"},   // key right-trimmed, value left-trimmed
        {L"setting", L"LANGUAGE", L"RUS"},   // names ignore case; the first key wins
        {L"Setting", L"Delay", L"5"},        // the line is trimmed of tabs and blanks
        {L"Setting", L"Quoted", L"\"a b\""}, // quotes are part of the value
        {L"Setting", L"Bare", std::nullopt}, // a key without "=" reads as missing
        {L"Setting", L"Empty", L""},         // present with an empty value
        {L"Setting", L"Eq", L"a=b"},         // split at the first "="
        {L"Setting", L"Late", L"yes"},       // a repeated section continues the first
        {L"Setting", L"ignored", std::nullopt},
        {L"Form", L"Top", L"197"},
        {L"", L"k", L"v"}, // "[]" names the empty section
        {L"Missing", L"Top", std::nullopt},
    };
    for (const auto& c : cases) {
        auto found = ini.Find(c.section, c.key);
        EXPECT_EQ(found ? std::optional<std::wstring>(std::wstring(*found)) : std::nullopt, c.value)
            << ToUtf8(c.section) << "/" << ToUtf8(c.key);
    }
    // [SETTING] joins [Setting], which leaves Setting, Form and the empty name; the first spelling
    // stays.
    ASSERT_EQ(ini.Sections().size(), 3u);
    EXPECT_EQ(ini.Sections()[0].name, L"Setting");
}

// Text that is no number, an empty or bare key and a value beyond int give the caller's default:
// 99999999999 is above 2147483647 and yields 7. Hexadecimal is read, 0x1E being 16 + 14 = 30, and
// as a boolean 2 counts as true.
TEST(IniRead, NumbersAndBooleans)
{
    IniFile ini;
    ini.Parse(L"[S]\r\nDelay=abc\r\nHex=0x1E\r\nNeg=-3\r\nBig=99999999999\r\nOn=2\r\nOff=0\r\n"
              L"Empty=\r\nBare\r\n");
    struct Case {
        const wchar_t* key;
        int fallback;
        int expected;
    } cases[] = {{L"Delay", 0, 0}, {L"Hex", 0, 30}, {L"Neg", 0, -3},   {L"Big", 7, 7},
                 {L"Empty", 9, 9}, {L"Bare", 4, 4}, {L"Missing", 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(ini.ReadInteger(L"S", c.key, c.fallback), c.expected) << ToUtf8(c.key);
    EXPECT_TRUE(ini.ReadBool(L"S", L"On", false));
    EXPECT_FALSE(ini.ReadBool(L"S", L"Off", true));
    EXPECT_TRUE(ini.ReadBool(L"S", L"Delay", true)); // no number: the default
}

// The names alone come out as a full read finds them, in file order.
TEST(IniRead, SectionNamesAgreeWithTheFullRead)
{
    // The commented header, "[x]junk" and the bracket in a value name no section, while the last
    // header counts without a line end.
    const std::wstring text = L"k=before any section\r\n  [ First ]  \r\n;[Comment]\r\na=1\r\n"
                              L"[x]junk\r\n\t[Second]\n[]\r[first]\r\nb=[Not]\r\n[Last]";
    IniFile ini;
    ini.Parse(text);
    std::vector<std::wstring_view> parsed;
    for (const IniFile::Section& section : ini.Sections())
        parsed.push_back(section.name);
    EXPECT_EQ(parsed, (std::vector<std::wstring_view>{L"First", L"Second", L"", L"Last"}));
    // SectionNames does not merge repeats: "first" is listed again, where the full read continues
    // First.
    EXPECT_EQ(IniFile::SectionNames(text),
              (std::vector<std::wstring_view>{L"First", L"Second", L"", L"first", L"Last"}));
}

TEST(IniWrite, ReplacesInPlaceAppendsAndDropsComments)
{
    IniFile ini;
    ini.Parse(L"; header comment\r\n[A]\r\nx=1\r\nBare\r\n\r\ny=2\r\nx=dup\r\n[B]\r\nz=3\r\n");
    ini.WriteString(L"a", L"X", L"10");  // replaces the first x, keeps its spelling
    ini.WriteString(L"A", L"new", L"n"); // new key at the end of its section
    ini.WriteString(L"C", L"c", L"");    // new section at the end
    ini.WriteInteger(L"B", L"z", -4);
    ini.WriteBool(L"B", L"flag", true);
    // The comment and the blank line inside [A] are gone, Bare and the second x stay, and a blank
    // line follows each section.
    EXPECT_EQ(ini.ToText(), L"[A]\r\nx=10\r\nBare\r\ny=2\r\nx=dup\r\nnew=n\r\n\r\n"
                            L"[B]\r\nz=-4\r\nflag=1\r\n\r\n"
                            L"[C]\r\nc=\r\n\r\n");
}

TEST(IniWrite, BareKeyIsNotReplacedAndDeleteReindexes)
{
    IniFile ini;
    ini.Parse(L"[A]\r\nk\r\nk=first\r\nk=second\r\n");
    EXPECT_EQ(ini.ReadString(L"A", L"k", L"-"), L"first");
    // DeleteKey removes the first k that has a value, so the next lookup must reach k=second and
    // not a stale position.
    ini.DeleteKey(L"A", L"k");
    EXPECT_EQ(ini.ReadString(L"A", L"k", L"-"), L"second");
    ini.EraseSection(L"a");
    EXPECT_FALSE(ini.SectionExists(L"A"));
    // Writing after the erase makes a new section; nothing of the old [A], such as the bare k,
    // comes back.
    ini.WriteString(L"A", L"k", L"v");
    EXPECT_EQ(ini.ToText(), L"[A]\r\nk=v\r\n\r\n");
}

// Files that are broken in every way still load, by the same rules.
TEST(IniFileLoad, BadInputLoadsWithoutHarm)
{
    test::FakeSystem sys;
    sys.AddDirectory(L"C:\\t");
    // 1 << 20 is 1048576 characters; the case looks up the key on the line after them.
    const std::wstring longValue(1 << 20, L'x');
    // The odd last byte is dropped, and the bytes 00 DC give the unit 0xDC00 in little-endian
    // order. The NUL case passes a length of 12, since the text would otherwise end at its NUL.
    struct Case {
        const char* name;
        std::string bytes;
        const wchar_t* section;
        const wchar_t* key;
        std::optional<std::wstring> value;
    } cases[] = {
        {"empty file", "", L"S", L"k", std::nullopt},
        {"only a BOM", "\xFF\xFE", L"S", L"k", std::nullopt},
        {"odd byte count", test::Utf16Bom(L"[S]\r\nk=v\r\n") + "\x41", L"S", L"k", L"v"},
        {"lone surrogate",
         test::Utf16Bom(L"[S]\r\nk=a") + std::string("\x00\xDC", 2) + test::Utf16NoBom(L"\r\n"),
         L"S", L"k", std::wstring(L"a") + wchar_t(0xDC00)},
        {"no BOM", test::Utf16NoBom(L"[S]\r\nk=v\r\n"), L"S", L"k", L"v"},
        {"NUL inside a value", test::Utf16Bom(std::wstring(L"[S]\r\nk=a\0b\r\n", 12)), L"S", L"k",
         std::wstring(L"a\0b", 3)},
        {"1 MB line", test::Utf16Bom(L"[S]\r\nk=" + longValue + L"\r\nn=1"), L"S", L"n", L"1"},
        {"ANSI bytes read as UTF-16", "[S]\r\nk=v\r\n", L"S", L"k", std::nullopt},
    };
    for (const auto& c : cases) {
        sys.AddFile(L"C:\\t\\f.ini", c.bytes);
        // Utf16 mode pairs the bytes even without a byte-order mark, so the ANSI case turns into
        // other characters and has no [S].
        const IniFile ini = IniFile::Open(sys, L"C:\\t\\f.ini", IniOpenMode::Utf16);
        auto found = ini.Find(c.section, c.key);
        EXPECT_EQ(found ? std::optional<std::wstring>(std::wstring(*found)) : std::nullopt, c.value)
            << c.name;
    }
}

// The single-key operations keep a file in the encoding it came in.
TEST(IniSingleKey, KeepsTheFileEncoding)
{
    test::FakeSystem sys;
    sys.AddDirectory(L"C:\\t");
    // The write adds a blank line after the section, but the byte-order mark and the ANSI byte E9
    // in Name must come back unchanged.
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"ANSI without BOM", "[Setting]\r\nDelay=5\r\nName=Caf\xE9\r\n",
         "[Setting]\r\nDelay=1\r\nName=Caf\xE9\r\n\r\n"},
        {"UTF-16 with BOM", test::Utf16Bom(L"[Setting]\r\nDelay=5\r\n"),
         test::Utf16Bom(L"[Setting]\r\nDelay=1\r\n\r\n")},
        {"UTF-8 with BOM", "\xEF\xBB\xBF[Setting]\r\nDelay=5\r\n",
         "\xEF\xBB\xBF[Setting]\r\nDelay=1\r\n\r\n"},
    };
    for (const auto& c : cases) {
        sys.AddFile(L"C:\\t\\s.ini", c.before);
        std::wstring value;
        IniReadString(sys, L"C:\\t\\s.ini", L"setting", L"delay", value);
        EXPECT_EQ(value, L"5") << c.name;
        IniWriteString(sys, L"C:\\t\\s.ini", L"Setting", L"Delay", L"1");
        EXPECT_EQ(sys.Bytes(L"C:\\t\\s.ini"), c.after) << c.name;
    }
}

TEST(IniSingleKey, MissingFileAndMissingKey)
{
    test::FakeSystem sys;
    sys.AddDirectory(L"C:\\t");
    // The two kinds of missing differ: no file leaves the variable as it was, so a preset default
    // survives, but a missing key in an existing file sets it to empty.
    std::wstring value = L"untouched";
    IniReadString(sys, L"C:\\t\\none.ini", L"S", L"k", value);
    EXPECT_EQ(value, L"untouched");

    IniWriteString(sys, L"C:\\t\\new.ini", L"S", L"k", L"v"); // created as UTF-16 with BOM
    EXPECT_EQ(sys.Bytes(L"C:\\t\\new.ini"), test::Utf16Bom(L"[S]\r\nk=v\r\n\r\n"));
    IniReadString(sys, L"C:\\t\\new.ini", L"S", L"other", value);
    EXPECT_EQ(value, L"");
}

TEST(IniSingleKey, FailedWriteRaisesAndKeepsTheOldFile)
{
    test::FakeSystem sys;
    sys.AddFile(L"C:\\t\\s.ini", test::Utf16Bom(L"[S]\r\nk=old\r\n"));
    // The path stands here in capitals, its case-folded form, and still matches the write to the
    // path as spelled below.
    sys.failingWrites.insert(L"C:\\T\\S.INI");
    EXPECT_THROW(IniWriteString(sys, L"C:\\t\\s.ini", L"S", L"k", L"new"), AppError);
    EXPECT_EQ(sys.Bytes(L"C:\\t\\s.ini"), test::Utf16Bom(L"[S]\r\nk=old\r\n"));
}

} // namespace zlv
