// The 32-bit program on 64-bit Windows, as the 64-bit build acts it for its tests: the folders a
// started program is found in, and the environment of a 32-bit process.

#include "platform/TextCase.h"
#include "platform/win/Win32System.h"

#include <windows.h>

#include <functional>

namespace zlv {

std::wstring RedirectLikeWow64(const std::wstring& commandLine, const std::wstring& windowsDir,
                               const std::function<bool(const std::wstring&)>& fileExists)
{
    struct Redirect {
        const wchar_t* from;
        const wchar_t* to;
        bool onlyWhenPresent;
    };
    // The file system redirector's view: system32 holds the 32-bit programs, and the native
    // ones are reached through sysnative. A system without 32-bit programs (a 64-bit-only Wine)
    // keeps the native one.
    static constexpr Redirect kRedirects[] = {{L"system32\\", L"SysWOW64\\", true},
                                              {L"sysnative\\", L"system32\\", false}};
    const size_t start = !commandLine.empty() && commandLine[0] == L'"' ? 1 : 0;
    for (const Redirect& redirect : kRedirects) {
        const std::wstring folder = windowsDir + redirect.from;
        if (commandLine.size() < start + folder.size() ||
            !SameText(std::wstring_view(commandLine).substr(start, folder.size()), folder))
            continue;
        const std::wstring rest = commandLine.substr(start + folder.size());
        const std::wstring target = windowsDir + redirect.to;
        const size_t end = start ? rest.find(L'"') : rest.find(L' ');
        if (redirect.onlyWhenPresent && !fileExists(target + rest.substr(0, end)))
            return commandLine;
        return commandLine.substr(0, start) + target + rest;
    }
    return commandLine;
}

#if defined(_WIN64)
namespace {
// What WOW64 gives a 32-bit process in place of the native values.
struct Wow64Variable {
    const wchar_t* name;
    const wchar_t* from; // the variable whose value the 32-bit process sees; null: fixed text
    const wchar_t* text;
};
constexpr Wow64Variable kWow64Variables[] = {
    {L"ProgramFiles", L"ProgramFiles(x86)", nullptr},
    {L"CommonProgramFiles", L"CommonProgramFiles(x86)", nullptr},
    {L"PROCESSOR_ARCHITECTURE", nullptr, L"x86"},
    {L"PROCESSOR_ARCHITEW6432", nullptr, L"AMD64"},
};
} // namespace

void Win32System::ActAsWow64Process(bool on)
{
    if (on == actsAsWow64_)
        return;
    if (on) {
        nativeEnvironment_.clear();
        for (const Wow64Variable& variable : kWow64Variables) {
            nativeEnvironment_.emplace_back(variable.name,
                                            GetProcessEnvironmentVariable(variable.name));
            const std::optional<std::wstring> value =
                variable.from ? GetProcessEnvironmentVariable(variable.from)
                              : std::optional<std::wstring>(variable.text);
            if (value)
                ::SetEnvironmentVariableW(variable.name, value->c_str());
        }
    } else {
        for (const auto& [name, value] : nativeEnvironment_)
            ::SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
        nativeEnvironment_.clear();
    }
    actsAsWow64_ = on;
}
#endif

} // namespace zlv
