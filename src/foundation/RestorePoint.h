#pragma once
// Restore points before an installation run. Both operations report into the event log and
// never raise.

#include <string>

namespace zlv {

struct AppContext;
class SystemRestoreProvider;

// True when the provider switched System Restore on for the drive ("C:\").
bool EnableSystemRestore(AppContext& ctx, SystemRestoreProvider& provider,
                         const std::wstring& drive);
// True when the point was created; logs " OK: Creating a restore point" or the failure.
bool CreateRestorePoint(AppContext& ctx, SystemRestoreProvider& provider,
                        const std::wstring& description);

// "EOleException %s %x": the message, then the code as upper-case hexadecimal of its 32 bits.
std::wstring FormatOleErrorText(const std::wstring& message, long code);

} // namespace zlv
