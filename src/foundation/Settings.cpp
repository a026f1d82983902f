/*
 * Moves settings between INI files and memory: the program's options, single keys, and the main
 * window's placement. Loading leaves its target untouched when the file is missing. Saving opens
 * the file first, changes the keys it owns and writes the whole file back, so other content is
 * carried along. Options and placement use separate sections, so both can share one file.
 */
#include "foundation/Settings.h"

#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>

namespace zlv {

namespace {
constexpr const wchar_t* kSetting = L"Setting";
constexpr const wchar_t* kForm = L"Form";
} // namespace

// The fallbacks here differ from the record's initial values, so a missing file and a missing key
// are not the same. Without a file MinVerOS stays 5.1 and RestorePoint false in a fresh record;
// with a file lacking those keys they become 6.0 and true.
void LoadSettings(SystemServices& sys, const std::wstring& file, TProgramSettings& s)
{
    if (!sys.FileExists(file))
        return;
    const IniFile ini = IniFile::Open(sys, file, IniOpenMode::Utf16);
    s.AutoLanguage = ini.ReadBool(kSetting, L"AutoLanguage", false);
    s.Language = ini.ReadString(kSetting, L"Language", L"Default");
    s.Style = ini.ReadString(kSetting, L"Style", L"Windows");
    s.MinVerOS = ini.ReadString(kSetting, L"MinVerOS", L"6.0");
    s.SkipReboot = ini.ReadInteger(kSetting, L"SkipReboot", 0);
    s.Delay = ini.ReadInteger(kSetting, L"Delay", 0);
    s.RestorePoint = ini.ReadBool(kSetting, L"RestorePoint", true);
    s.Profile = ini.ReadString(kSetting, L"Profile", L"");
    s.TypeInstall = ini.ReadInteger(kSetting, L"TypeInstall", 0);
    s.PreInstall = ini.ReadString(kSetting, L"PreInstall", L"");
    s.PostInstall = ini.ReadString(kSetting, L"PostInstall", L"");
    s.EndInstall = ini.ReadInteger(kSetting, L"EndInstall", 1);
    s.VerCmparison = ini.ReadBool(kSetting, L"VerCmparison", false);
    // A negative number is raised to 0, which means no limit: -5 gives 0.
    s.InstallTimeout = std::max(0, ini.ReadInteger(kSetting, L"InstallTimeout", 0));
    // A missing key gives 600 seconds, while a negative number gives 0.
    s.InstallerBusyWait = std::max(0, ini.ReadInteger(kSetting, L"InstallerBusyWait", 600));
    s.SignerRevocation = ini.ReadBool(kSetting, L"SignerRevocation", false);
}

void SaveSettings(SystemServices& sys, const std::wstring& file, const TProgramSettings& s)
{
    // Opening the existing file rather than starting an empty one preserves InstallTimeout,
    // InstallerBusyWait and SignerRevocation, which are not written below. A new field has to be
    // added to both LoadSettings and this function, unless it is meant to be set by hand.
    IniFile ini = IniFile::Open(sys, file, IniOpenMode::Utf16);
    ini.WriteString(kSetting, L"Language", s.Language);
    ini.WriteBool(kSetting, L"AutoLanguage", s.AutoLanguage);
    ini.WriteString(kSetting, L"MinVerOS", s.MinVerOS);
    ini.WriteInteger(kSetting, L"SkipReboot", s.SkipReboot);
    ini.WriteString(kSetting, L"Style", s.Style);
    ini.WriteInteger(kSetting, L"Delay", s.Delay);
    ini.WriteBool(kSetting, L"RestorePoint", s.RestorePoint);
    ini.WriteString(kSetting, L"Profile", s.Profile);
    ini.WriteInteger(kSetting, L"TypeInstall", s.TypeInstall);
    ini.WriteString(kSetting, L"PreInstall", s.PreInstall);
    ini.WriteString(kSetting, L"PostInstall", s.PostInstall);
    ini.WriteInteger(kSetting, L"EndInstall", s.EndInstall);
    ini.WriteBool(kSetting, L"VerCmparison", s.VerCmparison);
    // Must come before Save, which writes in the encoding set at that point.
    ini.SetEncoding(kUtf16Bom);
    ini.Save(sys, file);
}

void IniReadString(SystemServices& sys, const std::wstring& file, const std::wstring& section,
                   const std::wstring& key, std::wstring& value)
{
    if (!sys.FileExists(file))
        return;
    // Once the file exists, a missing key overwrites the caller's value with empty text, so a
    // default passed in survives only a missing file.
    value = IniFile::Open(sys, file, IniOpenMode::AsFileIs).ReadString(section, key, L"");
}

void IniWriteString(SystemServices& sys, const std::wstring& file, const std::wstring& section,
                    const std::wstring& key, const std::wstring& value)
{
    // AsFileIs is used here, and no encoding is set before saving, so editing one key doesn't
    // convert somebody else's file.
    IniFile ini = IniFile::Open(sys, file, IniOpenMode::AsFileIs);
    ini.WriteString(section, key, value);
    ini.Save(sys, file);
}

const wchar_t* WindowStateName(WindowState state)
{
    // Normal leaves the switch and shares the final return with any value outside the enumeration,
    // so the result is never null.
    switch (state) {
    case WindowState::Minimized:
        return L"wsMinimized";
    case WindowState::Maximized:
        return L"wsMaximized";
    case WindowState::Normal:
        break;
    }
    return L"wsNormal";
}

// Restores the centring choice, then the bounds, then the state. The choice is kept in ctx as
// well, because SaveFormPlacement writes it from there.
void LoadFormPlacement(AppContext& ctx, PlacementTarget& window, const std::wstring& file)
{
    if (!ctx.sys.FileExists(file))
        return;
    const IniFile ini = IniFile::Open(ctx.sys, file, IniOpenMode::Utf16);
    ctx.CenterOnDesktop = ini.ReadBool(kForm, L"Position", true);
    window.SetOpenCentered(ctx.CenterOnDesktop);

    // Each coordinate falls back on its own to the window's present one: a file with only
    // Width=900 changes the width and leaves the position and height.
    const WindowBounds current = window.CurrentBounds();
    WindowBounds bounds;
    bounds.top = ini.ReadInteger(kForm, L"Top", current.top);
    bounds.left = ini.ReadInteger(kForm, L"Left", current.left);
    bounds.width = ini.ReadInteger(kForm, L"Width", current.width);
    bounds.height = ini.ReadInteger(kForm, L"Height", current.height);
    // The window is made normal before the bounds are set, so they become its restored size.
    // Maximising comes last; done earlier, the bounds would be applied to a maximised window.
    window.SetState(WindowState::Normal);
    window.SetBounds(bounds);

    // Only a maximised window is restored as such; a minimised one, and any text that names no
    // state (the default file holds "0"), opens normal.
    const std::wstring state = ini.ReadString(kForm, L"State", L"wsNormal");
    // The comparison ignores case, so a hand-typed "WSMAXIMIZED" also counts.
    if (SameText(state, L"wsMaximized"))
        window.SetState(WindowState::Maximized);
}

void SaveFormPlacement(AppContext& ctx, PlacementTarget& window, const std::wstring& file)
{
    IniFile ini = IniFile::Open(ctx.sys, file, IniOpenMode::Utf16);
    // For a maximised window the current bounds would be those of the full screen. Saving the
    // restored ones lets it return to its former size after the next start.
    const WindowBounds restored = window.RestoredBounds();
    ini.WriteBool(kForm, L"Position", ctx.CenterOnDesktop);
    ini.WriteInteger(kForm, L"Left", restored.left);
    ini.WriteInteger(kForm, L"Top", restored.top);
    ini.WriteInteger(kForm, L"Width", restored.width);
    ini.WriteInteger(kForm, L"Height", restored.height);
    // wsMinimized can be written here, but LoadFormPlacement opens such a window normal.
    ini.WriteString(kForm, L"State", WindowStateName(window.State()));
    ini.SetEncoding(kUtf16Bom);
    ini.Save(ctx.sys, file);
}

} // namespace zlv
