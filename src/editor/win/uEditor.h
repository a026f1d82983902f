#pragma once
// TFrmEditor: the catalogue author's editor, opened by the main window's Editor button in edit
// mode. Three pages (modules, the profile builder, the profile's entries) with Next and Back, a
// field panel for one catalogue entry, a picker panel over the fields and the main menu.

#include "catalogue/ModuleFiles.h"
#include "catalogue/TreeLoading.h"
#include "editor/Askers.h"
#include "editor/EditorState.h"
#include "editor/InstallerFill.h"
#include "editor/ProfileBuilder.h"
#include "editor/ReferenceLists.h"
#include "editor/RulePickers.h"
#include "editor/win/ModuleIcon.h"
#include "editor/win/uCreateZip.h"
#include "install/win/MsiDatabase.h"
#include "platform/win/CardPanel.h"
#include "platform/win/Controls.h"
#include "platform/win/ImageList.h"
#include "platform/win/ListBoxes.h"
#include "platform/win/Memo.h"
#include "platform/win/MenuBar.h"
#include "platform/win/ValueList.h"
#include "platform/win/Window.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zlv {

struct AppContext;
struct FindingPlace;

struct EditorFormArgs {
    AppContext& ctx;
    HFONT uiFont = nullptr;
    HWND owner = nullptr;
    // Who answers the dialogs; nullptr: the system's dialogs and message boxes.
    Askers* askers = nullptr;
    // The main window's catalogue and tree, which a profile change reads anew and the pickers
    // offer; nullptr: the editor keeps its own, empty until a profile change.
    CatalogueSession* session = nullptr;
    // Called after a profile change has rebuilt the session, so the main window shows it.
    std::function<void()> onTreeRebuilt = {};
};

class TFrmEditor : public Form {
public:
    static constexpr const wchar_t* kClassName = L"TFrmEditor";
    // Small enough that the window with its title and menu bars fits a 1920 x 1080 screen at
    // 200 % above the task bar.
    static constexpr int kClientWidth = 716;
    static constexpr int kClientHeight = 444;
    static constexpr int kBarHeight = 40; // the button band at the foot
    // The exclusion and requirement cards: from under the caption's edit down to the labels of
    // their own edits, which they leave free.
    static constexpr int kTallCardTop = 46;
    static constexpr int kTallCardHeight = 300;

    // Creates the window hidden and runs its creation sequence; throws AppError when the window
    // can't be made.
    explicit TFrmEditor(const EditorFormArgs& args);
    ~TFrmEditor() override;

    // FormShow, then modal until the window is closed.
    ModalResult Execute();

    EditorState State;

    // Window and navigation ----------------------------------------------------------------------
    void FormShow();
    // False when the author chose to keep the window open (Cancel on unsaved module changes).
    bool FormCloseQuery();
    void btnNextClick();
    void btnPreviousClick();
    void btnExitClick();
    void UpdateControlStates();
    void rbInstallClick();
    void LoadGroupList();
    void cbbGroupChange();
    void btnNewClick();
    void btnSaveClick();
    void btnSaveAsClick();
    void btnDeleteClick();
    // Module page --------------------------------------------------------------------------------
    void LoadModule();
    void lstModuleClick();
    void ReadSection(const std::wstring& file, const std::wstring& section);
    void ClearModuleFields();
    void mmModuleNewClick();
    void mmModuleSaveClick();
    void mmModuleSaveAsClick();
    void mmModuleDeleteClick();
    void btndtFileRightButtonClick();
    void btndtFileLeftButtonClick();
    void btndtFileChange();
    void SaveModuleFile(const std::wstring& name);
    // The module page's values differ from the module as it was read, saved or newly begun.
    bool ModuleChanged() const;
    // Before an action drops the module page's values: unchanged values go; changed ones are
    // saved or dropped as the author answers. False when the author cancelled (or the save
    // failed): the action does not happen.
    bool SettleModuleChanges();
    // Tools and Help menus ----------------------------------------------------------------------
    void mmCreateZipClick();
    void mmExportaRegKeyClick();
    void mmEditiConfigClick();
    void mmCheckCatalogueClick();
    void mmNewerInstallersClick();
    void mmHelpClick();
    // Shows where a finding of the catalogue check is: the module selected on the module page,
    // or the profile chosen and its section selected on the Profile page.
    void ShowFindingPlace(const FindingPlace& place);
    // Builder page ------------------------------------------------------------------------------
    void LoadChecListModule();
    void SearchIniSectionModule();
    void chklstListFileClick();
    void chklstListFileClickCheck(int index);
    void chklstListFileDragDrop(int from, int to);
    void mmPfNewClick();
    void mmPfSaveClick();
    void mmPfSaveAsClick();
    void mmPfDeleteClick();
    void cbbProfileChange();
    void ProfileChange();
    // Profile page ------------------------------------------------------------------------------
    void LoadProfile(const std::wstring& file);
    void lstLinkClick();
    // Reference lists ---------------------------------------------------------------------------
    void LoadGUID();
    void LoadKey();
    void SearchGUID();
    void SearchKey();
    void btndtGUIDRightButtonClick();
    void btndtKeyAppRightButtonClick();
    void btndtKeyAppLeftButtonClick();
    void lstGUIDDblClick();
    void vlstKeyDblClick();
    // Exclusion and requirement pickers, the PreInstall and PostInstall files --------------------
    void btndtExcludeRightButtonClick();
    void AddExcludeList();
    void chklstExcludeClick();
    void chklstExcludeSelectedClickCheck(int index);
    void btnExcludeOkClick();
    void btnExcludeDeleteClick();
    void btnExcludeCancelClick();
    void btndtRequiresRightButtonClick();
    void AddRequiresList();
    void chklstRequiresClickCheck(int index);
    void btnRequiresOkClick();
    void btnRequiresCancelClick();
    void btndtPreRightButtonClick();
    void btndtPostRightButtonClick();

