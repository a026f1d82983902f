#pragma once
// TFrmSettings: the settings dialog, two pages (installation, appearance) with Back and Next.
// It shows ProgramSettings and offers the choices; the main window reads the controls back
// (Values) after OK. Only the scripts, the restore point on a server and LanguageChanged are
// written by the dialog itself.

#include "dialogs/SettingsChoices.h"
#include "platform/win/Controls.h"
#include "platform/win/Window.h"

#include <windows.h>

#include <functional>
#include <string>

namespace zlv {

struct AppContext;

struct SettingsFormArgs {
    AppContext& ctx;
    HFONT uiFont = nullptr;
    HWND owner = nullptr;
    // Puts the tree back to its default check marks (the mode list left free choice).
    std::function<void()> restoreDefaults;
    std::wstring styleInEffect = L"Windows";
};

// True on a server edition that is no domain controller.
bool IsServerSystem();

// What the script file picker gave: a file, a cancel, or a failure with its text.
struct ScriptPick {
    enum class Outcome { Picked, Cancelled, Failed } outcome = Outcome::Cancelled;
    std::wstring text; // the file's path, or the failure
};
using ScriptPicker =
    std::function<ScriptPick(HWND owner, const std::wstring& folder, const wchar_t* proposed)>;

// The system's file-open dialog for a *.cmd file that exists.
ScriptPick OpenScriptDialog(HWND owner, const std::wstring& folder, const wchar_t* proposed);

class TFrmSettings : public Form {
public:
    // Creates the window hidden; throws AppError when it cannot be created.
    explicit TFrmSettings(const SettingsFormArgs& args);

    // FormShow, then modal until OK or Cancel.
    ModalResult Execute();
    SettingsDialogValues Values() const;
    // The language list was changed: the program starts again after OK.
    bool LanguageChanged = false;
    // The file picker of the script fields; the system's dialog unless replaced.
    ScriptPicker pickScript = OpenScriptDialog;

    void FormShow();
    void cbblLanguageChange();
    void cbbProfileChange();
    void trckbr1Change();
    void btndtPreInstallRightButtonClick();
    void btndtPostInstallRightButtonClick();
    void btnPreviousClick(bool next);
    void cbbTypeInstallChange();

    Panel crdInstall;
    Label lblProfile;
    ComboBox cbbProfile;
    Label lblTypeInstall;
    ComboBox cbbTypeInstall;
    Label lblPreInstall;
    ButtonedEdit btndtPreInstall;
    Label lblPostInstall;
    ButtonedEdit btndtPostInstall;
    Label lblCompleteInstall;
    ComboBox cbbCompleteInstall;
    Bevel bvlVersion;
    CheckBox chkVersionComparison;
    Panel crdAppearance;
    Label lblDefStyle;
    ComboBox cbbStyle;
    Label lblLanguage;
    ComboBox cbblLanguage;
    CheckBox chkAutoLang;
    Label lblAutoinstall;
    Bevel bvlAutoinstall;
    Label lblMinVersion;
    ComboBox cbbMinVersion;
    Label lblSkipReboot;
    Edit edtSkipReboot;
    UpDown udSkipReboot;
    Label lblPauseInstall;
    Label lblDelay;
    TrackBar trckbr1;
    CheckBox chkPoint;
    CheckBox chkFrmPosition;
    PictureButton btnPrevious;
    PictureButton btnNext;
    PictureButton btnApply;
    PictureButton btnCancel;
    Pages pages;

protected:
    void Relayout() override;
    void HideModal() override;

private:
    void FormCreate(const SettingsFormArgs& args);
    void CreateInstallPage();
    void CreateAppearancePage();
    void CreateButtons();
    void ShowSettings(const SettingsFormArgs& args);
    void PickScript(ButtonedEdit& field, const wchar_t* proposed, std::wstring& setting);

    AppContext& ctx_;
    std::function<void()> restoreDefaults_;
    int typeInstallBefore_ = 0;
    std::wstring delayUnit_ = L" sec"; // from the pack's lblDelay text
};

} // namespace zlv
