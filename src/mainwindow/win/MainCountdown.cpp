// TFrmMain's countdown that presses Install by itself, and its overlay panels.

#include "mainwindow/win/aMain.h"

#include "foundation/AppContext.h"
#include "foundation/SystemLogic.h"
#include "mainwindow/MainWindowLogic.h"

namespace zlv {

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

} // namespace zlv
