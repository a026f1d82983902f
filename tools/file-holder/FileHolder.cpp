// A stand-in reader for tests: holds a file open as a `type` or an editor that reads it does,
// without delete sharing, so that nobody can rename another file over it meanwhile.
//   FileHolder PATH SECONDS
// Waits until PATH can be opened (at most SECONDS), opens it for reading with read and write
// sharing, keeps it open for SECONDS and ends with 0; ends with 1 when it never could open it,
// with 2 on wrong arguments.

#include "platform/win/Handles.h"

#include <cwchar>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
        return 2;
    const std::wstring path = argv[1];
    wchar_t* end = nullptr;
    const unsigned long seconds = std::wcstoul(argv[2], &end, 10);
    if (end == argv[2] || *end != L'\0')
        return 2;
    const ULONGLONG giveUp = GetTickCount64() + seconds * 1000ull;
    zlv::FileHandle file;
    for (;;) {
        file = zlv::FileHandle(CreateFileW(path.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || GetTickCount64() >= giveUp)
            break;
        Sleep(20);
    }
    if (!file)
        return 1;
    Sleep(static_cast<DWORD>(seconds * 1000ull));
    return 0;
}
