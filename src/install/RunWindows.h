#pragma once
// What the installation run needs of the windows: the main window with its overlay panels and
// the progress window. The main window implements it; tests use a recording fake; NoRunWindows
// shows nothing.

#include "install/RunOutcome.h"

#include <string>

namespace zlv {

class RunWindows {
public:
    virtual ~RunWindows() = default;

    // Main window ------------------------------------------------------------------------------
    // Hides the information panel; the tree is collapsed by the run.
    virtual void HideInformationPanel() = 0;
    virtual void SetBorderIcons(bool visible) = 0;
    // Enables or disables the main window's buttons and the tree's drawing.
    virtual void SetEnabledCom(bool enabled) = 0;
    // The "Creating a restore point" panel over the tree.
    virtual void ShowPointPanel(bool visible) = 0;
    // The panel over the tree during the pre-install or the post-install script, with the
    // label of the one that runs.
    virtual void ShowEndPanel(bool visible, bool preInstall) = 0;
    // Hides the main window (its drawing locked) for the application loop.
    virtual void HideMainWindow() = 0;
    // Shows the main window again with its counter, the tree as the active control.
    virtual void ShowMainWindow(const std::wstring& counter) = 0;
    // Closes the main window, which ends the program once the run returns.
    virtual void CloseMainWindow() = 0;
    // A run that installed everything can't be started again: Install and Options are
    // disabled. After failures they stay, for Install to try the ticked applications again.
    virtual void DisableInstallButtons() = 0;
    // The tree mirrors the model's selection and states.
    virtual void TreeChanged() = 0;
    // The window stays after an install run that did not close it: the summary with a way to
    // the event log; the tree shows what became of each application.
    virtual void ShowResults(const RunTally& tally) = 0;

    // Progress window --------------------------------------------------------------------------
    virtual void SetSpaceTexts(const std::wstring& freeSpace, const std::wstring& totalSpace) = 0;
    virtual void SetProgressRange(int maximum, int step) = 0;
    // The bar and the counter beside it ("2/7") show how many applications are done; the run
    // sets them together.
    virtual void SetProgressPosition(int position) = 0;
    virtual void SetCounter(const std::wstring& text) = 0;
    // The application at work: its name as the tree shows it, its number in the run and how
    // many the run installs ("Installing 3 of 7").
    virtual void SetInstallProgram(const std::wstring& caption, int number, int total) = 0;
    // A note in place of the window's bottom line while the run waits; empty brings the line
    // back.
    virtual void SetWaitNote(const std::wstring& text) = 0;
    // Shows the progress window; true when it became the active window.
    virtual bool ShowProgressWindow() = 0;
    // Stops the activity indicator, clears the name caption and hides the window; the bar and
    // the counter keep what was done.
    virtual void HideProgressWindow() = 0;
};

// A run that shows nothing: the run driver's, and tests that look only at what the run does.
class NoRunWindows : public RunWindows {
public:
    void HideInformationPanel() override {}
    void SetBorderIcons(bool) override {}
    void SetEnabledCom(bool) override {}
    void ShowPointPanel(bool) override {}
    void ShowEndPanel(bool, bool) override {}
    void HideMainWindow() override {}
    void ShowMainWindow(const std::wstring&) override {}
    void CloseMainWindow() override {}
    void DisableInstallButtons() override {}
    void TreeChanged() override {}
    void ShowResults(const RunTally&) override {}
    void SetSpaceTexts(const std::wstring&, const std::wstring&) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressPosition(int) override {}
    void SetCounter(const std::wstring&) override {}
    void SetInstallProgram(const std::wstring&, int, int) override {}
    void SetWaitNote(const std::wstring&) override {}
    bool ShowProgressWindow() override { return true; }
    void HideProgressWindow() override {}
};

} // namespace zlv
