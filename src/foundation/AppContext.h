#pragma once
// Program-wide values: paths, settings, flags and the event log, created once at start and
// handed to every subsystem.

#include "foundation/LogFile.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"

namespace zlv {

class SystemServices;

struct AppContext {
    explicit AppContext(SystemServices& services) : sys(services) {}
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    SystemServices& sys;
    Paths paths;
    TProgramSettings ProgramSettings;
    bool CenterOnDesktop = true;
    // True in normal use: errors go to the log. False in edit mode: errors are shown at once.
    bool LogToFile = true;
    // An /auto start: no window at any moment, and restarts are left to whoever started it.
    bool Unattended = false;
    TErrorLog ErrorLog;
    // True while the run handles a 64-bit catalogue entry; chooses the installers' system folder.
    bool ItemIs64Bit = false;
    // What the program's process ends with: set by the last installation run.
    int ExitCode = 0;
};

} // namespace zlv
