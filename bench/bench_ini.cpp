// INI loading and key look-up on profile-shaped UTF-16LE files of 0.5, 5 and 50 MB.
// Loading must be linear in the file's size; look-ups must not scan.

#include "fakes/FakeSystem.h"
#include "foundation/IniFile.h"
#include "foundation/TextCodec.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Profile {
    std::string bytes;
    std::vector<std::pair<std::wstring, std::wstring>> keys; // section, key
};

// Sections of 22 keys, like a catalogue profile, until the UTF-16 bytes reach the target size.
const Profile& MakeProfile(size_t megabytes)
{
    static std::vector<std::pair<size_t, Profile>> cache;
    for (auto& [size, profile] : cache)
        if (size == megabytes)
            return profile;
    static const wchar_t* const kKeys[] = {
        L"Caption",  L"Version",  L"Size",         L"Discription", L"FileName",    L"SilentKey",
        L"Group",    L"Selected", L"UnInsallGUID", L"License",     L"Bit",         L"Reboot",
        L"Shortcut", L"Copy",     L"PreFile",      L"PostFile",    L"ExcludeFile", L"RequiresFile",
        L"WebLink",  L"Category", L"ImageIndex",   L"Items"};
    std::wstring text;
    Profile profile;
    for (int section = 0; text.size() * 2 < megabytes * 1024 * 1024; ++section) {
        const std::wstring name = L"Application " + std::to_wstring(section);
        text += L"[" + name + L"]\r\n";
        for (const wchar_t* key : kKeys) {
            text += key;
            text += L"=value of " + std::wstring(key) + L" for " + name + L"\r\n";
        }
        text += L"\r\n";
        profile.keys.emplace_back(name, kKeys[section % 22]);
    }
    profile.bytes = zlv::EncodeUtf16LE(text, true);
    cache.emplace_back(megabytes, std::move(profile));
    return cache.back().second;
}

void BM_DecodeOnly(benchmark::State& state)
{
    const Profile& profile = MakeProfile(static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(zlv::DecodeUtf16LE(profile.bytes));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * profile.bytes.size()));
}

void BM_IniLoad(benchmark::State& state)
{
    const Profile& profile = MakeProfile(static_cast<size_t>(state.range(0)));
    zlv::test::FakeSystem sys;
    sys.AddFile(L"C:\\p.pf", profile.bytes);
    for (auto _ : state) {
        zlv::IniFile ini = zlv::IniFile::Open(sys, L"C:\\p.pf", zlv::IniOpenMode::Utf16);
        benchmark::DoNotOptimize(ini);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * profile.bytes.size()));
}

void BM_IniLookup(benchmark::State& state)
{
    const Profile& profile = MakeProfile(5);
    zlv::IniFile ini;
    ini.Parse(zlv::DecodeUtf16LE(profile.bytes));
    std::mt19937 random(42);
    std::vector<size_t> order(100000);
    for (auto& i : order)
        i = random() % profile.keys.size();
    for (auto _ : state) {
        for (size_t i : order) {
            const auto& [section, key] = profile.keys[i];
            benchmark::DoNotOptimize(ini.Find(section, key));
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * order.size()));
}

} // namespace

BENCHMARK(BM_DecodeOnly)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniLoad)->Arg(1)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniLookup)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
