#include "platform/win/Win32System.h"

#include "platform/AppError.h"
#include "platform/win/Handles.h"

#include <shellapi.h>
#include <shlobj.h>
#include <wininet.h>

#include <algorithm>
#include <optional>
#include <climits>
#include <cwctype>

namespace zlv {

namespace {

// Windows wants backslashes, but paths typed by users may hold either separator.
bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty() || IsSeparator(folder.back()))
        return folder + name;
    return folder + L'\\' + name;
}

bool IsDotEntry(const WIN32_FIND_DATAW& data)
{
    return wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0;
}

bool IsFolderEntry(const WIN32_FIND_DATAW& data)
{
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Length of the part of a path that can't be created: "C:\", "C:" or "\\server\share\".
size_t RootLength(const std::wstring& path)
{
    if (path.size() >= 2 && path[1] == L':')
        return (path.size() >= 3 && IsSeparator(path[2])) ? 3 : 2;
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        size_t server = path.find_first_of(L"\\/", 2);
        if (server == std::wstring::npos)
            return path.size();
        size_t share = path.find_first_of(L"\\/", server + 1);
        return share == std::wstring::npos ? path.size() : share + 1;
    }
    return 0;
}

std::wstring WithTrailingBackslash(std::wstring path)
{
    if (path.empty() || !IsSeparator(path.back()))
        path += L'\\';
    return path;
}

std::wstring WithoutTrailingBackslash(std::wstring path)
{
    while (path.size() > RootLength(path) && IsSeparator(path.back()))
        path.pop_back();
    return path;
}

HKEY RootKey(RegRoot root)
{
    return root == RegRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// View 0 is the process's own: the 32-bit one for a 32-bit process on 64-bit Windows.
REGSAM ViewAccess(RegView view, bool ownViewIs32Bit)
{
    if (view == 1)
        return KEY_WOW64_64KEY;
    if (view == 2 || ownViewIs32Bit)
        return KEY_WOW64_32KEY;
    return 0;
}

// The folder calls of the Windows and system folders share their limits and failure.
template <typename Call> std::wstring SystemFolder(Win32System& sys, Call call)
{
    wchar_t buffer[MAX_PATH] = {};
    UINT length = call(buffer, MAX_PATH);
    if (length == 0 || length > MAX_PATH - 1) {
        // A result above the buffer is a size, not a failure with an error code of its own.
        DWORD error = length == 0 ? ::GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        throw AppError(kOsError, sys.SystemErrorText(error));
    }
    return WithTrailingBackslash(std::wstring(buffer, length));
}

void ListInto(const std::wstring& folder, const std::wstring& prefix, const std::wstring& pattern,
              bool recursive, std::vector<std::wstring>& out)
{
    WIN32_FIND_DATAW data;
    FindHandle files(::FindFirstFileW(JoinPath(folder, pattern).c_str(), &data));
    if (files) {
        do {
            if (!IsFolderEntry(data))
                out.push_back(prefix + data.cFileName);
        } while (::FindNextFileW(files.Get(), &data));
    }
    if (!recursive)
        return;
    FindHandle folders(::FindFirstFileW(JoinPath(folder, L"*").c_str(), &data));
    if (!folders)
        return;
    do {
        if (IsFolderEntry(data) && !IsDotEntry(data))
            ListInto(JoinPath(folder, data.cFileName), prefix + data.cFileName + L'\\', pattern,
                     true, out);
    } while (::FindNextFileW(folders.Get(), &data));
}

int CheckedLength(size_t size)
{
    if (size > static_cast<size_t>(INT_MAX))
        throw AppError(kConvertError, L"Text too long for the ANSI code page conversion");
    return static_cast<int>(size);
}

} // namespace

// Process and identity ------------------------------------------------------------------------

std::wstring Win32System::ExecutablePath()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            throw AppError(kOsError, SystemErrorText(::GetLastError()));
        // A full buffer means the path was cut short.
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool Win32System::IsUserAdmin()
{
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    SidHandle admins;
    if (!::AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                    DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, admins.Put()))
        return false;
    BOOL member = FALSE;
    return ::CheckTokenMembership(nullptr, admins.Get(), &member) && member;
}

