/*
 * Checks the text helpers: integer parsing, comma-separated lists, path parts and UTF-8
 * conversion. Most tests run a table of inputs, and a failing row prints its text through ToUtf8,
 * which the last test checks itself. Splitting and joining, like encoding and decoding, are also
 * checked as inverses of each other.
 */
#include "foundation/Text.h"
#include "platform/AppError.h"

#include <gtest/gtest.h>

#include <optional>

namespace zlv {

TEST(ParseInteger, AcceptsDecimalAndHexOnly)
{
    // Hex fills all 32 bits, so 0xFFFFFFFF wraps to -1, while a decimal past the int range is
    // refused. Blanks are not trimmed.
    struct Case {
        const wchar_t* text;
        std::optional<int> expected;
    } cases[] = {
        {L"0", 0},
        {L"30", 30},
        {L"-5", -5},
        {L"+7", 7},
        {L"0x1E", 30},
        {L"0X1e", 30},
        {L"$1E", 30},
        {L"0xFFFFFFFF", -1},
        {L"2147483647", 2147483647},
        {L"-2147483648", -2147483647 - 1},
        {L"2147483648", std::nullopt},
        {L"99999999999", std::nullopt},
        {L"", std::nullopt},
        {L"abc", std::nullopt},
        {L"1 ", std::nullopt},
        {L" 1", std::nullopt},
        {L"0x", std::nullopt},
        {L"0x123456789", std::nullopt},
        {L"1.5", std::nullopt},
        {L"-", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInteger(c.text), c.expected) << "text: \"" << ToUtf8(c.text) << "\"";
    // StrToInt throws for text that is no number, where ParseInteger returns nullopt.
    EXPECT_THROW(StrToInt(L"x1"), AppError);
}

TEST(CommaText, SplitsQuotedAndBareItems)
{
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> items;
    } cases[] = {
        {LR"("закрыть программу","перезагрузить систему","выключить компьютер")",
         {L"закрыть программу", L"перезагрузить систему", L"выключить компьютер"}},
        {L"a,b,c", {L"a", L"b", L"c"}},
        {L"a b", {L"a", L"b"}},                        // a blank separates outside quotes
        {LR"("say ""hi""",x)", {L"say \"hi\"", L"x"}}, // doubled quote inside quotes
        {L"a,,b", {L"a", L"", L"b"}},
        {L"a,", {L"a", L""}},
        {L"", {}},
        {L"  ", {}},
        {LR"("unclosed)", {L"unclosed"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitCommaText(c.text), c.items) << ToUtf8(c.text);
}

TEST(CommaText, JoinRoundTrips)
{
    // These items hold what a plain join would lose: a blank, a comma, a quote and an empty last
    // item.
    const std::vector<std::wstring> items = {L"plain", L"two words", L"a,b", L"q\"q", L""};
    EXPECT_EQ(SplitCommaText(JoinCommaText(items)), items);
}

TEST(Paths, DriveFolderAndNameParts)
{
    // For a network path, server and share together count as the drive. The dot in the folder a.b
    // must not be taken for the start of an extension.
    struct Case {
        const wchar_t* path;
        const wchar_t* drive;
        const wchar_t* folder;
        const wchar_t* base;
    } cases[] = {
        {L"D:\\Tools\\Zelvar.exe", L"D:", L"D:\\Tools\\", L"Zelvar"},
        {L"\\\\srv\\share\\Tools\\Zelvar.exe", L"\\\\srv\\share", L"\\\\srv\\share\\Tools\\",
         L"Zelvar"},
        {L"Rus.lng", L"", L"", L"Rus"},
        {L"C:\\a.b\\noext", L"C:", L"C:\\a.b\\", L"noext"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileDrive(c.path), c.drive) << ToUtf8(c.path);
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << ToUtf8(c.path);
        EXPECT_EQ(ExtractBaseName(c.path), c.base) << ToUtf8(c.path);
    }
}

TEST(Utf8Codec, RoundTripsAndReplacesInvalidBytes)
{
    // The emoji lies outside the 16-bit range, so on Windows a surrogate pair must become one
    // four-byte sequence and return.
    const std::wstring text = L"Zelvarin Яндекс.Диск \U0001F600";
    EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
    EXPECT_EQ(FromUtf8("a\xFF"
                       "b"),
              L"a\xFFFD"
              L"b");
    // A sequence cut short gives one replacement character for each of its two bytes, not one for
    // the whole.
    EXPECT_EQ(FromUtf8("\xE2\x82"), L"\xFFFD\xFFFD");
}

} // namespace zlv
