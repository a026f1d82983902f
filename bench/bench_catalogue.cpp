// Loading a 2,000-entry profile into the catalogue and building its tree, against only reading
// and decoding the same file; and the memory the loaded model holds.

#include "catalogue/NaturalOrder.h"
#include "catalogue/TreeLoading.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/TextCodec.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <random>

namespace {

constexpr int kEntries = 2000;
constexpr int kGroups = 12;

// A medium with 12 groups, a profile of 2,000 sections of 22 keys and every installer present.
struct Medium {
    zlv::test::FakeSystem sys;
    zlv::AppContext ctx{sys};
    Medium()
    {
        ctx.paths.ConfigDir = L"D:\\AppZLV\\Config";
        ctx.paths.ProfileDir = L"D:\\AppZLV\\Profile";
        ctx.paths.SoftwareDir = L"D:\\Software";
        ctx.paths.LocalSetDir = L"C:\\Roaming\\Zelvarin\\LocalSet";
        ctx.ProgramSettings.Language = L"Default";
        ctx.ProgramSettings.Profile = L"Big";
        std::wstring groups;
        for (int g = 0; g < kGroups; ++g)
            groups += std::to_wstring(g) + L"=Group number " + std::to_wstring(g) + L"\r\n";
        sys.AddFile(ctx.paths.ConfigDir + L"\\DefGroup.txt", zlv::EncodeUtf16LE(groups, true));
        std::wstring profile;
        for (int i = 0; i < kEntries; ++i) {
            const std::wstring n = std::to_wstring(i);
            const std::wstring folder = L"Group" + std::to_wstring(i % kGroups) + L"\\App" + n;
            const std::wstring file = L"setup-" + n + L".exe";
            profile += L"[Application " + n + L"]\r\nGroupId=" + std::to_wstring(i % kGroups) +
                       L"\r\nFolder=" + folder + L"\r\nFileName=" + file +
                       L"\r\nSize=12.50 Mb\r\nLicense=" + std::to_wstring(i % 3) +
                       L"\r\nBit=0\r\nVersion=1." + n + L".0\r\nCaption=Application " + n +
                       L"\r\nSelected=2\r\nTypeProcess=1\r\nReboot=0\r\nShortcut=0\r\n"
                       L"Description=A useful application for everyday work, number " +
                       n + L"\r\nUnInsallGUID={4F2C1B7A-0000-4000-8000-" +
                       std::to_wstring(100000 + i) +
                       L"}\r\nSilentKey=/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /SP-"
                       L"\r\nPreFile=\r\nPostFile=\r\nExcludeFile=\r\nRequiresFile=\r\n"
                       L"URL=https://example.org/app" +
                       n + L"\r\nImageIndex=" + n + L"\r\n\r\n";
            sys.AddFile(L"D:\\Software\\" + folder + L"\\" + file, "MZ");
        }
        sys.AddFile(ctx.paths.ProfileDir + L"\\Big.pf", zlv::EncodeUtf16LE(profile, true));
    }
};

Medium& TheMedium()
{
    static Medium medium;
    return medium;
}

void BM_ReadAndDecode(benchmark::State& state)
{
    Medium& m = TheMedium();
    const std::wstring path = m.ctx.paths.ProfileDir + L"\\Big.pf";
    for (auto _ : state)
        benchmark::DoNotOptimize(zlv::DecodeUtf16LE(m.sys.ReadFileBytes(path)));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(m.sys.Bytes(path).size()));
}

void BM_LoadAndBuildTree(benchmark::State& state)
{
    Medium& m = TheMedium();
    size_t modelBytes = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks;
        zlv::CatalogueSession session;
        zlv::LoadTree(m.ctx, session);
        modelBytes = mallinfo2().uordblks - before;
        if (session.tree.Count() != kEntries + kGroups)
            state.SkipWithError("unexpected tree");
        benchmark::DoNotOptimize(session);
    }
    state.counters["model_bytes"] = static_cast<double>(modelBytes);
}

// The same with every installer check answered at once, to show what the checks cost against
// the in-memory file system.
struct InstallersAlwaysPresent : zlv::test::FakeSystem {
    zlv::test::FakeSystem& inner;
    explicit InstallersAlwaysPresent(zlv::test::FakeSystem& real) : inner(real) {}
    bool FileExists(const std::wstring& path) override
    {
        return path.rfind(L"D:\\Software\\", 0) == 0 || inner.FileExists(path);
    }
    // No folder is listed: each installer check is the answer above, with nothing looked up.
    std::optional<std::vector<zlv::FolderEntry>> ListFolder(const std::wstring&) override
    {
        return std::nullopt;
    }
    std::string ReadFileBytes(const std::wstring& path) override
    {
        return inner.ReadFileBytes(path);
    }
};

void BM_LoadAndBuildTreeWithoutInstallerChecks(benchmark::State& state)
{
    Medium& m = TheMedium();
    InstallersAlwaysPresent sys(m.sys);
    zlv::AppContext ctx(sys);
    ctx.paths = m.ctx.paths;
    ctx.ProgramSettings = m.ctx.ProgramSettings;
    sys.AddDirectory(ctx.paths.LocalSetDir);
    for (auto _ : state) {
        zlv::CatalogueSession session;
        zlv::LoadTree(ctx, session);
        if (session.tree.Count() != kEntries + kGroups)
            state.SkipWithError("unexpected tree");
        benchmark::DoNotOptimize(session);
    }
}

void BM_NaturalSort(benchmark::State& state)
{
    std::mt19937 random(7);
    std::vector<std::wstring> names;
    for (int i = 0; i < 20000; ++i)
        names.push_back(L"Group " + std::to_wstring(random() % 5000) + L" item " +
                        std::to_wstring(random() % 100));
    for (auto _ : state) {
        std::vector<std::wstring> sorted = names;
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return zlv::NaturalCompare(a, b) < 0; });
        benchmark::DoNotOptimize(sorted);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}

} // namespace

BENCHMARK(BM_ReadAndDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndBuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndBuildTreeWithoutInstallerChecks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NaturalSort)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
