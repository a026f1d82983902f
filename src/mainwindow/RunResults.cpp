#include "mainwindow/RunResults.h"

#include "foundation/IniFile.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

namespace zlv {

namespace {

std::wstring Fill(std::wstring text, std::initializer_list<std::wstring> values)
{
    int number = 1;
    for (const std::wstring& value : values) {
        const std::wstring mark = L"%" + std::to_wstring(number++);
        for (size_t at = text.find(mark); at != std::wstring::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

} // namespace

ResultTexts LoadResultTexts(SystemServices& sys, const std::wstring& language,
                            const std::wstring& packFile)
{
    ResultTexts texts;
    if (language.empty() || SameText(language, L"Default") || !sys.FileExists(packFile))
        return texts;
    try {
        const IniFile pack = IniFile::Open(sys, packFile, IniOpenMode::Utf16);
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
            {L"ResultSummary", &texts.summary},
            {L"ResultRestartPending", &texts.restartPending},
        };
        for (const auto& [key, text] : keys) {
            if (const auto value = pack.Find(L"FrmMain", key); value && !value->empty())
                *text = std::wstring(*value);
        }
    } catch (const AppError&) {
        // An unreadable pack leaves the English texts; the window's translation reports it.
    }
    return texts;
}

std::wstring ShownCaption(const TreeNode& node, const ResultTexts& texts)
{
    std::wstring outcome;
    switch (node.mark) {
    case RunMark::None:
        if (!node.installedVersion.empty())
            outcome = Fill(texts.installedVersion, {node.installedVersion});
        break;
    case RunMark::Succeeded:
        outcome = texts.succeeded;
        break;
    case RunMark::Failed:
        outcome = node.exitCode != 0 ? Fill(texts.failedCode, {std::to_wstring(node.exitCode)})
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

std::wstring ResultSummary(const RunTally& tally, const ResultTexts& texts)
{
    std::wstring line =
        Fill(texts.summary, {std::to_wstring(tally.succeeded), std::to_wstring(tally.failed),
                             std::to_wstring(tally.timedOut), std::to_wstring(tally.skipped)});
    if (tally.restartPending)
        line += L". " + texts.restartPending;
    return line;
}

ResultTone ToneOf(const TreeNode& node)
{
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
    return node.installedVersion.empty() ? ResultTone::Plain : ResultTone::Good;
}

} // namespace zlv
