/*
 * Turns facts about the running Windows into answers for the installer: whether a version
 * suffices, which system folder to use, how much room the drive has. The folder functions work on
 * a SystemFacts snapshot that ReadSystemFacts fills beforehand, while the space texts and the wait
 * ask SystemServices at each call. Both space texts go from the Windows folder to its drive root,
 * measure that and pass the bytes to FormatSize.
 */
#include "foundation/SystemLogic.h"

#include "foundation/Text.h"

#include <cstdio>

namespace zlv {

bool CheckMinWindowsVersion(const std::wstring& minimum, WindowsVersion running)
{
    const size_t dot = minimum.find(L'.');
    if (dot == std::wstring::npos)
        return false;
    // Split at the first dot, so "6.1.7601" leaves "1.7601" as the minor part and StrToInt throws.
    const int major = StrToInt(std::wstring_view(minimum).substr(0, dot));
    const int minor = StrToInt(std::wstring_view(minimum).substr(dot + 1));
    // The minor number counts only when the majors are equal: 10.0 satisfies "6.1".
    return running.major > major || (running.major == major && running.minor >= minor);
}

std::wstring GetNativeSystemDir(const SystemFacts& facts)
{
    // The sysnative alias exists only for 32-bit processes under WOW64, from major version 6 on; a
    // 64-bit process can't open it.
    if (facts.isWow64 && facts.version.major > 5)
        return IncludeTrailingBackslash(facts.windowsDir) + L"sysnative\\";
    return facts.systemDir;
}

std::wstring GetInstallerSystemDir(const SystemFacts& facts, bool itemIs64Bit)
{
    if (facts.version.major > 5 && itemIs64Bit)
        return GetNativeSystemDir(facts);
    return facts.systemDir;
}

SystemFacts ReadSystemFacts(SystemServices& sys)
{
    SystemFacts facts;
    facts.version = sys.GetWindowsVersion();
    facts.isWow64 = sys.IsWow64Process();
    facts.windowsDir = sys.GetWindowsDir();
    facts.systemDir = sys.GetSystemDir();
    return facts;
}

std::wstring FormatSize(std::int64_t size, wchar_t decimalSeparator, const SizeUnits& units)
{
    struct Unit {
        std::int64_t bytes;
        const std::wstring* name;
    };
    const Unit kUnits[] = {{1LL << 30, &units.gb}, {1LL << 20, &units.mb}, {1LL << 10, &units.kb}};
    for (const Unit& unit : kUnits) {
        // Integer division skips a unit that doesn't fit once, and with it zero and negative
        // sizes. 1536 fails for Gb and Mb, then gives 1536 / 1024 = "1.50 Kb"; 1048575 stays in Kb
        // and rounds to "1024.00 Kb".
        if (size / unit.bytes <= 0)
            continue;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.2f",
                      static_cast<double>(size) / static_cast<double>(unit.bytes));
        std::wstring text(buffer, buffer + std::char_traits<char>::length(buffer));
        for (auto& c : text)
            if (c == L'.')
                c = decimalSeparator;
        return text + L" " + *unit.name;
    }
    return {};
}

std::wstring GetWindowsDriveRoot(SystemServices& sys)
{
    return IncludeTrailingBackslash(ExtractFileDrive(sys.GetWindowsDir()));
}

std::wstring GetFreeSpaceText(SystemServices& sys, const SizeUnits& units)
{
    const auto space = sys.GetDiskSpace(GetWindowsDriveRoot(sys));
    return space ? L" -  " + FormatSize(space->freeToCaller, sys.DecimalSeparator(), units) : L"";
}

std::wstring GetTotalSpaceText(SystemServices& sys, const SizeUnits& units)
{
    const auto space = sys.GetDiskSpace(GetWindowsDriveRoot(sys));
    return space ? L" -  " + FormatSize(space->total, sys.DecimalSeparator(), units) : L"";
}

void WaitSeconds(SystemServices& sys, int seconds)
{
    // Widened before multiplying, so a large number of seconds can't overflow an int.
    const long long rounds = static_cast<long long>(seconds) * 100;
    if (rounds < 0)
        return;
    // The bound is inclusive: 0 seconds still sleeps and pumps messages once, 2 seconds makes 201
    // rounds.
    for (long long i = 0; i <= rounds; ++i) {
        sys.Sleep(10);
        sys.ProcessPendingMessages();
    }
}

} // namespace zlv
