/*
 * Finds the editor's help file below the program folder and hands it to the shell, after checking
 * that it exists.
 */
#include "editor/win/EditorHelp.h"

#include "foundation/AppContext.h"
#include "foundation/LanguagePacks.h"
#include "platform/SystemServices.h"

#include <shellapi.h>

namespace zlv {

std::wstring EditorHelpFile(const AppContext& ctx)
{
    // Joined without a separator, so ProgramDir has to end with a backslash.
    return ctx.paths.ProgramDir + L"Help\\help.chm";
}

void OpenEditorHelp(AppContext& ctx, HWND owner)
{
    const std::wstring file = EditorHelpFile(ctx);
    if (!ctx.sys.FileExists(file)) {
        const PackTexts texts(ctx.sys, ctx.paths.LanguageFile, L"FrmEditor");
        ::MessageBoxW(
            owner,
            texts.Text(L"MsgNoHelpFile", L"The help file \"%1\" was not found.", {file}).c_str(),
            L"ZLV", MB_OK | MB_ICONINFORMATION);
        return;
    }
    ::ShellExecuteW(owner, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

} // namespace zlv
