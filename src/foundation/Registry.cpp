/*
 * Writes and deletes registry values through ctx.sys and turns a nonzero system code into false.
 * AddRunOnce and DeleteEnvVar are thin calls onto the general write and delete routines, which
 * report a failure through ReportError. SetEnvVar goes to ctx.sys directly, so its failure shows
 * only in the result.
 */
#include "foundation/Registry.h"

#include "foundation/AppContext.h"
#include "platform/AppError.h"

namespace zlv {

bool SetEnvVar(AppContext& ctx, const std::wstring& name, const std::wstring& value, bool perUser)
{
    const RegRoot root = perUser ? RegRoot::CurrentUser : RegRoot::LocalMachine;
    const wchar_t* key = perUser
                             ? L"Environment"
                             : L"System\\CurrentControlSet\\Control\\Session Manager\\Environment";
    // The registry comes first: if this write fails, neither the process environment nor other
    // programs see a value that was not stored.
    if (ctx.sys.RegWriteString(root, key, name, 0, value) != 0)
        return false;
    // The registry value alone doesn't alter the environment of a process already running, so the
    // program's own copy is set separately.
    ctx.sys.SetProcessEnvironmentVariable(name, value);
    ctx.sys.BroadcastEnvironmentChange();
    return true;
}

void DeleteEnvVar(AppContext& ctx, const std::wstring& name)
{
    // Only the stored value goes. The program's own environment keeps its copy, and no change is
    // broadcast.
    DeleteRegistryValue(ctx, RegRoot::CurrentUser, L"Environment", name, 0);
}

bool AddRunOnce(AppContext& ctx, const std::wstring& name, const std::wstring& command)
{
    // The command goes under CurrentUser, so it belongs to the user running the program, and a
    // second call with the same name replaces the first command.
    return WriteRegistryString(ctx, RegRoot::CurrentUser, kRunOnceKey, name, 0, command);
}

bool WriteRegistryString(AppContext& ctx, RegRoot root, const std::wstring& keyPath,
                         const std::wstring& name, RegView view, const std::wstring& value)
{
    const SysError rc = ctx.sys.RegWriteString(root, keyPath, name, view, value);
    if (rc == 0)
        return true;
    // The message names the value but not its key, followed by the system's text for the code.
    ReportError(ctx, AppError(kRegistryError, L"Failed to set data for '" + name + L"'. " +
                                                  ctx.sys.SystemErrorText(rc)));
    return false;
}

bool DeleteRegistryValue(AppContext& ctx, RegRoot root, const std::wstring& keyPath,
                         const std::wstring& name, RegView view)
{
    const SysError rc = ctx.sys.RegRemoveValue(root, keyPath, name, view);
    if (rc == 0)
        return true;
    ReportError(ctx, AppError(kRegistryError,
                              L"Failed to delete '" + name + L"'. " + ctx.sys.SystemErrorText(rc)));
    return false;
}

} // namespace zlv