    const ProfileBuilder& Builder() const { return builder_; }
    const CatalogueSession& Session() const { return *session_; }

    // The values the fields and EditBuffer hold, and showing such values.
    ModuleData ShownModule() const;
    void ShowModule(const ModuleData& module);
    const ModuleIcon& ShownIcon() const { return icon_; }
    // The selected module's name; nothing when no entry is selected.
    std::optional<std::wstring> SelectedModule() const;
    const std::vector<GroupEntry>& Groups() const { return groups_; }

    // Controls, named as the language packs address them.
    Panel pnlButton;
    PictureButton btnDelete;
    PictureButton btnNew;
    PictureButton btnSaveAs;
    PictureButton btnSave;
    Label lblLongFileName;
    PictureButton btnPrevious;
    PictureButton btnNext;
    PictureButton btnExit;
    Panel pnlLeft;
    OwnerDrawListBox lstModule;
    CheckListBox chklstListFile;
    OwnerDrawListBox lstLink;
    ComboBox cbbProfile;
    ProgressBar pbLoad;
    Panel pnlRight;
    Label lblFile;
    ButtonedEdit btndtFile;
    CheckBox chkSelected;
    RadioButton rbInstall;
    RadioButton rbCopy;
    CheckBox chkReboot;
    CheckBox chkShortcut;
    Label lblGroup;
    ComboBox cbbGroup;
    Label lblLicense;
    ComboBox cbbLicense;
    Label lblBit;
    ComboBox cbbBit;
    Picture imgFile;
    Label lblDiscription;
    Memo mmoDiscription;
    Label lblVersion;
    Edit edtVer;
    Label lblGUID;
    ButtonedEdit btndtGUID;
    Label lblKeyApp;
    ButtonedEdit btndtKeyApp;
    Label lblKeyKind; // the kind of the installer picked on the page
    Label lblPreInstall;
    ButtonedEdit btndtPre;
    Label lblPostInstall;
    ButtonedEdit btndtPost;
    Label lblExclude;
    ButtonedEdit btndtExclude;
    Label lblRequires;
    ButtonedEdit btndtRequires;
    CardPanel crdHelper;
    Panel crdGUID;
    Label lblpnlGUID;
    ListBox lstGUID;
    Panel crdKey;
    Label lblpnlKey;
    ValueList vlstKey;
    Panel crdExlude;
    Label lblpnlExclude;
    CheckListBox chklstExclude;
    Label lblpnlExcludeSelected;
    CheckListBox chklstExcludeSelected;
    PictureButton btnExcludeOk;
    PictureButton btnExcludeCancel;
    PictureButton btnExcludeDelete;
    Panel crdRequires;
    Label lblpnlRequires;
    CheckListBox chklstRequires;
    PictureButton btnRequiresOk;
    PictureButton btnRequiresCancel;
    PictureButton btnRequiresDelete;

