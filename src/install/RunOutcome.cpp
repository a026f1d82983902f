#include "install/RunOutcome.h"

namespace zlv {

namespace {

struct KnownCode {
    std::uint32_t code;
    bool succeeded;
    bool restartRequired;
    const wchar_t* meaning;
};

constexpr KnownCode kKnownCodes[] = {
    {0, true, false, L"success"},
    {3010, true, true, L"success, restart required"},
    {1641, true, true, L"success, restart required"},
    {1602, false, false, L"cancelled"},
    {1603, false, false, L"fatal error"},
    {kInstallAlreadyRunning, false, false, L"another installation in progress"},
};

} // namespace

ExitCodeMeaning DescribeExitCode(std::uint32_t code)
{
    for (const KnownCode& known : kKnownCodes)
        if (known.code == code)
            return {known.succeeded, known.restartRequired,
                    L"exit code " + std::to_wstring(code) + L", " + known.meaning};
    return {false, false, L"failed with code " + std::to_wstring(code)};
}

void RunTally::Count(AppResult result)
{
    switch (result) {
    case AppResult::Succeeded:
        ++succeeded;
        break;
    case AppResult::Failed:
        ++failed;
        break;
    case AppResult::TimedOut:
        ++timedOut;
        break;
    case AppResult::Skipped:
        ++skipped;
        break;
    }
}

std::wstring SummaryText(const RunTally& tally)
{
    return std::to_wstring(tally.succeeded) + L" succeeded, " + std::to_wstring(tally.failed) +
           L" failed, " + std::to_wstring(tally.timedOut) + L" timed out, " +
           std::to_wstring(tally.skipped) + L" skipped";
}

int ProgramExitCode(const RunTally& tally)
{
    if (tally.failed > 0 || tally.timedOut > 0)
        return kExitFailed;
    if (tally.skipped > 0)
        return kExitInterrupted;
    return tally.restartPending ? kExitRestartPending : kExitSucceeded;
}

} // namespace zlv
