/*
 * Stores in the registry how a profile's last start went and which file each application was
 * installed from, and later decides from this whether an application is still needed.
 * WriteInstallRecord and RecordedInstall describe the file through the same helpers, so a record
 * matches only while name, size and mark are unchanged. Registry write errors are reported to the
 * log, not returned to the caller.
 */
#include "mainwindow/AutoRecords.h"

#include "catalogue/CatalogueEntry.h"
#include "catalogue/Versions.h"
#include "foundation/AppContext.h"
#include "foundation/LogFile.h"
#include "foundation/Text.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <ctime>

namespace zlv {

namespace {

// Passed to the registry calls for both records and state, so that reads look where the writes
// went.
constexpr RegView kView64 = 1;
constexpr const wchar_t* kProfilesKey = L"SOFTWARE\\Zelvarin\\Profiles\\";

std::wstring RecordKey(const std::wstring& profile, const TMyObject& entry)
{
    // The section name identifies the application, so a renamed section no longer finds its
    // record.
    return ProfileKey(profile) + L"\\Applications\\" + std::wstring(entry.Section());
}

// What tells this file from another of the same name: its SHA-256 where the module names one,
// else its write time.
struct FileMark {
    const wchar_t* name;
    std::wstring value;
};

std::optional<FileMark> MarkOf(SystemServices& sys, const TMyObject& entry,
                               const std::wstring& path)
{
    // The hash is taken from the module, not computed from the file. Trimming and case folding
    // keep a change in its spelling from looking like a different file.
    const std::wstring sha256 = Trim(entry.Sha256());
    if (!sha256.empty())
        return FileMark{L"SHA256", FoldCase(sha256)};
    const std::optional<std::uint64_t> time = sys.GetFileWriteTime(path);
    if (!time)
        return std::nullopt;
    return FileMark{L"WriteTime", std::to_wstring(*time)};
}

std::optional<std::wstring> SizeText(SystemServices& sys, const std::wstring& path)
{
    if (!sys.FileExists(path))
        return std::nullopt;
    // A file may vanish or be locked after the check above. A failed size gives no value, which
    // callers treat as an unreadable file.
    try {
        return std::to_wstring(sys.GetFileSize(path));
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

std::wstring ProfileKey(const std::wstring& profile)
{
    return kProfilesKey + profile;
}

std::wstring UtcTimeText()
{
    const std::time_t now = std::time(nullptr);
    const std::tm* utc = std::gmtime(&now);
    char text[32] = {};
    // The text takes 20 characters of the 32. A failed conversion gives an empty text, and a
    // record with an empty time counts as none.
    if (!utc || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc) == 0)
        return {};
    return FromUtf8(text);
}

std::wstring ComputerName(SystemServices& sys)
{
    return sys.GetProcessEnvironmentVariable(L"COMPUTERNAME").value_or(L"computer");
}

const wchar_t* ProfileStateText(int exitCode)
{
    if (exitCode == 0)
        return L"installed";
    // 3010 is the Windows code for a success that needs a restart. Other codes except 0, such as
    // 1603, count as failed.
    if (exitCode == 3010)
        return L"restart pending";
    return L"failed";
}

void WriteProfileState(AppContext& ctx, const std::wstring& profile, const ProfileState& state)
{
    SystemServices& sys = ctx.sys;
    const std::wstring key = ProfileKey(profile);
    const auto text = [&](const wchar_t* name, const std::wstring& value) {
        return sys.RegWriteString(RegRoot::LocalMachine, key, name, kView64, value);
    };
    // The first error stops the writes that follow, so that error is the one reported.
    SysError error = text(L"State", state.state);
    if (!error)
        error = text(L"Ended", state.ended);
    if (!error)
        error = text(L"ProgramVersion", state.programVersion);
    if (!error)
        error = text(L"Apps", state.apps);
    if (!error)
        error = text(L"Failed", state.failed);
    // Without an exit code the value isn't touched and may still hold that of an earlier start, so
    // State has to be read first.
    if (!error && state.exitCode)
        error = sys.RegWriteDword(RegRoot::LocalMachine, key, L"ExitCode", kView64,
                                  static_cast<std::uint32_t>(*state.exitCode));
    if (error)
        ReportErrorText(ctx, L"Cannot write the registry key HKLM\\" + key + L": " +
                                 sys.SystemErrorText(error));
}

void WriteInstallRecord(AppContext& ctx, const std::wstring& profile, const TMyObject& entry,
                        const std::wstring& installerPath)
{
    SystemServices& sys = ctx.sys;
    const std::wstring key = RecordKey(profile, entry);
    const std::optional<std::wstring> size = SizeText(sys, installerPath);
    const std::optional<FileMark> mark = MarkOf(sys, entry, installerPath);
    SysError error = 0;
    // Checked before the first write, so an unreadable file leaves an existing record as it was.
    if (!size || !mark) {
        ReportErrorText(ctx, L"Cannot record the installation of " + installerPath +
                                 L": the file can't be read");
        return;
    }
    // The time goes last: a record is whole only once it has one.
    const std::pair<const wchar_t*, std::wstring> values[] = {
        {L"Installed", L""},
        {L"File", ExtractFileName(installerPath)},
        {L"Size", *size},
        {mark->name == std::wstring_view(L"SHA256") ? L"WriteTime" : L"SHA256", L""},
        {mark->name, mark->value},
        {L"Installed", UtcTimeText()},
    };
    // Installed is emptied first and filled last. If a write fails in between, the rest are
    // skipped and the empty time marks the record as invalid, so no old time stands beside new
    // values. The mark not in use is blanked too, or a module that drops its hash would leave the
    // old one behind.
    for (const auto& [name, value] : values)
        if (!error)
            error = sys.RegWriteString(RegRoot::LocalMachine, key, name, kView64, value);
    if (error)
        ReportErrorText(ctx, L"Cannot write the registry key HKLM\\" + key + L": " +
                                 sys.SystemErrorText(error));
}

std::optional<std::wstring> RecordedInstall(AppContext& ctx, const std::wstring& profile,
                                            const TMyObject& entry,
                                            const std::wstring& installerPath)
{
    SystemServices& sys = ctx.sys;
    const std::wstring key = RecordKey(profile, entry);
    const auto value = [&](const wchar_t* name) {
        return sys.RegReadString(RegRoot::LocalMachine, key, name, kView64).value_or(L"");
    };
    const std::wstring installed = value(L"Installed");
    // A value that can't be read counts as empty, so a missing record and a half-written one both
    // end here.
    if (installed.empty() || !SameText(value(L"File"), ExtractFileName(installerPath)))
        return std::nullopt;
    const std::optional<std::wstring> size = SizeText(sys, installerPath);
    const std::optional<FileMark> mark = MarkOf(sys, entry, installerPath);
    // The mark's name comes from the module as it is now. If the record holds a write time and the
    // module has since gained a SHA-256, the recorded hash is empty, the comparison fails and the
    // application is installed again.
    if (!size || !mark || value(L"Size") != *size || !SameText(value(mark->name), mark->value))
        return std::nullopt;
    return installed;
}

std::wstring NotNeededReason(AppContext& ctx, const std::wstring& profile, const TMyObject& entry,
                             const std::wstring& installerPath, bool systemIs64Bit)
{
    // With an uninstall key name only the installed version decides, and the record isn't read.
    if (!entry.VerGUID().empty()) {
        const std::wstring installed =
            GetInstalledVersion(ctx.sys, systemIs64Bit, std::wstring(entry.VerGUID()));
        // A result of 1 means that the profile's version is newer. With 2.1 in the profile, an
        // installed 2.0 is a need, while 2.1 or 2.2 gives a reason to skip it.
        if (installed.empty() || CompareVersions(entry.Version(), installed) == 1)
            return {};
        return L"installed at this version (" + installed + L")";
    }
    const std::optional<std::wstring> installed =
        RecordedInstall(ctx, profile, entry, installerPath);
    if (!installed)
        return {};
    // The first ten characters are the date: "2026-12-17T23:50:01Z" becomes "2026-12-17".
    return L"installed by this program on " + installed->substr(0, 10);
}

} // namespace zlv
