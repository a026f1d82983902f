// The system services on Win32: the registry and the environment.

#include "platform/win/Win32System.h"

#include "platform/win/Handles.h"

#include <optional>

namespace zlv {

namespace {

// Reads and writes registry values, looks up keys, and handles environment variables. Each
// registry method opens its key afresh with the rights it needs, the root coming from RootKey and
// the 32-bit or 64-bit view from ViewAccess, and keeps no key open between calls. The two writers
// share SetValue and, like RegRemoveValue, return the Win32 error code, while the readers give no
// value when the key, the value or its type does not fit. The environment methods work on this
// process alone, except for the broadcast, which tells other programs of a change.
HKEY RootKey(RegRoot root)
{
    return root == RegRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

// View 0 is the process's own: the 32-bit one for a 32-bit process on 64-bit Windows.
REGSAM ViewAccess(RegView view, bool ownViewIs32Bit)
{
    // An explicit view wins over ownViewIs32Bit: view 1 stays 64-bit even when the caller passes
    // true, while view 0 then becomes the 32-bit one.
    if (view == 1)
        return KEY_WOW64_64KEY;
    if (view == 2 || ownViewIs32Bit)
        return KEY_WOW64_32KEY;
    return 0;
}

} // namespace

// Registry and environment
// -------------------------------------------------------------------------

namespace {
// Sets one value, creating the key when it is missing.
SysError SetValue(RegRoot root, const std::wstring& keyPath, const std::wstring& name, REGSAM view,
                  DWORD type, const void* data, DWORD size)
{
    RegKey key;
    // Opens the key if it exists and creates it, with any missing parents, if not. The view flag
    // belongs in the access mask here too, or the value would land in the other view than the one
    // the readers look at.
    const LSTATUS status =
        ::RegCreateKeyExW(RootKey(root), keyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_SET_VALUE | view, nullptr, key.Put(), nullptr);
    if (status != ERROR_SUCCESS)
        return static_cast<SysError>(status);
    return static_cast<SysError>(
        ::RegSetValueExW(key.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size));
}
} // namespace

SysError Win32System::RegWriteString(RegRoot root, const std::wstring& keyPath,
                                     const std::wstring& name, RegView view,
                                     const std::wstring& value)
{
    // The size is in bytes and includes the final zero: "abc" is stored as (3 + 1) * 2 = 8 bytes.
    return SetValue(root, keyPath, name, ViewAccess(view, actsAsWow64_), REG_SZ, value.c_str(),
                    static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

SysError Win32System::RegWriteDword(RegRoot root, const std::wstring& keyPath,
                                    const std::wstring& name, RegView view, std::uint32_t value)
{
    // A local copy, since the registry call takes the address of the data.
    const DWORD data = value;
    return SetValue(root, keyPath, name, ViewAccess(view, actsAsWow64_), REG_DWORD, &data,
                    sizeof data);
}

std::optional<std::uint32_t> Win32System::RegReadDword(RegRoot root, const std::wstring& keyPath,
                                                       const std::wstring& name, RegView view)
{
    RegKey key;
    if (::RegOpenKeyExW(RootKey(root), keyPath.c_str(), 0,
                        KEY_QUERY_VALUE | ViewAccess(view, actsAsWow64_),
                        key.Put()) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD data = 0;
    DWORD size = sizeof data;
    // The type is checked besides the size, so four bytes stored as REG_BINARY are not taken for a
    // number. Data longer than a DWORD already fails in the call.
    if (::RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data),
                           &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof data)
        return std::nullopt;
    return data;
}

// Returns the text of a REG_SZ or REG_EXPAND_SZ value up to its first zero. Variables such as
// %PATH% in a REG_EXPAND_SZ value are not expanded here.
std::optional<std::wstring> Win32System::RegReadString(RegRoot root, const std::wstring& keyPath,
                                                       const std::wstring& name, RegView view)
{
    RegKey key;
    if (::RegOpenKeyExW(RootKey(root), keyPath.c_str(), 0,
                        KEY_QUERY_VALUE | ViewAccess(view, actsAsWow64_),
                        key.Put()) != ERROR_SUCCESS)
        return std::nullopt;
    // The value may grow between the size query and the read.
    for (;;) {
        DWORD type = 0;
        DWORD size = 0;
        // With no buffer the call only reports type and size, the size in bytes.
        if (::RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type, nullptr, &size) !=
                ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            return std::nullopt;
        // One spare character: the stored data need not end with a zero.
        std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
        DWORD bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        LSTATUS status = ::RegQueryValueExW(key.Get(), name.c_str(), nullptr, &type,
                                            reinterpret_cast<BYTE*>(text.data()), &bytes);
        // The value outgrew the buffer since the size query, so both steps start over with the new
        // size.
        if (status == ERROR_MORE_DATA)
            continue;
        // The type is checked again because the value may have been replaced between the two
        // calls.
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return std::nullopt;
        // First cut to what was read, then to the first zero. "abcd" stored with its zero is 10
        // bytes: the buffer gets 6 characters, the read leaves 5, and the zero at index 4 leaves
        // 4.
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
    // A value that does not exist comes back as ERROR_FILE_NOT_FOUND, not as success.
    return static_cast<SysError>(::RegDeleteValueW(key.Get(), name.c_str()));
}

bool Win32System::RegKeyExists(RegRoot root, const std::wstring& keyPath, RegView view)
{
    RegKey key;
    return ::RegOpenKeyExW(RootKey(root), keyPath.c_str(), 0,
                           KEY_READ | ViewAccess(view, actsAsWow64_), key.Put()) == ERROR_SUCCESS;
}

// A key that cannot be opened gives no list, while a key without subkeys gives an empty one.
std::optional<std::vector<std::wstring>>
Win32System::RegSubkeyNames(RegRoot root, const std::wstring& keyPath, RegView view)
{
    RegKey key;
    if (::RegOpenKeyExW(RootKey(root), keyPath.c_str(), 0,
                        KEY_READ | ViewAccess(view, actsAsWow64_), key.Put()) != ERROR_SUCCESS)
        return std::nullopt;
    std::vector<std::wstring> names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[256]; // the longest key name is 255 characters
        // Set anew in each round: the call takes the buffer size here, with room for the zero, and
        // overwrites it with the length of the name without it.
        DWORD length = 256;
        const LSTATUS status =
            ::RegEnumKeyExW(key.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

// Changes the variable for this process and for those it starts later with its environment. An
// empty value sets an empty variable and does not remove it.
bool Win32System::SetProcessEnvironmentVariable(const std::wstring& name, const std::wstring& value)
{
    return ::SetEnvironmentVariableW(name.c_str(), value.c_str());
}

std::optional<std::wstring> Win32System::GetProcessEnvironmentVariable(const std::wstring& name)
{
    for (;;) {
        ::SetLastError(ERROR_SUCCESS);
        DWORD needed = ::GetEnvironmentVariableW(name.c_str(), nullptr, 0);
        // Zero alone does not tell a missing variable from an empty one, so the error code
        // decides. It is cleared before the call because a success need not reset it.
        if (needed == 0) {
            if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND)
                return std::nullopt;
            return std::wstring();
        }
        std::wstring value(needed, L'\0');
        DWORD length = ::GetEnvironmentVariableW(name.c_str(), value.data(), needed);
        // On success the length leaves out the final zero and so is below the size asked for.
        // Otherwise the variable has grown in between, and the loop asks for its size again.
        if (length < needed) {
            value.resize(length);
            return value;
        }
    }
}

// Lets programs such as Explorer reread the environment stored in the registry. The limit of 5000
// ms holds for each window, not for the broadcast as a whole.
void Win32System::BroadcastEnvironmentChange()
{
    // A plain SendMessage would wait forever on one hung top-level window.
    ::SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                          reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG, 5000,
                          nullptr);
}

} // namespace zlv
