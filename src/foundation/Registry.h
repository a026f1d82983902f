#pragma once
// Registry values and environment variables that the program publishes: the per-user ZLVRDisk
// variable and the RunOnce command that resumes an installation after a restart.

#include "platform/SystemServices.h"

#include <string>

namespace zlv {

struct AppContext;

// Stores the variable in the user's (or the machine's) environment, sets it in the program's
// own environment so that every process started later inherits it, and broadcasts the change.
// False when the registry key can't be opened or created; nothing else happens then.
bool SetEnvVar(AppContext& ctx, const std::wstring& name, const std::wstring& value, bool perUser);
// Removes the variable from the user's environment in the registry.
void DeleteEnvVar(AppContext& ctx, const std::wstring& name);
// Registers a command that Windows runs once at the user's next logon.
bool AddRunOnce(AppContext& ctx, const std::wstring& name, const std::wstring& command);

// Writes a REG_SZ value, creating the key when it is missing. A failure is reported by the
// error convention (a log line, or a message box in edit mode) and gives false.
bool WriteRegistryString(AppContext& ctx, RegRoot root, const std::wstring& keyPath,
                         const std::wstring& name, RegView view, const std::wstring& value);
// Deletes a value; a missing key or value is reported by the error convention.
bool DeleteRegistryValue(AppContext& ctx, RegRoot root, const std::wstring& keyPath,
                         const std::wstring& name, RegView view);

inline constexpr const wchar_t* kRunOnceKey =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

} // namespace zlv
