// ProgressShot.exe [pack.lng] [wait]: shows the progress window with sample values for six
// seconds, for screenshots of its layout in English or in a language pack; with "wait", as it
// waits for a busy Windows Installer.

#include "foundation/LanguagePacks.h"
#include "install/win/uInstall.h"
#include "platform/AppError.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    zlv::Win32System sys;
    const zlv::UiFont font = zlv::UiFont::Create(sys.GetWindowsVersion());
    const std::vector<std::wstring> args = zlv::CommandLineArguments();
    const std::wstring pack = args.empty() ? L"" : args[0];
    const bool waiting = args.size() > 1 && args[1] == L"wait";

    bool stopRequested = false;
    try {
        zlv::TFrmInstall form(
            {sys, font.Handle(), pack, stopRequested, [&sys](const std::wstring& message) {
                 sys.ShowMessageBox(message, L"ProgressShot", zlv::MessageIcon::Error);
             }});
        const zlv::PackTexts texts(sys, pack, L"FrmInstall");
        const std::wstring gb = texts.Text(L"UnitGb", L"GB");
        form.SetSpaceTexts(L" -  12.40 " + gb, L" -  237.90 " + gb);
        form.SetProgressRange(12, 0);
        form.SetProgressPosition(2);
        form.SetCounter(L"2/12");
        form.ShowProgressWindow();
        form.SetInstallProgram(L"DemoClock 2.1", 3, 12);
        if (waiting)
            form.SetWaitNote(
                texts.Text(L"MsgInstallerBusy", L"Waiting: Windows Installer is busy"));

        const ULONGLONG end = ::GetTickCount64() + 6000;
        while (::GetTickCount64() < end) {
            sys.ProcessPendingMessages();
            ::Sleep(20);
        }
    } catch (const zlv::AppError& e) {
        sys.ShowMessageBox(e.Message(), L"ProgressShot", zlv::MessageIcon::Error);
        return 1;
    }
    return 0;
}
