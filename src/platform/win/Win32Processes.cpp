// The process, shell-link, environment-expansion and folder-removal members of Win32System.

#include "platform/AppError.h"
#include "platform/PathText.h"
#include "platform/win/ComScope.h"
#include "platform/win/Handles.h"
#include "platform/win/Win32System.h"

#include <shlobj.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace zlv {

namespace {

constexpr int kDeleteRounds = 20;
constexpr DWORD kDeleteRetryMs = 50;
// How long an ended process tree may take to go.
constexpr DWORD kEndWaitMs = 5000;

// Files first made writable: a read-only file would otherwise stay behind.
void RemoveContents(const std::wstring& folder)
{
    WIN32_FIND_DATAW data;
    FindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find)
        return;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring path = folder + L"\\" + name;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
            ::SetFileAttributesW(path.c_str(),
                                 data.dwFileAttributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            ::DeleteFileW(path.c_str());
            continue;
        }
        // A junction is removed as a link; what it points to is not ours to delete.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
            RemoveContents(path);
        ::RemoveDirectoryW(path.c_str());
    } while (::FindNextFileW(find.Get(), &data));
}

std::uint64_t Ticks(const FILETIME& time)
{
    return (std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime;
}

std::optional<std::uint64_t> CreationTime(HANDLE process)
{
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user))
        return std::nullopt;
    return Ticks(created);
}

// The process of that id while it is still the one created at that time; no handle otherwise.
Handle OpenSameProcess(const ProcessId& process)
{
    Handle handle(
        ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process.id));
    if (!handle || CreationTime(handle.Get()) != process.created)
        return {};
    return handle;
}

// The system's paths as they are, for a 32-bit process on 64-bit Windows too, where the system
// folder would otherwise be the 32-bit one. Elsewhere there is nothing to turn off.
class NativeFolders {
public:
    NativeFolders() : off_(::Wow64DisableWow64FsRedirection(&previous_) != FALSE) {}
    ~NativeFolders()
    {
        if (off_)
            ::Wow64RevertWow64FsRedirection(previous_);
    }
    NativeFolders(const NativeFolders&) = delete;
    NativeFolders& operator=(const NativeFolders&) = delete;

private:
    void* previous_ = nullptr;
    bool off_;
};

// The file a process was loaded from, by the path of its image: a process started suspended
// has its image mapped before it runs. The path is the real one, also of a 64-bit program in
// the system folder that a 32-bit process started.
std::optional<FileIdentity> ImageIdentity(HANDLE process)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = static_cast<DWORD>(path.size());
        if (::QueryFullProcessImageNameW(process, 0, path.data(), &length)) {
            path.resize(length);
            break;
        }
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() > 32768)
            return std::nullopt;
        path.resize(path.size() * 2);
    }
    const NativeFolders native;
    const FileHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return std::nullopt;
    return OpenFileIdentity(file.Get());
}

enum class WaitEnd : std::uint8_t { Signalled, TimedOut, Stopped };

// Waits for the object while the window messages are handled (timeout 0: no limit). A failed
// wait counts as signalled: waiting longer would not help. MsgWaitForMultipleObjects wakes at
// once when the object is signalled or a message arrives, so the wait costs no polling latency
// and the windows stay responsive. The queue is emptied before each wait: the wait only wakes
// for input that arrived after the last look.
WaitEnd WaitHandlingMessages(Win32System& sys, HANDLE object, std::uint64_t timeoutMilliseconds,
                             const bool* stop)
{
    const ULONGLONG deadline = timeoutMilliseconds ? ::GetTickCount64() + timeoutMilliseconds : 0;
    for (;;) {
        sys.ProcessPendingMessages();
        if (stop && *stop)
            return WaitEnd::Stopped;
        DWORD wait = INFINITE;
        if (deadline) {
            const ULONGLONG now = ::GetTickCount64();
            wait = now >= deadline
                       ? 0
                       : static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, INFINITE - 1));
        }
        const DWORD woken = ::MsgWaitForMultipleObjects(1, &object, FALSE, wait, QS_ALLINPUT);
        if (woken == WAIT_TIMEOUT)
            return WaitEnd::TimedOut;
        if (woken != WAIT_OBJECT_0 + 1)
            return WaitEnd::Signalled;
    }
}

} // namespace

