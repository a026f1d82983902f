/*
 * Asks a SystemRestoreProvider to enable System Restore or create a restore point, and reduces the
 * outcome to true or false. Both operations run their provider call inside Guarded, which turns an
 * OleError or AppError into a line in ctx.ErrorLog. A result of 0 from the provider means success.
 */
#include "foundation/RestorePoint.h"

#include "foundation/AppContext.h"
#include "platform/AppError.h"
#include "platform/SystemRestore.h"
#include "platform/SystemServices.h"

#include <cstdint>
#include <cwchar>

namespace zlv {

namespace {
// Passed to the provider as the restore point type and the event type; the values are those
// Windows defines, so they must not be renumbered.
constexpr int kApplicationInstall = 0;
constexpr int kBeginSystemChange = 100;

void LogError(AppContext& ctx, const std::wstring& text)
{
    ctx.ErrorLog.Add(EventLine(ctx.sys.TimeStamp(), L"Error", text));
}

// Runs one provider call; an automation or program error becomes its log line and false.
template <typename Call> bool Guarded(AppContext& ctx, Call&& call)
{
    // Reaching the end of the function means that an exception was caught and logged, hence the
    // false there.
    try {
        return call();
    } catch (const OleError& e) {
        LogError(ctx, FormatOleErrorText(e.Message(), e.Code()));
    } catch (const AppError& e) {
        LogError(ctx, e.Kind() + L": " + e.Message());
    }
    return false;
}
} // namespace

std::wstring FormatOleErrorText(const std::wstring& message, long code)
{
    wchar_t hex[16];
    // Going through 32 unsigned bits shows a negative code as its usual HRESULT: -2147352567
    // becomes 80020009. Eight digits and the terminator fit the buffer easily.
    std::swprintf(hex, 16, L"%X", static_cast<unsigned>(static_cast<std::uint32_t>(code)));
    return L"EOleException " + message + L" " + hex;
}

bool EnableSystemRestore(AppContext& ctx, SystemRestoreProvider& provider,
                         const std::wstring& drive)
{
    return Guarded(ctx, [&] { return provider.Enable(drive) == 0; });
}

bool CreateRestorePoint(AppContext& ctx, SystemRestoreProvider& provider,
                        const std::wstring& description)
{
    return Guarded(ctx, [&] {
        const int result =
            provider.CreateRestorePoint(description, kApplicationInstall, kBeginSystemChange);
        if (result == 0) {
            ctx.ErrorLog.Add(EventLine(ctx.sys.TimeStamp(), L"OK", L"Creating a restore point"));
            return true;
        }
        // A refusal without an exception is logged with the provider's code in decimal, unlike the
        // hexadecimal code of an OleError.
        LogError(ctx, L"Creating a restore point " + std::to_wstring(result));
        return false;
    });
}

} // namespace zlv
