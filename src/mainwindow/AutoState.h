#pragma once
// The state of an /auto run that a later start goes on with (after a restart, a power cut or a
// killed start), in the [Auto] section of LocalSet\Setting.ini beside the run's own keys: the
// switches that chose its applications, when it began, and the installer at work. Only a file
// with this section is an /auto run: what a window of the program left there is not.

#include "platform/SystemServices.h"

#include <optional>
#include <string>

namespace zlv {

struct AppContext;

struct AutoRunState {
    std::wstring profile;
    std::wstring apps; // the /apps list; empty: the profile's own choice
    bool again = false;
    std::wstring started; // the first start of the run, ISO 8601 UTC
    // The installer at work when the state was written last: a start that finds it still
    // running waits for it rather than starting it beside itself.
    std::optional<ProcessId> installer;
    std::wstring installerSection;
    int installerTimeout = 0; // minutes; 0: no limit
};

// The unfinished /auto run; none when there is none, or what is there was left by a window.
std::optional<AutoRunState> ReadAutoRunState(AppContext& ctx);

// Makes the local state of a new run: LocalSet\Setting.ini as the medium's settings with the
// run's profile and its [Auto] section, in one atomic write, after the tree's states (the file
// that makes it a run comes last). Throws AppError when it can't.
void WriteNewAutoRun(AppContext& ctx, const AutoRunState& state);

// Notes the installer at work, or that none is (section empty). A failure is reported.
void NoteRunningInstaller(AppContext& ctx, const std::wstring& section, const ProcessId& process,
                          int timeoutMinutes);

} // namespace zlv
