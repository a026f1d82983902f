/*
 * Checks the error log, its file form, the shapes of its lines and the error reporting built on
 * it. Add appends lines to a TErrorLog, SaveToFile writes them as UTF-16, and LoadFromFile
 * replaces the lines held. ReportError and ReportErrorText choose by ctx.LogToFile between a
 * time-stamped log line and a message box.
 */
#include "foundation/LogFile.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/TextCodec.h"
#include "platform/AppError.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

TEST(ErrorLog, SavesUtf16LinesAndLoadsThemBack)
{
    test::FakeSystem sys;
    sys.AddDirectory(L"C:\\u");
    TErrorLog log;
    log.Add(L"");
    log.SaveToFile(sys, L"C:\\u\\Zelvarin.log");
    // One empty line gives the two-byte mark plus CR and LF at two bytes each, 6 in all. The
    // length is passed because a string built from the bare literal would stop at its first zero
    // byte.
    EXPECT_EQ(sys.Bytes(L"C:\\u\\Zelvarin.log"), std::string("\xFF\xFE\r\0\n\0", 6));

    log.Add(L"14:03:22 OK: Установка - 7-Zip");
    log.Add(SeparatorLine());
    log.SaveToFile(sys, L"C:\\u\\Zelvarin.log");
    TErrorLog loaded;
    loaded.Add(L"replaced");
    loaded.LoadFromFile(sys, L"C:\\u\\Zelvarin.log");
    EXPECT_EQ(loaded.Lines(), log.Lines());
    EXPECT_THROW(loaded.LoadFromFile(sys, L"C:\\u\\none.log"), AppError);
}

TEST(ErrorLog, EchoesEachAddedLineInOrderButNotLoadedOnes)
{
    test::FakeSystem sys;
    sys.AddFile(L"C:\\log.txt", EncodeUtf16LE(L"old\r\n", true));
    TErrorLog log;
    std::vector<std::wstring> echoed;
    log.Add(L"before");
    // The callback receives a view, so each line is copied into a string of its own. It captures
    // echoed by reference and must not be called once that vector is gone.
    log.SetEcho([&](std::wstring_view line) { echoed.emplace_back(line); });
    // Loading drops "before" and brings in "old" without echoing it, and the callback stays set
    // for the lines added next.
    log.LoadFromFile(sys, L"C:\\log.txt");
    log.Add(L"one");
    log.Add(L"");
    log.Add(L"two");
    log.SetEcho(nullptr);
    log.Add(L"after");
    EXPECT_EQ(echoed, (std::vector<std::wstring>{L"one", L"", L"two"}));
    EXPECT_EQ(log.Lines(), (std::vector<std::wstring>{L"old", L"one", L"", L"two", L"after"}));
}

TEST(ErrorLog, LineShapes)
{
    const std::wstring separator = SeparatorLine();
    EXPECT_EQ(separator.size(), 80u);
    // The lead is 14 dashes and a blank, so 65 more dashes fill the line to 80. A longer text, as
    // in the next check, is not cut.
    EXPECT_EQ(separator, L"-------------- " + std::wstring(65, L'-'));
    EXPECT_EQ(SeparatorLine(std::wstring(90, L'=')), std::wstring(90, L'='));

    // Short labels are padded to 13 characters: "User:" has 5 and gets 8 blanks.
    struct Case {
        const wchar_t* label;
        const wchar_t* expected;
    } cases[] = {
        {L"Information:", L"Information: x"}, // 12 characters get one blank
        {L"User:", L"User:        x"},
        {L"Thirteen123:", L"Thirteen123: x"},
        {L"FourteenChars:", L"FourteenChars:x"}, // 13 or more: no blank added
    };
    for (const auto& c : cases)
        EXPECT_EQ(LabelLine(c.label, L"x"), c.expected);

    EXPECT_EQ(EventLine(L"14:03:22", L"Error", L"boom"), L"14:03:22 Error: boom");
    EXPECT_EQ(PlainEvent(L"14:03:22", L"(Install)"), L"14:03:22 (Install)");
}

TEST(ErrorConvention, LogsInNormalModeAndShowsABoxInEditMode)
{
    test::FakeSystem sys;
    AppContext ctx(sys);
    ReportError(ctx, AppError(L"EConvertError", L"'x' is not a valid integer value"));
    ReportErrorText(ctx, L"File not found");
    EXPECT_EQ(ctx.ErrorLog.Lines(),
              (std::vector<std::wstring>{L"14:03:22 Error: 'x' is not a valid integer value",
                                         L"14:03:22 Error: File not found"}));
    EXPECT_TRUE(sys.messageBoxes.empty());

    ctx.LogToFile = false;
    ReportError(ctx, AppError(L"EConvertError", L"bad"));
    ReportErrorText(ctx, L"File not found");
    ASSERT_EQ(sys.messageBoxes.size(), 2u);
    // The box names the error class before the message, which the log line above leaves out.
    EXPECT_EQ(sys.messageBoxes[0].text, L"EConvertError: \rbad");
    EXPECT_EQ(sys.messageBoxes[0].caption, L"ZLV");
    EXPECT_EQ(sys.messageBoxes[1].text, L"File not found");
    // Still the two lines from normal mode: edit mode adds nothing to the log here.
    EXPECT_EQ(ctx.ErrorLog.Lines().size(), 2u);

    // In another language the box's title is the pack's.
    ctx.paths.LanguageFile = L"D:\\Lang\\Rus.lng";
    sys.AddFile(ctx.paths.LanguageFile,
                test::Utf16Bom(L"[Message]\r\nErrorTitle=Zelvarin: ошибка\r\n"));
    // The pack path was changed on a context already in use, so the title is looked up when the
    // error is reported.
    ReportErrorText(ctx, L"File not found");
    EXPECT_EQ(sys.messageBoxes.back().caption, L"Zelvarin: ошибка");
}

TEST(ErrorConvention, ErrorBlock)
{
    test::FakeSystem sys;
    AppContext ctx(sys);
    // The empty line and the separator come first even when the log has no lines yet.
    AddErrorBlock(ctx, L"Need administrator rights");
    EXPECT_EQ(ctx.ErrorLog.Lines(),
              (std::vector<std::wstring>{L"", SeparatorLine(),
                                         L"14:03:22 Error: Need administrator rights"}));
}

} // namespace zlv
