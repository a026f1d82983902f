// A stand-in attacker for tests: while an installer is verified and started, it tries over and
// over to put another file in its place or to change it.
//   FileTamperer TARGET OTHER RECORD RESULT
// Each round tries to replace TARGET by OTHER (rename over it, ReplaceFile), to rename it away,
// to delete it and to open it for writing. It goes round until the file RECORD exists (the fake
// installer writes it when it starts; at most two minutes), then writes one line to RESULT:
// "rounds R succeeded S", S counting the tries that worked. Its exit code is S.

#include <windows.h>

#include <string>

namespace {

bool Exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool OpenForWriting(const std::wstring& target)
{
    HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(file, "XX", 2, &written, nullptr);
    CloseHandle(file);
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 5)
        return 100;
    const std::wstring target = argv[1], other = argv[2], record = argv[3], result = argv[4];
    const std::wstring moved = target + L".moved";
    int rounds = 0, succeeded = 0;
    const ULONGLONG end = GetTickCount64() + 120000;
    while (!Exists(record) && GetTickCount64() < end) {
        ++rounds;
        succeeded += MoveFileExW(other.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
        succeeded += ReplaceFileW(target.c_str(), other.c_str(), nullptr, 0, nullptr, nullptr) != 0;
        succeeded += MoveFileExW(target.c_str(), moved.c_str(), 0) != 0;
        succeeded += DeleteFileW(target.c_str()) != 0;
        succeeded += OpenForWriting(target);
        Sleep(1);
    }
    const std::string line =
        "rounds " + std::to_string(rounds) + " succeeded " + std::to_string(succeeded) + "\r\n";
    HANDLE file = CreateFileW(result.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(file);
    }
    return succeeded;
}
