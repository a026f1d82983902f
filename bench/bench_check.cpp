// The catalogue check (Zelvar.exe /check) on a medium far away: every file-system call on it waits
// a fixed latency (0 and 30 ms) and is counted. The medium holds 2,000 module files in the
// editor's layout in 12 groups, one profile of all 2,000 sections, and 2,000 small NSIS programs
// with version resources, each in a folder of its own (Software\GroupG\AppN), every value right:
// the check finds nothing.
//   CheckStart           the whole start, as Zelvar.exe /check makes it (RunCheckStart);
//   CheckStartFarReads   the same when every read of an opened installer is a round trip too,
//                        not only its opening (a share answers each read on its own);
//   CheckPhases          the scan, the check and the newer-installer plan called one after the
//                        other as the start does, with the seconds each part of the scan took:
//                        the module files, the profile, the listings of the installer folders,
//                        the installers examined.
// Every run also counts how often each module file and the profile were read (each must be read
// exactly once) and fails when one was read twice or not at all. Counters: calls on the medium,
// and of them the whole-file reads, the listings, the installers opened and the reads of opened
// installers. The wall time is the figure (latency is waiting, not work).

#include "LatencySystem.h"
#include "catalogue/ModuleFiles.h"
#include "editor/CatalogueCheck.h"
#include "editor/CatalogueScan.h"
#include "editor/ModuleEditor.h"
#include "editor/NewerInstallers.h"
#include "foundation/AppContext.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "mainwindow/CheckStart.h"
#include "platform/FileStreams.h"
#include "platform/TextCase.h"
#include "unit/InstallerFixtures.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kEntries = 2000;
constexpr int kGroups = 12;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The far medium, with what was read of it counted by path and by kind of call.
class CountingSystem : public zlv::bench::LatencySystem {
public:
    using LatencySystem::LatencySystem;

    bool farReads = false; // each read of an opened file waits and counts as a call too
    std::atomic<int> wholeReads{0};
    std::atomic<int> listings{0};
    std::atomic<int> opens{0};
    std::atomic<int> pieceReads{0};

    void Reset()
    {
        calls = 0;
        wholeReads = 0;
        listings = 0;
        opens = 0;
        pieceReads = 0;
        std::lock_guard lock(mutex_);
        readsByPath_.clear();
    }
    // Whole-file reads of this path since the last Reset.
    int ReadsOf(const std::wstring& path)
    {
        std::lock_guard lock(mutex_);
        const auto found = readsByPath_.find(zlv::FoldCase(path));
        return found == readsByPath_.end() ? 0 : found->second;
    }

    std::string ReadFileBytes(const std::wstring& path) override
    {
        if (Opening())
            return LatencySystem::ReadFileBytes(path);
        ++wholeReads;
        {
            std::lock_guard lock(mutex_);
            ++readsByPath_[zlv::FoldCase(path)];
        }
        return LatencySystem::ReadFileBytes(path);
    }
    std::optional<std::vector<zlv::FolderEntry>> ListFolder(const std::wstring& folder) override
    {
        ++listings;
        return LatencySystem::ListFolder(folder);
    }
    std::unique_ptr<zlv::InputFile> OpenInputFile(const std::wstring& path) override
    {
        ++opens;
        std::unique_ptr<zlv::InputFile> file = LatencySystem::OpenInputFile(path);
        if (!farReads)
            return file;
        return std::make_unique<FarFile>(std::move(file), *this);
    }

private:
    // An opened file of the medium whose every read is a round trip.
    class FarFile : public zlv::InputFile {
    public:
        FarFile(std::unique_ptr<zlv::InputFile> inner, CountingSystem& sys)
            : inner_(std::move(inner)), sys_(sys)
        {
        }
        std::uint64_t Size() const override { return inner_->Size(); }
        zlv::FileTime LastWriteTime() const override { return inner_->LastWriteTime(); }
        size_t ReadAt(std::uint64_t offset, char* buffer, size_t length) override
        {
            ++sys_.calls;
            ++sys_.pieceReads;
            if (sys_.latency.count() > 0)
                std::this_thread::sleep_for(sys_.latency);
            return inner_->ReadAt(offset, buffer, length);
        }

