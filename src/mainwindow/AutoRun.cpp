#include "mainwindow/AutoRun.h"

#include "catalogue/CatalogueEntry.h"
#include "catalogue/Selection.h"
#include "catalogue/StateFiles.h"
#include "catalogue/TreeLoading.h"
#include "foundation/AppContext.h"
#include "foundation/LogFile.h"
#include "foundation/Paths.h"
#include "foundation/Settings.h"
#include "foundation/SystemLogic.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "install/InstallRun.h"
#include "install/RunOutcome.h"
#include "install/RunWindows.h"
#include "mainwindow/AutoLogs.h"
#include "mainwindow/AutoPlan.h"
#include "mainwindow/AutoRecords.h"
#include "mainwindow/AutoReport.h"
#include "mainwindow/AutoState.h"
#include "mainwindow/MainWindowLogic.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <map>

namespace zlv {

std::wstring SelectApplications(CatalogueSession& session, const std::vector<std::wstring>& names,
                                std::vector<std::wstring>& added)
{
    TreeModel& tree = session.tree;
    // An application whose installer is missing can't be chosen, nor satisfy a requirement.
    const auto nodeOf = [&](std::wstring_view section) -> std::optional<size_t> {
        for (size_t node = 0; node < tree.Count(); ++node)
            if (tree[node].level == 1 && tree[node].entry && !tree[node].installerMissing &&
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

class AutoStart : public RunObserver {
public:
    AutoStart(AppContext& ctx, SystemRestoreProvider& restore)
        : ctx_(ctx), sys_(ctx.sys), restore_(restore), logs_(ctx), report_(ctx, L"", L"")
    {
    }

    int Run(const std::vector<std::wstring>& arguments);

    void ApplicationStarting(size_t node) override { report_.ApplicationStarting(node); }
    void ApplicationDone(size_t node, std::optional<std::uint32_t> exitCode) override;
    void InstallerStarted(size_t node, const ProcessId& process, int timeoutMinutes) override;
    void RestartRequested(size_t node) override;

private:
    void Log(std::wstring_view keyword, std::wstring_view text)
    {
        ctx_.ErrorLog.Add(EventLine(sys_.TimeStamp(), keyword, text));
    }
    // Every refusal ends the same way: its error block, the report's reason, its exit code.
    int Refuse(const std::wstring& reason, int exitCode = kExitStartError)
    {
        AddErrorBlock(ctx_, L"Start refused: " + reason);
        report_.SetRefusal(reason);
        return exitCode;
    }
    int Start();
    std::wstring RefusalOfTheMachine();
    int LoadApplications(CatalogueSession& session);
    int Install(CatalogueSession& session);
    int Plan(const std::vector<PlanEntry>& plan);
    void Finish(int code);
    std::wstring OutcomesFile() const { return ctx_.paths.LocalSetDir + L"\\AutoOutcomes.json"; }

    AppContext& ctx_;
    SystemServices& sys_;
    SystemRestoreProvider& restore_;
    AutoLogs logs_;
    AutoReport report_;
    AutoOptions options_;
    std::optional<AutoRunState> unfinished_; // the run this start goes on with
    std::wstring profile_;
    std::wstring started_ = UtcTimeText();
    const std::wstring programVersion_ = sys_.GetFileVersionText(sys_.ExecutablePath());
    CatalogueSession* session_ = nullptr;
    bool installing_ = false; // past every refusal, with something to install
    bool ran_ = false;        // an installing start: it leaves the profile's state
    bool installerNoted_ = false;
};

int AutoStart::Run(const std::vector<std::wstring>& arguments)
{
    options_ = ParseAutoSwitches(arguments);
    // One file for both would mix two encodings: neither is written then.
    if (options_.logPath && options_.reportPath &&
        SameText(PerMachineFile(sys_, *options_.logPath, L"log"),
                 PerMachineFile(sys_, *options_.reportPath, L"json"))) {
        if (options_.error.empty())
            options_.error = L"/log and /report name the same file " +
                             PerMachineFile(sys_, *options_.logPath, L"log");
        options_.logPath.reset();
        options_.reportPath.reset();
    }
    if (options_.logPath)
        logs_.ShareTo(*options_.logPath);
    // The first line of every start: when, where, what, with the date that the time stamps of
    // the lines lack.
    std::wstring profile = options_.profile.value_or(L"");
    if (profile.empty())
        IniReadString(sys_, ctx_.paths.DefaultSettingsFile, L"Setting", L"Profile", profile);
    Log(L"Start", UtcTimeText() + L", computer " + ComputerName(sys_) + L", profile " +
                      (profile.empty() ? L"(none)" : profile) + L": " + ArgumentsText(arguments));
    const int code = RefuseWhatThrows([&] { return Start(); },
                                      [&](const std::wstring& why) { return Refuse(why); });
    Finish(code);
    return code;
}

// The end, in the order that a cut at any moment can't make wrong: the report, the log and
// the profile's state first, the run's local state last, so that a start that finds the local
// state goes on with the run rather than taking it as done.
void AutoStart::Finish(int code)
{
    if (ran_ && code == kExitRestartPending && unfinished_)
        Log(L"Auto", L"The run goes on at the next start with the same switches");
    Log(L"Exit code", std::to_wstring(code));
    report_.Finish(code);
    if (ran_)
        WriteProfileState(ctx_, profile_,
                          {ProfileStateText(code), code, UtcTimeText(), programVersion_,
                           AppsText(options_.apps), report_.FailedSections()});
    logs_.ReportFailures();
    // Only a run that stopped for a restart or on an unexpected error has anything to go on
    // with; a run with nothing to do leaves no state that a later start would take up.
    if (ran_ && code != kExitRestartPending && code != kExitRunError &&
        sys_.DirectoryExists(ctx_.paths.LocalSetDir) &&
        !sys_.DeleteDirectoryTree(ctx_.paths.LocalSetDir))
        ReportErrorText(ctx_, L"Cannot delete " + ctx_.paths.LocalSetDir);
}

// What keeps this machine from installing: a refusal, or empty.
std::wstring AutoStart::RefusalOfTheMachine()
{
    const Paths& p = ctx_.paths;
    if (!CheckMinWindowsVersion(ctx_.ProgramSettings.MinVerOS, sys_.GetWindowsVersion()))
        return L"this Windows is older than MinVerOS=" + ctx_.ProgramSettings.MinVerOS;
    if (!sys_.IsUserAdmin())
        return L"no administrator rights";
    if (!sys_.DirectoryExists(p.SoftwareDir))
        return L"no installers: " + p.SoftwareDir + L" is missing";
    if (sys_.IsDirectoryEmpty(p.SoftwareDir))
        return L"no installers: " + p.SoftwareDir + L" is empty";
    return {};
}

int AutoStart::Start()
{
    const Paths& p = ctx_.paths;
    TProgramSettings& settings = ctx_.ProgramSettings;
    // Every refusal comes before anything changes: an unfinished run stays as it is.
    if (options_.reportPath)
        report_.SetFile(*options_.reportPath, PerMachineFile(sys_, *options_.reportPath, L"json"));
    if (!options_.error.empty())
        return Refuse(options_.error);
    // A medium without a catalogue is refused as it is: this start writes nothing beside the
    // program, so it creates no default files.
    if (!sys_.FileExists(p.DefaultSettingsFile))
        return Refuse(L"no catalogue: " + p.DefaultSettingsFile + L" is missing");
    LoadSettings(sys_, p.DefaultSettingsFile, settings);
    profile_ = options_.profile.value_or(settings.Profile);
    if (profile_.empty())
        return Refuse(L"no profile: neither /profile nor Setting.ini names one");
    if (!IsPlainFileName(profile_))
        return Refuse(L"the profile \"" + profile_ + L"\" is not a plain file name");
    settings.Profile = profile_;
    report_.SetProfile(profile_);
    if (!sys_.FileExists(p.ProfileDir + L"\\" + profile_ + L".pf"))
        return Refuse(L"unknown profile \"" + profile_ + L"\"");

    const std::optional<AutoRunState> state = ReadAutoRunState(ctx_);
    const std::wstring apps = AppsText(options_.apps);
    if (state && !options_.reset &&
        (!SameText(state->profile, profile_) || !SameApps(state->apps, apps) ||
         state->again != options_.again))
        return Refuse(L"an unfinished run of profile " + state->profile +
                      (state->apps.empty() ? L"" : L" with /apps=" + state->apps) +
                      (state->again ? L" with /again" : L"") +
                      L" waits; start it with the same switches or /reset");
    if (state && !options_.reset)
        unfinished_ = state;
    if (const std::wstring refusal = RefusalOfTheMachine(); !refusal.empty())
        return Refuse(refusal);

    CatalogueSession session;
    session_ = &session;
    const int code = LoadApplications(session);
    if (code != kExitSucceeded)
        return code;
    return Install(session);
}

// The tree of the profile, what this start chooses of it and why it leaves out the rest; then
// the plan, or the run.
int AutoStart::LoadApplications(CatalogueSession& session)
{
    const Paths& p = ctx_.paths;
    TProgramSettings& settings = ctx_.ProgramSettings;
    // The start decides by its own rule whether an application is installed already.
    settings.VerCmparison = false;
    session.catalogue.SystemIs64Bit = sys_.IsWindows64Bit();
    const std::wstring profileFile = p.ProfileDir + L"\\" + profile_ + L".pf";
    OpenProfile(ctx_, session, profileFile);
    if (session.tree.Empty() && session.catalogue.LicenseFilterOn) {
        session.catalogue.LicenseFilterOn = false;
        OpenProfile(ctx_, session, profileFile);
    }
    // A catalogue that yields nothing to consider is broken, not done.
    if (CountApplications(session.tree) == 0) {
        if (!session.catalogue.CatalogueList || session.catalogue.CatalogueList->empty())
            return Refuse(L"the profile " + profileFile +
                          L" holds no application: it is empty or not a profile");
        if (!sys_.FileExists(p.ConfigDir + L"\\DefGroup.txt"))
            return Refuse(L"no groups: " + p.ConfigDir + L"\\DefGroup.txt is missing");
        std::wstring why;
        for (const PlanEntry& entry : PlanOf(ctx_, session, {}))
            why += (why.empty() ? L"" : L"; ") + std::wstring(entry.entry->Section()) + L": " +
                   entry.leftOut;
        return Refuse(L"no application of the profile " + profile_ + L" can be installed (" + why +
                      L")");
    }
    if (!options_.apps.empty()) {
        std::vector<std::wstring> added;
        const std::wstring error = SelectApplications(session, options_.apps, added);
        if (!error.empty())
            return Refuse(error);
        for (const std::wstring& line : added)
            Log(L"Auto", L"Added: " + line);
    }
    return kExitSucceeded;
}

int AutoStart::Install(CatalogueSession& session)
{
    const Paths& p = ctx_.paths;
    TProgramSettings& settings = ctx_.ProgramSettings;
    TreeModel& tree = session.tree;
    const bool resume = unfinished_ && sys_.FileExists(SelectedStatesFile(ctx_));

    // An installer that a killed start left running is waited for, never started beside it.
    if (resume && unfinished_->installer && sys_.IsProcessRunning(*unfinished_->installer)) {
        const int minutes = unfinished_->installerTimeout;
        Log(L"Auto", L"The installer of " + unfinished_->installerSection +
                         L" that an earlier start left (process " +
                         std::to_wstring(unfinished_->installer->id) + L") still runs; waiting " +
                         (minutes > 0 ? L"up to " + std::to_wstring(minutes) + L" minutes"
                                      : std::wstring(L"for its end")));
        if (!sys_.WaitForProcessEnd(*unfinished_->installer,
                                    static_cast<std::uint64_t>(minutes) * 60000)) {
            return Refuse(L"the installer of " + unfinished_->installerSection +
                              L" that an earlier start left still runs",
                          kExitAnotherCopy);
        }
        Log(L"Auto", L"The earlier installer ended; " + unfinished_->installerSection +
                         L" runs again whole");
    }

    // Installed already: left out, unless /again asks for it.
    std::map<size_t, std::wstring> notNeeded;
    const auto leaveOut = [&](size_t node, std::wstring reason) {
        tree.SetState(node, StateUnchecked);
        UpdateGroupState(tree, tree.Parent(node), StateUnchecked);
        notNeeded[node] = std::move(reason);
    };
    if (!options_.again)
        for (size_t node = 0; node < tree.Count(); ++node)
            if (tree[node].level == 1 && tree[node].state == StateChecked && tree[node].entry)
                if (std::wstring reason = NotNeededReason(ctx_, profile_, *tree[node].entry,
                                                          InstallerPath(ctx_, *tree[node].entry),
                                                          session.catalogue.SystemIs64Bit);
                    !reason.empty())
                    leaveOut(node, std::move(reason));
    // What the tree chose before an unfinished run's state is laid over it tells what that run
    // already did; so does a record written since the run began, also where the state was cut
    // before it could tell.
    std::vector<int> loadedStates;
    if (resume) {
        Log(L"Auto", L"Goes on with the unfinished run of profile " + profile_);
        for (size_t node = 0; node < tree.Count(); ++node)
            loadedStates.push_back(tree[node].state);
        RestoreSelectedStates(ctx_, tree);
        for (size_t node = 0; node < tree.Count(); ++node) {
            if (tree[node].level != 1 || tree[node].state != StateChecked || !tree[node].entry)
                continue;
            const auto installed = RecordedInstall(ctx_, profile_, *tree[node].entry,
                                                   InstallerPath(ctx_, *tree[node].entry));
            if (installed && *installed >= unfinished_->started)
                leaveOut(node, L"done by this installation before the restart");
        }
        report_.LoadEarlierOutcomes(OutcomesFile());
    }
    const std::vector<PlanEntry> plan = PlanOf(ctx_, session, loadedStates, notNeeded);
    report_.SetApplications(session, plan, options_.plan);
    if (options_.plan)
        return Plan(plan);
    report_.Save();

    // From here on the start changes the machine.
    if (options_.reset && sys_.FileExists(p.LocalSettingsFile))
        Log(L"Auto", L"/reset: the unfinished run is dropped");
    else if (!unfinished_ && sys_.FileExists(p.LocalSettingsFile))
        Log(L"Auto", L"What a window of the program left unfinished is dropped");
    if (!resume && sys_.DirectoryExists(p.LocalSetDir) && !sys_.DeleteDirectoryTree(p.LocalSetDir))
        return Refuse(L"cannot delete " + p.LocalSetDir);

    // Restarts belong to whoever started the program.
    if (settings.SkipReboot != 0)
        Log(L"Auto", L"SkipReboot=" + std::to_wstring(settings.SkipReboot) + L" is ignored");
    settings.SkipReboot = 0;
    if (settings.EndInstall == 1 || settings.EndInstall == 2)
        Log(L"Auto", L"EndInstall=" + std::to_wstring(settings.EndInstall) +
                         L" is ignored: Windows is neither restarted nor powered off");
    settings.EndInstall = 0;

    ran_ = true;
    if (CountChecked(tree) == 0) {
        Log(L"Auto", L"Profile " + profile_ + L": nothing to install");
        return kExitSucceeded;
    }
    if (!resume) {
        // The run's own state lives in the user's folder, never on the medium; the file that
        // makes it a run comes last.
        sys_.ForceDirectories(p.LocalSetDir);
        SaveSelectedStates(ctx_, tree);
        unfinished_.emplace();
        unfinished_->profile = profile_;
        unfinished_->apps = AppsText(options_.apps);
        unfinished_->again = options_.again;
        unfinished_->started = started_;
        WriteNewAutoRun(ctx_, *unfinished_);
    }
    WriteProfileState(
        ctx_, profile_,
        {kStateRunning, std::nullopt, L"", programVersion_, AppsText(options_.apps), L""});
    Log(L"Auto", L"Profile " + profile_ + L": " + CounterText(tree) + L" applications chosen");

    NoRunWindows windows;
    TRunFlags flags;
    InstallRun run{ctx_, session, windows, restore_, flags, this, true};
    ctx_.ExitCode = kExitSucceeded;
    btnInstallClick(run);
    return ctx_.ExitCode;
}

void AutoStart::ApplicationDone(size_t node, std::optional<std::uint32_t> exitCode)
{
    const TreeNode& shown = session_->tree[node];
    // The record first: it is what keeps a completed application from running again.
    if (shown.mark == RunMark::Succeeded && shown.entry)
        WriteInstallRecord(ctx_, profile_, *shown.entry, InstallerPath(ctx_, *shown.entry));
    if (installerNoted_) {
        NoteRunningInstaller(ctx_, L"", {}, 0);
        installerNoted_ = false;
    }
    report_.ApplicationDone(node, exitCode);
    report_.SaveOutcomes(OutcomesFile());
    logs_.ReportFailures();
}

void AutoStart::InstallerStarted(size_t node, const ProcessId& process, int timeoutMinutes)
{
    NoteRunningInstaller(ctx_, std::wstring(session_->tree[node].entry->Section()), process,
                         timeoutMinutes);
    installerNoted_ = true;
}

void AutoStart::RestartRequested(size_t node)
{
    report_.RestartRequested(std::wstring(session_->tree[node].entry->Section()));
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
    RunFoundationStart(ctx, false);
    return AutoStart(ctx, restore).Run(arguments);
}

int RefuseAnotherCopy(AppContext& ctx, const std::vector<std::wstring>& arguments)
{
    ctx.LogToFile = true;
    ctx.Unattended = true;
    RunFoundationStart(ctx, false);
    AutoLogs logs(ctx);
    ctx.ErrorLog.Add(EventLine(ctx.sys.TimeStamp(), L"Start",
                               UtcTimeText() + L", computer " + ComputerName(ctx.sys) + L": " +
                                   ArgumentsText(arguments)));
    AddErrorBlock(ctx, L"Start refused: another copy of the program runs; try again later (exit "
                       L"code 1618)");
    logs.ReportFailures();
    return kExitAnotherCopy;
}

} // namespace zlv