std::wstring Win32System::GetCurrentUserName()
{
    wchar_t buffer[1024];
    DWORD length = 1024;
    if (!::GetUserNameW(buffer, &length))
        throw AppError(kOsError, SystemErrorText(::GetLastError()));
    return std::wstring(buffer, length > 0 ? length - 1 : 0);
}

std::vector<std::wstring> CommandLineArguments()
{
    int count = 0;
    LocalMemory memory;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    memory.Reset(arguments);
    std::vector<std::wstring> result;
    for (int i = 1; arguments && i < count; ++i)
        result.emplace_back(arguments[i]);
    return result;
}

namespace {

// GetVersionExW reports what the manifest claims to support; ntdll tells the truth.
std::optional<OSVERSIONINFOEXW> RealVersion()
{
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (!ntdll)
        return std::nullopt;
    auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")));
    if (!rtlGetVersion)
        return std::nullopt;
    OSVERSIONINFOEXW info = {};
    info.dwOSVersionInfoSize = sizeof(info);
    if (rtlGetVersion(&info) != 0)
        return std::nullopt;
    return info;
}

} // namespace

WindowsVersion Win32System::GetWindowsVersion()
{
    const std::optional<OSVERSIONINFOEXW> info = RealVersion();
    if (!info)
        return {};
    return {static_cast<int>(info->dwMajorVersion), static_cast<int>(info->dwMinorVersion)};
}

WindowsProduct Win32System::GetWindowsProduct()
{
    WindowsProduct product;
    if (const std::optional<OSVERSIONINFOEXW> info = RealVersion()) {
        product.servicePack = info->wServicePackMajor;
        product.build = static_cast<int>(info->dwBuildNumber);
    }
    product.name =
        RegReadString(RegRoot::LocalMachine, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                      L"ProductName", 1)
            .value_or(product.name);
    // Windows 11 still calls itself Windows 10 there.
    if (product.build >= 22000 && product.name.starts_with(L"Windows 10"))
        product.name.replace(0, 10, L"Windows 11");
    return product;
}

bool Win32System::IsWindows64Bit()
{
    SYSTEM_INFO info = {};
    ::GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
}

bool Win32System::IsWow64Process()
{
    BOOL wow64 = FALSE;
    return actsAsWow64_ || (::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64);
}

void Win32System::TrimWorkingSet()
{
    Handle process(::OpenProcess(PROCESS_SET_QUOTA, FALSE, ::GetCurrentProcessId()));
    if (process)
        ::SetProcessWorkingSetSize(process.Get(), static_cast<SIZE_T>(-1), static_cast<SIZE_T>(-1));
}

bool Win32System::ShutdownSystem(unsigned flags)
{
    // Without the privilege ExitWindowsEx fails; try it anyway, the caller reports nothing.
    Handle token;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                           token.Put())) {
        TOKEN_PRIVILEGES privileges = {};
        privileges.PrivilegeCount = 1;
        privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        if (::LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid))
            ::AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr);
    }
    return ::ExitWindowsEx(flags, 0) != FALSE;
}

std::wstring SystemMessage(unsigned long code)
{
    wchar_t* text = nullptr;
    DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    LocalMemory owner(text);
    if (length == 0 || !text)
        return {};
    std::wstring result(text, length);
    while (!result.empty() && std::iswspace(result.back()))
        result.pop_back();
    return result;
}

std::wstring SystemErrorMessage(unsigned long code)
{
    std::wstring text = SystemMessage(code);
    return text.empty() ? L"System error " + std::to_wstring(code) + L"." : text;
}

std::wstring Win32System::SystemErrorText(SysError code) { return SystemErrorMessage(code); }

// Folders ---------------------------------------------------------------------------------------

std::wstring Win32System::GetWindowsDir()
{
    return SystemFolder(
        *this, [](wchar_t* buffer, UINT size) { return ::GetWindowsDirectoryW(buffer, size); });
}

