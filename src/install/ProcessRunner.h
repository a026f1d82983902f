#pragma once
// Every file the installation run executes goes through RunAndWait: the file's extension picks
// the system program that opens it, the command line is built in one fixed shape (installers
// and scripts receive exactly these lines), and the process runs hidden while the windows stay
// responsive.

#include "platform/SystemServices.h"

#include <string>

namespace zlv {

struct AppContext;

// The text placed before the quoted file path: empty for an .exe, otherwise the quoted system
// program (regedit, wscript, msiexec, mshta, wusa, or cmd for anything else) and its switch.
// Only the part of the name before its first blank counts.
std::wstring BuildInstallCommand(const SystemFacts& facts, bool itemIs64Bit,
                                 const std::wstring& fileName);

// prefix + quoted path + one blank + parameters; the blank is there also without parameters.
std::wstring BuildCommandLine(const std::wstring& prefix, const std::wstring& filePath,
                              const std::wstring& parameters);

// True for a file that the Windows Installer opener runs (.msi, .msu), by the same reading of
// the name as BuildInstallCommand.
bool UsesWindowsInstaller(const std::wstring& fileName);

// Runs the file and waits for it to end, or for the limits to end it and what it started. A
// process that can't be started adds one line to the event log (time stamp, path, "Error: " and
// the system's text); the outcome tells the caller either way.
ProcessOutcome RunAndWait(AppContext& ctx, const SystemFacts& facts, const std::wstring& filePath,
                          const std::wstring& parameters, const std::wstring& workingFolder,
                          const ProcessLimits& limits = {});

// An application's silent key with the program's environment variables filled in.
std::wstring ExpandSilentKey(SystemServices& sys, const std::wstring& key);

} // namespace zlv
