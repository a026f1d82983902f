#pragma once
// TFrmMain: the program's main window. The tree of applications with its option strip, the
// title and button bands, the panels shown over the tree during a run, the countdown that
// presses Install by itself, and the information panel. It is what the installation run drives
// (RunWindows) and what the stored placement describes (PlacementTarget).

#include "catalogue/TreeLoading.h"
#include "foundation/LanguagePacks.h"
#include "foundation/Settings.h"
#include "install/InstallRun.h"
#include "install/RunWindows.h"
#include "mainwindow/RunResults.h"
#include "platform/win/Controls.h"
#include "platform/win/ImageList.h"
#include "platform/win/Menu.h"
#include "platform/win/Pictures.h"
#include "platform/win/TreeView.h"
#include "platform/win/Window.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zlv {

struct AppContext;
class SystemRestoreProvider;
class TFrmInstall;

struct MainFormArgs {
    AppContext& ctx;
    HFONT uiFont = nullptr; // UiFont's handle
    TRunFlags& flags;
    SystemRestoreProvider& restore;
    bool editSwitch = false; // the edit switch was on the command line
    // Starts a new copy of the program with the arguments ("" or "/edit") and lets this one end.
    std::function<void(const std::wstring&)> restart;
};

// The colours of a run's outcomes, in the tree and in the summary under it.
inline constexpr COLORREF kResultGood = RGB(0, 128, 0);
inline constexpr COLORREF kResultBad = RGB(192, 0, 0);

class TFrmMain : public Form, public RunWindows, public PlacementTarget {
public:
    static constexpr const wchar_t* kClassName = L"TFrmMain";
    static constexpr UINT_PTR kCountdownTimer = 1;
    // Posted to itself: the progress window takes back an activation of the hidden window.
    static constexpr UINT kActivateProgress = WM_APP + 1;

    // Creates the window hidden and runs its creation sequence; throws AppError when the window
    // can't be made or the applications folder is missing.
    explicit TFrmMain(const MainFormArgs& args);
    ~TFrmMain() override;

    // The window that replaces this one while a run installs.
    void AttachProgressWindow(TFrmInstall& progress) { progress_ = &progress; }
    // The creation refused to run (a failed start-up check): the program ends without a window.
    bool EndRequested() const { return endRequested_; }
    // Shows the window as the program's start does: shown, brought forward, and the countdown
    // started.
    void Show();

    CatalogueSession& Session() { return session_; }
    int CountdownSeconds() const { return countdownSeconds_; }
    bool CountdownRunning() const { return countdownRunning_; }

    // Tree ---------------------------------------------------------------------------------------
    void ToggleSelectedNode();
    void tv1MouseDown(POINT client);
    bool tv1KeyDown(UINT key);
    void tv1Change(HTREEITEM item);
    void tv1ExpandedChanged(HTREEITEM item, bool expanded);
    void btnAllChkClick();
    void pmCheckallClick();
    void pmUnCheckAllClick();
    void pmDefaultClick();
    void btnFilterClick();
    void pmFreewareClick(MenuItem& item);
    void pmDefIconsClick();
    void btnExpandClick();
    // Opens or closes every group, and the tree's automatic opening with them.
    void SetAllGroupsExpanded(bool expanded);
    void RefreshCounter();
    // The view after a load: items, images and states from the model.
    void MirrorTree();
    HTREEITEM ItemOfNode(size_t node) const;
    // Countdown, help and buttons ----------------------------------------------------------------
    void FormShow();
    void FormActivate();
    void tmr1Timer();
    void btnApplyClick();
    void btnCancelClick();
    void btnHelpClick();
    void pmHelpClick(MenuItem& item);
    void btnOptionsClick();
    void btnEditorClick();
    void btnInstallClick();
    void btnExitClick();
    void btnLogClick();
    void FormResize();

    // RunWindows ---------------------------------------------------------------------------------
    void HideInformationPanel() override;
    void SetBorderIcons(bool visible) override;
    void SetEnabledCom(bool enabled) override;
    void ShowPointPanel(bool visible) override;
    void ShowEndPanel(bool visible, bool preInstall) override;
    void HideMainWindow() override;
    void ShowMainWindow(const std::wstring& counter) override;
    void CloseMainWindow() override;
    void DisableInstallButtons() override;
    void TreeChanged() override;
    void ShowResults(const RunTally& tally) override;
    void SetSpaceTexts(const std::wstring& freeSpace, const std::wstring& totalSpace) override;
    void SetProgressRange(int maximum, int step) override;
    void SetProgressPosition(int position) override;
    void SetCounter(const std::wstring& text) override;
    void SetInstallProgram(const std::wstring& caption, int number, int total) override;
    void SetWaitNote(const std::wstring& text) override;
    bool ShowProgressWindow() override;
    void HideProgressWindow() override;