std::wstring Win32System::GetSystemDir()
{
    return SystemFolder(
        *this, [](wchar_t* buffer, UINT size) { return ::GetSystemDirectoryW(buffer, size); });
}

std::wstring Win32System::GetHomeDir()
{
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer)))
        return {};
    return WithoutTrailingBackslash(buffer);
}

std::wstring Win32System::GetDesktopDir()
{
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &list)))
        return {};
    CoTaskMemory owner(list);
    wchar_t buffer[MAX_PATH] = {};
    if (!::SHGetPathFromIDListW(list, buffer))
        return {};
    return WithoutTrailingBackslash(buffer);
}

// Disk and file facts -----------------------------------------------------------------------------

std::optional<DiskSpace> Win32System::GetDiskSpace(const std::wstring& root)
{
    ULARGE_INTEGER freeToCaller = {};
    ULARGE_INTEGER total = {};
    if (!::GetDiskFreeSpaceExW(root.c_str(), &freeToCaller, &total, nullptr))
        return std::nullopt;
    return DiskSpace{static_cast<std::int64_t>(freeToCaller.QuadPart),
                     static_cast<std::int64_t>(total.QuadPart)};
}

std::wstring Win32System::GetFileVersionText(const std::wstring& file)
{
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return {};
    std::string data(size, '\0');
    if (!::GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return {};
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data.data(), L"\\", &value, &length) || !value ||
        length < sizeof(VS_FIXEDFILEINFO))
        return {};
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L'.' +
           std::to_wstring(LOWORD(info->dwFileVersionMS)) + L'.' +
           std::to_wstring(HIWORD(info->dwFileVersionLS)) + L'.' +
           std::to_wstring(LOWORD(info->dwFileVersionLS));
}

std::int64_t Win32System::GetFileSize(const std::wstring& file)
{
    FileHandle handle(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (!handle || !::GetFileSizeEx(handle.Get(), &size))
        throw AppError(kFileOpenError, SystemErrorText(::GetLastError()));
    return size.QuadPart;
}

// Files and folders -----------------------------------------------------------------------------

bool Win32System::FileExists(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32System::DirectoryExists(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Win32System::ForceDirectories(const std::wstring& path)
{
    std::wstring target = WithoutTrailingBackslash(path);
    auto fail = [&](DWORD error) {
        throw AppError(kOsError,
                       L"Unable to create directory " + path + L": " + SystemErrorText(error));
    };
    if (target.empty())
        fail(ERROR_INVALID_NAME);
    if (DirectoryExists(target))
        return;
    size_t root = RootLength(target);
    for (size_t end = root; end <= target.size(); ++end) {
        if (end < target.size() && !IsSeparator(target[end]))
            continue;
        std::wstring part = target.substr(0, end);
        if (part.size() <= root || IsSeparator(part.back()) || DirectoryExists(part))
            continue;
        if (!::CreateDirectoryW(part.c_str(), nullptr)) {
            DWORD error = ::GetLastError();
            // Someone else may have made it in the meantime.
            if (!DirectoryExists(part))
                fail(error);
        }
    }
    // A share that can't be reached is no prefix CreateDirectoryW could make.
    if (!DirectoryExists(target))
        fail(ERROR_PATH_NOT_FOUND);
}

bool Win32System::IsDirectoryEmpty(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    FindHandle find(::FindFirstFileW(JoinPath(path, L"*").c_str(), &data));
    if (!find)
        return true;
    do {
        if (!IsDotEntry(data))
            return false;
    } while (::FindNextFileW(find.Get(), &data));
    return true;
}

std::vector<std::wstring> Win32System::ListFiles(const std::wstring& folder,
                                                 const std::wstring& pattern, bool recursive)
{
    std::vector<std::wstring> out;
    ListInto(folder, L"", pattern, recursive, out);
    return out;
}

std::string Win32System::ReadFileBytes(const std::wstring& path)
{
    auto fail = [&](DWORD error) {
        throw AppError(kFileOpenError,
                       L"Cannot open file \"" + path + L"\". " + SystemErrorText(error));
    };
    // Writers replace files by renaming, so sharing everything never yields a half file.
    FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        fail(::GetLastError());
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(file.Get(), &size))
        fail(::GetLastError());
    std::string bytes;
    bytes.reserve(static_cast<size_t>(size.QuadPart));
    char chunk[65536];
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), chunk, sizeof(chunk), &read, nullptr))
            fail(::GetLastError());
        if (read == 0)
            return bytes;
        bytes.append(chunk, read);
    }
}

