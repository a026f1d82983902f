#include "mainwindow/CheckStart.h"

#include "editor/CatalogueCheck.h"
#include "editor/CatalogueScan.h"
#include "editor/NewerInstallers.h"
#include "foundation/AppContext.h"
#include "foundation/LogFile.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"
#include "install/RunOutcome.h"
#include "mainwindow/AutoLogs.h"
#include "mainwindow/AutoRecords.h"
#include "mainwindow/AutoSwitches.h"
#include "platform/AppError.h"
#include "platform/PathText.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>

namespace zlv {

bool IsCheckStart(const std::vector<std::wstring>& arguments)
{
    return std::any_of(arguments.begin(), arguments.end(), [](const std::wstring& argument) {
        return IsSwitch(argument) && SameText(SplitSwitch(argument).name, L"check");
    });
}

CheckSwitches ParseCheckSwitches(const std::vector<std::wstring>& arguments)
{
    CheckSwitches options;
    bool check = false;
    const auto flag = [](const SwitchParts& parts, bool& target) -> const wchar_t* {
        if (parts.value)
            return L"takes no value";
        if (target)
            return L"given twice";
        target = true;
        return nullptr;
    };
    options.error = ParseSwitches(arguments, [&](const SwitchParts& parts) -> const wchar_t* {
        if (SameText(parts.name, L"check"))
            return flag(parts, check);
        if (SameText(parts.name, L"hash"))
            return flag(parts, options.hash);
        if (SameText(parts.name, L"update"))
            return flag(parts, options.update);
        std::optional<std::wstring>* target = SameText(parts.name, L"profile") ? &options.profile
                                              : SameText(parts.name, L"report")
                                                  ? &options.reportPath
                                              : SameText(parts.name, L"log") ? &options.logPath
                                                                             : nullptr;
        if (!target)
            return L"unknown switch; /check takes /profile, /report, /hash, /update and /log";
        if (const wchar_t* refused = TakeSwitchValue(parts, *target))
            return refused;
        if (target == &options.profile && !IsPlainFileName(*options.profile))
            return L"a profile is named by its file name, without a folder";
        return nullptr;
    });
    return options;
}

namespace {

class CheckStart {
public:
    CheckStart(AppContext& ctx, MsiProductReader* msi,
               const std::function<void(std::wstring_view)>& print)
        : ctx_(ctx), sys_(ctx.sys), msi_(msi), print_(print), logs_(ctx)
    {
    }

    int Run(const std::vector<std::wstring>& arguments)
    {
        const CheckSwitches options = ParseCheckSwitches(arguments);
        if (options.logPath)
            logs_.ShareTo(*options.logPath);
        Log(L"Start", UtcTimeText() + L", computer " + ComputerName(sys_) + L", check: " +
                          ArgumentsText(arguments));
        const int code = RefuseWhatThrows([&] { return Check(options); },
                                          [&](const std::wstring& why) { return Refuse(why); });
        Log(L"Exit code", std::to_wstring(code));
        logs_.ReportFailures();
        return code;
    }

private:
    void Log(std::wstring_view keyword, std::wstring_view text)
    {
        ctx_.ErrorLog.Add(EventLine(sys_.TimeStamp(), keyword, text));
    }
    void Print(std::wstring_view line)
    {
        if (print_)
            print_(line);
    }
    int Refuse(const std::wstring& reason)
    {
        AddErrorBlock(ctx_, L"Start refused: " + reason);
        Print(L"Start refused: " + reason);
        return kExitStartError;
    }

    int Check(const CheckSwitches& options);

    AppContext& ctx_;
    SystemServices& sys_;
    MsiProductReader* msi_;
    const std::function<void(std::wstring_view)>& print_;
    AutoLogs logs_;
};

int CheckStart::Check(const CheckSwitches& options)
{
    if (!options.error.empty())
        return Refuse(options.error);
    const Paths& paths = ctx_.paths;
    if (!sys_.DirectoryExists(paths.ModuleDir) && !sys_.DirectoryExists(paths.ProfileDir))
        return Refuse(L"the medium has no catalogue: neither " + paths.ModuleDir + L" nor " +
                      paths.ProfileDir + L" exists");
    ScanOptions scanOptions;
    scanOptions.profile = options.profile.value_or(L"");
    scanOptions.hash = options.hash;
    CatalogueScan scan = ScanCatalogue(ctx_, msi_, scanOptions);
    if (options.profile && scan.profiles.empty())
        return Refuse(L"the profile " + *options.profile + L" does not exist in " +
                      paths.ProfileDir);

    std::vector<Finding> findings =
        CheckCatalogue(scan, {options.profile.has_value(), options.hash});
    const std::vector<PlannedUpdate> updates = PlanNewerInstallers(sys_, scan, options.update);
    for (Finding& finding : NewerInstallerFindings(updates))
        findings.push_back(std::move(finding));
    for (const Finding& finding : findings)
        Print(FindingLine(finding));

    if (options.update) {
        for (const PlannedUpdate& update : updates)
            if (update.blocked.empty())
                for (const SectionChange& section : update.sections)
                    for (const KeyChange& change : section.changes) {
                        const std::wstring line = ChangeLine(section, change);
                        Print(line);
                        Log(L"Updated", line);
                    }
        const std::vector<std::wstring> written = WriteNewerInstallers(sys_, scan, updates);
        Log(L"Check", std::to_wstring(written.size()) + L" files written");
    }

    const FindingCounts counts = CountFindings(findings);
    const auto plural = [](size_t n, std::wstring_view one, std::wstring_view many) {
        return std::to_wstring(n) + L" " + std::wstring(n == 1 ? one : many);
    };
    const std::wstring total = plural(counts.errors, L"error", L"errors") + L", " +
                               plural(counts.warnings, L"warning", L"warnings") + L", " +
                               plural(counts.notes, L"note", L"notes");
    Print(total);
    Log(L"Check", total);
    if (options.reportPath) {
        try {
            sys_.WriteFileAtomic(
                *options.reportPath,
                FindingsJson(findings, ExcludeTrailingBackslash(paths.ProgramDir), UtcTimeText()));
        } catch (const AppError& e) {
            return Refuse(L"cannot write " + *options.reportPath + L": " + e.Message());
        }
    }
    return counts.errors == 0 ? kExitCheckClean : kExitCheckErrors;
}

} // namespace

int RunCheckStart(AppContext& ctx, const std::vector<std::wstring>& arguments,
                  MsiProductReader* msi, const std::function<void(std::wstring_view)>& print)
{
    ctx.LogToFile = true;
    ctx.Unattended = true;
    RunFoundationStart(ctx, false);
    return CheckStart(ctx, msi, print).Run(arguments);
}

} // namespace zlv
