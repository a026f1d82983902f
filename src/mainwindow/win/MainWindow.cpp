// TFrmMain's creation, layout and lifetime, and what the installation run asks of it.

#include "mainwindow/win/aMain.h"

#include "catalogue/StateFiles.h"
#include "dialogs/win/DialogButtons.h"
#include "dialogs/win/DirSource.h"
#include "foundation/AppContext.h"
#include "foundation/LanguagePacks.h"
#include "foundation/Registry.h"
#include "foundation/Text.h"
#include "install/RunOutcome.h"
#include "install/win/uInstall.h"
#include "mainwindow/MainWindowLogic.h"
#include "platform/AppError.h"
#include "platform/TextCase.h"

#include <shellapi.h>

#include <algorithm>

namespace zlv {

namespace {

constexpr COLORREF kTitleBlue = RGB(0, 102, 204);
// These sizes are in 96-dpi units and are scaled to the window's monitor where they are used, so
// nothing here changes for a high-resolution screen.
constexpr SIZE kClientSize = {524, 342};
constexpr SIZE kMinimumOuterSize = {540, 380};
// The usual width just holds the countdown: a number starting at 212, 56 wide, with 8 to spare at
// the right makes 276. LayoutCountdownPanel widens the start panel beyond this when the texts need
// it.
constexpr int kOverlayWidth = 276;
constexpr int kOverlayHeight = 122;
constexpr int kHeadingHeight = 22;
// The top row of buttons starts at 56 and is 25 high, so it ends at 81 and leaves 3 units before
// the tree.
constexpr int kTreeTop = 84;
// A 25-unit button with 4 units above and 4 below it.
constexpr int kButtonBand = 33;
constexpr int kButton = 25;
constexpr int kLogButtonWidth = 120;
constexpr int kResultLine = 18;
constexpr int kEditBand = 20;
constexpr int kCounterWidth = 44;
constexpr int kSearchWidth = 150; // the least the search box shows its cue whole in

} // namespace

// The error handler is in place before FormCreate runs, so a failure that reaches it while the
// window is still being built is reported and saved like a later one.
TFrmMain::TFrmMain(const MainFormArgs& args)
    : ctx_(args.ctx), flags_(args.flags), restore_(args.restore), restart_(args.restart)
{
    onError = [this](const std::wstring& message) {
        ReportErrorText(ctx_, message);
        SaveLogAfterError();
    };
    FormCreate(args);
}

// The order matters: the view is emptied first, then the state callback is cut so that clearing
// the tree can't reach RefreshNode, and the catalogue goes last because tree nodes point at
// entries. AppError is caught here since an exception that leaves a destructor ends the process.
TFrmMain::~TFrmMain()
{
    // FormDestroy: the catalogue goes, the log is kept.
    ::KillTimer(Handle(), kCountdownTimer);
    tv1.Clear();
    session_.tree.onStateChanged = nullptr;
    session_.tree.Clear();
    FreeCatalogue(session_.catalogue);
    try {
        // After a hand-over the log belongs to the new copy, and saving here would overwrite what
        // that copy has written. Without the user data folder there is nowhere to save, and the
        // folder isn't created for it.
        if (!handedOver_ && ctx_.sys.DirectoryExists(ctx_.paths.UserDataDir))
            ctx_.ErrorLog.SaveToFile(ctx_.sys, ctx_.paths.EventLogFile);
    } catch (const AppError& e) {
        // No box: an unattended machine would wait for a click at its very end.
        zlv::ReportError(ctx_, e);
    }
}

// A failure caught at the window's edge is on disk at once: a machine that then waits, or is
// switched off, still tells why.
void TFrmMain::SaveLogAfterError()
{
    if (!ctx_.LogToFile || !ctx_.sys.DirectoryExists(ctx_.paths.UserDataDir))
        return;
    // A failed save goes to the debugger output alone. Sending it through onError would lead
    // straight back into this method.
    try {
        ctx_.ErrorLog.SaveToFile(ctx_.sys, ctx_.paths.EventLogFile);
    } catch (const AppError& e) {
        ::OutputDebugStringW((e.Message() + L"\n").c_str());
    }
}

// Builds the window, then reads settings and language, finds the software folder, restores the log
// and loads the tree. Each stage uses what the one before left in ctx_. A start that should not go
// on sets endRequested_ rather than throwing, and only the hand-over to a new copy returns early.
void TFrmMain::FormCreate(const MainFormArgs& args)
{
    SystemServices& sys = ctx_.sys;
    editSwitch_ = args.editSwitch;
    session_.catalogue.SystemIs64Bit = sys.IsWindows64Bit();

    FormArgs form;
    form.className = kClassName;
    form.title = L"Zelvarin";
    form.clientSize96 = kClientSize;
    form.style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    // Stays on top until it is first activated.
    form.exStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT | WS_EX_APPWINDOW;
    form.uiFont = args.uiFont;
    // The window comes first because scaling needs its DPI. The image lists follow, as the
    // controls and menus take them when they are created, and Relayout waits until there are
    // controls to place.
    CreateForm(form);
    SetHintTimes(200, 2000);
    MakeImageLists();
    CreateControls();
    CreateOverlayPanels();
    CreateMenus();
    Relayout();
    // Connected only once the tree view exists, since from here a change of a node's state redraws
    // its row.
    session_.tree.onStateChanged = [this](size_t node) { RefreshNode(node); };

    // The system description is set before the log is opened, because AddLogHeader below reads it
    // back from this label.
    lblOS.SetText(WindowsDescription(sys.GetWindowsVersion(), sys.GetWindowsProduct(),
                                     session_.catalogue.SystemIs64Bit));
    LoadSettings(sys, ctx_.paths.LocalSettingsFile, ctx_.ProgramSettings);
    LoadFormPlacement(ctx_, *this, ctx_.paths.DefaultSettingsFile);

    TProgramSettings& settings = ctx_.ProgramSettings;
    // The automatic language replaces the one loaded from the settings before the language file's
    // path is built. It is also written to the default settings file; if that fails, the value in
    // memory still serves this start.
    if (settings.AutoLanguage) {
        const std::wstring userLanguage = GetUserLanguageCode(sys);
        settings.Language = userLanguage;
        try {
            IniWriteString(sys, ctx_.paths.DefaultSettingsFile, L"Setting", L"Language",
                           userLanguage);
        } catch (const AppError& e) {
            // A read-only medium keeps its language setting; this start uses the user's.
            zlv::ReportError(ctx_, e);
        }
    }
    // The path is folder, language and extension joined, so a Language of "German" gives LangDir
    // followed by "German.lng".
    ctx_.paths.LanguageFile = ctx_.paths.LangDir + settings.Language + L".lng";
    TranslateForm(sys, *this, ctx_.paths.LanguageFile, L"FrmMain");
    resultTexts_ = LoadResultTexts(sys, settings.Language, ctx_.paths.LanguageFile);
    // For an empty language or "Default" texts_ stays as it was constructed, and the English text
    // passed beside each key is what the calls to Text fall back on.
    if (!settings.Language.empty() && !SameText(settings.Language, L"Default"))
        texts_ = PackTexts(sys, ctx_.paths.LanguageFile, L"FrmMain");
    edtSearch.SetCueBanner(texts_.Text(L"SearchCue", L"Search (Ctrl+F)"));
    RefreshExpandCaption();
    Relayout(); // the translated texts take their room

    if (!sys.DirectoryExists(ctx_.paths.SoftwareDir)) {
        {
            // The inner braces destroy the folder dialog before the folder is looked for again and
            // before another copy can be started. If the folder is still missing, the start simply
            // goes on in this window.
            TFrmSource source({ctx_, args.uiFont, Handle()});
            source.Execute();
        }
        // A new copy in edit mode starts with the folder, and this one ends without a window.
        // Without the folder that copy would come straight back here, so it is not started.
        // The new copy owns the log and the local state from here: this one writes nothing.
        if (sys.DirectoryExists(ctx_.paths.SoftwareDir) && restart_) {
            restart_(L"/edit");
            endRequested_ = true;
            handedOver_ = true;
            return;
        }
    }

    // Lines the start logged before the window (an unreadable reboot counter) follow the
    // header or the log of the run so far.
    const std::vector<std::wstring> early = ctx_.ErrorLog.Lines();
    // The early lines are held in a copy while the log is emptied, so that they can be added back
    // behind the loaded file or the new header.
    ctx_.ErrorLog.Clear();
    if (sys.FileExists(ctx_.paths.EventLogFile)) {
        ctx_.ErrorLog.LoadFromFile(sys, ctx_.paths.EventLogFile);
    } else {
        AddLogHeader(ctx_, lblOS.Text());
    }
    for (const std::wstring& line : early)
        ctx_.ErrorLog.Add(line);
    // When the file existed and there were no early lines, the log in memory is just what was
    // read, so it isn't written again. A new header or an added line is saved at once.
    if (!early.empty() || !sys.FileExists(ctx_.paths.EventLogFile))
        ctx_.ErrorLog.SaveToFile(sys, ctx_.paths.EventLogFile);
    // The system's look is the one style there is.
    settings.Style = L"Windows";

    // When SkipReboot isn't zero or the profile folder is empty, nothing is loaded and the tree
    // stays empty; RefreshEmptyNote at the end then deals with the empty view.
    if (settings.SkipReboot == 0 && !sys.IsDirectoryEmpty(ctx_.paths.ProfileDir)) {
        // A true result asks for the end of the program but doesn't return: the tree is still
        // loaded, so a missing profile can still set the exit code below.
        if (RunStartupChecks(ctx_))
            endRequested_ = true;
        LoadTree(ctx_, session_);
        // A missing profile ends the start: nothing can be installed.
        if (session_.terminateRequested) {
            endRequested_ = true;
            ctx_.ExitCode = kExitStartError;
        }
        // The Default command depends on a file of default states, so it is offered only when that
        // file is there.
        pmDefault->SetEnabled(sys.FileExists(DefaultStatesFile(ctx_)));
        if (!session_.tree.Empty() && sys.FileExists(SelectedStatesFile(ctx_)))
            RestoreSelectedStates(ctx_, session_.tree);
        // The view is filled after the saved ticks have been restored to the tree, so its rows are
        // built from the final states rather than redrawn one by one.
        ApplyTreeControls();
        MirrorTree();
    }

    if (editSwitch_) {
        // The editor's shortcut: the executable's name with ".lnk" beside it.
        const std::wstring exe = sys.ExecutablePath();
        // For C:\Tools\Setup.exe this gives C:\Tools\Setup.lnk. A shortcut that already exists is
        // left as it is, because the second half of the condition below isn't evaluated then.
        const std::wstring link = ExtractFilePath(exe) + ExtractBaseName(exe) + L".lnk";
        // With this off SaveLogAfterError returns at once, so errors in edit mode are not written
        // to the log file as they happen.
        ctx_.LogToFile = false;
        if (!sys.FileExists(link) &&
            !sys.CreateShellLink(link, exe, L"\"" + ctx_.paths.ProgramDir + L"\"", L"ZLVEditor",
                                 L"/\"edit\""))
            ReportErrorText(ctx_, L"Cannot create the shortcut " + link);
        btnEditor.SetVisible(true);
        // Edit mode does not look like the technician's: its title and a band say so.
        SetTitle(Title() + L" \u2014 " + texts_.Text(L"EditModeTitle", L"edit mode"));
        lblEditMode.SetVisible(true);
        // The Editor button and the band take room only while visible. The tree moves down by 22
        // units, the band's 20 and a gap of 2, for example from 84 to 106.
        Relayout();
    }
    RefreshEmptyNote();
    sys.TrimWorkingSet();
}

// Makes the lists at the window's current DPI, so a 16-unit picture is 24 pixels at 144 dpi.
// ilTree_ is filled from ilButton_ and treeStates_ from ilStatus_, so the two sources are made
// first.
void TFrmMain::MakeImageLists()
{
    const int size = Scale(16);
    ilButton_ = MakeButtonImages(size);
    ilStatus_ = MakeStateImages(size);
    treeStates_ = ImageList::Create(size);
    // A tree view takes state image 0 to mean no image. The first picture is therefore added once
    // as a filler, and state n of ilStatus_ ends up at index n + 1, so state 0 is drawn with image
    // 1.
    treeStates_.AppendFrom(ilStatus_, 0);
    for (int i = 0; i < ilStatus_.Count(); ++i)
        treeStates_.AppendFrom(ilStatus_, i);
    ilTree_ = ImageList::Create(size);
    InitTreeImages(ilTree_, ilButton_);
}

// The tree view was given raw list handles and must be handed the new ones, after which the rows
// are mirrored again. The menus were given the address of the list objects, which are refilled in
// place, so they need no call here.
void TFrmMain::DpiChanged()
{
    MakeImageLists();
    tv1.SetImageLists(ilTree_.Get(), treeStates_.Get());
    MirrorTree();
}

// Creates the controls with their English texts, which TranslateForm can replace later by the
// names given here. Most get no bounds or only a starting size, because Relayout places them once
// the texts are known.
void TFrmMain::CreateControls()
{
    imgTitle.Create(*this, {.name = L"imgTitle", .bounds = {6, 4, 48, 48}});
    imgTitle.onPaint = [](HDC dc, const RECT& rect) {
        DrawPicture(dc, rect, PictureId::ProgramLogo);
    };
    lblTitle.Create(*this,
                    {.name = L"lblTitle",
                     .text = L"Auto installation of programs",
                     .style = SS_CENTER | SS_ENDELLIPSIS},
                    {.autoSize = false});
    lblTitle.SetFontSpec({.face = L"Tahoma", .height96 = 13, .bold = true});
    lblTitle.SetTextColor(kTitleBlue);
    lblOS.Create(
        *this,
        {.name = L"lblOS", .text = L"System information", .style = SS_CENTER | SS_ENDELLIPSIS},
        {.autoSize = false});

    // Each button says what it does beside its picture; the hint says a little more.
    const auto button = [this](PictureButton& control, const wchar_t* name, const wchar_t* text,
                               const wchar_t* hint, PictureId picture,
                               std::function<void()> click) {
        // The square size is only a start: the layout methods widen each button to what its
        // caption needs.
        control.Create(*this, {.name = name, .bounds = {0, 0, kButton, kButton}, .text = text});
        control.SetHint(hint);
        // Install and Settings are disabled during a run and for an empty profile: faded faces.
        PaintDialogButton(control, ButtonShape::Picture, picture);
        control.onClick = std::move(click);
    };
    button(btnAllChk, L"btnAllChk", L"&Ticks", L"Expert mode: tick all, none or the defaults",
           PictureId::ExpertMode, [this] { btnAllChkClick(); });
    button(btnFilter, L"btnFilter", L"&Filter", L"Show applications by licence", PictureId::Filter,
           [this] { btnFilterClick(); });
    button(btnExpand, L"btnExpand", L"Ex&pand all", L"Expand / Collapse All",
           PictureId::ExpandCollapse, [this] { btnExpandClick(); });
    lblChkCount.Create(*this, {.name = L"lblChkCount", .text = L"0/0"});
    button(btnHelp, L"btnHelp", L"&Help", L"Information", PictureId::Information,
           [this] { btnHelpClick(); });
    // A right click does the same as a left one, so the information menu opens either way.
    btnHelp.onRightClick = [this] { btnHelpClick(); };
    edtSearch.Create(*this, {.name = L"edtSearch"});
    edtSearch.SetHint(L"Shows the applications of every group whose name holds the text");
    edtSearch.onChange = [this] { SearchChanged(); };
    lblEditMode.Create(*this,
                       {.name = L"lblEditMode",
                        .text = L"Edit mode: Install tries the run and installs nothing",
                        .style = SS_CENTER | SS_CENTERIMAGE},
                       {.autoSize = false});
    lblEditMode.SetFontSpec({.bold = true});
    lblEditMode.SetBackColor(RGB(255, 236, 179));
    lblEditMode.SetVisible(false);

    tv1.Create(*this, {.name = L"tv1"});
    tv1.SetImageLists(ilTree_.Get(), treeStates_.Get());
    tv1.SetIndent96(17);
    tv1.onMouseDown = [this](POINT point) { tv1MouseDown(point); };
    tv1.onKeyDown = [this](UINT key) { return tv1KeyDown(key); };
    tv1.onChange = [this](HTREEITEM item) { tv1Change(item); };
    // Keeps the selection as a node index in the session, or empty for a row without a node. The
    // picture in the information panel reads it from there when it paints.
    tv1.onSelect = [this](HTREEITEM item) { session_.tree.selected = NodeOfItem(item); };
    tv1.onExpandedChanged = [this](HTREEITEM item, bool expanded) {
        tv1ExpandedChanged(item, expanded);
    };
    tv1.onItemStyle = [this](HTREEITEM item) {
        TreeView::ItemStyle style;
        const std::optional<size_t> node = NodeOfItem(item);
        // A row that matches no node keeps the default style, and the tree isn't indexed for it.
        if (!node)
            return style;
        const TreeNode& shown = session_.tree[*node];
        // Every row in the tree's one font: groups stand out by colour.
        if (shown.level == 0)
            style.color = kTitleBlue;
        // The tone is applied after the group colour and so wins over it: a group with a bad
        // result is shown in kResultBad, while one with a plain tone keeps its blue.
        switch (ToneOf(shown)) {
        case ResultTone::Good:
            style.color = kResultGood;
            break;
        case ResultTone::Bad:
            style.color = kResultBad;
            break;
        case ResultTone::Muted:
            style.color = ::GetSysColor(COLOR_GRAYTEXT);
            break;
        case ResultTone::Plain:
            break;
        }
        return style;
    };

    // This label lies over the tree view rather than beside it, so it takes the window colour as
    // its background to look like part of the empty tree.
    lblEmptyTree.Create(*this, {.name = L"lblEmptyTree", .style = SS_CENTER}, {.autoSize = false});
    lblEmptyTree.SetBackColor(::GetSysColor(COLOR_WINDOW));
    lblEmptyTree.SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    lblEmptyTree.SetVisible(false);

    button(btnEditor, L"btnEditor", L"&Editor", L"Edit modules and profiles", PictureId::Editor,
           [this] { btnEditorClick(); });
    btnEditor.SetVisible(false);
    button(btnOptions, L"btnOptions", L"&Settings", L"Options", PictureId::Options,
           [this] { btnOptionsClick(); });
    button(btnInstall, L"btnInstall", L"&Install", L"Install the ticked applications",
           PictureId::Install, [this] { btnInstallClick(); });
    button(btnExit, L"btnExit", L"E&xit", L"Exit", PictureId::Exit, [this] { btnExitClick(); });

    btnLog.Create(*this, {.name = L"btnLog", .text = L"Event &log"});
    btnLog.onClick = [this] { btnLogClick(); };
    // The log button and the summary start hidden. Relayout gives the summary's band no height
    // until the label is visible, so whoever shows it must lay the window out again.
    btnLog.SetVisible(false);
    lblResult.Create(*this, {.name = L"lblResult"}, {.autoSize = false});
    lblResult.SetFontSpec({.bold = true});
    lblResult.SetVisible(false);
}

// The panels are children of the main window and start hidden at the top left corner. FormResize
// later centres the three message panels and puts the information panel beside the tree, so the
// positions given here don't last.
void TFrmMain::CreateOverlayPanels()
{
    // A cursor loaded from the system is shared, so it is not destroyed when the panels go.
    const HCURSOR wait = ::LoadCursorW(nullptr, IDC_WAIT);
    const auto overlay = [this](Panel& panel, const wchar_t* name, Panel& heading,
                                const wchar_t* headingName, const wchar_t* headingText) {
        panel.Create(
            *this,
            {.name = name, .bounds = {0, 0, kOverlayWidth, kOverlayHeight}, .style = WS_BORDER});
        panel.SetVisible(false);
        heading.Create(*this, {.name = headingName,
                               .parent = &panel,
                               .bounds = {0, 0, kOverlayWidth, kHeadingHeight},
                               .text = headingText});
        heading.SetFontSpec({.bold = true});
        heading.SetBackColor(kTitleBlue);
        heading.SetTextColor(RGB(255, 255, 255));
    };
    const auto message = [this](Label& label, const wchar_t* name, Panel& panel,
                                const wchar_t* text) {
        label.Create(*this,
                     {.name = name,
                      .parent = &panel,
                      .bounds = {8, 44, kOverlayWidth - 18, 48},
                      .text = text,
                      .style = SS_CENTER},
                     {.autoSize = false});
    };

    overlay(pnlPoint, L"pnlPoint", pnlResPoint, L"pnlResPoint", L"Create a system image");
    message(lblPointMsg, L"lblPointMsg", pnlPoint, L"Creating a restore point!\r\nPlease wait...");
    pnlPoint.SetCursor(wait);

    overlay(pnlEnd, L"pnlEnd", pnlOfInstall, L"pnlOfInstall", L"Performance of tasks");
    // Both messages of this panel fill the same rectangle, so one has to be hidden while the other
    // is shown.
    message(lblPreInstall, L"lblPreInstall", pnlEnd,
            L"Initialization of install!\r\nPlease wait...");
    message(lblPostInstall, L"lblPostInstall", pnlEnd, L"Completion of install\r\nPlease wait...");
    pnlEnd.SetCursor(wait);

    overlay(pnlStart, L"pnlStart", pnlDelay, L"pnlDelay", L"Automatic installation");
    imgDelay.Create(*this, {.name = L"imgDelay", .parent = &pnlStart, .bounds = {12, 40, 36, 36}});
    imgDelay.onPaint = [](HDC dc, const RECT& rect) {
        DrawPicture(dc, rect, PictureId::Countdown);
    };
    lblDelay.Create(*this, {.name = L"lblDelay",
                            .parent = &pnlStart,
                            .bounds = {56, 42},
                            .text = L"Automatic installation\r\nwill start in"});
    // SS_CENTERIMAGE centres a single line vertically, which keeps the large number in the middle
    // of its 50-unit box.
    lblTimer.Create(*this,
                    {.name = L"lblTimer",
                     .parent = &pnlStart,
                     .bounds = {212, 30, 56, 50},
                     .style = SS_CENTER | SS_CENTERIMAGE},
                    {.autoSize = false});
    lblTimer.SetFontSpec({.height96 = 36, .bold = true});
    lblTimer.SetTextColor(kTitleBlue);
    btnApply.Create(*this, {.name = L"btnApply",
                            .parent = &pnlStart,
                            .bounds = {206, 88, kButton, kButton},
                            .text = L"Install &now"});
    btnApply.SetHint(L"Install now");
    PaintDialogButton(btnApply, ButtonShape::Picture, PictureId::Apply);
    btnApply.onClick = [this] { btnApplyClick(); };
    btnCancel.Create(*this, {.name = L"btnCancel",
                             .parent = &pnlStart,
                             .bounds = {237, 88, kButton, kButton},
                             .text = L"&Cancel"});
    btnCancel.SetHint(L"Cancel the countdown");
    PaintDialogButton(btnCancel, ButtonShape::Picture, PictureId::Cancel);
    btnCancel.onClick = [this] { btnCancelClick(); };

    pnlAppInfo.Create(*this,
                      {.name = L"pnlAppInfo", .bounds = {0, 0, 254, 214}, .style = WS_BORDER});
    pnlAppInfo.SetVisible(false);
    pnlDiscription.Create(*this, {.name = L"pnlDiscription",
                                  .parent = &pnlAppInfo,
                                  .bounds = {0, 0, 254, kHeadingHeight},
                                  .text = L"Application description"});
    pnlDiscription.SetFontSpec({.bold = true});
    pnlDiscription.SetBackColor(kTitleBlue);
    pnlDiscription.SetTextColor(RGB(255, 255, 255));
    imgApp.Create(*this, {.name = L"imgApp", .parent = &pnlAppInfo, .bounds = {8, 30, 16, 16}});
    // The picture is drawn only for an application: the node must still be within the tree, be on
    // level 1 and have an entry. The stored index may outlast a change of the tree, hence the
    // range check before the node is read.
    imgApp.onPaint = [this](HDC dc, const RECT& rect) {
        const std::optional<size_t> node = session_.tree.selected;
        if (!node || *node >= session_.tree.Count() || session_.tree[*node].level != 1 ||
            !session_.tree[*node].entry)
            return;
        // The profile's own pictures follow the fixed ones in the list, so an ImgIndex of 2 means
        // kFirstProfileImage + 2. An index past the end of the list leaves the place blank.
        const int image = kFirstProfileImage + session_.tree[*node].entry->ImgIndex();
        if (image < ilTree_.Count())
            ::ImageList_Draw(ilTree_.Get(), image, dc, rect.left, rect.top, ILD_TRANSPARENT);
    };
    // SS_NOTIFY lets a static control receive the mouse; without it clicks and movement would pass
    // through to the panel.
    lblAppFile.Create(*this,
                      {.name = L"lblAppFile",
                       .parent = &pnlAppInfo,
                       .bounds = {30, 30, 216, 18},
                       .style = SS_ENDELLIPSIS | SS_NOTIFY},
                      {.autoSize = false});
    lblAppFile.SetBold(true);
    lblDiscription.Create(*this,
                          {.name = L"lblDiscription",
                           .parent = &pnlAppInfo,
                           .bounds = {8, 54, 238, 128},
                           .style = SS_EDITCONTROL},
                          {.autoSize = false});
    lblURL.Create(*this,
                  {.name = L"lblURL",
                   .parent = &pnlAppInfo,
                   .bounds = {8, 188, 238, 18},
                   .style = SS_ENDELLIPSIS | SS_NOTIFY},
                  {.autoSize = false});
    lblURL.SetFontSpec({.bold = true});
    lblURL.SetTextColor(kTitleBlue);
    lblURL.onMouseMove = [this] { lblURLMouseMove(); };
    lblURL.onMouseLeave = [this] { lblURLMouseLeave(); };
    lblURL.onDoubleClick = [this] { lblURLDblClick(); };
}

// Each item carries a name as well as a text, and the text can change with the language. The
// pointers kept here let other methods enable or check an item without searching the menu.
void TFrmMain::CreateMenus()
{
    pmInfo.Create(*this);
    const auto info = [this](const wchar_t* name, const wchar_t* text, PictureId picture) {
        MenuItem& item = pmInfo.AddItem(name, text, &ilButton_, static_cast<int>(picture));
        // The handler refers to the item itself for as long as the menu lives, so an item must
        // stay at its address while later ones are added. The same holds for the pointers returned
        // here.
        item.onClick = [this, &item] { pmHelpClick(item); };
        return &item;
    };
    pmHelp = info(L"pmHelp", L"&Help", PictureId::Help);
    pmAbout = info(L"pmAbout", L"&About", PictureId::About);
    pmAppdiscription = info(L"pmAppdiscription", L"&Information window", PictureId::Information);
    pmAppdiscription->SetEnabled(false);

    pmOptions.Create(*this);
    pmCheckall = &pmOptions.AddItem(L"pmCheckall", L"Check &all", &ilStatus_, StateChecked);
    pmCheckall->onClick = [this] { pmCheckallClick(); };
    pmUnCheckAll = &pmOptions.AddItem(L"pmUnCheckAll", L"&Uncheck all", &ilStatus_, StateUnchecked);
    pmUnCheckAll->onClick = [this] { pmUnCheckAllClick(); };
    pmDefault = &pmOptions.AddItem(L"pmDefault", L"&Default", &ilStatus_, StateMixed);
    pmDefault->onClick = [this] { pmDefaultClick(); };
    pmOptions.AddSeparator();
    // Close has no handler of its own: picking any item closes a popup menu, and that is all it is
    // for.
    pmCancel = &pmOptions.AddItem(L"pmCancel", L"&Close");
    pmCheckall->SetEnabled(false);
    pmUnCheckAll->SetEnabled(false);

    pmFilter.Create(*this);
    const auto category = [this](const wchar_t* name, const wchar_t* text, PictureId picture) {
        MenuItem& item = pmFilter.AddItem(name, text, &ilButton_, static_cast<int>(picture));
        item.onClick = [this, &item] { pmFreewareClick(item); };
        return &item;
    };
    // The four categories share one handler, which tells them apart by the item passed to it.
    pmAll = category(L"pmAll", L"&All", PictureId::AllCategories);
    pmFreeware = category(L"pmFreeware", L"&Freeware", PictureId::Freeware);
    pmShareware = category(L"pmShareware", L"&Shareware", PictureId::Shareware);
    pmCommercial = category(L"pmCommercial", L"&Commercial", PictureId::Commercial);
    pmFilter.AddSeparator();
    pmDefIcons = &pmFilter.AddItem(L"pmDefIcons", L"Filter &icons", nullptr, -1, true);
    pmDefIcons->SetChecked(true);
    pmDefIcons->onClick = [this] { pmDefIconsClick(); };
}

// Layout -----------------------------------------------------------------------------------------

void TFrmMain::Relayout()
{
    RECT client{};
    ::GetClientRect(Handle(), &client);
    const int width = UnscaleForDpi(client.right, Dpi());
    const int height = UnscaleForDpi(client.bottom, Dpi());

    lblTitle.SetBounds96({60, 10, std::max(0, width - 120), 20});
    lblOS.SetBounds96({60, 33, std::max(0, width - 64), 16});
    int treeTop = LayoutTopRow(width);
    if (lblEditMode.Visible()) {
        lblEditMode.SetBounds96({0, treeTop, width, kEditBand});
        treeTop += kEditBand + 2;
    }
    // After a run the summary takes a band of its own under the tree, on two lines when one is
    // too short for it.
    int resultHeight = 0;
    // At a width of 524 a summary of up to 516 units stays on one line and takes 18; a longer one
    // takes 36. The text is measured before the tree's height is settled, because the band is
    // taken from the tree.
    if (lblResult.Visible())
        resultHeight = lblResult.TextWidth96() > width - 8 ? 2 * kResultLine : kResultLine;
    // At the starting height of 342 with the tree at 84 this gives 342 - 84 - 33 = 225, or 189
    // under a two-line summary. The floor of zero keeps a very low window from passing a negative
    // height.
    const int treeHeight = std::max(0, height - treeTop - kButtonBand - resultHeight);
    tv1.SetBounds96({0, treeTop, width, treeHeight});
    lblEmptyTree.SetBounds96({16, treeTop + 24, std::max(0, width - 32), 54});
    lblResult.SetBounds96({4, treeTop + treeHeight + 2, std::max(0, width - 8), resultHeight - 2});
    LayoutButtonBand(width, height - kButtonBand + 4);
    Form::Relayout();
    // The countdown panel is measured before FormResize, which centres it by the startWidth_
    // worked out there. FormResize also reads the tree's new bounds, so it comes last.
    LayoutCountdownPanel();
    FormResize();
}

// The row over the tree: the buttons that act on the tree, the counter, the search box and
// Help; returns where the tree begins.
int TFrmMain::LayoutTopRow(int width)
{
    constexpr int top = 56;
    int x = 4;
    for (PictureButton* button : {&btnAllChk, &btnFilter, &btnExpand}) {
        const int buttonWidth = button->NeededWidth96(kButton);
        button->SetBounds96({x, top, buttonWidth, kButton});
        x += buttonWidth + 3;
    }
    lblChkCount.SetBounds96({x + 4, top + 5});
    // The counter's room holds "000/000", so that the search box keeps its place as it counts.
    x += 4 + std::max(kCounterWidth, lblChkCount.TextWidth96()) + 6;
    const int helpWidth = btnHelp.NeededWidth96(kButton);
    btnHelp.SetBounds96({width - 4 - helpWidth, top, helpWidth, kButton});
    // Take a width of 524 and a Help button of 60. With three buttons of 70, x is 277 and the room
    // is 177, so the box stays in the row. With three of 80, x is 307 and the room is 147, less
    // than 150, so the box moves down and the tree starts at 110.
    const int room = width - 4 - helpWidth - 6 - x;
    if (room >= kSearchWidth) {
        edtSearch.SetBounds96({x, top + 1, room, kButton - 2});
        return kTreeTop;
    }
    // Long texts or a narrow window: the search box takes a row of its own.
    edtSearch.SetBounds96({4, kTreeTop, std::max(0, width - 8), kButton - 2});
    return kTreeTop + kButton + 1;
}

// The band under the tree: the event log at the left after a run, the window's buttons at the
// right, each as wide as its text needs.
void TFrmMain::LayoutButtonBand(int width, int top)
{
    int right = width - 4;
    for (PictureButton* button : {&btnExit, &btnInstall, &btnOptions, &btnEditor}) {
        // A hidden Editor button gets no place, which is why showing it has to be followed by a
        // new layout.
        if (button == &btnEditor && !btnEditor.Visible())
            continue;
        const int buttonWidth = button->NeededWidth96(kButton);
        button->SetBounds96({right - buttonWidth, top, buttonWidth, kButton});
        right -= buttonWidth + 3;
    }
    btnLog.SetBounds96({4, top, kLogButtonWidth, kButton});
}

void TFrmMain::LayoutCountdownPanel()
{
    // The number stands right of the text, however long the language makes it; the panel
    // widens when the two, or the two buttons, don't fit its usual width.
    constexpr int textLeft = 56;
    constexpr int timerWidth = 56;
    // Up to a text width of 148 the number stays at 212, as 56 + 148 + 8 is just that. A text of
    // 200 moves it to 264, and the panel grows to 264 + 56 + 8 = 328.
    const int timerLeft = std::max(212, textLeft + lblDelay.TextWidth96() + 8);
    const int applyWidth = btnApply.NeededWidth96(kButton);
    const int cancelWidth = btnCancel.NeededWidth96(kButton);
    startWidth_ = std::max(
        {kOverlayWidth, timerLeft + timerWidth + 8, 12 + applyWidth + 4 + cancelWidth + 8});
    lblTimer.SetBounds96({timerLeft, 30, timerWidth, 50});
    // The buttons are set from the right edge of the final width, Cancel outermost, so they stay
    // in the corner when the panel widens.
    btnCancel.SetBounds96({startWidth_ - 8 - cancelWidth, 88, cancelWidth, kButton});
    btnApply.SetBounds96({startWidth_ - 8 - cancelWidth - 4 - applyWidth, 88, applyWidth, kButton});
    pnlDelay.SetBounds96({0, 0, startWidth_, kHeadingHeight});
}

// Places what floats over the tree. It relies on the tree's bounds and startWidth_, both of which
// Relayout sets before calling it.
void TFrmMain::FormResize()
{
    RECT outer{};
    ::GetWindowRect(Handle(), &outer);
    const int outerWidth = UnscaleForDpi(outer.right - outer.left, Dpi());
    const int outerHeight = UnscaleForDpi(outer.bottom - outer.top, Dpi());
    for (Panel* panel : {&pnlStart, &pnlPoint, &pnlEnd}) {
        const int width = panel == &pnlStart ? startWidth_ : kOverlayWidth;
        const PanelBounds centre = CentredPanel(outerWidth, outerHeight, width, kOverlayHeight);
        panel->SetBounds96({centre.left, centre.top, width, kOverlayHeight});
    }

    const Bounds tree = tv1.Bounds96();
    // The scroll bar's width is passed on only while the tree shows one. The system gives it in
    // pixels, so it is brought to 96-dpi units like the other values.
    const int scrollBar =
        tv1.HasVerticalScrollBar() ? UnscaleForDpi(::GetSystemMetrics(SM_CXVSCROLL), Dpi()) : 0;
    const PanelBounds info = InformationPanel(tree.y, tree.width, scrollBar);
    const int infoHeight = pnlAppInfo.Bounds96().height;
    pnlAppInfo.SetBounds96({tree.x + info.left, info.top, info.width, infoHeight});
    pnlDiscription.SetBounds96({0, 0, info.width, kHeadingHeight});
    // The widths keep the margins the panel was created with: 30 at the left and 8 at the right
    // for the file name, 8 on both sides for the rest. At 254 they come to 216 and 238.
    lblAppFile.SetBounds96({30, 30, info.width - 38, 18});
    lblDiscription.SetBounds96({8, 54, info.width - 16, 128});
    lblURL.SetBounds96({8, 188, info.width - 16, 18});
}

// The system moves the window to whatever this rectangle holds afterwards, so correcting it here
// stops the window at the edge during the drag. If the work area can't be read, the proposed
// position stands.
void TFrmMain::WMMoving(RECT& proposed)
{
    RECT work{};
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        return;
    ScreenRect window{proposed.left, proposed.top, proposed.right, proposed.bottom};
    KeepInWorkArea(window, {work.left, work.top, work.right, work.bottom});
    proposed = {window.left, window.top, window.right, window.bottom};
}

// True means the message is dealt with and result holds the answer; false leaves it to the caller.
// Activation and moving return false even though they are acted on here, so their usual handling
// still follows.
bool TFrmMain::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_MOVING:
        WMMoving(*reinterpret_cast<RECT*>(lParam));
        return false;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        // The system expects pixels here, so the minimum is scaled: 540 by 380 becomes 810 by 570
        // at 144 dpi.
        info->ptMinTrackSize = {Scale(kMinimumOuterSize.cx), Scale(kMinimumOuterSize.cy)};
        result = 0;
        return true;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE)
            return false;
        // During a run the system may activate the hidden window (when an installer's window
        // goes): the progress window that stands in for it takes the activation back, so that
        // its Esc keeps working.
        if (::IsWindowVisible(Handle()))
            FormActivate();
        else if (progress_ && ::IsWindowVisible(progress_->Handle()))
            ::PostMessageW(Handle(), kActivateProgress, 0, 0);
        return false;
    // This arrives by post, after the activation that caused it has finished. Either window may
    // have been shown, hidden or closed in between, so both are checked again before the focus is
    // moved.
    case kActivateProgress:
        if (progress_ && !::IsWindowVisible(Handle()) && ::IsWindowVisible(progress_->Handle()))
            ::SetForegroundWindow(progress_->Handle());
        result = 0;
        return true;
    case WM_TIMER:
        // Timers with another id are left to the caller.
        if (wParam != kCountdownTimer)
            return false;
        tmr1Timer();
        result = 0;
        return true;
    case WM_CLOSE:
        // The placement is saved while the window is still visible and in its final state. The
        // window is then hidden rather than destroyed, so the handle remains for the destructor,
        // and closing_ keeps a second WM_CLOSE from saving again.
        FormCloseQuery();
        closing_ = true;
        ::ShowWindow(Handle(), SW_HIDE);
        ::PostQuitMessage(0);
        result = 0;
        return true;
    default:
        return false;
    }
}

