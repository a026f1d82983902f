#pragma once
// Helpers shared by the native tests: byte strings of encoded text, INI text parsed, a log
// line looked for.

#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/TextCodec.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace zlv::test {

inline std::string Utf16Bom(const std::wstring& text)
{
    return EncodeUtf16LE(text, true);
}
inline std::string Utf16NoBom(const std::wstring& text)
{
    return EncodeUtf16LE(text, false);
}

inline IniFile Parse(const std::wstring& text)
{
    IniFile ini;
    ini.Parse(text);
    return ini;
}

// True when one of the lines holds the text.
inline bool AnyLineHas(const std::vector<std::wstring>& lines, std::wstring_view text)
{
    return std::any_of(lines.begin(), lines.end(), [text](const std::wstring& line) {
        return line.find(text) != std::wstring::npos;
    });
}

// The paths and settings of the runs' sample medium: the program in D:\Tools, the installers
// in D:\Software, the profile "Run", no end action.
inline void UseRunMedium(AppContext& ctx)
{
    ctx.paths.ProgramDir = L"D:\\Tools\\";
    ctx.paths.DataDir = L"D:\\Tools\\AppZLV";
    ctx.paths.ConfigDir = L"D:\\Tools\\AppZLV\\Config";
    ctx.paths.ProfileDir = L"D:\\Tools\\AppZLV\\Profile";
    ctx.paths.SoftwareDir = L"D:\\Software";
    ctx.paths.UserDataDir = L"C:\\Roaming\\Zelvarin";
    ctx.paths.LocalSetDir = L"C:\\Roaming\\Zelvarin\\LocalSet";
    ctx.paths.LocalSettingsFile = L"C:\\Roaming\\Zelvarin\\LocalSet\\Setting.ini";
    ctx.paths.EventLogFile = L"C:\\Roaming\\Zelvarin\\Zelvarin.log";
    ctx.ProgramSettings.Language = L"Default";
    ctx.ProgramSettings.Profile = L"Run";
    ctx.ProgramSettings.EndInstall = 5; // no end action unless a test asks for one
}

} // namespace zlv::test
