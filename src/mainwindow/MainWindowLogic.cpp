#include "mainwindow/MainWindowLogic.h"

#include "foundation/AppContext.h"
#include "foundation/SystemLogic.h"
#include "foundation/Text.h"
#include "install/RunOutcome.h"
#include "platform/AppError.h"
#include "platform/TextCase.h"

#include <cmath>

namespace zlv {

std::wstring WindowsDescription(const WindowsVersion& version, const WindowsProduct& product,
                                bool windows64Bit)
{
    std::wstring text = product.name;
    if (product.servicePack > 0)
        text += L" Service Pack " + std::to_wstring(product.servicePack);
    text += L" (Version " + std::to_wstring(version.major) + L"." + std::to_wstring(version.minor) +
            L", Build " + std::to_wstring(product.build) + L", " +
            (windows64Bit ? L"64-bit Edition" : L"32-bit Edition") + L")";
    return text;
}

void AddLogHeader(AppContext& ctx, const std::wstring& windowsDescription)
{
    const Paths& paths = ctx.paths;
    TErrorLog& log = ctx.ErrorLog;
    log.Add(LabelLine(L"Information:", windowsDescription));
    log.Add(LabelLine(L"CurrentUser:", ctx.sys.GetCurrentUserName()));
    log.Add(LabelLine(L"System Path:", GetWindowsDriveRoot(ctx.sys)));
    log.Add(LabelLine(L"GetHomePath:", paths.UserDataDir + L"\\"));
    log.Add(LabelLine(L"ProgramPath:", paths.ProgramDir));
    log.Add(LabelLine(L"Config Path:", paths.DataDir + L"\\Config\\"));
    log.Add(LabelLine(L"Source Path:", paths.SoftwareDir + L"\\"));
}

std::wstring StartupMessage(AppContext& ctx, const std::wstring& key, const std::wstring& builtIn)
{
    const std::wstring& language = ctx.ProgramSettings.Language;
    if (language.empty() || SameText(language, L"Default"))
        return builtIn;
    std::wstring text;
    IniReadString(ctx.sys, ctx.paths.LanguageFile, L"Message", key, text);
    return text;
}

bool RunStartupChecks(AppContext& ctx)
{
    SystemServices& sys = ctx.sys;
    const bool editMode = !ctx.LogToFile;
    bool refused = false;
    // A refusal that ends this installation also ends its local state.
    const auto refuse = [&](const std::wstring& key, const std::wstring& builtIn) {
        AddErrorBlock(ctx, StartupMessage(ctx, key, builtIn));
        refused = true;
        ctx.ErrorLog.SaveToFile(sys, ctx.paths.EventLogFile);
        sys.DeleteDirectoryTree(ctx.paths.LocalSetDir);
    };
    if (!editMode && !CheckMinWindowsVersion(ctx.ProgramSettings.MinVerOS, sys.GetWindowsVersion()))
        refuse(L"MinVerWindows",
               L"This program does not support the version of Windows your computer is running");
    if (!editMode && !sys.IsUserAdmin())
        refuse(L"NoAdminPrivileges", L"For installation need administrator privileges!");
    if (!sys.DirectoryExists(ctx.paths.SoftwareDir))
        throw AppError(kFileOpenError, L"Folder not found: " + ctx.paths.SoftwareDir);
    if (sys.IsDirectoryEmpty(ctx.paths.SoftwareDir)) {
        AddErrorBlock(ctx, L"Empty folder \"SoftWare\"");
        refused = true;
    }
    if (refused && !editMode) {
        // A deployment tool that started the program learns that nothing was installed.
        ctx.ExitCode = kExitStartError;
        return true;
    }
    return false;
}

std::optional<int> LocalDelay(AppContext& ctx)
{
    std::wstring text;
    IniReadString(ctx.sys, ctx.paths.LocalSettingsFile, L"Setting", L"Delay", text);
    if (TrimView(text).empty())
        return std::nullopt;
    const std::optional<int> delay = ParseInteger(text);
    if (!delay)
        ReportErrorText(ctx, L"'" + text + L"' is not a valid integer value");
    return delay;
}

int CountdownLength(AppContext& ctx)
{
    constexpr int kShortCountdown = 5;
    const int delay = ctx.ProgramSettings.Delay;
    if (delay <= kShortCountdown || !ctx.LogToFile)
        return kShortCountdown;
    const std::optional<int> local = LocalDelay(ctx);
    return local && *local > 4 ? delay : kShortCountdown;
}

bool CountdownStarts(AppContext& ctx, bool autoStartAllowed, bool testRunStarted,
                     int checkedApplications)
{
    const std::optional<int> delay = LocalDelay(ctx);
    if (!autoStartAllowed || !delay || *delay <= 0 || checkedApplications == 0)
        return false;
    return ctx.LogToFile || testRunStarted;
}

int RoundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double fraction = value - lower;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(lower, 2.0) != 0.0))
        return static_cast<int>(lower) + 1;
    return static_cast<int>(lower);
}

PanelBounds CentredPanel(int windowWidth, int windowHeight, int panelWidth, int panelHeight)
{
    return {RoundHalfEven((windowWidth - panelWidth) / 2.0),
            RoundHalfEven((windowHeight - panelHeight) / 2.0), panelWidth};
}

PanelBounds InformationPanel(int treeTop, int treeWidth, int scrollBarWidth)
{
    constexpr int kMinimumWidth = 254;
    const int width = std::max(kMinimumWidth, RoundHalfEven(treeWidth / 2.7));
    return {treeWidth - width + 1 - scrollBarWidth, treeTop + 2, width};
}

void KeepInWorkArea(ScreenRect& window, const ScreenRect& workArea)
{
    const auto shift = [&window](int dx, int dy) {
        window.left += dx;
        window.right += dx;
        window.top += dy;
        window.bottom += dy;
    };
    if (window.left < workArea.left)
        shift(workArea.left - window.left, 0);
    if (window.top < workArea.top)
        shift(0, workArea.top - window.top);
    if (window.right > workArea.right)
        shift(workArea.right - window.right, 0);
    if (window.bottom > workArea.bottom)
        shift(0, workArea.bottom - window.bottom);
}

bool IsWebAddress(std::wstring_view address)
{
    for (const std::wstring_view scheme :
         {std::wstring_view(L"http://"), std::wstring_view(L"https://")}) {
        if (address.size() > scheme.size() && SameText(address.substr(0, scheme.size()), scheme))
            return true;
    }
    return false;
}

} // namespace zlv
