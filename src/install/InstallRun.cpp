#include "install/InstallRun.h"

#include "catalogue/StateFiles.h"
#include "catalogue/TreeLoading.h"
#include "foundation/AppContext.h"
#include "foundation/Registry.h"
#include "foundation/RestorePoint.h"
#include "foundation/Settings.h"
#include "foundation/SystemLogic.h"
#include "foundation/Text.h"
#include "install/PortableCopy.h"
#include "install/ProcessRunner.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"

namespace zlv {

namespace {

// A log file this small holds little more than the header: the run names its profile.
constexpr std::int64_t kHeaderOnlyLogSize = 516;

class Run {
public:
    explicit Run(InstallRun& run)
        : ctx_(run.ctx), sys_(run.ctx.sys), tree_(run.session.tree),
          ui_(run.windows), restore_(run.restore), flags_(run.flags), testRun_(!run.ctx.LogToFile)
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
    void RefreshSpace() { ui_.SetSpaceTexts(GetFreeSpaceText(sys_), GetTotalSpaceText(sys_)); }
    void SaveLog() { ctx_.ErrorLog.SaveToFile(sys_, ctx_.paths.EventLogFile); }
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
    void RunFile(const std::wstring& path, const std::wstring& parameters)
    {
        RunAndWait(ctx_, facts_, path, parameters, ExtractFilePath(path));
    }

    void WriteStartFrame();
    void CreateRestorePointStep();
    void PreInstallStep();
    void ApplicationLoop();
    void InstallApplication(size_t node, TMyObject& entry);
    void FinishApplication(size_t node);
    void EndOfRun();
    void CloseFrame();

    AppContext& ctx_;
    SystemServices& sys_;
    TreeModel& tree_;
    RunWindows& ui_;
    SystemRestoreProvider& restore_;
    TRunFlags& flags_;
    const bool testRun_;
    SystemFacts facts_;
    int total_ = 0;
    int position_ = 0;
};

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
        RunFile(ConfigScript(L"PreInstall.cmd"), L"");
        // A run resumed after a restart must not run the script again.
        if (LocalSettingsExist()) {
            IniWriteString(sys_, ctx_.paths.LocalSettingsFile, L"Setting", L"PreInstall", L"");
            sys_.WaitMilliseconds(250);
        }
    }
    flags_.PreInstallDone = true;
    ui_.SetEnabledCom(true);
    sys_.WaitMilliseconds(100);
    ui_.ShowEndPanel(false, true);
}

void Run::InstallApplication(size_t node, TMyObject& entry)
{
    const TProgramSettings& settings = ctx_.ProgramSettings;
    ctx_.ItemIs64Bit = entry.Bit() == 2;
    tree_.selected = node;
    ui_.TreeChanged();
    ui_.SetInstallProgram(std::wstring(entry.FileName()));

    const bool prePostFiles = settings.TypeInstall != 2;
    if (!entry.PreFile().empty() && prePostFiles) {
        if (testRun_)
            LogEvent(L"OK", L"Executed Pre-setting");
        else
            RunFile(ApplicationFile(entry, entry.PreFile()), L"");
    }
    if (entry.TypeProcess() != 1) {
        CopyPortableApplication(ctx_, entry);
        WaitSeconds(sys_, 2);
        return;
    }
    if (!entry.FileName().empty()) {
        const std::wstring path = ApplicationFile(entry, entry.FileName());
        const std::wstring parameters = ExpandSilentKey(sys_, std::wstring(entry.SilentKey()));
        if (testRun_) {
            LogEvent(L"OK", L"Installation - " + ExtractFileName(path) + L" " + parameters);
            WaitSeconds(sys_, 2);
        } else {
            RunFile(path, parameters);
        }
    }
    if (!entry.PostFile().empty() && prePostFiles) {
        if (testRun_)
            LogEvent(L"OK", L"Executed Post-setting");
        else
            RunFile(ApplicationFile(entry, entry.PostFile()), L"");
    }
    if (entry.Reboot() == 1) {
        // The node is still checked here; Selected.txt is written again once it is unchecked.
        SaveSelectedStates(ctx_, tree_);
        sys_.WaitMilliseconds(250);
        LogMarker(L"System reboot");
        if (!testRun_) {
            AddRunOnce(ctx_, L"Zelvarin", ResumeCommand(ctx_.paths));
            sys_.WaitMilliseconds(250);
            flags_.AutoStartAllowed = false;
            flags_.StopRequested = true;
            sys_.ShutdownSystem(kEwxReboot);
        }
    }
}