void Win32System::WriteFileReplacing(const std::wstring& path, const std::string& bytes,
                                     bool flushToDisk)
{
    auto file = CreateFileReplacing(path, flushToDisk);
    file->Write(bytes.data(), bytes.size());
    file->Commit();
}

bool Win32System::RemoveFile(const std::wstring& path)
{
    return ::DeleteFileW(path.c_str());
}

bool Win32System::CopyFileOver(const std::wstring& from, const std::wstring& to)
{
    return ::CopyFileW(from.c_str(), to.c_str(), FALSE);
}

// Registry and environment
// -------------------------------------------------------------------------

SysError Win32System::RegWriteString(RegRoot root, const std::wstring& keyPath,
                                     const std::wstring& name, RegView view,
                                     const std::wstring& value)
{
    RegKey key;
    LSTATUS status =
        ::RegCreateKeyExW(RootKey(root), keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_SET_VALUE | ViewAccess(view, actsAsWow64_), nullptr, key.Put(), nullptr);
    if (status != ERROR_SUCCESS)
        return static_cast<SysError>(status);
    auto size = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return static_cast<SysError>(::RegSetValueExW(
        key.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), size));
}

std::optional<std::wstring> Win32System::RegReadString(RegRoot root, const std::wstring& keyPath,
                                                       const std::wstring& name, RegView view)
{
    RegKey key;
    if (::RegOpenKeyExW(RootKey(root), keyPath.c_str(), 0, KEY_QUERY_VALUE | ViewAccess(view, actsAsWow64_),
                        key.Put()) != ERROR_SUCCESS)
        return std::nullopt;
    // The value may grow between the size query and the read.
    for (;;) {
        DWORD type = 0;
        DWORD size = 0;
        if (::RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) !=
                ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            return std::nullopt;
        // One spare character: the stored data need not end with a zero.
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        LSTATUS status = ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type,
                                            reinterpret_cast<BYTE*>(text.data()), &bytes);
        if (status == ERROR_MORE_DATA)
            continue;
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return std::nullopt;
        text.resize(bytes / sizeof(wchar_t));
        size_t end = text.find(L'\0');
        if (end != std::wstring::npos)
            text.resize(end);
        return text;
    }
}

SysError Win32System::RegRemoveValue(RegRoot root, const std::wstring& keyPath,
                                     const std::wstring& name, RegView view)
{
    RegKey key;
    LSTATUS status = ::RegOpenKeyExW(RootKey(root), keyPath.c_str(), 0,
                                     KEY_SET_VALUE | ViewAccess(view, actsAsWow64_), key.Put());
    if (status != ERROR_SUCCESS)
        return static_cast<SysError>(status);
    return static_cast<SysError>(::RegDeleteValueW(key.Get(), name.c_str()));
}

bool Win32System::RegKeyExists(RegRoot root, const std::wstring& keyPath, RegView view)
{
    RegKey key;
    return ::RegOpenKeyExW(RootKey(root), keyPath.c_str(), 0, KEY_READ | ViewAccess(view, actsAsWow64_),
                           key.Put()) == ERROR_SUCCESS;
}

