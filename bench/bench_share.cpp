// The medium on a share far away: every file-system call on it waits a fixed latency (0, 1 and
// 30 ms) and is counted. On a 2,000-entry profile in 12 installer folders and 2,000 module files:
//   TreeLoad            the main window's tree load (profile, groups, installers, icons);
//   TreeLoadFileByFile  the same when no folder can be listed, so each installer is asked about
//                       on its own, as the load did before it listed folders;
//   EditorOpen          what the editor reads when it opens: the groups, the module list, the
//                       first module and the reference lists;
//   BuilderPage         entering the Builder page: the profile list, every module file's group
//                       and order, the ticks from the profile;
//   BuilderSave         saving the 2,000 ticked modules as the profile.
// Counters: calls on the medium, and the wall time is the figure (latency is waiting, not work).

#include "LatencySystem.h"
#include "catalogue/ModuleFiles.h"
#include "catalogue/TreeLoading.h"
#include "editor/EditorState.h"
#include "editor/ModuleEditor.h"
#include "editor/ProfileBuilder.h"
#include "editor/ReferenceLists.h"
#include "fakes/FakeAskers.h"
#include "foundation/AppContext.h"
#include "foundation/TextCodec.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kEntries = 2000;
constexpr int kGroups = 12;

// The medium D:\ with its profile, groups, installers and module files; the user's state on C:\.
struct Medium {
    zlv::bench::LatencySystem sys{L"D:\\"};
    zlv::AppContext ctx{sys};
    std::vector<std::wstring> modules;
    Medium()
    {
        ctx.paths.DataDir = L"D:\\AppZLV\\";
        ctx.paths.ConfigDir = L"D:\\AppZLV\\Config";
        ctx.paths.ConfigFile = L"D:\\AppZLV\\Config\\Config.ini";
        ctx.paths.ProfileDir = L"D:\\AppZLV\\Profile";
        ctx.paths.ModuleDir = L"D:\\AppZLV\\Module";
        ctx.paths.SoftwareDir = L"D:\\Software";
        ctx.paths.LocalSetDir = L"C:\\Roaming\\Zelvarin\\LocalSet";
        ctx.ProgramSettings.Language = L"Default";
        ctx.ProgramSettings.Profile = L"Big";
        ctx.LogToFile = false;
        std::wstring groups;
        for (int g = 0; g < kGroups; ++g)
            groups += std::to_wstring(g) + L"=Group number " + std::to_wstring(g) + L"\r\n";
        sys.AddFile(ctx.paths.ConfigDir + L"\\DefGroup.txt", zlv::EncodeUtf16LE(groups, true));
        sys.AddFile(ctx.paths.ConfigFile,
                    zlv::EncodeUtf16LE(L"[GUIDKeyUnInstall]\r\nA={1}\r\n[SilentInstallKey]\r\n"
                                       L"Inno Setup=/VERYSILENT\r\n",
                                       true));
        sys.ForceDirectories(ctx.paths.ModuleDir);
        sys.ForceDirectories(ctx.paths.ProfileDir);
        std::vector<std::wstring> files;
        for (int i = 0; i < kEntries; ++i) {
            const std::wstring n = std::to_wstring(i);
            zlv::ModuleData m;
            m.Section = L"Application " + n;
            m.GroupId = std::to_wstring(i % kGroups);
            m.Items = std::to_wstring(kEntries - i);
            m.Folder = L"Group" + m.GroupId;
            m.FileName = L"setup-" + n + L".exe";
            m.Size = L"12.50 Mb";
            m.License = i % 3;
            m.Version = L"1." + n + L".0";
            m.Caption = L"Application " + n;
            m.Description = L"A useful application for everyday work, number " + n;
            m.UnInsallGUID = L"{4F2C1B7A-0000-4000-8000-" + std::to_wstring(100000 + i) + L"}";
            m.SilentKey = L"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /SP-";
            m.URL = L"https://example.org/app" + n;
            files.push_back(zlv::ModuleFilePath(ctx.paths, m.Section));
            zlv::WriteModuleFile(sys, files.back(), m);
            sys.AddFile(ctx.paths.SoftwareDir + L"\\" + m.Folder + L"\\" + m.FileName, "MZ");
        }
        zlv::WriteProfile(sys, ctx.paths.ProfileDir + L"\\Big.pf", files, nullptr);
        modules = zlv::ListModules(sys, ctx.paths);
    }
};