void Run::FinishApplication(size_t node)
{
    tree_.SetState(node, StateUnchecked);
    ui_.SetCounter(std::to_wstring(position_ + 1) + L"/" + std::to_wstring(total_));
    SetChildStates(tree_, node);
    UpdateGroupState(tree_, tree_.Parent(node), tree_[node].state);
    ui_.TreeChanged();
    ++position_;
    ui_.SetProgressPosition(position_);
    RefreshSpace();
    SaveSelectedStates(ctx_, tree_);
}

void Run::ApplicationLoop()
{
    for (size_t node = 0; node < tree_.Count(); ++node) {
        if (flags_.StopRequested)
            break;
        if (tree_[node].level != 1 || tree_[node].state != StateChecked || !tree_[node].entry)
            continue;
        InstallApplication(node, *tree_[node].entry);
        FinishApplication(node);
    }
}

void Run::EndOfRun()
{
    const TProgramSettings& settings = ctx_.ProgramSettings;
    if (flags_.StopRequested) {
        // A stopped run does not count down again: a run stopped for a restart must not go on
        // while Windows restarts, and a user who stopped it is at the keyboard.
        flags_.AutoStartAllowed = false;
        LogEvent(L"Break", L"Installation interrupted");
        if (!testRun_) {
            SaveSelectedStates(ctx_, tree_);
            sys_.WaitMilliseconds(250);
        }
    }

    ui_.HideProgressWindow();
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
                RunFile(ConfigScript(L"PostInstall.cmd"), L"");
            }
            ui_.SetEnabledCom(true);
            sys_.WaitMilliseconds(100);
            ui_.ShowEndPanel(false, false);
        }

        // A finished installation leaves no local state behind, test runs included. A file in
        // use is reported and the run still ends as configured.
        if (sys_.DirectoryExists(ctx_.paths.LocalSetDir)) {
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
                if (action == 0)
                    ui_.CloseMainWindow();
                else
                    sys_.ShutdownSystem(kActions[action].shutdownFlags);
            }
        }
        if (!testRun_)
            ui_.DisableInstallButtons();
        SaveLog();
        sys_.WaitMilliseconds(250);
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
    RefreshSpace();
    WriteStartFrame();
    if (CountChecked(tree_) == 0) {
        CloseFrame();
        return;
    }

    const TProgramSettings& settings = ctx_.ProgramSettings;
    total_ = CountChecked(tree_);
    sys_.ProcessPendingMessages();
    ui_.SetBorderIcons(false);
    // A restarted program that finds Delay above 0 starts its countdown by itself.
    if (LocalSettingsExist()) {
        IniWriteString(sys_, ctx_.paths.LocalSettingsFile, L"Setting", L"Delay", L"1");
        sys_.WaitMilliseconds(250);
    }
    if (settings.RestorePoint)
        CreateRestorePointStep();
    if (!settings.PreInstall.empty() && !flags_.PreInstallDone)
        PreInstallStep();

    position_ = 1;
    ui_.SetProgressRange(total_, total_ / 100);
    ui_.SetProgressPosition(position_);
    ui_.SetCounter(std::to_wstring(position_) + L"/" + std::to_wstring(total_));
    const std::wstring selected = SelectedStatesFile(ctx_);
    if (sys_.FileExists(selected)) {
        // Rewritten after every application; one that can't be deleted is replaced then.
        if (!sys_.RemoveFile(selected))
            ReportErrorText(ctx_, L"Cannot delete " + selected);
        sys_.WaitMilliseconds(500);
    }
    RefreshSpace();

    flags_.StopRequested = false;
    ui_.HideMainWindow();
    if (ui_.ShowProgressWindow())
        ApplicationLoop();
    EndOfRun();
    CloseFrame();
}

} // namespace

void btnInstallClick(InstallRun& run)
{
    Run(run).Execute();
}

} // namespace zlv
