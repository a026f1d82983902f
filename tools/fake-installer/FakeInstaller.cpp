// A stand-in installer for tests: appends what it was started with to the file named by the
// environment variable ZLV_RECORD, one UTF-8 line of three fields separated by tabs: its whole
// command line, its current folder and the value of ZLVRDisk. "--sleep N" makes it wait N ms
// before it ends, as a slow installer would. It always exits with 0.

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

std::wstring Variable(const wchar_t* name)
{
    DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    size = GetEnvironmentVariableW(name, value.data(), size);
    value.resize(size);
    return value;
}

std::wstring CurrentFolder()
{
    DWORD size = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    size = GetCurrentDirectoryW(size, folder.data());
    folder.resize(size);
    return folder;
}

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                     nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                        length, nullptr, nullptr);
    return bytes;
}

void Record(const std::wstring& file, const std::string& line)
{
    // Appends can meet another instance's; a few retries ride out a sharing violation.
    for (int attempt = 0; attempt < 50; ++attempt) {
        HANDLE handle = CreateFileW(file.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            Sleep(20);
            continue;
        }
        DWORD written = 0;
        WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
        CloseHandle(handle);
        return;
    }
}

} // namespace

int main()
{
    const std::wstring commandLine = GetCommandLineW();
    const std::wstring record = Variable(L"ZLV_RECORD");
    if (!record.empty())
        Record(record, Utf8(commandLine + L"\t" + CurrentFolder() + L"\t" + Variable(L"ZLVRDisk")) +
                           "\r\n");
    const size_t sleep = commandLine.find(L"--sleep ");
    if (sleep != std::wstring::npos)
        Sleep(static_cast<DWORD>(std::wcstoul(commandLine.c_str() + sleep + 8, nullptr, 10)));
    return 0;
}
