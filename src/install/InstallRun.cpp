#include "install/InstallRun.h"

#include "catalogue/StateFiles.h"
#include "catalogue/TreeLoading.h"
#include "foundation/AppContext.h"
#include "foundation/LanguagePacks.h"
#include "foundation/Registry.h"
#include "foundation/RestorePoint.h"
#include "foundation/Settings.h"
#include "foundation/SystemLogic.h"
#include "foundation/Text.h"
#include "install/PortableCopy.h"
#include "install/ProcessRunner.h"
#include "install/RunOutcome.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace zlv {

namespace {

// A log file this small holds little more than the header: the run names its profile.
constexpr std::int64_t kHeaderOnlyLogSize = 516;
// After an installer ended with "another installation is in progress", the run waits at least
// this long before it starts it again, even when it can't see who holds Windows Installer.
constexpr int kRetryPauseSeconds = 10;
constexpr const wchar_t* kBusyNote = L"Waiting: Windows Installer is busy";

// What the run puts into the progress window, in the words of the window's pack section.
struct ProgressTexts {
    SizeUnits units;
    std::wstring busyNote;
};

ProgressTexts LoadProgressTexts(AppContext& ctx)
{
    const PackTexts texts(ctx.sys, ctx.paths.LanguageFile, L"FrmInstall");
    return {{texts.Text(L"UnitKb", kShownSizeUnits.kb), texts.Text(L"UnitMb", kShownSizeUnits.mb),
             texts.Text(L"UnitGb", kShownSizeUnits.gb)},
            texts.Text(L"MsgInstallerBusy", kBusyNote)};
}

class Run {
public:
    explicit Run(InstallRun& run)
        : ctx_(run.ctx), sys_(run.ctx.sys), tree_(run.session.tree), ui_(run.windows),
          restore_(run.restore), flags_(run.flags), observer_(run.observer),
          keepLocalState_(run.callerDeletesLocalState), testRun_(!run.ctx.LogToFile),
          shown_(LoadProgressTexts(run.ctx))
    {
    }

    void Execute();

private:
    void Log(std::wstring_view text) { ctx_.ErrorLog.Add(text); }
    void LogEvent(std::wstring_view keyword, std::wstring_view text)
    {
        ctx_.ErrorLog.Add(EventLine(sys_.TimeStamp(), keyword, text));
    }
    void LogMarker(std::wstring_view marker) { Log(PlainEvent(sys_.TimeStamp(), marker)); }
    // The bar and the counter show the same: how many applications are done.
    void ShowDone()
    {
        ui_.SetProgressPosition(done_);
        ui_.SetCounter(std::to_wstring(done_) + L"/" + std::to_wstring(total_));
    }
    void RefreshSpace()
    {
        ui_.SetSpaceTexts(GetFreeSpaceText(sys_, shown_.units),
                          GetTotalSpaceText(sys_, shown_.units));
    }
    void SaveLog();
    // A state file that can't be written is reported once and not tried again: the run goes
    // on without saving that state rather than stopping an unattended machine.
    template <typename Write> void WriteState(const std::wstring& file, Write write);
    void SetLocalSetting(const wchar_t* key, const wchar_t* value);
    void SaveSelected();
    bool LocalSettingsExist() { return sys_.FileExists(ctx_.paths.LocalSettingsFile); }
    std::wstring ConfigScript(const wchar_t* name) const
    {
        return ctx_.paths.DataDir + L"\\Config\\" + name;
    }
    std::wstring ApplicationFile(const TMyObject& entry, std::wstring_view file) const
    {
        return ctx_.paths.SoftwareDir + L"\\" + std::wstring(entry.Folder()) + L"\\" +
               std::wstring(file);
    }
    // An application's pre- and post-files: only a stop ends them early. A post-file that starts
    // after a stop (its installer ended by itself meanwhile) runs as it always did.
    void RunFile(const std::wstring& path)
    {
        RunAndWait(ctx_, facts_, path, L"", ExtractFilePath(path),
                   {.stop = flags_.StopRequested ? nullptr : &flags_.StopRequested});
    }
    // The catalogue's scripts run outside the application loop, where no cancel button shows.
    void RunScript(const wchar_t* name)
    {
        const std::wstring path = ConfigScript(name);
        RunAndWait(ctx_, facts_, path, L"", ExtractFilePath(path));
    }
    void LogInstallation(std::wstring_view keyword, const std::wstring& name,
                         const std::wstring& text)
    {
        LogEvent(keyword, L"Installation - " + name + L" - " + text);
    }

