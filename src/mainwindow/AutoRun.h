#pragma once
// The run without any window that deployment engines start with /auto: the choice of
// applications its switches make, and the start itself. Every message goes to the event log
// (and the console of whoever started it); nothing is written beside the program.

#include "mainwindow/AutoSwitches.h"

#include <string>
#include <vector>

namespace zlv {

struct AppContext;
struct CatalogueSession;
class SystemRestoreProvider;

// Ticks exactly the named applications (section names, letter case ignored) and what they
// require, in the tree that LoadTree built. Each added requirement is reported through `added`
// ("A requires B"). Returns the error that refuses the start: an unknown name, a requirement the
// tree lacks, two chosen applications that exclude each other; empty on success.
std::wstring SelectApplications(CatalogueSession& session, const std::vector<std::wstring>& names,
                                std::vector<std::wstring>& added);

// The whole /auto start after the single-instance check: paths, settings, profile, the choice
// of applications, the installation run. Returns the program's exit code.
int RunAutoStart(AppContext& ctx, const std::vector<std::wstring>& arguments,
                 SystemRestoreProvider& restore);

// A windowless start that found another copy running: its refusal goes to the local log (added
// to the file, which the running copy adds to as well) and the console. Returns 1618.
int RefuseAnotherCopy(AppContext& ctx, const std::vector<std::wstring>& arguments);

} // namespace zlv