// Esc never ends the program: a stray press, one meant for a window that was just closing,
// would throw away the results of a run. On the countdown it is Cancel; Exit, the close box and
// Alt+F4 close the window.
bool TFrmMain::KeyPreview(UINT key)
{
    // GetKeyState is negative while the key is held down. The selection from 0 to -1 covers the
    // whole text, so typing replaces the earlier search.
    if (key == 'F' && ::GetKeyState(VK_CONTROL) < 0 && edtSearch.Enabled()) {
        edtSearch.SetFocus();
        ::SendMessageW(edtSearch.Handle(), EM_SETSEL, 0, -1);
        return true;
    }
    if (key != VK_ESCAPE)
        return false;
    if (countdownRunning_) {
        btnCancelClick();
        return true;
    }
    // In the search box, or with a search shown, Esc clears it.
    if (!search_.empty() || ::GetFocus() == edtSearch.Handle()) {
        ClearSearch();
        tv1.SetFocus();
        return true;
    }
    return false;
}

// Centring is done while the window is still hidden, so it doesn't jump. A maximized state that
// was set earlier takes effect here, and FormShow runs last, with the window on the screen and the
// tree focused.
void TFrmMain::Show()
{
    if (openCentered_) {
        if (const std::optional<RECT> work = WorkArea(nullptr))
            CenterIn(*work);
    }
    ::ShowWindow(Handle(), maximizeOnShow_ ? SW_SHOWMAXIMIZED : SW_SHOW);
    ::SetForegroundWindow(Handle());
    tv1.SetFocus();
    FormShow();
}