Medium& TheMedium()
{
    static Medium medium;
    return medium;
}

// Runs `work` on the medium at the benchmark's latency, with the calls it makes as a counter.
template <typename Work> void OnShare(benchmark::State& state, Work work, bool listings = true)
{
    Medium& m = TheMedium();
    m.sys.latency = std::chrono::milliseconds(state.range(0));
    m.sys.listings = listings;
    int calls = 0;
    for (auto _ : state) {
        m.sys.calls = 0;
        work(m);
        calls = m.sys.calls;
    }
    m.sys.latency = {};
    m.sys.listings = true;
    state.counters["calls"] = calls;
}

void TreeLoad(Medium& m, benchmark::State& state)
{
    zlv::CatalogueSession session;
    zlv::LoadTree(m.ctx, session);
    if (session.tree.Count() != kEntries + kGroups)
        state.SkipWithError("unexpected tree");
}

void BM_TreeLoad(benchmark::State& state)
{
    OnShare(state, [&](Medium& m) { TreeLoad(m, state); });
}

void BM_TreeLoadFileByFile(benchmark::State& state)
{
    const bool listings = false;
    OnShare(
        state, [&](Medium& m) { TreeLoad(m, state); }, listings);
}

void BM_EditorOpen(benchmark::State& state)
{
    OnShare(state, [&](Medium& m) {
        zlv::test::FakeAskers askers;
        benchmark::DoNotOptimize(zlv::LoadGroupList(m.ctx, askers));
        const std::vector<std::wstring> names = zlv::ListModules(m.sys, m.ctx.paths);
        if (names.size() != kEntries ||
            !zlv::ReadSection(m.sys, zlv::ModuleFilePath(m.ctx.paths, names[0]), names[0]))
            state.SkipWithError("unexpected module list");
        std::vector<zlv::GuidListEntry> guids;
        zlv::LoadGUID(m.sys, m.ctx.paths.ConfigFile, guids);
        std::vector<zlv::KeyRow> keys;
        zlv::LoadKey(m.sys, keys, m.ctx.paths.ConfigFile);
    });
}

void BM_BuilderPage(benchmark::State& state)
{
    OnShare(state, [&](Medium& m) {
        zlv::ProfileBuilder builder(m.ctx);
        builder.FillProfileList(0);
        builder.LoadChecListModule(m.modules);
        builder.SearchIniSectionModule();
        if (builder.Lines.size() != kEntries || !builder.Lines.back().ticked)
            state.SkipWithError("unexpected check list");
    });
}

// The save alone: the page is entered first, outside the time, as the author has it open.
void BM_BuilderSave(benchmark::State& state)
{
    OnShare(state, [&](Medium& m) {
        state.PauseTiming();
        zlv::ProfileBuilder builder(m.ctx);
        builder.FillProfileList(0);
        builder.LoadChecListModule(m.modules);
        builder.SearchIniSectionModule();
        const int before = m.sys.calls;
        state.ResumeTiming();
        if (!builder.ConstructorPfSave(m.ctx.paths.ProfileDir + L"\\Saved.pf"))
            state.SkipWithError("not saved");
        state.counters["save_calls"] = m.sys.calls - before;
    });
}

// At 0 ms as many runs as the library wants; with latency one run is the figure.
void Register(const char* name, void (*bench)(benchmark::State&), std::initializer_list<int> far)
{
    benchmark::RegisterBenchmark(name, bench)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int ms : far)
        benchmark::RegisterBenchmark(name, bench)
            ->Arg(ms)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    Register("BM_TreeLoad", BM_TreeLoad, {1, 30});
    // 30 ms a call would take a minute: the figure is its calls times 30 ms.
    Register("BM_TreeLoadFileByFile", BM_TreeLoadFileByFile, {1});
    Register("BM_EditorOpen", BM_EditorOpen, {1, 30});
    Register("BM_BuilderPage", BM_BuilderPage, {1, 30});
    Register("BM_BuilderSave", BM_BuilderSave, {1, 30});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
