#pragma once
// The installation run: every checked application of the tree, in tree order, with the restore
// point, the pre- and post-install scripts, each application's pre-file, installer or portable
// copy and post-file, restarts that resume through RunOnce, and the end action. In edit mode
// (LogToFile false) it is a test run: each step that would act writes an " OK: " line instead.

#include "install/RunWindows.h"

namespace zlv {

struct AppContext;
struct CatalogueSession;
class SystemRestoreProvider;

// Flags the run shares with the windows.
struct TRunFlags {
    bool StopRequested = false;   // the cancel button; an application that restarts Windows
    bool PreInstallDone = false;  // the pre-install script runs once while the program runs
    bool TestRunStarted = false;  // lets the countdown start in edit mode
    bool AutoStartAllowed = true; // read by the countdown
};

struct InstallRun {
    AppContext& ctx;
    CatalogueSession& session;
    RunWindows& windows;
    SystemRestoreProvider& restore;
    TRunFlags& flags;
};

// ExitWindowsEx flags.
inline constexpr unsigned kEwxReboot = 2;
inline constexpr unsigned kEwxPowerOff = 8;

// The whole run, from the click on Install to the closing lines of the log.
void btnInstallClick(InstallRun& run);

} // namespace zlv
