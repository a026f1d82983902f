#pragma once
// TFrmInstall: the small window that stands in for the main window while a run installs, with
// the free space, the application being installed (in the title, "Installing 3 of 7", and by its
// name in the tree), the overall progress and a cancel button.

#include "foundation/LanguagePacks.h"
#include "platform/SystemServices.h"
#include "platform/win/Handles.h"
#include "platform/win/Window.h"

#include <windows.h>

#include <functional>
#include <string>

namespace zlv {

struct InstallFormArgs {
    SystemServices& sys;
    HFONT uiFont = nullptr; // UiFont's handle
    std::wstring languageFile;
    bool& stopRequested; // set by the cancel button and Esc
    std::function<void(const std::wstring&)> onError;
};

class TFrmInstall : public Form {
public:
    // Creates the window hidden; throws AppError when it cannot be created or translated.
    explicit TFrmInstall(const InstallFormArgs& args);

    // What the run changes while it works.
    void SetSpaceTexts(const std::wstring& freeSpace, const std::wstring& totalSpace);
    void SetProgressRange(int maximum, int step);
    void SetProgressPosition(int position);
    void SetCounter(const std::wstring& text);
    // The application at work: its name as the tree shows it, its number in the run and how many
    // the run installs.
    void SetInstallProgram(const std::wstring& caption, int number, int total);
    // Shows the note in lblMain's place; empty gives lblMain its own text back.
    void SetWaitNote(const std::wstring& text);
    // Shows the window over the active window (or the screen); true when it became active.
    bool ShowProgressWindow();
    // Stops the indicator and hides the window; the bar and the counter keep what was done.
    void HideProgressWindow();

    // Centres over the given window (nullptr: the screen), fades in and activates.
    bool FormShow(HWND over);
    void FormHide();
    void btnCancelClick();

    Panel pnl1;
    Picture imgMain;
    Label lblFreeSpase;
    Label lblFree;
    Label lblTotalSpase;
    Label lblTotal;
    Bevel bvl1;
    Label lblNameInstall;
    Label lblInstallProgram;
    Label lblOwerallProgress;
    ProgressBar prgbOwerallProgress;
    Label lblCounter;
    ActivityIndicator actvPB1;
    Label lblMain;
    PictureButton btnCancel;

protected:
    void Relayout() override;
    bool KeyPreview(UINT key) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void FormCreate(const InstallFormArgs& args);
    void CreateControls();
    void FormActivate();
    void imgMainPaint(HDC dc, const RECT& rect);

    bool& stopRequested_;
    PackTexts texts_;          // the title while an application installs
    std::wstring idleTitle_;   // the title before the first application
    std::wstring nameCaption_; // lblNameInstall's text, shown again by every run
    std::wstring mainCaption_; // lblMain's text, shown again after a wait
    IconHandle ownIcon_;       // the program's icon; the system's when the program has none
    HICON icon_ = nullptr;
};

} // namespace zlv
