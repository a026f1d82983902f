// HashBench.exe file: the file's SHA-256 through the program's own hashing (CNG), printed with
// the milliseconds the hashing took inside the process, for bench/hash_sha256.sh.

#include "platform/AppError.h"
#include "platform/win/Win32System.h"

#include <chrono>
#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fwprintf(stderr, L"usage: HashBench.exe file\n");
        return 2;
    }
    zlv::Win32System sys;
    try {
        const auto start = std::chrono::steady_clock::now();
        const std::wstring digest = sys.FileSha256(argv[1]);
        const auto elapsed = std::chrono::steady_clock::now() - start;
        std::wprintf(L"%ls %lld\n", digest.c_str(),
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
    } catch (const zlv::AppError& e) {
        std::fwprintf(stderr, L"%ls\n", e.Message().c_str());
        return 1;
    }
    return 0;
}
