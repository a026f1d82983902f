#include "mainwindow/AutoRun.h"

#include "catalogue/CatalogueEntry.h"
#include "catalogue/Selection.h"
#include "catalogue/StateFiles.h"
#include "catalogue/TreeLoading.h"
#include "foundation/AppContext.h"
#include "foundation/LogFile.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "foundation/Text.h"
#include "install/InstallRun.h"
#include "install/RunOutcome.h"
#include "install/RunWindows.h"
#include "mainwindow/AutoPlan.h"
#include "mainwindow/AutoReport.h"
#include "mainwindow/MainWindowLogic.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>

namespace zlv {

namespace {

bool IsSwitch(std::wstring_view argument)
{
    return !argument.empty() && (argument[0] == L'-' || argument[0] == L'/');
}

// The switch's name (before "=", without the leading "-" or "/") and its value after "=".
struct SwitchParts {
    std::wstring_view name;
    std::optional<std::wstring_view> value;
};

SwitchParts SplitSwitch(std::wstring_view argument)
{
    const std::wstring_view body = argument.substr(1);
    const size_t equals = body.find(L'=');
    if (equals == std::wstring_view::npos)
        return {body, std::nullopt};
    return {body.substr(0, equals), body.substr(equals + 1)};
}

} // namespace

bool HasAutoSwitch(const std::vector<std::wstring>& arguments)
{
    for (const auto& argument : arguments)
        if (IsSwitch(argument) && SameText(std::wstring_view(argument).substr(1), L"auto"))
            return true;
    return false;
}

AutoOptions ParseAutoSwitches(const std::vector<std::wstring>& arguments)
{
    AutoOptions options;
    bool appsGiven = false;
    const auto fail = [&](const std::wstring& argument, const wchar_t* why) {
        options.error = L"\"" + argument + L"\": " + why;
        return options;
    };
    for (const std::wstring& argument : arguments) {
        if (!IsSwitch(argument))
            return fail(argument, L"not a switch");
        const SwitchParts parts = SplitSwitch(argument);
        if (SameText(parts.name, L"auto") && !parts.value)
            continue;
        if (SameText(parts.name, L"plan")) {
            if (parts.value)
                return fail(argument, L"the switch takes no value");
            if (options.plan)
                return fail(argument, L"the switch is given twice");
            options.plan = true;
            continue;
        }
        const bool profile = SameText(parts.name, L"profile");
        const bool apps = SameText(parts.name, L"apps");
        const bool log = SameText(parts.name, L"log");
        const bool report = SameText(parts.name, L"report");
        if (!profile && !apps && !log && !report)
            return fail(argument, L"unknown switch");
        if (!parts.value || TrimView(*parts.value).empty())
            return fail(argument, L"the switch needs a value after \"=\"");
        const std::wstring value = Trim(*parts.value);
        if ((profile && options.profile) || (apps && appsGiven) || (log && options.logPath) ||
            (report && options.reportPath))
            return fail(argument, L"the switch is given twice");
        if (profile) {
            options.profile = value;
        } else if (log) {
            options.logPath = value;
        } else if (report) {
            options.reportPath = value;
        } else {
            appsGiven = true;
            for (std::wstring_view name : SplitToList(value)) {
                if (TrimView(name).empty())
                    return fail(argument, L"an empty application name");
                options.apps.emplace_back(TrimView(name));
            }
        }
    }
    return options;
}

std::wstring SelectApplications(CatalogueSession& session, const std::vector<std::wstring>& names,
                                std::vector<std::wstring>& added)
{
    TreeModel& tree = session.tree;
    const auto nodeOf = [&](std::wstring_view section) -> std::optional<size_t> {
        for (size_t node = 0; node < tree.Count(); ++node)
            if (tree[node].level == 1 && tree[node].entry &&
                SameText(tree[node].entry->Section(), TrimView(section)))
                return node;
        return std::nullopt;
    };
    std::vector<size_t> chosen;
    for (const std::wstring& name : names) {
        const auto node = nodeOf(name);
        if (!node)
            return L"unknown application \"" + name + L"\" (no such section with its installer)";
        if (std::find(chosen.begin(), chosen.end(), *node) == chosen.end())
            chosen.push_back(*node);
    }
    // Requirements of requirements are added too; the list grows while it is walked.
    for (size_t k = 0; k < chosen.size(); ++k) {
        const TMyObject& entry = *tree[chosen[k]].entry;
        for (std::wstring_view required : entry.RequiresLst()) {
            if (TrimView(required).empty())
                continue;
            const auto node = nodeOf(required);
            if (!node)
                return std::wstring(entry.Section()) + L" requires \"" +
                       std::wstring(TrimView(required)) + L"\", which the tree does not hold";
            if (std::find(chosen.begin(), chosen.end(), *node) != chosen.end())
                continue;
            chosen.push_back(*node);
            added.push_back(std::wstring(entry.Section()) + L" requires " +
                            std::wstring(tree[*node].entry->Section()));
        }
    }
    for (size_t a : chosen)
        for (size_t b : chosen)
            if (a != b && NameInList(tree[a].entry->Excludes(), tree[b].entry->Section()))
                return std::wstring(tree[a].entry->Section()) + L" excludes " +
                       std::wstring(tree[b].entry->Section()) + L", both are chosen";

    for (size_t node = 0; node < tree.Count(); ++node)
        if (tree[node].level == 1)
            tree.SetState(node, StateUnchecked);
    for (size_t node : chosen)
        tree.SetState(node, StateChecked);
    for (size_t node = 0; node < tree.Count(); ++node)
        if (tree[node].level == 1)
            UpdateGroupState(tree, tree.Parent(node), tree[node].state);
    return {};
}

namespace {

class AutoStart {
public:
    AutoStart(AppContext& ctx, SystemRestoreProvider& restore)
        : ctx_(ctx), sys_(ctx.sys), restore_(restore)
    {
    }