    private:
        std::unique_ptr<zlv::InputFile> inner_;
        CountingSystem& sys_;
    };

    std::mutex mutex_;
    std::map<std::wstring, int> readsByPath_;
};

// An NSIS installer for x64 whose version resource names the application and its version.
std::string NsisProgram(int i)
{
    using namespace zlv::test;
    const std::string version =
        VersionResource(FixedFileInfo((1u << 16) | static_cast<std::uint32_t>(i), 0),
                        {{VersionString("ProductName", "Application " + std::to_string(i)),
                          VersionString("CompanyName", "Example")}});
    return MakeProgram(Spec(NsisFirstHeader(), {Resource(16, 1, version)}));
}

// The medium D:\ with Zelvar.exe at its root; the user's state on C:\.
struct Medium {
    CountingSystem sys{L"D:\\"};
    std::vector<std::wstring> moduleFiles;
    std::wstring profile;
    size_t installerBytes = 0;
    Medium()
    {
        sys.executablePath = L"D:\\Zelvar.exe";
        const zlv::Paths paths = zlv::ComputePaths(sys, sys.executablePath);
        std::wstring groups;
        for (int g = 0; g < kGroups; ++g)
            groups += std::to_wstring(g) + L"=Group number " + std::to_wstring(g) + L"\r\n";
        sys.AddFile(paths.ConfigDir + L"\\DefGroup.txt", zlv::EncodeUtf16LE(groups, true));
        sys.ForceDirectories(paths.ModuleDir);
        sys.ForceDirectories(paths.ProfileDir);
        for (int i = 0; i < kEntries; ++i) {
            const std::wstring n = std::to_wstring(i);
            zlv::ModuleData m;
            m.Section = L"Application " + n;
            m.GroupId = std::to_wstring(i % kGroups);
            m.Items = std::to_wstring(i / kGroups + 1);
            m.Folder = L"Group" + m.GroupId + L"\\App" + n;
            m.FileName = L"setup-" + n + L".exe";
            m.Size = L"12.50 Mb";
            m.License = i % 3;
            m.Version = L"1." + n + L".0";
            m.Caption = L"Application " + n;
            m.Description = L"A useful application for everyday work, number " + n;
            m.UnInsallGUID = L"{4F2C1B7A-0000-4000-8000-" + std::to_wstring(100000 + i) + L"}";
            m.SilentKey = L"/S";
            m.URL = L"https://example.org/app" + n;
            moduleFiles.push_back(zlv::ModuleFilePath(paths, m.Section));
            zlv::WriteModuleFile(sys, moduleFiles.back(), m);
            const std::string program = NsisProgram(i);
            installerBytes += program.size();
            sys.AddFile(paths.SoftwareDir + L"\\" + m.Folder + L"\\" + m.FileName, program);
        }
        profile = paths.ProfileDir + L"\\Big.pf";
        zlv::WriteProfile(sys, profile, moduleFiles, nullptr);
    }
};

Medium& TheMedium()
{
    static Medium medium;
    return medium;
}

// Fails the run unless every module file and the profile were read exactly once.
bool ReadOnce(Medium& m, benchmark::State& state)
{
    const auto once = [&](const std::wstring& path) {
        const int reads = m.sys.ReadsOf(path);
        if (reads == 1)
            return true;
        const std::string message =
            zlv::ToUtf8(path) + " was read " + std::to_string(reads) + " times, not once";
        state.SkipWithError(message.c_str());
        return false;
    };
    for (const std::wstring& path : m.moduleFiles)
        if (!once(path))
            return false;
    return once(m.profile);
}

// Runs `work` on the medium at the benchmark's latency, with the calls of its last run as
// counters.
template <typename Work> void OnShare(benchmark::State& state, bool farReads, Work work)
{
    Medium& m = TheMedium();
    m.sys.latency = std::chrono::milliseconds(state.range(0));
    m.sys.farReads = farReads;
    for (auto _ : state) {
        m.sys.Reset();
        work(m);
        if (!ReadOnce(m, state))
            break;
    }
    m.sys.latency = {};
    m.sys.farReads = false;
    state.counters["calls"] = m.sys.calls.load();
    state.counters["whole_reads"] = m.sys.wholeReads.load();
    state.counters["listings"] = m.sys.listings.load();
    state.counters["opens"] = m.sys.opens.load();
    state.counters["piece_reads"] = m.sys.pieceReads.load();
}