    void WriteStartFrame();
    void CreateRestorePointStep();
    void PreInstallStep();
    void ApplicationLoop();
    AppResult InstallApplication(size_t node, TMyObject& entry);
    AppResult RunInstaller(const TMyObject& entry, const std::wstring& path,
                           const std::wstring& parameters);
    bool CheckedInstaller(const TMyObject& entry, const std::wstring& path,
                          const std::wstring& name, std::unique_ptr<HeldFile>& held,
                          std::wstring& signedBy);
    bool InstallerBusy();
    bool WaitForWindowsInstaller(const std::wstring& name, int& secondsLeft, int atLeast);
    void WriteSummary();
    void FinishApplication(size_t node, AppResult result);
    void MarkUnreached();
    void RunApplications();
    void EndOfRun();
    void CloseFrame();
    void Recover(const AppError& error);
    void StopForRestart(size_t node);

    AppContext& ctx_;
    SystemServices& sys_;
    TreeModel& tree_;
    RunWindows& ui_;
    SystemRestoreProvider& restore_;
    TRunFlags& flags_;
    RunObserver* observer_;
    const bool keepLocalState_;
    bool loopShown_ = false;
    std::vector<std::wstring> unwritableStates_;
    const bool testRun_;
    const ProgressTexts shown_;
    SystemFacts facts_;
    int total_ = 0;
    int begun_ = 0; // applications of this run started, the one at work included
    int done_ = 0;  // applications of this run gone through; one the stop cut short is not
    RunTally tally_;
    bool restartUnderway_ = false; // Windows was asked to restart or power off
    // An unattended run ended early because an application needs a restart: whoever started it
    // restarts Windows and starts the program again, which goes on from the kept local state.
    bool stoppedForRestart_ = false;
    // What the application at work came to, beyond its AppResult: a refused or unstarted file,
    // a failing exit code.
    std::optional<RunMark> mark_;
    std::optional<std::uint32_t> exitCode_; // when its installer ran to its end
    size_t node_ = 0;                       // the application at work
};

void Run::SaveLog()
{
    try {
        ctx_.ErrorLog.SaveToFile(sys_, ctx_.paths.EventLogFile);
    } catch (const AppError& e) {
        // The lines stay in memory; the program tries again when it ends.
        ReportError(ctx_, e);
    }
}

template <typename Write> void Run::WriteState(const std::wstring& file, Write write)
{
    if (std::find(unwritableStates_.begin(), unwritableStates_.end(), file) !=
        unwritableStates_.end())
        return;
    try {
        write();
    } catch (const AppError& e) {
        unwritableStates_.push_back(file);
        ReportError(ctx_, AppError(e.Kind(),
                                   e.Message() + L" The installation goes on without saving it."));
        SaveLog();
    }
}

void Run::SetLocalSetting(const wchar_t* key, const wchar_t* value)
{
    WriteState(ctx_.paths.LocalSettingsFile,
               [&] { IniWriteString(sys_, ctx_.paths.LocalSettingsFile, L"Setting", key, value); });
}

void Run::SaveSelected()
{
    WriteState(SelectedStatesFile(ctx_), [&] { SaveSelectedStates(ctx_, tree_); });
}

void Run::WriteStartFrame()
{
    // A missing log (deleted by hand) only means the profile line is due again.
    std::int64_t logSize = 0;
    if (sys_.FileExists(ctx_.paths.EventLogFile))
        logSize = sys_.GetFileSize(ctx_.paths.EventLogFile);
    if (logSize <= kHeaderOnlyLogSize)
        Log(LabelLine(L"Profile:",
                      ctx_.paths.ProfileDir + L"\\" + ctx_.ProgramSettings.Profile + L".pf"));
    Log(SeparatorLine());
    Log(L"");
    if (testRun_) {
        LogMarker(L"(Test)");
        flags_.TestRunStarted = true;
    } else {
        LogMarker(L"(Install)");
    }
    Log(SeparatorLine());
}

void Run::CreateRestorePointStep()
{
    ui_.SetEnabledCom(false);
    sys_.WaitMilliseconds(100);
    ui_.ShowPointPanel(true);
    sys_.ProcessPendingMessages();
    if (testRun_) {
        LogEvent(L"OK", L"Creating a restore point");
        WaitSeconds(sys_, 2);
    } else if (EnableSystemRestore(ctx_, restore_, GetWindowsDriveRoot(sys_))) {
        CreateRestorePoint(ctx_, restore_, L"Zelvarin_" + sys_.TimeStamp());
    }
    ui_.SetEnabledCom(true);
    sys_.WaitMilliseconds(100);
    ui_.ShowPointPanel(false);
}

void Run::PreInstallStep()
{
    ui_.SetEnabledCom(false);
    sys_.WaitMilliseconds(100);
    ui_.ShowEndPanel(true, true);
    sys_.ProcessPendingMessages();
    if (testRun_) {
        LogEvent(L"OK", L"Pre-setting the system");
        WaitSeconds(sys_, 2);
    } else {
        RunScript(L"PreInstall.cmd");
        // A run resumed after a restart must not run the script again.
        if (LocalSettingsExist()) {
            SetLocalSetting(L"PreInstall", L"");
            sys_.WaitMilliseconds(250);
        }
    }
    flags_.PreInstallDone = true;
    ui_.SetEnabledCom(true);
    sys_.WaitMilliseconds(100);
    ui_.ShowEndPanel(false, true);
}

// Anything but Succeeded leaves the application ticked, so that a resumed run or the user tries
// it again; nothing it did is undone.
AppResult Run::InstallApplication(size_t node, TMyObject& entry)
{
    const TProgramSettings& settings = ctx_.ProgramSettings;
    mark_.reset();
    exitCode_.reset();
    node_ = node;
    ctx_.ItemIs64Bit = entry.Bit() == 2;
    tree_.selected = node;
    ui_.TreeChanged();
    ui_.SetInstallProgram(tree_[node].text, ++begun_, total_);

    const bool prePostFiles = settings.TypeInstall != 2;
    if (!entry.PreFile().empty() && prePostFiles) {
        if (testRun_)
            LogEvent(L"OK", L"Executed Pre-setting");
        else
            RunFile(ApplicationFile(entry, entry.PreFile()));
    }
    if (entry.TypeProcess() != 1) {
        const bool copied = CopyPortableApplication(ctx_, entry);
        WaitSeconds(sys_, 2);
        return copied ? AppResult::Succeeded : AppResult::Failed;
    }
    // A stop during the pre-file leaves the installer for the next run.
    if (flags_.StopRequested && !testRun_)
        return AppResult::Skipped;
    AppResult result = AppResult::Succeeded;
    if (!entry.FileName().empty()) {
        const std::wstring path = ApplicationFile(entry, entry.FileName());
        const std::wstring parameters = ExpandSilentKey(sys_, std::wstring(entry.SilentKey()));
        if (testRun_) {
            LogEvent(L"OK", L"Installation - " + ExtractFileName(path) + L" " + parameters);
            WaitSeconds(sys_, 2);
        } else {
            result = RunInstaller(entry, path, parameters);
        }
    }
    // An installer ended by the stop gets no post-file and no restart.
    if (result == AppResult::Skipped)
        return result;
    if (!entry.PostFile().empty() && prePostFiles) {
        if (testRun_)
            LogEvent(L"OK", L"Executed Post-setting");
        else
            RunFile(ApplicationFile(entry, entry.PostFile()));
    }
    if (entry.Reboot() == 1) {
        // The node is still checked here; Selected.txt is written again once it is unchecked.
        SaveSelected();
        sys_.WaitMilliseconds(250);
        // Whoever started an unattended run restarts Windows: the log says so, not that it
        // restarts.
        if (!ctx_.Unattended || testRun_)
            LogMarker(L"System reboot");
        if (!testRun_ && ctx_.Unattended) {
            StopForRestart(node);
        } else if (!testRun_) {
            AddRunOnce(ctx_, L"Zelvarin", ResumeCommand(sys_));
            sys_.WaitMilliseconds(250);
            flags_.AutoStartAllowed = false;
            flags_.StopRequested = true;
            restartUnderway_ = true;
            sys_.ShutdownSystem(kEwxReboot);
        }
    }
    return result;
}

AppResult Run::RunInstaller(const TMyObject& entry, const std::wstring& path,
                            const std::wstring& parameters)
{
    const std::wstring name = ExtractFileName(path);
    // Held from before its checks until it has ended, so nobody can put another file in its
    // place meanwhile, nor change it while the installer still reads it.
    std::unique_ptr<HeldFile> held;
    std::wstring signedBy;
    if (!CheckedInstaller(entry, path, name, held, signedBy)) {
        mark_ = RunMark::Refused;
        return AppResult::Failed;
    }
    // Every line of an installer that ran says who signed it.
    const auto logRan = [&](std::wstring_view keyword, const std::wstring& text) {
        LogInstallation(keyword, name, text + L" - " + signedBy);
    };

    const int minutes =
        entry.Timeout() >= 0 ? entry.Timeout() : ctx_.ProgramSettings.InstallTimeout;
    ProcessLimits limits{.timeoutMilliseconds = static_cast<std::uint64_t>(minutes) * 60000,
                         .stop = &flags_.StopRequested};
    // A held program must be what the process runs from: a file put in its place by something
    // that ignores Windows' sharing (a file server's own process) is refused before it runs. A
    // file that an opener program reads (a package, a script) is held all the same.
    if (held && BuildInstallCommand(facts_, ctx_.ItemIs64Bit, name).empty()) {
        try {
            limits.image = held->Identity();
        } catch (const AppError& e) {
            // Without its identity only a file that nothing verifies may still run.
            if (!Trim(entry.Sha256()).empty() || !Trim(entry.Signer()).empty()) {
                LogInstallation(L"Error", name,
                                L"refused, the held file can't be told apart: " + e.Message());
                mark_ = RunMark::Refused;
                return AppResult::Failed;
            }
        }
    }
    limits.started = [this, minutes](const ProcessId& process) {
        if (observer_)
            observer_->InstallerStarted(node_, process, minutes);
    };
    const bool windowsInstaller = UsesWindowsInstaller(std::wstring(entry.FileName()));
    int waitLeft = ctx_.ProgramSettings.InstallerBusyWait;
    for (int pause = 0;; pause = kRetryPauseSeconds) {
        if (windowsInstaller && !WaitForWindowsInstaller(name, waitLeft, pause)) {
            if (flags_.StopRequested)
                return AppResult::Skipped;
            LogInstallation(L"Error", name,
                            L"not started, Windows Installer stayed busy for " +
                                std::to_wstring(ctx_.ProgramSettings.InstallerBusyWait) +
                                L" seconds");
            mark_ = RunMark::NotStarted;
            return AppResult::Failed;
        }
        const ProcessOutcome outcome =
            RunAndWait(ctx_, facts_, path, parameters, ExtractFilePath(path), limits);
        if (!outcome.Started()) {
            mark_ = RunMark::NotStarted;
            return AppResult::Failed; // the runner wrote its line
        }
        if (outcome.end == ProcessOutcome::End::TimedOut) {
            logRan(L"Error", L"timed out after " + std::to_wstring(minutes) + L" minutes");
            return AppResult::TimedOut;
        }
        if (outcome.end == ProcessOutcome::End::Stopped) {
            logRan(L"Break", L"ended, the installation was interrupted");
            return AppResult::Skipped;
        }
        if (outcome.end == ProcessOutcome::End::NotTheHeldFile) {
            LogInstallation(L"Error", name,
                            L"refused, the file that started is not the file that was checked; "
                            L"it was ended before it ran");
            mark_ = RunMark::Refused;
            return AppResult::Failed;
        }
        const ExitCodeMeaning meaning =
            DescribeExitCode(outcome.exitCode, entry.SuccessCodes(), entry.RestartCodes());
        logRan(meaning.succeeded ? L"OK" : L"Error", meaning.text);
        if (windowsInstaller && outcome.exitCode == kInstallAlreadyRunning && waitLeft > 0)
            continue;
        tally_.restartPending = tally_.restartPending || meaning.restartRequired;
        if (meaning.restartRequired && ctx_.Unattended)
            StopForRestart(node_);
        exitCode_ = outcome.exitCode;
        return meaning.succeeded ? AppResult::Succeeded : AppResult::Failed;
    }
}

// A file that differs from the one the catalogue's author hashed, or that is not signed by the
// signer the author named, is never run: on a shared medium it may have been replaced, and it
// would run with administrator rights. The hold it is checked through keeps it as it was until
// the caller lets it go. False when it is refused (and logged): also when it can't be held so
// (someone has it open for writing) and the module asks for a check; otherwise such a file runs
// unheld, as before. signedBy: what its lines say of its signature.
bool Run::CheckedInstaller(const TMyObject& entry, const std::wstring& path,
                           const std::wstring& name, std::unique_ptr<HeldFile>& held,
                           std::wstring& signedBy)
{
    const std::wstring expectedHash = Trim(entry.Sha256());
    const std::wstring expectedSigner = Trim(entry.Signer());
    std::wstring actual;
    SignatureCheck signature;
    try {
        held = sys_.HoldFile(path);
        if (!expectedHash.empty())
            actual = held->Sha256();
        signature = held->Signature(ctx_.ProgramSettings.SignerRevocation);
    } catch (const AppError& e) {
        held.reset();
        signedBy = L"its signature not checked";
        if (expectedHash.empty() && expectedSigner.empty())
            return true;
        LogInstallation(L"Error", name,
                        (expectedHash.empty() ? L"refused, its signature can't be checked: "
                                              : L"refused, its SHA-256 can't be checked: ") +
                            e.Message());
        return false;
    }
    using Status = SignatureCheck::Status;
    // A signature that does not verify may not tell who made it.
    const std::wstring signer = signature.signer.empty() ? L"an unnamed signer" : signature.signer;
    const std::wstring by = signature.signer.empty() ? L"" : L" by " + signature.signer;
    signedBy = signature.status == Status::Unsigned ? L"unsigned"
               : signature.status == Status::Valid
                   ? L"signed by " + signer
                   : L"signed" + by + L", the signature does not verify";
    if (!expectedHash.empty() && !SameText(actual, expectedHash)) {
        LogInstallation(L"Error", name,
                        L"refused, its SHA-256 " + actual + L" differs from " + expectedHash);
        return false;
    }
    if (expectedSigner.empty())
        return true;
    std::wstring refusal;
    if (signature.status == Status::Unsigned)
        refusal = L"it is unsigned, not signed by " + expectedSigner;
    else if (signature.status == Status::Invalid)
        refusal =
            L"its signature" + by + L" does not verify: " + sys_.SystemErrorText(signature.error);
    else if (!SameText(signature.signer, expectedSigner))
        refusal = L"it is signed by " + signer + L", not by " + expectedSigner;
    if (refusal.empty())
        return true;
    LogInstallation(L"Error", name, L"refused, " + refusal);
    return false;
}

// Whether another installation holds Windows Installer; a failed check is reported and taken
// as free, so the package starts and answers for itself.
bool Run::InstallerBusy()
{
    try {
        return sys_.IsWindowsInstallerBusy();
    } catch (const AppError& e) {
        ReportError(ctx_, e);
        return false;
    }
}

// Waits at least `atLeast` seconds, then for as long as another installation holds Windows
// Installer, out of the seconds left. False when those run out or the run is stopped.
bool Run::WaitForWindowsInstaller(const std::wstring& name, int& secondsLeft, int atLeast)
{
    bool noted = false;
    bool free = false;
    for (int waited = 0; !flags_.StopRequested; ++waited) {
        if (waited >= atLeast && !InstallerBusy()) {
            free = true;
            break;
        }
        if (secondsLeft <= 0)
            break;
        if (!noted) {
            noted = true;
            ui_.SetWaitNote(shown_.busyNote);
            if (atLeast == 0)
                LogInstallation(L"Wait", name,
                                L"Windows Installer is busy with another installation");
        }
        WaitSeconds(sys_, 1);
        --secondsLeft;
    }
    if (noted)
        ui_.SetWaitNote(L"");
    return free;
}

void Run::FinishApplication(size_t node, AppResult result)
{
    // A test run executes nothing: it has no outcome to show.
    if (!testRun_) {
        static constexpr RunMark kMarks[] = {RunMark::Succeeded, RunMark::Failed, RunMark::TimedOut,
                                             RunMark::Interrupted};
        TreeNode& shown = tree_[node];
        shown.mark = mark_.value_or(kMarks[static_cast<int>(result)]);
        shown.exitCode = shown.mark == RunMark::Failed ? exitCode_.value_or(0) : 0;
    }
    if (result == AppResult::Succeeded) {
        tree_.SetState(node, StateUnchecked);
        SetChildStates(tree_, node);
        UpdateGroupState(tree_, tree_.Parent(node), tree_[node].state);
        // First of all: the shorter the time between an installer's end and the saved state,
        // the smaller the chance that a power cut makes a completed application run again.
        SaveSelected();
        ui_.TreeChanged();
    }
    // An application the stop cut short is left for the next run, not done.
    if (result != AppResult::Skipped)
        ++done_;
    ShowDone();
    RefreshSpace();
    if (result != AppResult::Succeeded)
        SaveSelected();
}

void Run::ApplicationLoop()
{
    for (size_t node = 0; node < tree_.Count(); ++node) {
        if (flags_.StopRequested)
            break;
        if (tree_[node].level != 1 || tree_[node].state != StateChecked || !tree_[node].entry)
            continue;
        if (observer_)
            observer_->ApplicationStarting(node);
        const AppResult result = InstallApplication(node, *tree_[node].entry);
        tally_.Count(result);
        FinishApplication(node, result);
        if (observer_)
            observer_->ApplicationDone(node, exitCode_);
    }
}

// The applications a stopped run left for later.
void Run::MarkUnreached()
{
    if (testRun_)
        return;
    for (size_t node = 0; node < tree_.Count(); ++node) {
        TreeNode& shown = tree_[node];
        if (shown.level == 1 && shown.state == StateChecked && shown.mark == RunMark::None)
            shown.mark = RunMark::NotReached;
    }
}

// Install runs only: a test run executes nothing to count.
void Run::WriteSummary()
{
    tally_.skipped = total_ - tally_.succeeded - tally_.failed - tally_.timedOut;
    LogEvent(L"Summary", SummaryText(tally_));
    ctx_.ExitCode = stoppedForRestart_ ? kExitRestartPending : ProgramExitCode(tally_);
}

void Run::StopForRestart(size_t node)
{
    if (stoppedForRestart_)
        return;
    const std::wstring_view name = tree_[node].entry->Section();
    if (observer_)
        observer_->RestartRequested(node);
    stoppedForRestart_ = true;
    tally_.restartPending = true;
    flags_.StopRequested = true;
    flags_.AutoStartAllowed = false;
    LogEvent(L"Restart", std::wstring(name) +
                             L" needs a restart of Windows: the run ends after it and goes on at "
                             L"the next start");
}

void Run::EndOfRun()
{
    const TProgramSettings& settings = ctx_.ProgramSettings;
    if (!testRun_)
        WriteSummary();
    MarkUnreached();
    if (flags_.StopRequested) {
        // A stopped run does not count down again: a run stopped for a restart must not go on
        // while Windows restarts, and a user who stopped it is at the keyboard.
        flags_.AutoStartAllowed = false;
        LogEvent(L"Break", L"Installation interrupted");
        if (!testRun_) {
            SaveSelected();
            sys_.WaitMilliseconds(250);
        }
    }

    ui_.HideProgressWindow();
    loopShown_ = false;
    tree_.selected = tree_.Empty() ? std::nullopt : std::optional<size_t>(0);
    tree_.CollapseAll();
    ui_.TreeChanged();
    ui_.ShowMainWindow(CounterText(tree_));

    if (!flags_.StopRequested) {
        if (!settings.PostInstall.empty()) {
            ui_.SetEnabledCom(false);
            sys_.WaitMilliseconds(100);
            ui_.ShowEndPanel(true, false);
            sys_.ProcessPendingMessages();
            if (testRun_) {
                LogEvent(L"OK", L"Final system setup");
                sys_.WaitMilliseconds(1000);
            } else {
                RunScript(L"PostInstall.cmd");
            }
            ui_.SetEnabledCom(true);
            sys_.WaitMilliseconds(100);
            ui_.ShowEndPanel(false, false);
        }

        // A finished installation leaves no local state behind, test runs included. A file in
        // use is reported and the run still ends as configured.
        if (!keepLocalState_ && sys_.DirectoryExists(ctx_.paths.LocalSetDir)) {
            if (!sys_.DeleteDirectoryTree(ctx_.paths.LocalSetDir))
                ReportErrorText(ctx_, L"Cannot delete " + ctx_.paths.LocalSetDir);
            sys_.WaitMilliseconds(500);
        }

        struct EndAction {
            const wchar_t* marker;
            unsigned shutdownFlags;
        };
        static constexpr EndAction kActions[] = {
            {L"Close", 0}, {L"System reboot", kEwxReboot}, {L"Shutdown", kEwxPowerOff}};
        const int action = settings.EndInstall;
        if (action >= 0 && action <= 2) {
            LogMarker(kActions[action].marker);
            if (!testRun_) {
                if (action == 0) {
                    // Whoever comes back to a run that did not wholly succeed sees what happened.
                    if (tally_.AllSucceeded())
                        ui_.CloseMainWindow();
                    else
                        ui_.ShowResults(tally_);
                } else {
                    restartUnderway_ = true;
                    sys_.ShutdownSystem(kActions[action].shutdownFlags);
                }
            }
        }
        if (!testRun_) {
            // What failed stays ticked: Install is there to try it again.
            if (tally_.AllSucceeded())
                ui_.DisableInstallButtons();
            if (action < 0 || action > 2)
                ui_.ShowResults(tally_);
        }
        SaveLog();
        sys_.WaitMilliseconds(250);
    } else if (!testRun_) {
        ui_.ShowResults(tally_);
    }
    ui_.SetBorderIcons(true);
}

void Run::CloseFrame()
{
    Log(SeparatorLine());
    LogMarker(testRun_ ? L"(EndTest)" : L"(EndInstall)");
    SaveLog();
    sys_.WaitMilliseconds(250);
}

void Run::Execute()
{
    ui_.HideInformationPanel();
    tree_.CollapseAll();
    ui_.TreeChanged();
    sys_.TrimWorkingSet();
    if (tree_.Empty())
        return;
    facts_ = ReadSystemFacts(sys_);
    // The tree shows what this run does, not what an earlier one did.
    for (size_t node = 0; node < tree_.Count(); ++node)
        tree_[node].mark = RunMark::None;
    RefreshSpace();
    WriteStartFrame();
    if (CountChecked(tree_) == 0) {
        CloseFrame();
        return;
    }

    try {
        RunApplications();
    } catch (const AppError& e) {
        Recover(e);
    } catch (const std::exception&) {
        Recover(AppError(L"Exception", L"The installation failed unexpectedly"));
    }
}

void Run::RunApplications()
{
    const TProgramSettings& settings = ctx_.ProgramSettings;
    total_ = CountChecked(tree_);
    sys_.ProcessPendingMessages();
    ui_.SetBorderIcons(false);
    // A restarted program that finds Delay above 0 starts its countdown by itself.
    if (LocalSettingsExist()) {
        SetLocalSetting(L"Delay", L"1");
        sys_.WaitMilliseconds(250);
    }
    if (settings.RestorePoint)
        CreateRestorePointStep();
    if (!settings.PreInstall.empty() && !flags_.PreInstallDone)
        PreInstallStep();

    begun_ = 0;
    done_ = 0;
    ui_.SetProgressRange(total_, total_ / 100);
    ShowDone();
    // Selected.txt is kept: it is replaced whole after every application, so a cut at any
    // moment leaves the state before or after the last step, never none.
    RefreshSpace();

    flags_.StopRequested = false;
    ui_.HideMainWindow();
    loopShown_ = true;
    if (ui_.ShowProgressWindow())
        ApplicationLoop();
    EndOfRun();
    CloseFrame();
    // The last line, where whoever reads the log after the program closed looks first.
    if (tally_.restartPending && !restartUnderway_) {
        LogEvent(L"Restart pending", L"an installer asked for a restart of Windows");
        SaveLog();
    }
}

// A failure nothing above expected: the windows come back, the log tells and is saved, and the
// run ends as a stopped one, so that nothing waits for ever.
void Run::Recover(const AppError& error)
{
    ReportError(ctx_, error);
    LogEvent(L"Break", L"Installation interrupted");
    if (!testRun_)
        ctx_.ExitCode = kExitRunError;
    // The same failure would come back at once: no countdown starts this run again.
    flags_.AutoStartAllowed = false;
    if (loopShown_) {
        ui_.HideProgressWindow();
        loopShown_ = false;
    }
    ui_.ShowMainWindow(CounterText(tree_));
    ui_.SetBorderIcons(true);
    CloseFrame();
}

} // namespace

void btnInstallClick(InstallRun& run)
{
    Run(run).Execute();
}

} // namespace zlv
