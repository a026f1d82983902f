#include "install/RunOutcome.h"

#include "foundation/Text.h"

#include <optional>

namespace zlv {

namespace {

// The lists an installer's exit code is read against when a module gives none.
constexpr std::wstring_view kDefaultSuccessCodes = L"0";
constexpr std::wstring_view kDefaultRestartCodes = L"3010,1641";

// Failures of Windows Installer that installers pass on; the log names them.
struct KnownFailure {
    std::uint32_t code;
    const wchar_t* meaning;
};

constexpr KnownFailure kKnownFailures[] = {
    {1602, L"cancelled"},
    {1603, L"fatal error"},
    {kInstallAlreadyRunning, L"another installation in progress"},
};

// A list part's exit code: a number as the catalogue's other numbers are read, taken as the
// 32-bit pattern Windows reports (-2147024891 and 0x80070005 alike), or a decimal above the
// signed range, as the log writes such codes (2147942405). Blanks around it don't count.
std::optional<std::uint32_t> ExitCodeOf(std::wstring_view part)
{
    part = TrimView(part);
    if (const std::optional<int> value = ParseInteger(part))
        return static_cast<std::uint32_t>(*value);
    if (part.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (wchar_t c : part) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - L'0');
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// Whether the comma-separated list names the code; nothing when it names no code at all, so
// that its default applies.
std::optional<bool> ListNames(std::wstring_view list, std::uint32_t code)
{
    std::optional<bool> names;
    while (true) {
        const size_t comma = list.find(L',');
        if (const std::optional<std::uint32_t> listed = ExitCodeOf(list.substr(0, comma)))
            names = names.value_or(false) || *listed == code;
        if (comma == std::wstring_view::npos)
            return names;
        list.remove_prefix(comma + 1);
    }
}

bool Listed(std::wstring_view list, std::wstring_view fallback, std::uint32_t code)
{
    if (const std::optional<bool> names = ListNames(list, code))
        return *names;
    return ListNames(fallback, code).value_or(false);
}

} // namespace

ExitCodeMeaning DescribeExitCode(std::uint32_t code, std::wstring_view successCodes,
                                 std::wstring_view restartCodes)
{
    const std::wstring exitCode = L"exit code " + std::to_wstring(code);
    if (Listed(restartCodes, kDefaultRestartCodes, code))
        return {true, true, exitCode + L", success, restart required"};
    if (Listed(successCodes, kDefaultSuccessCodes, code))
        return {true, false, exitCode + L", success"};
    for (const KnownFailure& known : kKnownFailures)
        if (known.code == code)
            return {false, false, exitCode + L", " + known.meaning};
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
