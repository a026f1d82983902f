// A stand-in installer for tests: appends what it was started with to the file named by the
// environment variable ZLV_RECORD, one UTF-8 line of three fields separated by tabs: its whole
// command line, its current folder and the value of ZLVRDisk. Tricks, each optional:
//   --sleep N      waits N ms before it ends, as a slow or hung installer would
//   --exit N       ends with exit code N (otherwise 0)
//   --child FILE   first starts a copy of itself that sleeps five minutes and writes its process
//                  id into FILE: a child that outlives its installer
//   --msi-busy     holds Windows Installer's "Global\_MSIExecute" mutex while it sleeps
//   --record-end   appends a second line, "end" and its command line, as the last thing before it
//                  ends: a test of power cuts tells an installer that completed from a cut one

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

unsigned long Number(const std::wstring& commandLine, const wchar_t* option)
{
    const size_t at = commandLine.find(option);
    if (at == std::wstring::npos)
        return 0;
    return std::wcstoul(commandLine.c_str() + at + std::wcslen(option), nullptr, 10);
}

// The text after the option up to the next blank.
std::wstring Word(const std::wstring& commandLine, const wchar_t* option)
{
    const size_t at = commandLine.find(option);
    if (at == std::wstring::npos)
        return {};
    const size_t start = at + std::wcslen(option);
    return commandLine.substr(start, commandLine.find(L' ', start) - start);
}

void StartChild(const std::wstring& pidFile)
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring line = L"\"" + std::wstring(self) + L"\" --sleep 300000 --pid " + pidFile;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                       &started)) {
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }
}

void WritePid(const std::wstring& file)
{
    const std::string pid = std::to_string(GetCurrentProcessId());
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(handle, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
    CloseHandle(handle);
}

} // namespace

int main()
{
    const std::wstring commandLine = GetCommandLineW();
    const std::wstring record = Variable(L"ZLV_RECORD");
    if (!record.empty())
        Record(record, Utf8(commandLine + L"\t" + CurrentFolder() + L"\t" + Variable(L"ZLVRDisk")) +
                           "\r\n");
    if (const std::wstring pidFile = Word(commandLine, L"--pid "); !pidFile.empty())
        WritePid(pidFile);
    if (const std::wstring pidFile = Word(commandLine, L"--child "); !pidFile.empty())
        StartChild(pidFile);
    HANDLE busy = nullptr;
    if (commandLine.find(L"--msi-busy") != std::wstring::npos)
        busy = CreateMutexW(nullptr, TRUE, L"Global\\_MSIExecute");
    Sleep(static_cast<DWORD>(Number(commandLine, L"--sleep ")));
    if (busy) {
        ReleaseMutex(busy);
        CloseHandle(busy);
    }
    if (!record.empty() && commandLine.find(L"--record-end") != std::wstring::npos)
        Record(record, "end\t" + Utf8(commandLine) + "\r\n");
    return static_cast<int>(Number(commandLine, L"--exit "));
}