    // PlacementTarget ----------------------------------------------------------------------------
    WindowBounds CurrentBounds() override;
    WindowBounds RestoredBounds() override;
    WindowState State() override;
    void SetState(WindowState state) override;
    void SetBounds(const WindowBounds& bounds) override;
    void SetOpenCentered(bool centered) override;

    // Controls, named as the language packs address them.
    Picture imgTitle;
    Label lblTitle;
    Label lblOS;
    PictureButton btnAllChk;
    PictureButton btnFilter;
    PictureButton btnExpand;
    Label lblChkCount;
    // The summary of the last run and the way to its event log, left of the buttons.
    Label lblResult;
    Button btnLog;
    PictureButton btnHelp;
    // Typing here shows the applications of every group whose caption holds the text.
    Edit edtSearch;
    // Under the header in edit mode: what Install does there.
    Label lblEditMode;
    TreeView tv1;
    // Over an empty tree: why it is empty.
    Label lblEmptyTree;
    PictureButton btnEditor;
    PictureButton btnOptions;
    PictureButton btnInstall;
    PictureButton btnExit;
    Panel pnlPoint;
    Panel pnlResPoint;
    Label lblPointMsg;
    Panel pnlEnd;
    Panel pnlOfInstall;
    Label lblPreInstall;
    Label lblPostInstall;
    Panel pnlStart;
    Panel pnlDelay;
    Picture imgDelay;
    Label lblDelay;
    Label lblTimer;
    PictureButton btnApply;
    PictureButton btnCancel;
    Panel pnlAppInfo;
    Panel pnlDiscription;
    Picture imgApp;
    Label lblAppFile;
    Label lblDiscription;
    Label lblURL;
    PopupMenu pmInfo;
    PopupMenu pmOptions;
    PopupMenu pmFilter;
    MenuItem* pmHelp = nullptr;
    MenuItem* pmAbout = nullptr;
    MenuItem* pmAppdiscription = nullptr;
    MenuItem* pmCheckall = nullptr;
    MenuItem* pmUnCheckAll = nullptr;
    MenuItem* pmDefault = nullptr;
    MenuItem* pmCancel = nullptr;
    MenuItem* pmAll = nullptr;
    MenuItem* pmFreeware = nullptr;
    MenuItem* pmShareware = nullptr;
    MenuItem* pmCommercial = nullptr;
    MenuItem* pmDefIcons = nullptr;

protected:
    void Relayout() override;
    void DpiChanged() override;
    bool KeyPreview(UINT key) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void FormCreate(const MainFormArgs& args);
    void CreateControls();
    void CreateOverlayPanels();
    void CreateMenus();
    void MakeImageLists();
    void FormCloseQuery();
    void SaveLogAfterError();
    void WMMoving(RECT& proposed);
    void LoadTreeAndMirror();
    void ApplyTreeControls();
    void CheckAll(bool checked);
    void RefreshNode(size_t node);
    std::optional<size_t> NodeOfItem(HTREEITEM item) const;
    void ShowOverlay(Panel& panel, bool visible);
    void LayoutCountdownPanel();
    int LayoutTopRow(int width);
    void LayoutButtonBand(int width, int top);
    // Search, the expand button's caption and the empty tree's note.
    void SearchChanged();
    void ClearSearch();
    bool Matches(size_t node) const;
    void RefreshExpandCaption();
    void RefreshEmptyNote();
    void StopCountdown();
    void DropPendingKeys();
    void lblURLMouseMove();
    void lblURLMouseLeave();
    void lblURLDblClick();

    AppContext& ctx_;
    TRunFlags& flags_;
    SystemRestoreProvider& restore_;
    std::function<void(const std::wstring&)> restart_;
    TFrmInstall* progress_ = nullptr;
    CatalogueSession session_;
    ImageList ilButton_;
    ImageList ilTree_;
    ImageList ilStatus_;
    ImageList treeStates_; // ilStatus behind a blank, as the tree view counts from 1
    std::vector<HTREEITEM> items_;
    std::vector<std::wstring> shownTexts_; // each item's caption as the view shows it
    ResultTexts resultTexts_;
    PackTexts texts_;          // the [FrmMain] texts that name no control
    std::wstring search_;      // the search box's text, folded for comparing
    std::wstring expandText_;  // the expand button's caption, as translated
    std::wstring infoHeading_; // the information panel's heading, as translated
    bool endRequested_ = false;
    bool handedOver_ = false; // a new copy was started at creation: this one writes nothing
    bool editSwitch_ = false;
    bool running_ = false;
    bool closing_ = false;
    bool openCentered_ = true;
    bool maximizeOnShow_ = false;
    bool countdownRunning_ = false;
    int countdownSeconds_ = 5;
    int startWidth_ = 276; // the countdown panel's width, from its texts
    bool urlUnderlined_ = false;
};

} // namespace zlv