    MenuBar mmEditor;
    MenuBarItem* mmModule = nullptr;
    MenuBarItem* mmModuleNew = nullptr;
    MenuBarItem* mmModuleSave = nullptr;
    MenuBarItem* mmModuleSaveAs = nullptr;
    MenuBarItem* mmModuleDelete = nullptr;
    MenuBarItem* mmPfCreate = nullptr;
    MenuBarItem* mmPfNew = nullptr;
    MenuBarItem* mmPfSave = nullptr;
    MenuBarItem* mmPfSaveAs = nullptr;
    MenuBarItem* mmPfDelete = nullptr;
    MenuBarItem* mmProfile = nullptr;
    MenuBarItem* mmTools = nullptr;
    MenuBarItem* mmCreateZip = nullptr;
    MenuBarItem* mmExportaRegKey = nullptr;
    MenuBarItem* mmEditiConfig = nullptr;
    MenuBarItem* mmCheckCatalogue = nullptr;
    MenuBarItem* mmNewerInstallers = nullptr;
    MenuBarItem* mmHelp = nullptr;

protected:
    bool KeyPreview(UINT key) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void DpiChanged() override;
    void Relayout() override;

private:
    void FormCreate(const EditorFormArgs& args);
    void CreateButtonPanel();
    void CreateLeftPanel();
    void CreateFieldPanel();
    void CreatePickerPanel();
    void CreateMenu();
    void FitClientToMenu();
    void MakeImageLists();
    void PaintButtons();
    // The row of Installation, Copying, Reboot and Shortcut: each box as wide as its text needs
    // in the language and at the DPI.
    void LayoutFlagBoxes();
    // The band's buttons and the cards' buttons, each as wide as its picture and text need.
    void LayoutButtonBar();
    void LayoutCardButtons();
    // The line under the caption: the installer the module names (marked when it is missing
    // there) and its hash in short, or the whole caption when the field cuts it.
    void ShowInstallerLine();
    void DrawListRow(const OwnerDrawListBox& list, const RowPaint& row);
    void EnterPage(int page);
    void SetModuleCommands(bool enabled);
    void ShowIcon(const ModuleData& module, bool profilePage, const std::wstring& file);
    void ModuleFileGone(const std::wstring& file);
    // Fills the module list from ModuleDir without selecting; false when ModuleDir is empty.
    bool FillModuleList();
    void MarkModuleUnchanged();
    // Save As's dialog, name check and write; the name written, nothing when nothing was.
    std::optional<std::wstring> SaveModuleAs();
    // What the installer picker learned of the picked file: shown beside the silent key and
    // marked on the silent-key card; nothing clears both.
    void ShowPickedInstaller(std::optional<PickedInstaller> picked);
    // Icons the installer picker wrote that no saved module owns yet.
    void DropPickerIcons();
    void ClosePickerCard();
    bool MayDropSections(const std::wstring& profile);
    // The archive tool's questions: the editor's askers when a test gave them, else the tool's
    // own system dialogs.
    ZipAsker ArchiveToolAsker();
    // After a tool rewrote module files or profiles: the lists and the shown page are read
    // again, the module or entry shown before selected again.
    void ReadListsAgain();
    // Selects the module of the list by name (letter case not counting) and shows it; false
    // when the list lacks it.
    bool SelectModuleNamed(const std::wstring& name);
    void CreateBuilderEvents();
    void ShowCheckList();
    // A line of the Builder and Profile lists: the caption, marked when the installer is missing.
    std::wstring ListedName(const std::wstring& caption, bool installerMissing) const;
    void ShowCheckListSelection();
    void ApplyBuilderCommands(const std::optional<BuilderCommands>& commands);
    void ShowProfileList();
    void ShowEntries();
    void ProfileChanged();
    void RebuildTree();
    // Shows or hides the picker panel with one card at the place given in 96-DPI pixels; true
    // when it opened.
    bool TogglePicker(int card, const Bounds& place);
    void HidePicker(bool memoScrollBar);
    void RefreshOpenPicker();
    void ShowExclusionCard();
    void ShowRequirementCard();
    void PickScriptFile(ButtonedEdit& edit);
    const std::vector<TMyObject>& Candidates() const;

    AppContext& ctx_;
    // Messages and questions in the words of the pack's [FrmEditor].
    PackTexts texts_;
    HFONT uiFont_ = nullptr; // the font the window was given, for the windows it opens
    std::unique_ptr<Askers> ownAskers_;
    Askers* askers_ = nullptr;
    EditBufferValues& buffer_;
    std::vector<GroupEntry> groups_;
    std::vector<std::wstring> modules_;
    ModuleIcon icon_;
    ImageList ilMenu_;   // the editor's menu pictures
    ImageList ilButton_; // the main window's button pictures, for the list rows
    bool haveModules_ = false;
    bool saved_ = false;      // the last SaveModuleFile wrote its file
    ModuleData moduleAsRead_; // the module page's values when last read, saved or begun
    std::vector<std::wstring> pickerIcons_; // icons the installer picker created, not yet owned
    ProfileBuilder builder_;
    std::unique_ptr<CatalogueSession> ownSession_;
    CatalogueSession* session_ = nullptr;
    std::function<void()> onTreeRebuilt_;
    std::vector<GuidListEntry> guids_;
    std::vector<KeyRow> keys_;
    MsiDatabaseReader msi_;
    std::optional<PickedInstaller> picked_; // the installer picked for the module shown
    // The last module saved with a picked installer, and that installer: read back, it tells
    // the kind again.
    std::optional<std::pair<std::wstring, PickedInstaller>> savedPick_;
    bool emptyKeyAccepted_ = false; // the author saved past the empty-silent-key warning
    ExclusionCard exclusion_;
    std::vector<PickerLine> requires_;
};

} // namespace zlv
