#pragma once
// What the main window shows of an installation run once it is over: the outcome of each
// application beside its caption, in a colour of its own, and the summary line, in the words
// of the language pack.

#include "catalogue/TreeModel.h"
#include "install/RunOutcome.h"

#include <string>

namespace zlv {

class SystemServices;

// "%1" stands for a number or a version.
struct ResultTexts {
    std::wstring succeeded = L"installed";
    std::wstring failed = L"failed";
    std::wstring failedCode = L"failed, exit code %1";
    std::wstring notStarted = L"could not be started";
    std::wstring timedOut = L"timed out";
    std::wstring refused = L"refused: not the verified file";
    std::wstring interrupted = L"interrupted";
    std::wstring notReached = L"not reached";
    std::wstring installedVersion = L"installed, version %1";
    std::wstring installerMissing = L"installer missing";
    // %1 succeeded, %2 failed, %3 timed out, %4 skipped (the event log's word for them)
    std::wstring summary = L"Succeeded: %1, failed: %2, timed out: %3, skipped: %4";
    std::wstring restartPending = L"Windows must restart";
    // %1: how many applications are still ticked after a run that did not wholly succeed.
    std::wstring retry = L"Install tries the %1 ticked applications again.";
};

// The texts from the [FrmMain] section of the pack (keys "Result..."); the built-in English for
// the language "Default", a missing pack or a missing key.
ResultTexts LoadResultTexts(SystemServices& sys, const std::wstring& language,
                            const std::wstring& packFile);

// The node's caption with what became of it: "7-Zip — failed, exit code 1603", or that its
// installer is missing.
std::wstring ShownCaption(const TreeNode& node, const ResultTexts& texts);

// The summary line under the tree after a run; with applications still ticked, that Install
// tries them again.
std::wstring ResultSummary(const RunTally& tally, int ticked, const ResultTexts& texts);

enum class ResultTone { Plain, Good, Bad, Muted };
ResultTone ToneOf(const TreeNode& node);

} // namespace zlv
