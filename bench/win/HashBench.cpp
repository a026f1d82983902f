// HashBench.exe file: the file's SHA-256 through the program's own hashing (CNG), printed with
// the milliseconds the hashing took inside the process, for bench/hash_sha256.sh.
//
// HashBench.exe @list [threads]: the SHA-256 of every file the list names (a UTF-8 text, one
// full path a line), each through the same hashing, on `threads` threads at once (1 by default:
// one file after the other), for bench/check_hash.sh. Prints "digest path" for each file in the
// list's order, then "files N bytes B ms M": the files, their bytes and the milliseconds of all
// the hashing.

#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "platform/AppError.h"
#include "platform/win/Win32System.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace {

long long MillisecondsSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - start)
                                      .count());
}

int HashOne(zlv::Win32System& sys, const std::wstring& path)
{
    const auto start = std::chrono::steady_clock::now();
    const std::wstring digest = sys.FileSha256(path);
    std::wprintf(L"%ls %lld\n", digest.c_str(), MillisecondsSince(start));
    return 0;
}

int HashList(zlv::Win32System& sys, const std::wstring& listPath, unsigned threads)
{
    const std::wstring list = zlv::FromUtf8(sys.ReadFileBytes(listPath));
    std::vector<std::wstring> paths;
    for (const std::wstring_view line : zlv::SplitLines(list))
        if (!line.empty())
            paths.emplace_back(line);
    std::vector<std::wstring> digests(paths.size());
    std::vector<std::wstring> errors(paths.size());
    std::atomic<size_t> next{0};
    std::atomic<unsigned long long> bytes{0};
    const auto work = [&] {
        for (size_t i = next++; i < paths.size(); i = next++) {
            try {
                digests[i] = sys.FileSha256(paths[i]);
                bytes += static_cast<unsigned long long>(sys.GetFileSize(paths[i]));
            } catch (const zlv::AppError& e) {
                errors[i] = e.Message();
            }
        }
    };
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& thread : pool)
        thread.join();
    const long long ms = MillisecondsSince(start);
    int code = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!errors[i].empty()) {
            std::fwprintf(stderr, L"%ls: %ls\n", paths[i].c_str(), errors[i].c_str());
            code = 1;
        } else {
            std::wprintf(L"%ls %ls\n", digests[i].c_str(), paths[i].c_str());
        }
    }
    std::wprintf(L"files %llu bytes %llu ms %lld\n", static_cast<unsigned long long>(paths.size()),
                 bytes.load(), ms);
    return code;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool list = argc >= 2 && argv[1][0] == L'@';
    if (argc < 2 || (!list && argc != 2) || argc > 3) {
        std::fwprintf(stderr, L"usage: HashBench.exe file | HashBench.exe @list [threads]\n");
        return 2;
    }
    zlv::Win32System sys;
    try {
        if (!list)
            return HashOne(sys, argv[1]);
        const unsigned threads =
            argc == 3 ? static_cast<unsigned>(std::wcstoul(argv[2], nullptr, 10)) : 1;
        return HashList(sys, argv[1] + 1, threads == 0 ? 1 : threads);
    } catch (const zlv::AppError& e) {
        std::fwprintf(stderr, L"%ls\n", e.Message().c_str());
        return 1;
    }
}