// Despite the name it can't refuse the close. A placement that can't be saved, as on a read-only
// medium, is reported, and the environment variable is removed all the same.
void TFrmMain::FormCloseQuery()
{
    if (closing_)
        return;
    try {
        SaveFormPlacement(ctx_, *this, ctx_.paths.DefaultSettingsFile);
    } catch (const AppError& e) {
        zlv::ReportError(ctx_, e);
    }
    DeleteEnvVar(ctx_, L"ZLVRDisk");
}

// A folder that can't be deleted is reported but doesn't keep the window open. The close is posted
// so that the button's click handler has returned before WM_CLOSE is handled.
void TFrmMain::btnExitClick()
{
    if (ctx_.sys.DirectoryExists(ctx_.paths.LocalSetDir) &&
        !ctx_.sys.DeleteDirectoryTree(ctx_.paths.LocalSetDir))
        ReportErrorText(ctx_, L"Cannot delete " + ctx_.paths.LocalSetDir);
    ::PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

// Placement --------------------------------------------------------------------------------------

WindowBounds TFrmMain::CurrentBounds()
{
    RECT rect{};
    ::GetWindowRect(Handle(), &rect);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// Gives the size the window has when it is neither maximized nor minimized, even while it is one
// of these, so that a saved placement doesn't take the full screen for the normal size. If the
// call fails, the present bounds are used.
WindowBounds TFrmMain::RestoredBounds()
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!::GetWindowPlacement(Handle(), &placement))
        return CurrentBounds();
    const RECT& rect = placement.rcNormalPosition;
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

WindowState TFrmMain::State()
{
    if (::IsZoomed(Handle()))
        return WindowState::Maximized;
    if (::IsIconic(Handle()))
        return WindowState::Minimized;
    return WindowState::Normal;
}

// Minimized is treated like Normal: maximizeOnShow_ becomes false and a visible window is
// restored, so the program doesn't open as a mere taskbar button.
void TFrmMain::SetState(WindowState state)
{
    // A hidden window keeps the state for the moment it is shown.
    maximizeOnShow_ = state == WindowState::Maximized;
    if (::IsWindowVisible(Handle()))
        ::ShowWindow(Handle(), maximizeOnShow_ ? SW_MAXIMIZE : SW_RESTORE);
}

// Takes screen pixels as CurrentBounds returns them, with no DPI scaling. The flags leave the
// window's place in the stacking order and the active window as they are.
void TFrmMain::SetBounds(const WindowBounds& bounds)
{
    ::SetWindowPos(Handle(), nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// Has no effect until Show, which then centres the window in the work area in place of the
// position set before.
void TFrmMain::SetOpenCentered(bool centered)
{
    openCentered_ = centered;
}

} // namespace zlv
