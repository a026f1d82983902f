// TFrmMain's settings, editor and install buttons.

#include "mainwindow/win/aMain.h"

#include "dialogs/SettingsChoices.h"
#include "dialogs/win/uSettings.h"
#include "editor/win/uEditor.h"
#include "foundation/AppContext.h"
#include "foundation/SystemLogic.h"
#include "install/win/uInstall.h"
#include "mainwindow/MainWindowLogic.h"

#include <shellapi.h>

namespace zlv {

void TFrmMain::btnOptionsClick()
{
    btnCancelClick();
    TProgramSettings& settings = ctx_.ProgramSettings;
    const RememberedSettings before = Remember(settings);
    TFrmSettings dialog(
        {ctx_, FontFor(false), Handle(), [this] { pmDefaultClick(); }, before.style});
    ctx_.sys.TrimWorkingSet();
    if (dialog.Execute() == ModalResult::Ok) {
        ApplyDialogValues(dialog.Values(), settings, ctx_.CenterOnDesktop);
        pmCheckall->SetEnabled(settings.TypeInstall == 1);
        pmUnCheckAll->SetEnabled(settings.TypeInstall == 1);
        pmAppdiscription->SetEnabled(!session_.tree.Empty());
        StoreSettings(ctx_);
        if (TreeReloadNeeded(before, settings))
            LoadTreeAndMirror();
        tv1.SetFocus();
        if (RestartNeeded(before, settings, dialog.LanguageChanged)) {
            if (restart_)
                restart_(ctx_.LogToFile ? L"" : L"/edit");
            // The new copy takes over; this one ends without asking to close.
            ::PostQuitMessage(0);
        }
    }
    // The system's look is the one style there is: another name cannot be switched to.
    if (settings.Style != before.style) {
        ReportErrorText(ctx_, L"Style \"" + settings.Style + L"\" not found");
        settings.Style = before.style;
    }
    ::SetForegroundWindow(Handle());
}

void TFrmMain::btnEditorClick()
{
    btnCancelClick();
    ctx_.sys.TrimWorkingSet();
    HideInformationPanel();
    {
        // A profile change in the editor rebuilds this window's catalogue and tree at once.
        TFrmEditor editor({.ctx = ctx_,
                           .uiFont = FontFor(false),
                           .owner = Handle(),
                           .session = &session_,
                           .onTreeRebuilt = [this] {
                               tv1.SetRedraw(false);
                               ApplyTreeControls();
                               MirrorTree();
                           }});
        const ModalResult result = editor.Execute();
        tv1.SetFocus();
        if (result == ModalResult::Ok)
            ctx_.sys.TrimWorkingSet();
    }
    ::SetForegroundWindow(Handle());
    // The editor may have changed the profile: the tree is read again.
    LoadTreeAndMirror();
}

// The event log in the system's text editor: it is the whole story of every run.
void TFrmMain::btnLogClick()
{
    const std::wstring log = ctx_.paths.EventLogFile;
    const std::wstring parameters = L"\"" + log + L"\"";
    const auto result = reinterpret_cast<INT_PTR>(::ShellExecuteW(
        Handle(), L"open", L"notepad.exe", parameters.c_str(), nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        ReportErrorText(ctx_, L"Cannot open the event log " + log);
}

void TFrmMain::btnInstallClick()
{
    // The run handles messages while it waits; a second press meanwhile is not a second run.
    if (running_)
        return;
    running_ = true;
    InstallRun run{ctx_, session_, *this, restore_, flags_};
    try {
        zlv::btnInstallClick(run);
    } catch (...) {
        running_ = false;
        throw;
    }
    running_ = false;
}

} // namespace zlv
