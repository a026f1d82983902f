#pragma once
// What an installation run tells about each application and about itself: the meaning of an
// installer's exit code, the counts of the run's summary line, and the exit code the program
// ends with for the deployment tool that started it.

#include <cstdint>
#include <string>
#include <string_view>

namespace zlv {

enum class AppResult : std::uint8_t { Succeeded, Failed, TimedOut, Skipped };

// Windows Installer's "another installation is in progress".
inline constexpr std::uint32_t kInstallAlreadyRunning = 1618;

struct ExitCodeMeaning {
    bool succeeded = false;
    bool restartRequired = false;
    std::wstring text; // "exit code 3010, success, restart required", "failed with code 5"
};
// What an installer's exit code means under a module's SuccessCodes and RestartCodes, given as
// the keys hold them: comma-separated codes, each in decimal (a negative one stands for its
// 32-bit two's complement) or in hexadecimal after "0x", blanks around it allowed. A code in
// either list is a success, one in RestartCodes also asks for a restart. A list replaces its
// default ("0" and "3010,1641") whole; an empty list, or one with no code in it, keeps the
// default; a part that is no code is passed over.
ExitCodeMeaning DescribeExitCode(std::uint32_t code, std::wstring_view successCodes = {},
                                 std::wstring_view restartCodes = {});

struct RunTally {
    int succeeded = 0;
    int failed = 0; // a failing exit code, a file that could not start, a refused file
    int timedOut = 0;
    int skipped = 0; // not reached, or ended because the run was stopped
    bool restartPending = false;

    void Count(AppResult result);
    bool AllSucceeded() const { return failed == 0 && timedOut == 0 && skipped == 0; }
};

// "2 succeeded, 1 failed, 1 timed out, 0 skipped"
std::wstring SummaryText(const RunTally& tally);

// The program's exit codes.
inline constexpr int kExitSucceeded = 0;         // every chosen application succeeded
inline constexpr int kExitFailed = 1;            // one or more failed, timed out or were refused
inline constexpr int kExitInterrupted = 2;       // the run was stopped before every one was done
inline constexpr int kExitRunError = 3;          // the run ended on an unexpected error
inline constexpr int kExitStartError = 4;        // the program could not start
inline constexpr int kExitRestartPending = 3010; // all succeeded; Windows must restart

int ProgramExitCode(const RunTally& tally);

} // namespace zlv
