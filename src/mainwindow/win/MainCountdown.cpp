// TFrmMain's countdown that presses Install by itself, the information menu and web link, the
// settings, editor and install buttons, and what the installation run asks of the window.

#include "mainwindow/win/aMain.h"

#include "dialogs/AboutChoices.h"
#include "dialogs/SettingsChoices.h"
#include "dialogs/win/uAbout.h"
#include "dialogs/win/uSettings.h"
#include "editor/win/uEditor.h"
#include "foundation/AppContext.h"
#include "foundation/SystemLogic.h"
#include "foundation/TextCodec.h"
#include "install/win/uInstall.h"
#include "mainwindow/MainWindowLogic.h"

#include <shellapi.h>

namespace zlv {

// Countdown --------------------------------------------------------------------------------------

void TFrmMain::FormShow()
{
    const int wait = ShowWaitSeconds(ctx_);
    if (wait > 0)
        WaitSeconds(ctx_.sys, wait);
}

void TFrmMain::FormActivate()
{
    ::SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    countdownSeconds_ = 5;
    // No countdown starts under an open dialog of ours (a dialog over a dialog activates the
    // first one's owner chain when it closes).
    if (Form::ModalLoopRunning())
        return;
    if (!CountdownStarts(ctx_, flags_.AutoStartAllowed, flags_.TestRunStarted,
                         CountChecked(session_.tree)))
        return;
    ShowOverlay(pnlStart, true);
    if (!::SetTimer(Handle(), kCountdownTimer, 1000, nullptr)) {
        ReportErrorText(ctx_, L"Cannot start the countdown: " + LastErrorText());
        ShowOverlay(pnlStart, false);
        return;
    }
    countdownRunning_ = true;
}

void TFrmMain::StopCountdown()
{
    ::KillTimer(Handle(), kCountdownTimer);
    countdownRunning_ = false;
}

void TFrmMain::tmr1Timer()
{
    // A countdown that began while a run still works goes on once the run has returned; none
    // presses Install while a dialog's modal loop runs.
    if (running_ || Form::ModalLoopRunning())
        return;
    if (countdownSeconds_ < 1) {
        StopCountdown();
        ctx_.sys.WaitMilliseconds(100);
        ShowOverlay(pnlStart, false);
        btnInstallClick();
        return;
    }
    --countdownSeconds_;
    lblTimer.SetText(std::to_wstring(countdownSeconds_));
}

void TFrmMain::btnApplyClick()
{
    StopCountdown();
    ShowOverlay(pnlStart, false);
    btnInstallClick();
}

void TFrmMain::btnCancelClick()
{
    ShowOverlay(pnlStart, false);
    StopCountdown();
}

void TFrmMain::ShowOverlay(Panel& panel, bool visible)
{
    if (visible) {
        ::SetWindowPos(panel.Handle(), HWND_TOP, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    panel.SetVisible(visible);
    ::UpdateWindow(Handle());
}

// Information menu and web link ------------------------------------------------------------------

void TFrmMain::btnHelpClick()
{
    pmInfo.PopupAtCursor();
}

void TFrmMain::pmHelpClick(MenuItem& item)
{
    if (&item == pmAppdiscription) {
        const bool show = !pnlAppInfo.Visible();
        if (show)
            FormResize();
        ShowOverlay(pnlAppInfo, show);
        return;
    }
    // The countdown stops before any dialog, as the Cancel button stops it.
    btnCancelClick();
    {
        TFrmAbout about({ctx_, FontFor(false), Handle()});
        const std::wstring name = &item == pmHelp ? L"About" : L"Readme";
        // Without a help file on the medium the built-in text is shown.
        const auto file = HelpFile(ctx_.sys, ctx_.paths.ProgramDir, name);
        about.redt1.LoadBytes(file ? ctx_.sys.ReadFileBytes(*file)
                                   : EncodeUtf16LE(BuiltInHelpText(name), true));
        about.Execute();
    }
    tv1.SetFocus();
    ::SetForegroundWindow(Handle());
}

void TFrmMain::lblURLMouseMove()
{
    if (urlUnderlined_ || !ctx_.sys.IsInternetConnected())
        return;
    urlUnderlined_ = true;
    lblURL.SetFontSpec({.bold = true, .underline = true});
}

void TFrmMain::lblURLMouseLeave()
{
    urlUnderlined_ = false;
    lblURL.SetFontSpec({.bold = true});
}

void TFrmMain::lblURLDblClick()
{
    const std::wstring url = lblURL.Text();
    if (url.empty())
        return;
    if (!IsWebAddress(url)) {
        ReportErrorText(ctx_, L"Not a web address, not opened: " + url);
        return;
    }
    if (!ctx_.sys.IsInternetConnected())
        return;
    ::ShellExecuteW(Handle(), nullptr, url.c_str(), nullptr, nullptr, SW_RESTORE);
}

// Buttons ----------------------------------------------------------------------------------------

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
        TFrmEditor editor({ctx_, FontFor(false), Handle()});
        const ModalResult result = editor.Execute();
        tv1.SetFocus();
        if (result == ModalResult::Ok)
            ctx_.sys.TrimWorkingSet();
    }
    ::SetForegroundWindow(Handle());
    // The editor may have changed the profile: the tree is read again.
    LoadTreeAndMirror();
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

// What the run asks of the windows ---------------------------------------------------------------

void TFrmMain::HideInformationPanel()
{
    pnlAppInfo.SetVisible(false);
}

void TFrmMain::SetBorderIcons(bool visible)
{
    LONG_PTR style = ::GetWindowLongPtrW(Handle(), GWL_STYLE);
    style = visible ? (style | WS_SYSMENU) : (style & ~static_cast<LONG_PTR>(WS_SYSMENU));
    ::SetWindowLongPtrW(Handle(), GWL_STYLE, style);
    ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TFrmMain::SetEnabledCom(bool enabled)
{
    for (PictureButton* button :
         {&btnAllChk, &btnEditor, &btnExit, &btnExpand, &btnFilter, &btnHelp, &btnInstall,
          &btnOptions})
        button->SetEnabled(enabled);
    tv1.SetRedraw(enabled);
}

void TFrmMain::ShowPointPanel(bool visible)
{
    ShowOverlay(pnlPoint, visible);
}

void TFrmMain::ShowEndPanel(bool visible, bool preInstall)
{
    lblPreInstall.SetVisible(preInstall);
    lblPostInstall.SetVisible(!preInstall);
    ShowOverlay(pnlEnd, visible);
}

void TFrmMain::HideMainWindow()
{
    tv1.SetRedraw(false);
    ::ShowWindow(Handle(), SW_HIDE);
}

void TFrmMain::ShowMainWindow(const std::wstring& counter)
{
    lblChkCount.SetText(counter);
    tv1.SetRedraw(true);
    FormShow();
    ::ShowWindow(Handle(), SW_SHOW);
    ::SetForegroundWindow(Handle());
    tv1.SetFocus();
}

void TFrmMain::CloseMainWindow()
{
    ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TFrmMain::DisableInstallButtons()
{
    btnInstall.SetEnabled(false);
    btnOptions.SetEnabled(false);
}

void TFrmMain::SetSpaceTexts(const std::wstring& freeSpace, const std::wstring& totalSpace)
{
    if (progress_)
        progress_->SetSpaceTexts(freeSpace, totalSpace);
}

void TFrmMain::SetProgressRange(int maximum, int step)
{
    if (progress_)
        progress_->SetProgressRange(maximum, step);
}

void TFrmMain::SetProgressPosition(int position)
{
    if (progress_)
        progress_->SetProgressPosition(position);
}

void TFrmMain::SetCounter(const std::wstring& text)
{
    if (progress_)
        progress_->SetCounter(text);
}

void TFrmMain::SetInstallProgram(const std::wstring& fileName)
{
    if (progress_)
        progress_->SetInstallProgram(fileName);
}

bool TFrmMain::ShowProgressWindow()
{
    return progress_ ? progress_->ShowProgressWindow() : true;
}

void TFrmMain::HideProgressWindow()
{
    if (progress_)
        progress_->HideProgressWindow();
}

} // namespace zlv
