// Runs the installation run of a medium without the windows: the start routine, the entry
// sequence, the tree of the configured profile and a run with a silent stand-in for the windows. Used by
// the benchmark of a whole run and by end-to-end tests of the run under Wine.
//
//   RunDriver.exe            run the medium this program lies in (like Zelvar.exe)
//   RunDriver.exe /edit      a test run

#include "catalogue/TreeLoading.h"
#include "foundation/AppContext.h"
#include "install/InstallRun.h"
#include "install/RunWindows.h"
#include "mainwindow/EntrySequence.h"
#include "platform/AppError.h"
#include "platform/win/Win32System.h"
#include "platform/win/WmiSystemRestore.h"

#include <windows.h>

#include <cstdio>
#include <vector>

int wmain(int argc, wchar_t** argv)
{
    zlv::Win32System sys;
    zlv::AppContext ctx(sys);
    try {
        zlv::RunFoundationStart(ctx);
        if (zlv::RunEntrySequence(ctx, std::vector<std::wstring>(argv + 1, argv + argc)) ==
            zlv::StartOutcome::Quit)
            return 0;
        if (!sys.FileExists(ctx.paths.EventLogFile))
            ctx.ErrorLog.SaveToFile(sys, ctx.paths.EventLogFile);
        else
            ctx.ErrorLog.LoadFromFile(sys, ctx.paths.EventLogFile);

        zlv::CatalogueSession session;
        session.catalogue.SystemIs64Bit = sys.IsWindows64Bit();
        zlv::LoadTree(ctx, session);
        zlv::NoRunWindows windows;
        zlv::WmiSystemRestore restore;
        zlv::TRunFlags flags;
        zlv::InstallRun run{ctx, session, windows, restore, flags};
        zlv::btnInstallClick(run);
    } catch (const zlv::AppError& e) {
        std::fwprintf(stderr, L"%ls: %ls\n", e.Kind().c_str(), e.Message().c_str());
        return 1;
    }
    return 0;
}
