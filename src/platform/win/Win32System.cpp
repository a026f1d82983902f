// The system services on Win32: process and identity, errors, messages, waits, clock, locale
// and ANSI text. Files are in Win32Files.cpp, the registry in Win32Registry.cpp, processes in
// Win32Processes.cpp.

#include "platform/win/Win32System.h"

#include "platform/AppError.h"
#include "platform/CommandLine.h"
#include "platform/win/Handles.h"

#include <shellapi.h>
#include <shlobj.h>
#include <wininet.h>

#include <algorithm>
#include <climits>
#include <cwctype>
#include <optional>

namespace zlv {

namespace {
// Wraps the Win32 calls for process identity, Windows version, error texts, message handling,
// locale, code page conversion and opening files, turning their buffers and result codes into
// strings, flags and exceptions. Failures take one of two ways: some methods throw an AppError,
// mostly with the text from SystemErrorMessage, and others return false, an empty text or a
// default. The version methods both draw on RealVersion, and the two ANSI conversions pass their
// lengths through CheckedLength, because the API counts in int and a larger size would be cut or
// turn negative. ProcessPendingMessages can run window procedures before it returns, so its
// callers must expect state to change.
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
        // The call does not report the size it needs, so the buffer doubles until the path fits:
        // 260 characters, then 520, and so on.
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

// Tells whether the Administrators group is enabled in the current token, not whether the account
// belongs to it: under UAC an administrator's program that is not elevated gets false.
bool Win32System::IsUserAdmin()
{
    SID_IDENTIFIER_AUTHORITY ntAuthority = SECURITY_NT_AUTHORITY;
    SidHandle admins;
    if (!::AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                    DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, admins.Put()))
        return false;
    BOOL member = FALSE;
    // A null token stands for the one the calling thread runs under. A failed check counts as not
    // being an administrator.
    return ::CheckTokenMembership(nullptr, admins.Get(), &member) && member;
}

std::wstring Win32System::GetCurrentUserName()
{
    wchar_t buffer[1024];
    DWORD length = 1024;
    if (!::GetUserNameW(buffer, &length))
        throw AppError(kOsError, SystemErrorText(::GetLastError()));
    // On success the length includes the final zero, which must not become part of the string.
    return std::wstring(buffer, length > 0 ? length - 1 : 0);
}

std::vector<std::wstring> CommandLineArguments()
{
    return SplitCommandLine(::GetCommandLineW());
}

namespace {

// GetVersionExW reports what the manifest claims to support; ntdll tells the truth.
std::optional<OSVERSIONINFOEXW> RealVersion()
{
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    // ntdll is loaded in every Windows process, so its handle is only looked up; no reference is
    // taken that would have to be released.
    HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    if (!ntdll)
        return std::nullopt;
    auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(::GetProcAddress(ntdll, "RtlGetVersion")));
    if (!rtlGetVersion)
        return std::nullopt;
    OSVERSIONINFOEXW info = {};
    // The size tells the function that this is the extended structure; the service pack fields are
    // filled only then.
    info.dwOSVersionInfoSize = sizeof(info);
    if (rtlGetVersion(&info) != 0)
        return std::nullopt;
    return info;
}

} // namespace

// Windows 10 and 11 both give 10 and 0 here; only the build number in GetWindowsProduct tells them
// apart. When the version cannot be read, the result is a default WindowsVersion.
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
    // Read in the 64-bit view (1) whatever the bitness of this process. If the value cannot be
    // read, the name stays as WindowsProduct sets it.
    product.name =
        RegReadString(RegRoot::LocalMachine, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                      L"ProductName", 1)
            .value_or(product.name);
    // Windows 11 still calls itself Windows 10 there.
    if (product.build >= 22000 && product.name.starts_with(L"Windows 10"))
        product.name.replace(0, 10, L"Windows 11");
    // Only the first ten characters were exchanged, so the edition stays: "Windows 10 Pro" with
    // build 22631 has become "Windows 11 Pro".
    return product;
}

bool Win32System::IsWindows64Bit()
{
    // The native call matters: in a 32-bit process plain GetSystemInfo describes the emulated
    // 32-bit processor.
    SYSTEM_INFO info = {};
    ::GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
}

bool Win32System::IsWow64Process()
{
    BOOL wow64 = FALSE;
    // With actsAsWow64_ set the answer is true without asking Windows, in line with the 32-bit
    // registry view that the flag selects.
    return actsAsWow64_ || (::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64);
}

void Win32System::TrimWorkingSet()
{
    Handle process(::OpenProcess(PROCESS_SET_QUOTA, FALSE, ::GetCurrentProcessId()));
    // Both limits at -1 ask Windows to take as many pages as possible out of the working set. They
    // come back from memory or disk when next touched, so this changes no data.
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
        // A privilege is known to the token by a number valid on this machine until it restarts,
        // so it is looked up by name each time.
        if (::LookupPrivilegeValueW(nullptr, SE_SHUTDOWN_NAME, &privileges.Privileges[0].Luid))
            ::AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr);
    }
    // True means that the shutdown has begun, not that it is complete: the process goes on running
    // for now and other programs may still hold it up.
    return ::ExitWindowsEx(flags, 0) != FALSE;
}

