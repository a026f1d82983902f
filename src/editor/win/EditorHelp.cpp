#include "editor/win/EditorHelp.h"

#include "foundation/AppContext.h"
#include "platform/SystemServices.h"

#include <shellapi.h>

namespace zlv {

std::wstring EditorHelpFile(const AppContext& ctx)
{
    return ctx.paths.ProgramDir + L"Help\\help.chm";
}

void OpenEditorHelp(AppContext& ctx, HWND owner)
{
    const std::wstring file = EditorHelpFile(ctx);
    if (!ctx.sys.FileExists(file)) {
        ::MessageBoxW(owner, (L"The help file \"" + file + L"\" was not found.").c_str(), L"ZLV",
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    ::ShellExecuteW(owner, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace zlv
