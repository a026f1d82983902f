// MainShot.exe medium panel: shows the main window of the medium beside this program with one of
// its panels for a few seconds, for screenshots of their layout. The panel is "point", "pre",
// "post", "start" (the countdown of a medium with a delay), "info" (the information panel for the
// first application), "help" (the about window with the medium's help text or the built-in one)
// or "none".

#include "foundation/AppContext.h"
#include "mainwindow/EntrySequence.h"
#include "mainwindow/win/aMain.h"
#include "platform/AppError.h"
#include "platform/SystemRestore.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"

#include <windows.h>

namespace {

struct NoRestorePoints : zlv::SystemRestoreProvider {
    int Enable(const std::wstring&) override { return 0; }
    int CreateRestorePoint(const std::wstring&, int, int) override { return 0; }
};

void Pump(zlv::SystemServices& sys, ULONGLONG milliseconds)
{
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    while (::GetTickCount64() < end) {
        sys.ProcessPendingMessages();
        ::Sleep(20);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    zlv::Win32System sys;
    const zlv::UiFont font = zlv::UiFont::Create(sys.GetWindowsVersion());
    const std::vector<std::wstring> args = zlv::CommandLineArguments();
    const std::wstring panel = args.empty() ? L"none" : args[0];

    zlv::AppContext ctx(sys);
    zlv::TRunFlags flags;
    NoRestorePoints restore;
    try {
        zlv::RunFoundationStart(ctx);
        zlv::RunEntrySequence(ctx, {});
        zlv::TFrmMain form({ctx, font.Handle(), flags, restore, false, nullptr});
        form.Show();
        Pump(sys, 500);
        // The countdown runs when the medium has a delay; every other panel replaces it.
        if (panel != L"start")
            form.btnCancelClick();
        if (panel == L"point") {
            form.ShowPointPanel(true);
        } else if (panel == L"pre" || panel == L"post") {
            form.ShowEndPanel(true, panel == L"pre");
        } else if (panel == L"help") {
            // The about window is modal: a timer closes it after the screenshot.
            ::SetTimer(nullptr, 0, 4000, [](HWND, UINT, UINT_PTR id, DWORD) {
                ::KillTimer(nullptr, id);
                ::PostMessageW(::GetActiveWindow(), WM_CLOSE, 0, 0);
            });
            zlv::PopupMenu::Choose(*form.pmHelp);
        } else if (panel == L"info") {
            zlv::PopupMenu::Choose(*form.pmAppdiscription);
            form.tv1.Select(form.ItemOfNode(1));
        }
        Pump(sys, 4000);
    } catch (const zlv::AppError& e) {
        sys.ShowMessageBox(e.Message(), L"MainShot", zlv::MessageIcon::Error);
        return 1;
    }
    return 0;
}
