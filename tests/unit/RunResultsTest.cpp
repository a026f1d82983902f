/*
 * Checks the words and tone shown beside an application after a run, the summary line, and how
 * their texts load from a language pack. ShownCaption and ToneOf read the result from the fields
 * of a TreeNode, while the words come from a ResultTexts whose defaults are English.
 * LoadResultTexts replaces those defaults key by key, so a partly translated pack still gives a
 * text for each outcome.
 */
#include "mainwindow/RunResults.h"

#include "fakes/FakeSystem.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

// An application with no mark and no installed version keeps its bare caption; otherwise the
// outcome follows a dash. A failure names its exit code only when that isn't 0: 1603 is shown, 0
// gives just "failed".
TEST(RunResults, EachOutcomeStandsBesideItsCaption)
{
    const ResultTexts english;
    const struct {
        RunMark mark;
        std::uint32_t exitCode;
        const wchar_t* installed;
        const wchar_t* shown;
        ResultTone tone;
    } cases[] = {
        {RunMark::None, 0, L"", L"7-Zip", ResultTone::Plain},
        {RunMark::None, 0, L"24.08", L"7-Zip \u2014 installed, version 24.08", ResultTone::Good},
        {RunMark::Succeeded, 0, L"", L"7-Zip \u2014 installed", ResultTone::Good},
        {RunMark::Failed, 1603, L"", L"7-Zip \u2014 failed, exit code 1603", ResultTone::Bad},
        {RunMark::Failed, 0, L"", L"7-Zip \u2014 failed", ResultTone::Bad}, // a portable copy
        {RunMark::NotStarted, 0, L"", L"7-Zip \u2014 could not be started", ResultTone::Bad},
        {RunMark::TimedOut, 0, L"", L"7-Zip \u2014 timed out", ResultTone::Bad},
        {RunMark::Refused, 0, L"", L"7-Zip \u2014 refused: not the verified file", ResultTone::Bad},
        {RunMark::Interrupted, 0, L"", L"7-Zip \u2014 interrupted", ResultTone::Muted},
        {RunMark::NotReached, 0, L"", L"7-Zip \u2014 not reached", ResultTone::Muted},
        // What this run did outweighs what was installed before it.
        {RunMark::Succeeded, 0, L"24.07", L"7-Zip \u2014 installed", ResultTone::Good},
    };
    for (const auto& c : cases) {
        TreeNode node{.level = 1, .text = L"7-Zip"};
        node.mark = c.mark;
        node.exitCode = c.exitCode;
        node.installedVersion = c.installed;
        EXPECT_EQ(ShownCaption(node, english), c.shown);
        EXPECT_EQ(ToneOf(node), c.tone) << static_cast<int>(c.mark);
    }
    // An installer that is missing never ran: greyed, with the words of the pack.
    TreeNode missing{.level = 1, .text = L"7-Zip", .state = StateNone};
    // The mark stays at its default here, so the words and the muted tone come from this flag.
    missing.installerMissing = true;
    EXPECT_EQ(ShownCaption(missing, english), L"7-Zip \u2014 installer missing");
    EXPECT_EQ(ToneOf(missing), ResultTone::Muted);
}

// The restart notice and the offer to try again are added after the four counts. The offer needs
// both ticked applications and a run with something other than successes, so four successes with
// one still ticked end at the counts.
TEST(RunResults, SummaryAndTextsFromThePack)
{
    const RunTally tally{.succeeded = 2, .failed = 1, .timedOut = 1, .skipped = 3};
    // Applications still ticked after a run that did not wholly succeed are what Install tries
    // again; after a run that succeeded nothing is offered.
    const struct {
        RunTally tally;
        int ticked;
        const wchar_t* line;
    } cases[] = {
        {tally, 0, L"Succeeded: 2, failed: 1, timed out: 1, skipped: 3"},
        {{.succeeded = 2, .failed = 1, .timedOut = 1, .skipped = 3, .restartPending = true},
         0,
         L"Succeeded: 2, failed: 1, timed out: 1, skipped: 3. Windows must restart"},
        {tally, 2,
         L"Succeeded: 2, failed: 1, timed out: 1, skipped: 3. Install tries the 2 ticked "
         L"applications again."},
        {{.succeeded = 4}, 1, L"Succeeded: 4, failed: 0, timed out: 0, skipped: 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultSummary(c.tally, c.ticked, ResultTexts{}), c.line);

    test::FakeSystem sys;
    const std::wstring pack = L"D:\\Lang\\RUS.lng";
    // The pack's summary uses %4 before %1 and leaves out the other counts. Placeholders go by
    // number, not by position, so the tally gives 3 skipped first and then 2 succeeded.
    // ResultTimedOut is present but empty, and the key for "not reached" is absent, which covers
    // both ways to fall back.
    sys.AddFile(pack, test::Utf16Bom(L"[FrmMain]\r\nlblTitle=x\r\n"
                                     L"ResultFailedCode=ошибка, код %1\r\n"
                                     L"ResultSummary=%4 не выполнено, %1 успешно\r\n"
                                     L"ResultTimedOut=\r\n"
                                     L"InstallerMissing=установщик не найден\r\n"));
    const ResultTexts russian = LoadResultTexts(sys, L"RUS", pack);
    TreeNode node{.level = 1, .text = L"App"};
    node.mark = RunMark::Failed;
    node.exitCode = 5;
    EXPECT_EQ(ShownCaption(node, russian), L"App \u2014 ошибка, код 5");
    EXPECT_EQ(russian.installerMissing, L"установщик не найден");
    EXPECT_EQ(ResultSummary(tally, 0, russian), L"3 не выполнено, 2 успешно");
    // A key that is missing or empty keeps the English text.
    EXPECT_EQ(russian.timedOut, L"timed out");
    EXPECT_EQ(russian.notReached, L"not reached");
    // "Default" is the built-in English, whatever file there is.
    EXPECT_EQ(LoadResultTexts(sys, L"Default", pack).failedCode, L"failed, exit code %1");
    // No file was added at this path, so the built-in summary is expected.
    EXPECT_EQ(LoadResultTexts(sys, L"DEU", L"D:\\Lang\\DEU.lng").summary, ResultTexts{}.summary);
}

} // namespace zlv
