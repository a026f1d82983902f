// Zelvar.exe: the program's entry point. One running copy, the folders and default files, the
// settings and the reboot-skip counter; then the main window and the progress window, and the
// message loop until the main window closes.

#include "foundation/AppContext.h"
#include "foundation/LogFile.h"
#include "install/RunOutcome.h"
#include "install/win/MsiDatabase.h"
#include "install/win/uInstall.h"
#include "mainwindow/AutoRun.h"
#include "mainwindow/CheckStart.h"
#include "mainwindow/EntrySequence.h"
#include "mainwindow/win/SingleInstance.h"
#include "mainwindow/win/aMain.h"
#include "platform/AppError.h"
#include "platform/win/ConsoleOutput.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "platform/win/WmiSystemRestore.h"
#include "summary/SummaryStart.h"

#include <windows.h>

#include <shellapi.h>

#include <vector>

namespace {

void RunMessageLoop()
{
    MSG message;
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Tab, Esc and Enter work in every window as in a dialog.
        const HWND active = ::GetActiveWindow();
        if (active && ::IsDialogMessageW(active, &message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

int Run(zlv::Win32System& sys, const zlv::UiFont& uiFont)
{
    // A copy that finds another one running writes nothing, not even the default files.
    zlv::SingleInstance instance;
    if (!instance.Acquire()) {
        zlv::RaiseRunningCopy();
        return 0;
    }
    zlv::AppContext ctx(sys);
    zlv::RunFoundationStart(ctx);
    const std::vector<std::wstring> arguments = zlv::CommandLineArguments();
    if (zlv::RunEntrySequence(ctx, arguments) == zlv::StartOutcome::Quit)
        return 0;

    zlv::TRunFlags flags;
    zlv::WmiSystemRestore restore;
    const auto restart = [&sys, &ctx, &instance](const std::wstring& parameters) {
        // The new copy must not find this one's mutex while this one is still ending.
        instance.Release();
        const std::wstring exe = sys.ExecutablePath();
        const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
            nullptr, L"open", exe.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL));
        if (result <= 32)
            sys.ShowMessageBox(L"Cannot start " + exe, zlv::ErrorBoxTitle(ctx),
                               zlv::MessageIcon::Error);
    };
    zlv::TFrmMain main(
        {ctx, uiFont.Handle(), flags, restore, zlv::HasEditSwitch(arguments), restart});
    if (main.EndRequested())
        return 0;
    zlv::TFrmInstall progress(
        {sys, uiFont.Handle(), ctx.paths.LanguageFile, flags.StopRequested,
         [&ctx](const std::wstring& message) { zlv::ReportErrorText(ctx, message); }});
    main.AttachProgressWindow(progress);
    main.Show();
    RunMessageLoop();
    return ctx.ExitCode;
}

// /auto, /summary, and any other start with a switch but /edit (a misspelt /auto is refused there): no
// window, no message box and no dialog on any path, also when it fails; the exit code and the
// event log tell everything.
int RunAuto(zlv::Win32System& sys, const std::vector<std::wstring>& arguments)
{
    // Keeps Windows' own error boxes (a missing disk, a crashing installer's parent) away too.
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    try {
        zlv::AppContext ctx(sys);
        // Whoever started the program from a console, a script or an engine that captures its
        // output sees every log line as it is written.
        zlv::ConsoleOutput console;
        ctx.ErrorLog.SetEcho([&console](std::wstring_view line) { console.WriteLine(line); });
        // A check prints its findings, not the log's lines; /update writes only catalogue files,
        // so it too runs beside an installing copy.
        if (zlv::IsCheckStart(arguments)) {
            ctx.ErrorLog.SetEcho(nullptr);
            zlv::MsiDatabaseReader msi;
            return zlv::RunCheckStart(ctx, arguments, &msi, [&console](std::wstring_view line) {
                console.WriteLine(line);
            });
        }
        // A summary only reads reports and writes its page: it runs beside an installing copy.
        if (zlv::IsSummaryStart(arguments)) {
            const int code = zlv::RunSummaryStart(ctx, arguments);
            ctx.ErrorLog.SetEcho(nullptr);
            return code;
        }
        zlv::SingleInstance instance;
        // Engines retry 1618 later; both copies add their lines to the log file, so this one's
        // refusal is kept beside the running copy's lines.
        const int code = instance.Acquire() ? [&] {
            zlv::WmiSystemRestore restore;
            return zlv::RunAutoStart(ctx, arguments, restore);
        }()
                                            : zlv::RefuseAnotherCopy(ctx, arguments);
        ctx.ErrorLog.SetEcho(nullptr);
        return code;
    } catch (...) {
        return zlv::kExitStartError;
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    zlv::Win32System sys;
    {
        const std::vector<std::wstring> arguments = zlv::CommandLineArguments();
        if (zlv::IsWindowlessStart(arguments))
            return RunAuto(sys, arguments);
    }
    const zlv::UiFont uiFont = zlv::UiFont::Create(sys.GetWindowsVersion());
    try {
        return Run(sys, uiFont);
    } catch (const zlv::AppError& e) {
        sys.ShowMessageBox(e.Message(), L"Zelvarin", zlv::MessageIcon::Error);
        return zlv::kExitStartError;
    }
}
