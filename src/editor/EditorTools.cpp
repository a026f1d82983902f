#include "editor/EditorTools.h"

#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"

#include <algorithm>
#include <exception>

namespace zlv {

void TExportList::Add(const std::wstring& line)
{
    auto at = std::lower_bound(lines_.begin(), lines_.end(), line,
                               [&](const std::wstring& a, const std::wstring& b) {
                                   return sys_.CompareTextLocale(a, b) < 0;
                               });
    if (at != lines_.end() && sys_.CompareTextLocale(*at, line) == 0)
        return;
    lines_.insert(at, line);
}

void ExportUninstallKeys(SystemServices& sys, RegRoot root, RegView view, TExportList& list)
{
    const auto names = sys.RegSubkeyNames(root, kUninstallKey, view);
    if (!names)
        return;
    for (const std::wstring& name : *names) {
        const std::wstring key = std::wstring(kUninstallKey) + L"\\" + name;
        const std::wstring command =
            sys.RegReadString(root, key, L"UninstallString", view).value_or(L"");
        const std::wstring display =
            sys.RegReadString(root, key, L"DisplayName", view).value_or(L"");
        if (!command.empty() && !display.empty())
            list.Add(display + L"=" + name);
    }
}

std::wstring GuidTmpFile(const Paths& paths)
{
    return paths.DataDir + L"\\Config\\GUIDTmp.txt";
}

void ExportUninstallRegistry(AppContext& ctx)
{
    const std::wstring file = GuidTmpFile(ctx.paths);
    std::exception_ptr failure;
    try {
        TExportList list(ctx.sys);
        if (ctx.sys.IsWindows64Bit())
            ExportUninstallKeys(ctx.sys, RegRoot::LocalMachine, 1, list);
        ExportUninstallKeys(ctx.sys, RegRoot::LocalMachine, 0, list);
        ExportUninstallKeys(ctx.sys, RegRoot::CurrentUser, 0, list);
        std::wstring text;
        for (const std::wstring& line : list.Lines())
            text += line + L"\r\n";
        ctx.sys.WriteFileAtomic(file, EncodeUtf16LE(text, true));
    } catch (...) {
        failure = std::current_exception();
    }
    // The file is opened even after a failed export (an older list may be there); the export's
    // failure is the one reported when both fail.
    try {
        ctx.sys.OpenWithClass(file);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void EditConfigFile(AppContext& ctx)
{
    ctx.sys.OpenWithClass(ctx.paths.ConfigFile);
}

} // namespace zlv