    int Run(const std::vector<std::wstring>& arguments);

private:
    void Log(std::wstring_view keyword, std::wstring_view text)
    {
        ctx_.ErrorLog.Add(EventLine(sys_.TimeStamp(), keyword, text));
    }
    int Refuse(const std::wstring& reason)
    {
        AddErrorBlock(ctx_, L"Start refused: " + reason);
        if (report_)
            report_->SetRefusal(reason);
        return kExitStartError;
    }
    int Start(const std::vector<std::wstring>& arguments);
    int Plan(const std::vector<PlanEntry>& plan);
    void OpenLog();
    void SaveLogs();

    AppContext& ctx_;
    SystemServices& sys_;
    SystemRestoreProvider& restore_;
    AutoOptions options_;
    std::optional<AutoReport> report_;
    size_t firstLine_ = 0; // this start's first line in the local log
    bool hadLocalState_ = false;
};

void AutoStart::OpenLog()
{
    const Paths& p = ctx_.paths;
    try {
        if (sys_.FileExists(p.EventLogFile))
            ctx_.ErrorLog.LoadFromFile(sys_, p.EventLogFile);
    } catch (const AppError&) {
        // An unreadable log is started again rather than stopping the machine's installation.
        ctx_.ErrorLog.Clear();
    }
    firstLine_ = ctx_.ErrorLog.Lines().size();
    if (firstLine_ == 0) {
        try {
            AddLogHeader(ctx_, WindowsDescription(sys_.GetWindowsVersion(),
                                                  sys_.GetWindowsProduct(), sys_.IsWindows64Bit()));
        } catch (const AppError& e) {
            ReportError(ctx_, e);
        }
    }
}

// The local log holds every line; the shared one gets this start's lines after those of earlier
// runs on the machine.
void AutoStart::SaveLogs()
{
    if (options_.logPath) {
        const std::wstring file = PerMachineFile(sys_, *options_.logPath, L"log");
        try {
            CreateNamedFolder(sys_, *options_.logPath);
            TErrorLog shared;
            if (sys_.FileExists(file))
                shared.LoadFromFile(sys_, file);
            const std::vector<std::wstring> lines = ctx_.ErrorLog.Lines();
            for (size_t k = std::min(firstLine_, lines.size()); k < lines.size(); ++k)
                shared.Add(lines[k]);
            shared.SaveToFile(sys_, file);
        } catch (const AppError& e) {
            ReportErrorText(ctx_, L"Cannot write the log " + file + L": " + e.Message());
        }
    }
    try {
        ctx_.ErrorLog.SaveToFile(sys_, ctx_.paths.EventLogFile);
    } catch (const AppError&) {
        // Nowhere is left to tell it; the exit code still does.
    }
}

int AutoStart::Run(const std::vector<std::wstring>& arguments)
{
    int code = kExitStartError;
    try {
        RunFoundationStart(ctx_, false);
        OpenLog();
        hadLocalState_ = sys_.DirectoryExists(ctx_.paths.LocalSetDir);
        code = Start(arguments);
    } catch (const AppError& e) {
        code = Refuse(e.Kind() + L": " + e.Message());
    } catch (const std::exception&) {
        code = Refuse(L"an unexpected failure");
    }
    // A refused start and a plan leave the local state as they found it: loading the tree
    // writes some.
    if ((code == kExitStartError || options_.plan) && !hadLocalState_ &&
        sys_.DirectoryExists(ctx_.paths.LocalSetDir))
        sys_.DeleteDirectoryTree(ctx_.paths.LocalSetDir);
    Log(L"Exit code", std::to_wstring(code));
    if (report_)
        report_->Finish(code);
    SaveLogs();
    return code;
}

int AutoStart::Start(const std::vector<std::wstring>& arguments)
{
    const Paths& p = ctx_.paths;
    TProgramSettings& settings = ctx_.ProgramSettings;
    Log(
        L"Auto", L"Started without a window: " + [&] {
            std::wstring line;
            for (const std::wstring& argument : arguments)
                line += (line.empty() ? L"" : L" ") + argument;
            return line;
        }());
    options_ = ParseAutoSwitches(arguments);
    // A /log given before the bad argument still gets the refusal, where the administrator looks.
    if (!options_.error.empty())
        return Refuse(options_.error);
    if (options_.reportPath)
        report_.emplace(ctx_, *options_.reportPath,
                        PerMachineFile(sys_, *options_.reportPath, L"json"));
    // A medium without a catalogue is refused as it is: this start writes nothing beside the
    // program, so it creates no default files.
    if (!sys_.FileExists(p.DefaultSettingsFile))
        return Refuse(L"no catalogue: " + p.DefaultSettingsFile + L" is missing");

    // Local state left by a run that stopped for a restart is the run to go on with, as long as
    // this start asks for the same profile.
    bool resume = sys_.FileExists(p.LocalSettingsFile);
    if (resume) {
        LoadSettings(sys_, p.LocalSettingsFile, settings);
        if (options_.profile && !SameText(*options_.profile, settings.Profile)) {
            // A plan changes nothing: the unfinished run stays for the next install start.
            Log(L"Auto", L"The unfinished run of profile " + settings.Profile +
                             (options_.plan ? L" is left as it is" : L" is dropped") +
                             L": this start asks for " + *options_.profile);
            if (!options_.plan && !sys_.DeleteDirectoryTree(p.LocalSetDir))
                return Refuse(L"cannot delete " + p.LocalSetDir);
            resume = false;
        }
    }
    if (!resume)
        LoadSettings(sys_, p.DefaultSettingsFile, settings);
    if (options_.profile)
        settings.Profile = *options_.profile;
    if (settings.Profile.empty() ||
        !sys_.FileExists(p.ProfileDir + L"\\" + settings.Profile + L".pf"))
        return Refuse(L"unknown profile \"" + settings.Profile + L"\"");
    if (report_)
        report_->SetProfile(settings.Profile);

    // Restarts belong to whoever started the program.
    if (settings.SkipReboot != 0)
        Log(L"Auto", L"SkipReboot=" + std::to_wstring(settings.SkipReboot) + L" is ignored");
    settings.SkipReboot = 0;
    if (settings.EndInstall == 1 || settings.EndInstall == 2)
        Log(L"Auto", L"EndInstall=" + std::to_wstring(settings.EndInstall) +
                         L" is ignored: Windows is neither restarted nor powered off");
    settings.EndInstall = 0;

    if (RunStartupChecks(ctx_))
        return kExitStartError; // its error block tells why

    CatalogueSession session;
    session.catalogue.SystemIs64Bit = sys_.IsWindows64Bit();
    LoadTree(ctx_, session);
    if (session.terminateRequested)
        return Refuse(L"the profile \"" + settings.Profile + L"\" cannot be loaded");
    if (!options_.apps.empty()) {
        std::vector<std::wstring> added;
        const std::wstring error = SelectApplications(session, options_.apps, added);
        if (!error.empty())
            return Refuse(error);
        for (const std::wstring& line : added)
            Log(L"Auto", L"Added: " + line);
    }
    // What the tree chose before an unfinished run's state is laid over it tells what that run
    // already did.
    std::vector<int> loadedStates;
    if (resume && !session.tree.Empty() && sys_.FileExists(SelectedStatesFile(ctx_))) {
        Log(L"Auto", L"Goes on with the unfinished run of profile " + settings.Profile);
        for (size_t node = 0; node < session.tree.Count(); ++node)
            loadedStates.push_back(session.tree[node].state);
        RestoreSelectedStates(ctx_, session.tree);
    }
    const std::vector<PlanEntry> plan = PlanOf(ctx_, session, loadedStates);
    if (report_) {
        report_->SetApplications(session, plan, options_.plan);
        report_->Save();
    }
    if (options_.plan)
        return Plan(plan);
    if (!resume) {
        // The run's own state lives in the user's folder, never on the medium.
        // The bytes, not the file: a copy would keep the read-only mark of a read-only medium.
        sys_.ForceDirectories(p.LocalSetDir);
        sys_.WriteFileAtomic(p.LocalSettingsFile, sys_.ReadFileBytes(p.DefaultSettingsFile));
        IniWriteString(sys_, p.LocalSettingsFile, L"Setting", L"Profile", settings.Profile);
        SaveSelectedStates(ctx_, session.tree);
    }
    Log(L"Auto", L"Profile " + settings.Profile + L": " + CounterText(session.tree) +
                     L" applications chosen");

    NoRunWindows windows;
    TRunFlags flags;
    InstallRun run{ctx_, session, windows, restore_, flags, report_ ? &*report_ : nullptr};
    ctx_.ExitCode = kExitSucceeded;
    btnInstallClick(run);
    // Only a run that stopped for a restart or on an unexpected error has anything to go on
    // with; a run with nothing to do leaves no state that a later start would take up.
    if (ctx_.ExitCode != kExitRestartPending && ctx_.ExitCode != kExitRunError &&
        sys_.DirectoryExists(p.LocalSetDir) && !sys_.DeleteDirectoryTree(p.LocalSetDir))
        ReportErrorText(ctx_, L"Cannot delete " + p.LocalSetDir);
    return ctx_.ExitCode;
}

// The plan installs nothing and leaves no state behind: the run that follows it decides again,
// the same way.
int AutoStart::Plan(const std::vector<PlanEntry>& plan)
{
    int position = 0;
    for (const PlanEntry& p : plan)
        if (p.leftOut.empty())
            Log(L"Plan", std::to_wstring(++position) + L". " + std::wstring(p.entry->Section()) +
                             L" (" + std::wstring(p.entry->FileName()) + L")");
    if (position == 0)
        Log(L"Plan", L"nothing to install");
    for (const PlanEntry& p : plan)
        if (!p.leftOut.empty())
            Log(L"Left out", std::wstring(p.entry->Section()) + L": " + p.leftOut);
    return kExitSucceeded;
}

} // namespace

int RunAutoStart(AppContext& ctx, const std::vector<std::wstring>& arguments,
                 SystemRestoreProvider& restore)
{
    ctx.LogToFile = true;
    ctx.Unattended = true;
    return AutoStart(ctx, restore).Run(arguments);
}

} // namespace zlv
