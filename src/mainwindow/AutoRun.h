#pragma once
// The run without any window that deployment engines start with /auto: its switches, the choice
// of applications they make, and the run itself. Every error goes to the event log; nothing is
// written beside the program.

#include <optional>
#include <string>
#include <vector>

namespace zlv {

struct AppContext;
struct CatalogueSession;
class SystemRestoreProvider;

// Exit codes of an /auto start beyond those of a run.
inline constexpr int kExitAnotherCopy = 1618; // engines retry later, as for Windows Installer

// "auto" after "-" or "/", in any letter case, anywhere among the arguments.
bool HasAutoSwitch(const std::vector<std::wstring>& arguments);

struct AutoOptions {
    std::optional<std::wstring> profile;    // /profile=NAME
    std::vector<std::wstring> apps;         // /apps=NAME,NAME; empty: the profile's own choice
    std::optional<std::wstring> logPath;    // /log=PATH
    std::optional<std::wstring> reportPath; // /report=PATH
    bool plan = false;                      // /plan: tells what a run would do, does nothing
    // The offending argument and what is wrong with it; empty when every argument is good.
    std::wstring error;
};

// The switches of an /auto start. Anything else, a switch without its value, an empty name or a
// switch given twice is an error: a typo in a script deployed to many machines must not run the
// default set.
AutoOptions ParseAutoSwitches(const std::vector<std::wstring>& arguments);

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

} // namespace zlv
