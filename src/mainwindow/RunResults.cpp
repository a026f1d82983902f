/*
 * Turns what a run left in a tree node or a tally into words and a colour tone. LoadResultTexts
 * supplies the words, and the caller hands them to ShownCaption and ResultSummary; nothing is kept
 * between calls. ShownCaption and ToneOf read the same node fields in the same order: missing
 * installer, then run mark, then installed version. That shared order keeps caption and colour in
 * agreement, so a change to one belongs in the other too.
 */
#include "mainwindow/RunResults.h"

#include "foundation/LanguagePacks.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

namespace zlv {

ResultTexts LoadResultTexts(SystemServices& sys, const std::wstring& language,
                            const std::wstring& packFile)
{
    ResultTexts texts;
    // The file is looked for before PackTexts reads it; without a pack the defaults of ResultTexts
    // stand.
    if (language.empty() || SameText(language, L"Default") || !sys.FileExists(packFile))
        return texts;
    const PackTexts pack(sys, packFile, L"FrmMain");
    const struct {
        const wchar_t* key;
        std::wstring* text;
    } keys[] = {
        {L"ResultInstalled", &texts.succeeded},
        {L"ResultFailed", &texts.failed},
        {L"ResultFailedCode", &texts.failedCode},
        {L"ResultNotStarted", &texts.notStarted},
        {L"ResultTimedOut", &texts.timedOut},
        {L"ResultRefused", &texts.refused},
        {L"ResultInterrupted", &texts.interrupted},
        {L"ResultNotReached", &texts.notReached},
        {L"ResultInstalledVersion", &texts.installedVersion},
        {L"InstallerMissing", &texts.installerMissing},
        {L"ResultSummary", &texts.summary},
        {L"ResultRestartPending", &texts.restartPending},
        {L"ResultRetry", &texts.retry},
    };
    // Each text is passed as its own fallback, so a key the pack lacks keeps its English. The
    // pointers write straight into texts.
    for (const auto& [key, text] : keys)
        *text = pack.Text(key, *text);
    return texts;
}

std::wstring ShownCaption(const TreeNode& node, const ResultTexts& texts)
{
    // A missing installer never runs: the node has no outcome to show.
    if (node.installerMissing)
        return node.text + L" \u2014 " + texts.installerMissing;
    std::wstring outcome;
    // There is no default case: a new RunMark value would show the bare caption until it gets a
    // case here and in ToneOf.
    switch (node.mark) {
    case RunMark::None:
        if (!node.installedVersion.empty())
            outcome = FillPlaceholders(texts.installedVersion, {node.installedVersion});
        break;
    case RunMark::Succeeded:
        outcome = texts.succeeded;
        break;
    case RunMark::Failed:
        // A failed run can carry exit code 0, and "exit code 0" would read like a success, so the
        // plain text is used then.
        outcome = node.exitCode != 0
                      ? FillPlaceholders(texts.failedCode, {std::to_wstring(node.exitCode)})
                      : texts.failed;
        break;
    case RunMark::NotStarted:
        outcome = texts.notStarted;
        break;
    case RunMark::TimedOut:
        outcome = texts.timedOut;
        break;
    case RunMark::Refused:
        outcome = texts.refused;
        break;
    case RunMark::Interrupted:
        outcome = texts.interrupted;
        break;
    case RunMark::NotReached:
        outcome = texts.notReached;
        break;
    }
    return outcome.empty() ? node.text : node.text + L" \u2014 " + outcome;
}

std::wstring ResultSummary(const RunTally& tally, int ticked, const ResultTexts& texts)
{
    // The order of the values is fixed by %1 to %4 in the text: 5, 1, 0 and 2 give "Succeeded: 5,
    // failed: 1, timed out: 0, skipped: 2".
    std::wstring line = FillPlaceholders(
        texts.summary, {std::to_wstring(tally.succeeded), std::to_wstring(tally.failed),
                        std::to_wstring(tally.timedOut), std::to_wstring(tally.skipped)});
    if (tally.restartPending)
        line += L". " + texts.restartPending;
    // Ticks left after a wholly successful run bring no hint to try again.
    if (ticked > 0 && !tally.AllSucceeded())
        line += L". " + FillPlaceholders(texts.retry, {std::to_wstring(ticked)});
    return line;
}

ResultTone ToneOf(const TreeNode& node)
{
    if (node.installerMissing)
        return ResultTone::Muted;
    switch (node.mark) {
    case RunMark::Succeeded:
        return ResultTone::Good;
    case RunMark::Failed:
    case RunMark::NotStarted:
    case RunMark::TimedOut:
    case RunMark::Refused:
        return ResultTone::Bad;
    case RunMark::Interrupted:
    case RunMark::NotReached:
        return ResultTone::Muted;
    case RunMark::None:
        break;
    }
    // Without a mark, an installed version alone makes the node Good, matching the version text in
    // its caption.
    return node.installedVersion.empty() ? ResultTone::Plain : ResultTone::Good;
}

} // namespace zlv
