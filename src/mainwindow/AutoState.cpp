#include "mainwindow/AutoState.h"

#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/LogFile.h"
#include "foundation/Settings.h"
#include "foundation/Text.h"
#include "platform/AppError.h"

namespace zlv {

namespace {

constexpr const wchar_t* kAuto = L"Auto";

std::optional<ProcessId> ParseProcess(std::wstring_view text)
{
    const size_t comma = text.find(L',');
    if (comma == std::wstring_view::npos)
        return std::nullopt;
    try {
        const std::wstring id(TrimView(text.substr(0, comma)));
        const std::wstring created(TrimView(text.substr(comma + 1)));
        size_t used = 0;
        const unsigned long long idValue = std::stoull(id, &used);
        if (used != id.size())
            return std::nullopt;
        const unsigned long long createdValue = std::stoull(created, &used);
        if (used != created.size() || idValue == 0)
            return std::nullopt;
        return ProcessId{static_cast<std::uint32_t>(idValue), createdValue};
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace

std::optional<AutoRunState> ReadAutoRunState(AppContext& ctx)
{
    const std::wstring& file = ctx.paths.LocalSettingsFile;
    if (!ctx.sys.FileExists(file))
        return std::nullopt;
    const IniFile ini = IniFile::Open(ctx.sys, file, IniOpenMode::AsFileIs);
    AutoRunState state;
    state.profile = Trim(ini.ReadString(kAuto, L"Profile", L""));
    if (state.profile.empty())
        return std::nullopt;
    state.apps = Trim(ini.ReadString(kAuto, L"Apps", L""));
    state.again = ini.ReadBool(kAuto, L"Again", false);
    state.started = Trim(ini.ReadString(kAuto, L"Started", L""));
    state.installer = ParseProcess(ini.ReadString(kAuto, L"Installer", L""));
    state.installerSection = Trim(ini.ReadString(kAuto, L"InstallerSection", L""));
    state.installerTimeout = ini.ReadInteger(kAuto, L"InstallerTimeout", 0);
    return state;
}

void WriteNewAutoRun(AppContext& ctx, const AutoRunState& state)
{
    const Paths& p = ctx.paths;
    IniFile ini = IniFile::Open(ctx.sys, p.DefaultSettingsFile, IniOpenMode::AsFileIs);
    ini.WriteString(L"Setting", L"Profile", state.profile);
    // The run ignores the counter; a window started on its state must not take it up either.
    ini.WriteString(L"Setting", L"SkipReboot", L"0");
    ini.WriteString(kAuto, L"Profile", state.profile);
    ini.WriteString(kAuto, L"Apps", state.apps);
    ini.WriteBool(kAuto, L"Again", state.again);
    ini.WriteString(kAuto, L"Started", state.started);
    ini.Save(ctx.sys, p.LocalSettingsFile);
}

void NoteRunningInstaller(AppContext& ctx, const std::wstring& section, const ProcessId& process,
                          int timeoutMinutes)
{
    try {
        IniFile ini = IniFile::Open(ctx.sys, ctx.paths.LocalSettingsFile, IniOpenMode::AsFileIs);
        const bool running = !section.empty();
        ini.WriteString(
            kAuto, L"Installer",
            running ? std::to_wstring(process.id) + L"," + std::to_wstring(process.created) : L"");
        ini.WriteString(kAuto, L"InstallerSection", section);
        ini.WriteString(kAuto, L"InstallerTimeout",
                        running ? std::to_wstring(timeoutMinutes) : L"");
        ini.Save(ctx.sys, ctx.paths.LocalSettingsFile);
    } catch (const AppError& e) {
        ReportError(ctx, e);
    }
}

} // namespace zlv
