#include "install/ProcessRunner.h"

#include "foundation/AppContext.h"
#include "foundation/LogFile.h"
#include "foundation/SystemLogic.h"
#include "foundation/Text.h"
#include "platform/TextCase.h"

#include <string_view>

namespace zlv {

namespace {

enum class Folder { Installer, Plain };

struct Opener {
    std::wstring_view extension;
    Folder folder;
    std::wstring_view program;
    bool blankInQuotes;
    std::wstring_view afterQuote;
};

// The first match decides; ".exe" needs no opener and anything unknown goes to the interpreter.
constexpr Opener kOpeners[] = {
    {L".reg", Folder::Installer, L"regedit.exe", false, L" /s "},
    {L".vbs", Folder::Installer, L"wscript.exe", false, L" "},
    {L".msi", Folder::Installer, L"msiexec.exe", false, L" /i "},
    {L".hta", Folder::Installer, L"mshta.exe", true, L" "},
    {L".msu", Folder::Installer, L"wusa.exe", true, L" "},
};
// The interpreter always comes from the plain system folder, also for a 64-bit entry.
constexpr Opener kInterpreter = {L"", Folder::Plain, L"cmd.exe", false, L" /C "};

std::wstring_view ExtensionOf(std::wstring_view name)
{
    const size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring_view::npos)
        return {};
    const size_t separator = name.find_last_of(L"\\:");
    if (separator != std::wstring_view::npos && separator > dot)
        return {};
    return name.substr(dot);
}

// The extension of the part of the name before its first blank.
std::wstring_view CommandExtension(std::wstring_view fileName)
{
    std::wstring_view name = TrimView(fileName);
    const size_t blank = name.find(L' ');
    if (blank != std::wstring_view::npos)
        name = TrimView(name.substr(0, blank));
    return ExtensionOf(name);
}

} // namespace

bool UsesWindowsInstaller(const std::wstring& fileName)
{
    const std::wstring_view extension = CommandExtension(fileName);
    return SameText(extension, L".msi") || SameText(extension, L".msu");
}

std::wstring BuildInstallCommand(const SystemFacts& facts, bool itemIs64Bit,
                                 const std::wstring& fileName)
{
    const std::wstring_view extension = CommandExtension(fileName);

    if (SameText(extension, L".exe"))
        return {};
    const Opener* opener = &kInterpreter;
    for (const Opener& candidate : kOpeners) {
        if (SameText(extension, candidate.extension)) {
            opener = &candidate;
            break;
        }
    }
    const std::wstring folder = opener->folder == Folder::Installer
                                    ? GetInstallerSystemDir(facts, itemIs64Bit)
                                    : facts.systemDir;
    std::wstring prefix = L"\"" + folder;
    prefix += opener->program;
    if (opener->blankInQuotes)
        prefix += L' ';
    prefix += L'"';
    prefix += opener->afterQuote;
    return prefix;
}

std::wstring BuildCommandLine(const std::wstring& prefix, const std::wstring& filePath,
                              const std::wstring& parameters)
{
    return prefix + L"\"" + filePath + L"\" " + parameters;
}

ProcessOutcome RunAndWait(AppContext& ctx, const SystemFacts& facts, const std::wstring& filePath,
                          const std::wstring& parameters, const std::wstring& workingFolder,
                          const ProcessLimits& limits)
{
    const std::wstring prefix =
        BuildInstallCommand(facts, ctx.ItemIs64Bit, ExtractFileName(filePath));
    const ProcessOutcome outcome =
        ctx.sys.RunProcess(BuildCommandLine(prefix, filePath, parameters), workingFolder, limits);
    // When the file is there, what could not start is the program that opens it, the first
    // quoted part of the prefix.
    if (!outcome.Started() && !prefix.empty() && ctx.sys.FileExists(filePath))
        ctx.ErrorLog.Add(
            EventLine(ctx.sys.TimeStamp(), filePath + L" Error",
                      L"the program that opens it, " + prefix.substr(1, prefix.find(L'"', 1) - 1) +
                          L", can't start: " + ctx.sys.SystemErrorText(outcome.error)));
    else if (!outcome.Started())
        ctx.ErrorLog.Add(EventLine(ctx.sys.TimeStamp(), filePath + L" Error",
                                   ctx.sys.SystemErrorText(outcome.error)));
    return outcome;
}

std::wstring ExpandSilentKey(SystemServices& sys, const std::wstring& key)
{
    return sys.ExpandEnvironment(key);
}

} // namespace zlv