// Returns the system's text for an error code without trailing white space, or an empty string
// when there is none. SystemErrorMessage builds on it and always has something to show.
std::wstring SystemMessage(unsigned long code)
{
    wchar_t* text = nullptr;
    // Windows allocates the buffer, so the text argument is really the address of the pointer.
    // Inserts are ignored because no arguments are passed: a message with %1 in it would otherwise
    // fail, and now keeps the mark as text.
    DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    LocalMemory owner(text);
    if (length == 0 || !text)
        return {};
    std::wstring result(text, length);
    // System messages end in a line break, which would break up sentences and log lines they are
    // put into.
    while (!result.empty() && std::iswspace(result.back()))
        result.pop_back();
    return result;
}

std::wstring SystemErrorMessage(unsigned long code)
{
    std::wstring text = SystemMessage(code);
    // A code without a text still gives a sentence: 123456 becomes "System error 123456."
    return text.empty() ? L"System error " + std::to_wstring(code) + L"." : text;
}

std::wstring Win32System::SystemErrorText(SysError code)
{
    return SystemErrorMessage(code);
}

// Messages, waits, clock and locale -------------------------------------------------------------

void Win32System::ProcessPendingMessages()
{
    MSG message;
    std::optional<int> quit;
    // No window filter, so messages of all windows of this thread are taken, and those posted by
    // handlers during the loop as well.
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        // A quit request is for the message loop, which gets it back once the queue is empty.
        if (message.message == WM_QUIT) {
            // Only remembered here: posted again inside the loop, it would be fetched again at
            // once and the loop would never end.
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
    // The returned length counts the final zero, hence the minus one. Without a given time the
    // call formats the current local time in the user's own format.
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
    // The count includes the final zero, so below 2 means a failure or an empty separator, and the
    // point stands in. Of a longer separator only the first character is used.
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 8) < 2)
        return L'.';
    return buffer[0];
}

bool Win32System::IsInternetConnected()
{
    DWORD flags = 0;
    // The flags would describe the kind of connection; the call needs a place for them, but only
    // its result counts here.
    return ::InternetGetConnectedState(&flags, 0) != FALSE;
}

// Blocks until the user closes the box. It has no owner window, so this program's other windows
// stay enabled meanwhile.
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
    // The API treats a length of 0 as an error, so empty text must be answered before the call.
    if (bytes.empty())
        return {};
    int size = CheckedLength(bytes.size());
    // The first call only measures, the second converts. As the length is passed explicitly, no
    // final zero is counted and zeros inside the text are kept.
    int length = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0)
        throw AppError(kConvertError, SystemErrorText(::GetLastError()));
    std::wstring text(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, text.data(), length);
    return text;
}

// Characters that the ANSI code page lacks are replaced by a similar one or by its default
// character without an error, so converting back need not give the same text.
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

namespace {

// The Windows error code of a ShellExecuteEx failure code (SE_ERR_*).
DWORD ShellExecuteError(HINSTANCE code)
{
    // The shell returns its code in the form of an instance handle; it is a small number and not a
    // real handle.
    switch (static_cast<int>(reinterpret_cast<INT_PTR>(code))) {
    case SE_ERR_FNF:
        return ERROR_FILE_NOT_FOUND;
    case SE_ERR_PNF:
        return ERROR_PATH_NOT_FOUND;
    case SE_ERR_ACCESSDENIED:
        return ERROR_ACCESS_DENIED;
    case SE_ERR_OOM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case SE_ERR_SHARE:
        return ERROR_SHARING_VIOLATION;
    case SE_ERR_DLLNOTFOUND:
        return ERROR_DLL_NOT_FOUND;
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
        return ERROR_NO_ASSOCIATION;
    // The three DDE failures share one Windows code, so the message no longer tells which of them
    // it was.
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY:
        return ERROR_DDE_FAIL;
    default:
        return ERROR_GEN_FAILURE;
    }
}

} // namespace

// Opens a file by the class of its extension, without waiting for the program that handles it, and
// throws an AppError when the shell cannot start it.
void Win32System::OpenWithClass(const std::wstring& file)
{
    const size_t dot = file.rfind(L'.');
    const size_t slash = file.find_last_of(L"\\/");
    // A dot before the last separator belongs to a folder: in C:\v1.2\readme the dot is at 5 and
    // the separator at 7, so there is no extension. For C:\docs\a.txt it is ".txt", dot included.
    const std::wstring extension =
        dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)
            ? L""
            : file.substr(dot);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // The caller reports a failure, with its reason: the shell shows no box of its own.
    info.fMask = SEE_MASK_CLASSNAME | SEE_MASK_FLAG_NO_UI;
    info.lpFile = file.c_str();
    // The structure only points into these strings, so both must live until the call has returned.
    info.lpClass = extension.c_str();
    info.nShow = SW_SHOWNORMAL;
    if (!::ShellExecuteExW(&info)) {
        DWORD error = ::GetLastError();
        // Wine's shell fails without setting the thread's error code; the shell's own code says
        // why, and a failure is never reported as a success.
        if (error == ERROR_SUCCESS)
            error = ShellExecuteError(info.hInstApp);
        throw AppError(kOsError, L"Cannot open " + file + L": " + SystemErrorMessage(error));
    }
}

int Win32System::CompareTextLocale(const std::wstring& a, const std::wstring& b)
{
    // The API answers 1, 2 or 3 for less, equal or greater; subtracting CSTR_EQUAL, which is 2,
    // gives the usual -1, 0 or 1. Case is ignored, and the order is that of the user's locale, not
    // of the character codes.
    return ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(),
                            static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size())) -
           CSTR_EQUAL;
}

} // namespace zlv
