// Zelvar.exe: the program's entry point.

#include "foundation/AppContext.h"
#include "foundation/LogFile.h"
#include "platform/AppError.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    zlv::Win32System sys;
    zlv::UiFont uiFont = zlv::UiFont::Create(sys.GetWindowsVersion());
    zlv::AppContext ctx(sys);
    try {
        zlv::RunFoundationStart(ctx);
    } catch (const zlv::AppError& e) {
        // Nothing can run without the program's folders and default files.
        sys.ShowMessageBox(e.Message(), L"Zelvarin", zlv::MessageIcon::Error);
        return 1;
    }
    return 0;
}
