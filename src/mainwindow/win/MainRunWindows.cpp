// What the installation run asks of the main window and its progress window.

#include "mainwindow/win/aMain.h"

#include "install/win/uInstall.h"

namespace zlv {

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
    for (PictureButton* button : {&btnAllChk, &btnEditor, &btnExit, &btnExpand, &btnFilter,
                                  &btnHelp, &btnInstall, &btnOptions})
        button->SetEnabled(enabled);
    // A run shows every application it takes: no search hides one.
    if (!enabled)
        ClearSearch();
    edtSearch.SetEnabled(enabled);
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
    // No countdown after a run: one that stopped or failed is for the user to look at.
    ::ShowWindow(Handle(), SW_SHOW);
    ::SetForegroundWindow(Handle());
    tv1.SetFocus();
}

void TFrmMain::ShowResults(const RunTally& tally)
{
    ClearSearch();
    lblResult.SetText(ResultSummary(tally, CountChecked(session_.tree), resultTexts_));
    lblResult.SetTextColor(tally.AllSucceeded() ? kResultGood : kResultBad);
    lblResult.SetVisible(true);
    btnLog.SetVisible(true);
    Relayout();
    // Every application's outcome in view, whatever the groups were before the run, the tree
    // from its top.
    SetAllGroupsExpanded(true);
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

void TFrmMain::SetWaitNote(const std::wstring& text)
{
    if (progress_)
        progress_->SetWaitNote(text);
}

void TFrmMain::SetCounter(const std::wstring& text)
{
    if (progress_)
        progress_->SetCounter(text);
}

void TFrmMain::SetInstallProgram(const std::wstring& caption, int number, int total)
{
    if (progress_)
        progress_->SetInstallProgram(caption, number, total);
}

bool TFrmMain::ShowProgressWindow()
{
    return progress_ ? progress_->ShowProgressWindow() : true;
}

void TFrmMain::HideProgressWindow()
{
    if (!progress_)
        return;
    const bool shown = ::IsWindowVisible(progress_->Handle()) != FALSE;
    progress_->HideProgressWindow();
    if (shown)
        DropPendingKeys();
}

// Keys still queued when the progress window goes were pressed in it, while the run was busy
// between its waits. The system hands a queued key to whichever window has the focus when it
// is read, so they would land in the main window as it comes back (an Esc meant to stop the
// run, a space bar that ticks an entry of the results). Nothing of this thread is shown now:
// they are dropped.
void TFrmMain::DropPendingKeys()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
    }
}

} // namespace zlv
