#pragma once
// The installation run: every checked application of the tree, in tree order, with the restore
// point, the pre- and post-install scripts, each application's pre-file, installer or portable
// copy and post-file, restarts that resume through RunOnce, and the end action. In edit mode
// (LogToFile false) it is a test run: each step that would act writes an " OK: " line instead.

#include "install/RunWindows.h"
#include "platform/SystemServices.h"

#include <cstddef>
#include <cstdint>
#include <optional>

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

// Follows the run application by application: an unattended start keeps its report with it.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    virtual void ApplicationStarting(size_t node) = 0;
    // After the application's state is saved; its mark is on the node. exitCode: the
    // installer's, when it ran to its end.
    virtual void ApplicationDone(size_t node, std::optional<std::uint32_t> exitCode) = 0;
    // The application's installer was created and is about to run: a later start that finds
    // it still running must not start it beside itself. timeoutMinutes: 0 for no limit.
    virtual void InstallerStarted(size_t /*node*/, const ProcessId& /*process*/,
                                  int /*timeoutMinutes*/)
    {
    }
    // The application asks for a restart of Windows, and the unattended run ends after it.
    virtual void RestartRequested(size_t /*node*/) {}
};

struct InstallRun {
    AppContext& ctx;
    CatalogueSession& session;
    RunWindows& windows;
    SystemRestoreProvider& restore;
    TRunFlags& flags;
    RunObserver* observer = nullptr;
    // The caller deletes the local state of a finished run itself, after what it still has to
    // write: the run leaves it in place.
    bool callerDeletesLocalState = false;
};

// ExitWindowsEx flags.
inline constexpr unsigned kEwxReboot = 2;
inline constexpr unsigned kEwxPowerOff = 8;

// The whole run, from the click on Install to the closing lines of the log.
void btnInstallClick(InstallRun& run);

} // namespace zlv