std::optional<std::vector<std::wstring>>
Win32System::RegSubkeyNames(RegRoot root, const std::wstring& keyPath, RegView view)
{
    RegKey key;
    if (::RegOpenKeyExW(RootKey(root), keyPath.c_str(), 0, KEY_READ | ViewAccess(view, actsAsWow64_),
                        key.Put()) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<std::wstring> names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256]; // the longest key name is 255 characters
        DWORD length = 256;
        const LSTATUS status =
            ::RegEnumKeyExW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

bool Win32System::SetProcessEnvironmentVariable(const std::wstring& name, const std::wstring& value)
{
    return ::SetEnvironmentVariableW(name.c_str(), value.c_str());
}

std::optional<std::wstring> Win32System::GetProcessEnvironmentVariable(const std::wstring& name)
{
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        DWORD needed = ::GetEnvironmentVariableW(name.c_str(), nullptr, 0);
        if (needed == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND)
                return std::nullopt;
            return std::wstring();
        }
        std::wstring value(needed, L'\0');
        DWORD length = ::GetEnvironmentVariableW(name.c_str(), value.data(), needed);
        if (length < needed) {
            value.resize(length);
            return value;
        }
    }
}

void Win32System::BroadcastEnvironmentChange()
{
    // A plain SendMessage would wait forever on one hung top-level window.
    ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                          reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 5000,
                          nullptr);
}

// Messages, waits, clock and locale -------------------------------------------------------------

void Win32System::ProcessPendingMessages()
{
    MSG message;
    std::optional<int> quit;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A quit request is for the message loop, which gets it back once the queue is empty.
        if (message.message == WM_QUIT) {
            quit = static_cast<int>(message.wParam);
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    if (quit)
        ::PostQuitMessage(*quit);
}

void Win32System::Sleep(unsigned milliseconds)
{
    ::Sleep(milliseconds);
}

void Win32System::WaitMilliseconds(unsigned milliseconds)
{
    Handle event(::CreateEventW(nullptr, TRUE, FALSE, L" "));
    if (!event) {
        ::Sleep(milliseconds);
        return;
    }
    ::WaitForSingleObject(event.Get(), milliseconds);
}

std::wstring Win32System::TimeStamp()
{
    wchar_t buffer[128] = {};
    int length = ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, nullptr, nullptr, buffer, 128);
    if (length <= 0)
        return {};
    return std::wstring(buffer, static_cast<size_t>(length - 1));
}

std::wstring Win32System::UserCountryCode()
{
    wchar_t buffer[LOCALE_NAME_MAX_LENGTH] = {};
    int length = ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SABBREVCTRYNAME, buffer,
                                  LOCALE_NAME_MAX_LENGTH);
    if (length <= 0)
        return {};
    return std::wstring(buffer, static_cast<size_t>(length - 1));
}

wchar_t Win32System::DecimalSeparator()
{
    wchar_t buffer[8] = {};
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) < 2)
        return L'.';
    return buffer[0];
}

bool Win32System::IsInternetConnected()
{
    DWORD flags = 0;
    return ::InternetGetConnectedState(&flags, 0) != FALSE;
}

void Win32System::ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                                 MessageIcon icon)
{
    UINT iconFlag = MB_ICONINFORMATION;
    if (icon == MessageIcon::Error)
        iconFlag = MB_ICONERROR;
    else if (icon == MessageIcon::Warning)
        iconFlag = MB_ICONWARNING;
    ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK | iconFlag | MB_SETFOREGROUND);
}

// Text in the system's ANSI code page ---------------------------------------------------------

std::wstring Win32System::AnsiToWide(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    int size = CheckedLength(bytes.size());
    int length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        throw AppError(kConvertError, SystemErrorText(::GetLastError()));
    std::wstring text(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), length);
    return text;
}

std::string Win32System::WideToAnsi(const std::wstring& text)
{
    if (text.empty())
        return {};
    int size = CheckedLength(text.size());
    int length = ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        throw AppError(kConvertError, SystemErrorText(::GetLastError()));
    std::string bytes(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

void Win32System::OpenWithClass(const std::wstring& file)
{
    const size_t dot = file.rfind(L'.');
    const size_t slash = file.find_last_of(L"\\/");
    const std::wstring extension =
        dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash) ? L""
                                                                                  : file.substr(dot);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_CLASSNAME;
    info.lpFile = file.c_str();
    info.lpClass = extension.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&info)) {
        const DWORD error = ::GetLastError();
        throw AppError(kOsError, SystemErrorMessage(error));
    }
}

int Win32System::CompareTextLocale(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(),
                            static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

} // namespace zlv