void CheckStart(Medium& m, benchmark::State& state)
{
    zlv::AppContext ctx(m.sys);
    std::vector<std::wstring> printed;
    const int code = zlv::RunCheckStart(
        ctx, {L"/check"}, nullptr, [&](std::wstring_view line) { printed.emplace_back(line); });
    if (code != zlv::kExitCheckClean || printed.size() != 1 ||
        printed.back() != L"0 errors, 0 warnings, 0 notes") {
        const std::string message =
            "exit code " + std::to_string(code) + ": " +
            (printed.empty() ? std::string("nothing printed") : zlv::ToUtf8(printed.front()));
        state.SkipWithError(message.c_str());
    }
}

void BM_CheckStart(benchmark::State& state)
{
    OnShare(state, false, [&](Medium& m) { CheckStart(m, state); });
}

void BM_CheckStartFarReads(benchmark::State& state)
{
    OnShare(state, true, [&](Medium& m) { CheckStart(m, state); });
}

// The parts of the scan, told apart by its progress: the module files and the profiles are
// counted first, each as it is taken in order; the installers are added to the total once the
// folders are listed, and counted as each is examined.
void BM_CheckPhases(benchmark::State& state)
{
    double modules = 0, profiles = 0, listings = 0, examine = 0, check = 0;
    OnShare(state, false, [&](Medium& m) {
        zlv::AppContext ctx(m.sys);
        ctx.paths = zlv::ComputePaths(m.sys, m.sys.executablePath);
        const size_t catalogueFiles = kEntries + 1;
        const Clock::time_point start = Clock::now();
        Clock::time_point modulesRead = start, profilesRead = start, examineStarted = start;
        zlv::ScanOptions options;
        options.progress = [&](size_t done, size_t total) {
            if (done == kEntries)
                modulesRead = Clock::now();
            if (done == catalogueFiles)
                profilesRead = Clock::now();
            if (total > catalogueFiles && done == catalogueFiles + 1)
                examineStarted = Clock::now();
        };
        const zlv::CatalogueScan scan = zlv::ScanCatalogue(ctx, nullptr, options);
        const Clock::time_point scanned = Clock::now();
        std::vector<zlv::Finding> findings = zlv::CheckCatalogue(scan, {false, false});
        const std::vector<zlv::PlannedUpdate> updates =
            zlv::PlanNewerInstallers(m.sys, scan, false);
        for (zlv::Finding& finding : zlv::NewerInstallerFindings(updates))
            findings.push_back(std::move(finding));
        const Clock::time_point end = Clock::now();
        if (!findings.empty() || scan.modules.size() != kEntries || scan.folders.size() != kEntries)
            state.SkipWithError(findings.empty()
                                    ? "unexpected scan"
                                    : zlv::ToUtf8(zlv::FindingLine(findings.front())).c_str());
        modules = Seconds(modulesRead - start);
        profiles = Seconds(profilesRead - modulesRead);
        // From the profile taken to the first installer taken: the listings, the choice of the
        // files to examine, and the first installer's examination.
        listings = Seconds(examineStarted - profilesRead);
        examine = Seconds(scanned - examineStarted);
        check = Seconds(end - scanned);
    });
    state.counters["modules_s"] = modules;
    state.counters["profile_s"] = profiles;
    state.counters["listings_s"] = listings;
    state.counters["examine_s"] = examine;
    state.counters["check_s"] = check;
}

// At 0 ms as many runs as the library wants; at 30 ms one run is the figure.
void Register(const char* name, void (*bench)(benchmark::State&))
{
    benchmark::RegisterBenchmark(name, bench)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark(name, bench)
        ->Arg(30)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    Register("BM_CheckStart", BM_CheckStart);
    Register("BM_CheckStartFarReads", BM_CheckStartFarReads);
    Register("BM_CheckPhases", BM_CheckPhases);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
