// What the run shows in the progress window: the application at work by its name in the tree,
// its number in the run, and a bar and counter that always agree on how many are done, also
// after a stop.

#include "catalogue/TreeLoading.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "install/InstallRun.h"
#include "platform/SystemRestore.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zlv {
namespace {

// Records what the progress window is told; the bar and the counter as the window has them.
struct ProgressRecorder : NoRunWindows {
    std::vector<std::wstring> programs; // "3/5 Caption" for each application begun
    int maximum = -1;
    int position = -1;
    std::wstring counter;
    bool hidden = false;
    int positionAtHide = -1;
    std::wstring counterAtHide;

    void SetProgressRange(int max, int) override { maximum = max; }
    void SetProgressPosition(int p) override { position = p; }
    void SetCounter(const std::wstring& text) override { counter = text; }
    void SetInstallProgram(const std::wstring& caption, int number, int total) override
    {
        programs.push_back(std::to_wstring(number) + L"/" + std::to_wstring(total) + L" " +
                           caption);
    }
    void HideProgressWindow() override
    {
        hidden = true;
        positionAtHide = position;
        counterAtHide = counter;
    }
};

struct NoRestore : SystemRestoreProvider {
    int Enable(const std::wstring&) override { return 0; }
    int CreateRestorePoint(const std::wstring&, int, int) override { return 0; }
};

// A medium with applications whose file names are not their names in the tree: "Clock 1" is
// installed by Clock1.exe. Built whole for each case.
struct RunWorld {
    explicit RunWorld(int count)
    {
        test::UseRunMedium(ctx);
        sys.AddFile(ctx.paths.ConfigDir + L"\\DefGroup.txt", test::Utf16Bom(L"0=Tools\r\n"));
        sys.AddFile(ctx.paths.EventLogFile, test::Utf16Bom(L"header\r\n"));
        std::wstring text;
        for (int i = 1; i <= count; ++i) {
            const std::wstring n = std::to_wstring(i);
            text += L"[App" + n + L"]\r\nGroupId=0\r\nFolder=Apps\r\nFileName=Clock" + n +
                    L".exe\r\nCaption=Clock " + n + L"\r\nSelected=2\r\n";
            sys.AddFile(L"D:\\Software\\Apps\\Clock" + n + L".exe", "MZ");
        }
        sys.AddFile(ctx.paths.ProfileDir + L"\\Run.pf", test::Utf16Bom(text));
        LoadTree(ctx, session);
    }

    void Run()
    {
        InstallRun run{ctx, session, windows, restore, flags};
        btnInstallClick(run);
    }

    test::FakeSystem sys;
    AppContext ctx{sys};
    CatalogueSession session;
    ProgressRecorder windows;
    NoRestore restore;
    TRunFlags flags;
};

// The stop comes while the installer of the application it names runs: that one either ends by
// itself (done) or is ended by the stop (not done: it is left for the next run).
TEST(InstallRunProgress, BarAndCounterShowWhatWasDoneAlsoAfterAStop)
{
    const struct {
        const char* what;
        const wchar_t* stopIn; // nullptr: no stop
        bool installerEndedByStop;
        size_t begun;
        int done;
    } cases[] = {
        {"a whole run", nullptr, false, 5, 5},
        {"a stop while the third ends by itself", L"Clock3.exe", false, 3, 3},
        {"a stop that ends the third", L"Clock3.exe", true, 3, 2},
        {"a stop that ends the first", L"Clock1.exe", true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RunWorld world(5);
        world.sys.onRun = [&](const test::FakeSystem::ProcessRun& run) -> ProcessOutcome {
            if (c.stopIn && run.commandLine.find(c.stopIn) != std::wstring::npos) {
                world.flags.StopRequested = true;
                if (c.installerEndedByStop)
                    return {.end = ProcessOutcome::End::Stopped};
            }
            return {};
        };
        world.Run();
        const ProgressRecorder& shown = world.windows;
        ASSERT_EQ(shown.programs.size(), c.begun);
        EXPECT_EQ(shown.programs.front(), L"1/5 Clock 1");
        EXPECT_EQ(shown.programs.back(),
                  std::to_wstring(c.begun) + L"/5 Clock " + std::to_wstring(c.begun));
        EXPECT_EQ(shown.maximum, 5);
        ASSERT_TRUE(shown.hidden);
        EXPECT_EQ(shown.counterAtHide, std::to_wstring(c.done) + L"/5");
        EXPECT_EQ(shown.positionAtHide, c.done);
        EXPECT_EQ(shown.position, c.done);
    }
}

} // namespace
} // namespace zlv
