// TFrmMain's countdown that presses Install by itself, and its overlay panels.

#include "mainwindow/win/aMain.h"

#include "foundation/AppContext.h"
#include "foundation/SystemLogic.h"
#include "mainwindow/MainWindowLogic.h"

namespace zlv {

// The countdown starts when the window is shown, whether or not it became the active window:
// on a machine nobody watches another program may hold the foreground, and nobody activates
// anything. It counts the whole Delay visibly.
void TFrmMain::FormShow()
{
    if (Form::ModalLoopRunning())
        return;
    if (!CountdownStarts(ctx_, flags_.AutoStartAllowed, flags_.TestRunStarted,
                         CountChecked(session_.tree)))
        return;
    countdownSeconds_ = CountdownLength(ctx_);
    lblTimer.SetText(std::to_wstring(countdownSeconds_));
    ShowOverlay(pnlStart, true);
    if (!::SetTimer(Handle(), kCountdownTimer, 1000, nullptr)) {
        ReportErrorText(ctx_, L"Cannot start the countdown: " + LastErrorText());
        ShowOverlay(pnlStart, false);
        return;
    }
    countdownRunning_ = true;
}

void TFrmMain::FormActivate()
{
    // Stays on top only until the user first turns to it; activations leave the countdown alone.
    ::SetWindowPos(Handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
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

// A cancel holds: nothing but the Install button or a new start of the program counts down again.
void TFrmMain::btnCancelClick()
{
    const bool wasCounting = countdownRunning_;
    flags_.AutoStartAllowed = false;
    ShowOverlay(pnlStart, false);
    StopCountdown();
    // The hidden Cancel button must not keep the focus: the keys go to the tree.
    if (wasCounting && ::IsWindowVisible(Handle()))
        tv1.SetFocus();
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