ProcessOutcome Win32System::RunProcess(const std::wstring& commandLine,
                                       const std::wstring& workingFolder,
                                       const ProcessLimits& limits)
{
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW | STARTF_FORCEONFEEDBACK;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION started{};
    // CreateProcessW may write into the command line.
    const std::wstring launched =
        actsAsWow64_
            ? RedirectLikeWow64(commandLine, GetWindowsDir(),
                                [this](const std::wstring& file) { return FileExists(file); })
            : commandLine;
    std::vector<wchar_t> line(launched.begin(), launched.end());
    line.push_back(L'\0');
    // Started suspended so that it is in its job before it can start anything of its own.
    if (!::CreateProcessW(
            nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW | CREATE_SUSPENDED,
            nullptr, workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup, &started))
        return {.error = ::GetLastError()};
    const Handle process(started.hProcess);
    const Handle thread(started.hThread);
    // When no job can hold it (before Windows 8 a process already in a job, as this program may
    // be under a deployment tool, can't join a second one), only the process itself is ended.
    // The job does not end its processes when closed: what an installer leaves running (the
    // installed program, started at its end) keeps running.
    Handle job(::CreateJobObjectW(nullptr, nullptr));
    if (job && !::AssignProcessToJobObject(job.Get(), process.Get()))
        job.Reset();
    // Not a single instruction of its own has run yet.
    const auto endUnstarted = [&](DWORD exitCode) {
        ::TerminateProcess(process.Get(), exitCode);
        ::WaitForSingleObject(process.Get(), kEndWaitMs);
    };
    if (limits.image && ImageIdentity(process.Get()) != limits.image) {
        endUnstarted(ERROR_ACCESS_DENIED);
        return {.end = ProcessOutcome::End::NotTheHeldFile};
    }
    if (limits.started) {
        const std::optional<std::uint64_t> created = CreationTime(process.Get());
        if (!created) {
            const DWORD error = ::GetLastError();
            endUnstarted(error);
            return {.error = error};
        }
        try {
            limits.started({started.dwProcessId, *created});
        } catch (...) {
            endUnstarted(ERROR_CANCELLED);
            throw;
        }
    }
    if (::ResumeThread(thread.Get()) == static_cast<DWORD>(-1)) {
        const DWORD error = ::GetLastError();
        ::TerminateProcess(process.Get(), error);
        return {.error = error};
    }

    ProcessOutcome outcome;
    const auto endTree = [&](ProcessOutcome::End why) {
        outcome.end = why;
        if (!job || !::TerminateJobObject(job.Get(), ERROR_TIMEOUT))
            ::TerminateProcess(process.Get(), ERROR_TIMEOUT);
        ::WaitForSingleObject(process.Get(), kEndWaitMs);
    };

    switch (WaitHandlingMessages(*this, process.Get(), limits.timeoutMilliseconds, limits.stop)) {
    case WaitEnd::Stopped:
        endTree(ProcessOutcome::End::Stopped);
        break;
    case WaitEnd::TimedOut:
        endTree(ProcessOutcome::End::TimedOut);
        break;
    case WaitEnd::Signalled:
        break;
    }
    DWORD exitCode = 0;
    if (outcome.end == ProcessOutcome::End::Exited &&
        ::GetExitCodeProcess(process.Get(), &exitCode) && exitCode != STILL_ACTIVE)
        outcome.exitCode = exitCode;
    return outcome;
}

bool Win32System::IsProcessRunning(const ProcessId& process)
{
    const Handle handle = OpenSameProcess(process);
    return handle && ::WaitForSingleObject(handle.Get(), 0) == WAIT_TIMEOUT;
}

bool Win32System::WaitForProcessEnd(const ProcessId& process, std::uint64_t timeoutMilliseconds)
{
    const Handle handle = OpenSameProcess(process);
    return !handle || WaitHandlingMessages(*this, handle.Get(), timeoutMilliseconds, nullptr) ==
                          WaitEnd::Signalled;
}

bool Win32System::IsWindowsInstallerBusy()
{
    // Releasing a mutex needs MUTEX_MODIFY_STATE besides SYNCHRONIZE: taken without it, the mutex
    // would stay ours and Windows Installer would wait for this program.
    const Handle mutex(
        ::OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, L"Global\\_MSIExecute"));
    if (!mutex)
        return false;
    // The mutex lives while the service runs; it is busy while someone holds it.
    const DWORD taken = ::WaitForSingleObject(mutex.Get(), 0);
    if (taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED) {
        if (!::ReleaseMutex(mutex.Get()))
            throw AppError(kOsError, L"Cannot release the Windows Installer mutex: " +
                                         SystemErrorMessage(::GetLastError()));
        return false;
    }
    return true;
}

std::wstring Win32System::ExpandEnvironment(const std::wstring& text)
{
    DWORD size = ::ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    // A variable may grow between the two calls; ask again with the size reported then.
    for (int attempt = 0; attempt < 4 && size > 0; ++attempt) {
        std::wstring expanded(size, L'\0');
        const DWORD needed = ::ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
        if (needed == 0)
            break;
        if (needed <= size) {
            expanded.resize(needed - 1);
            return expanded;
        }
        size = needed;
    }
    return text;
}

bool Win32System::CreateShellLink(const std::wstring& linkFile, const std::wstring& target,
                                  const std::wstring& workingFolder,
                                  const std::wstring& description, const std::wstring& arguments)
{
    ComScope com;
    ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  PutVoid(link))))
        return false;
    if (FAILED(link.Get()->SetDescription(description.c_str())) ||
        FAILED(link.Get()->SetPath(target.c_str())) ||
        FAILED(link.Get()->SetArguments(arguments.c_str())) ||
        FAILED(link.Get()->SetWorkingDirectory(workingFolder.c_str())))
        return false;
    ComPtr<IPersistFile> file;
    if (FAILED(link.Get()->QueryInterface(IID_IPersistFile, PutVoid(file))))
        return false;
    return file.Get()->Save(linkFile.c_str(), FALSE) == S_OK;
}

bool Win32System::DeleteDirectoryTree(const std::wstring& folder)
{
    std::wstring path = folder;
    while (!path.empty() && IsPathSeparator(path.back()))
        path.pop_back();
    // Never a whole drive, nor the current folder of an empty path.
    if (path.empty() || path.back() == L':')
        return false;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return true;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        ::SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    // A program that has just ended (an installer run from this folder) or a virus scanner can
    // hold its files for a moment longer; a few rounds ride that out.
    for (int round = 0; round < kDeleteRounds; ++round) {
        if (round > 0)
            ::Sleep(kDeleteRetryMs);
        if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
            RemoveContents(path);
        if (::RemoveDirectoryW(path.c_str()) ||
            ::GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            return true;
    }
    return false;
}

} // namespace zlv
