#include "install/PortableCopy.h"

#include "catalogue/CatalogueEntry.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "install/ZipReader.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"

namespace zlv {

namespace {
std::wstring PortableAppsDir(SystemServices& sys)
{
    return sys.GetHomeDir() + L"\\PortableApps";
}

std::wstring ChangeExtensionToExe(std::wstring_view fileName)
{
    const std::wstring name(fileName);
    const size_t dot = name.find_last_of(L'.');
    return (dot == std::wstring::npos ? name : name.substr(0, dot)) + L".exe";
}
} // namespace

bool CreatePortableShortcut(AppContext& ctx, const std::wstring& programPath)
{
    const std::wstring link =
        ctx.sys.GetDesktopDir() + L"\\" + ExtractFileName(programPath) + L".lnk";
    if (ctx.sys.FileExists(link))
        return false;
    return ctx.sys.CreateShellLink(link, programPath, ExtractFilePath(programPath),
                                   PortableAppsDir(ctx.sys) + L"\\...", L"");
}

bool CopyPortableApplication(AppContext& ctx, const TMyObject& entry)
{
    SystemServices& sys = ctx.sys;
    const std::wstring appsDir = PortableAppsDir(sys);
    const std::wstring zipName(entry.FileName());
    if (!ctx.LogToFile) {
        ctx.ErrorLog.Add(EventLine(sys.TimeStamp(), L"OK", L"Extracting   - " + zipName));
        return true;
    }
    try {
        sys.ForceDirectories(appsDir);
    } catch (const AppError& e) {
        ReportError(ctx, e);
        ctx.ErrorLog.Add(sys.TimeStamp() + L" Error extracting: " + zipName);
        return false;
    }
    const std::wstring folder = ExcludeTrailingBackslash(entry.Folder());
    const std::wstring zipPath = ctx.paths.SoftwareDir + L"\\" + folder + L"\\" + zipName;
    const std::wstring target = appsDir + L"\\" + ExtractFileName(folder);
    const std::wstring program = target + L"\\" + ChangeExtensionToExe(zipName);

    if (!UNCompressZipFile(ctx, zipPath, target)) {
        ctx.ErrorLog.Add(sys.TimeStamp() + L" Error extracting: " + zipName);
        return false;
    }
    if (!sys.DirectoryExists(target) || !sys.FileExists(program))
        return true;
    // Shortcut 0 ("Creating shortcuts" off in the editor) unpacks without a desktop shortcut.
    if (entry.Shortcut() == 0 || CreatePortableShortcut(ctx, program))
        ctx.ErrorLog.Add(EventLine(sys.TimeStamp(), L"OK", L"Extracting   - " + zipName));
    return true;
}

} // namespace zlv
