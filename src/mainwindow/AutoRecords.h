#pragma once
// What the machine keeps of the /auto starts of each profile, for this program and for the
// deployment engines that started it, under HKLM\SOFTWARE\Zelvarin\Profiles\<profile> in the
// 64-bit view: the state of the last start (State, Ended, ProgramVersion, ExitCode, Failed, Apps)
// and, under Applications\<section>, a record of each application it installed and from which
// file. The records make a second start install nothing: an application without an uninstall key
// name is needed only while no record names its very file.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zlv {

struct AppContext;
class SystemServices;
class TMyObject;

// The registry path of a profile's key below HKEY_LOCAL_MACHINE.
std::wstring ProfileKey(const std::wstring& profile);

// Now in UTC, ISO 8601 ("2026-12-17T23:50:01Z"), so that machines in different time zones compare.
std::wstring UtcTimeText();
// The computer's name, as logs and reports name a machine.
std::wstring ComputerName(SystemServices& sys);

// The State value that an /auto start's exit code leaves: "installed", "restart pending",
// "failed"; a start that is still at work leaves "running".
const wchar_t* ProfileStateText(int exitCode);
inline constexpr const wchar_t* kStateRunning = L"running";

struct ProfileState {
    std::wstring state;
    std::optional<int> exitCode; // none while running
    std::wstring ended;          // ISO 8601 UTC; empty while running
    std::wstring programVersion;
    std::wstring apps;   // the /apps list of the start; empty: the profile's own choice
    std::wstring failed; // the sections that failed, timed out or were refused, comma-separated
};
// Writes the profile's state values; a failure is reported in the log.
void WriteProfileState(AppContext& ctx, const std::wstring& profile, const ProfileState& state);

// The record of an application installed from its file: the file's name, size and either the
// SHA-256 that its module names (the run verified the file against it) or its write time.
void WriteInstallRecord(AppContext& ctx, const std::wstring& profile, const TMyObject& entry,
                        const std::wstring& installerPath);
// When a record names this very file: the time it was installed (ISO 8601 UTC).
std::optional<std::wstring> RecordedInstall(AppContext& ctx, const std::wstring& profile,
                                            const TMyObject& entry,
                                            const std::wstring& installerPath);

// Why an application needs no installation here: "installed at this version (V)" from its
// uninstall key (none installed, or an older version, is a need), or, without an uninstall key
// name, "installed by this program on DATE" from its record. Empty when it is needed.
std::wstring NotNeededReason(AppContext& ctx, const std::wstring& profile, const TMyObject& entry,
                             const std::wstring& installerPath, bool systemIs64Bit);

} // namespace zlv
