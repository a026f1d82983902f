#pragma once
// The decisions above the system services: version checks, the folders installers are started
// from, size texts and waits that keep the windows alive.

#include "platform/SystemServices.h"

#include <cstdint>
#include <string>

namespace zlv {

// True when the running Windows is at least "major.minor". False for a text without ".";
// a part that is no whole number raises AppError(kConvertError).
bool CheckMinWindowsVersion(const std::wstring& minimum, WindowsVersion running);

// The folder through which a 32-bit process reaches the 64-bit system folder: the Windows
// folder's "sysnative\" under WOW64 on Vista and later, else the system folder.
std::wstring GetNativeSystemDir(const SystemFacts& facts);
// The folder from which installer command lines take their system programs: the native one
// for a 64-bit catalogue entry on Vista and later, else the (redirected) system folder.
std::wstring GetInstallerSystemDir(const SystemFacts& facts, bool itemIs64Bit);
SystemFacts ReadSystemFacts(SystemServices& sys);

// "1.50 Kb", "1.00 Gb": the largest 1024-based unit of which one whole unit fits, two decimals
// with the locale's separator; the empty text below 1024 bytes.
// The units' names; the defaults are the ones module files keep in their Size key.
struct SizeUnits {
    std::wstring kb = L"Kb";
    std::wstring mb = L"Mb";
    std::wstring gb = L"Gb";
};
// The names the windows show, unless a pack words them.
inline const SizeUnits kShownSizeUnits{L"KB", L"MB", L"GB"};
std::wstring FormatSize(std::int64_t size, wchar_t decimalSeparator, const SizeUnits& units = {});
// " -  " and the free (or total) size of the Windows drive; empty when it can't be measured.
std::wstring GetFreeSpaceText(SystemServices& sys, const SizeUnits& units = kShownSizeUnits);
std::wstring GetTotalSpaceText(SystemServices& sys, const SizeUnits& units = kShownSizeUnits);
// Drive of the Windows folder with a trailing backslash ("C:\").
std::wstring GetWindowsDriveRoot(SystemServices& sys);

// Sleeps seconds x 100 + 1 rounds of 10 ms, handling pending messages after each round.
void WaitSeconds(SystemServices& sys, int seconds);

} // namespace zlv
