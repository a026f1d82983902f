#pragma once
// TFrmZip: the portable-archive tool. The author picks a program's main file and a folder below
// the applications folder; the tool packs the program's whole folder into
// <folder>\<program>\<program>.zip and keeps the program's icon for its module.

#include "editor/ZipTool.h"
#include "install/ZipWriter.h"
#include "platform/win/Controls.h"
#include "platform/win/Handles.h"
#include "platform/win/Window.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace zlv {

struct AppContext;

// What the tool asks the author; the system's dialogs unless a test answers instead.
struct ZipAsker {
    // The program file (*.exe), starting in the folder; nothing when cancelled.
    std::function<std::optional<std::wstring>(HWND owner, const std::wstring& folder)> program;
    // A folder, starting in the folder; nothing when cancelled.
    std::function<std::optional<std::wstring>(HWND owner, const std::wstring& folder)> folder;
    // The box that tells the archive is done: its caption and what was made where.
    std::function<void(HWND owner, const std::wstring& caption, const std::wstring& text)> done;
};

// The system's file and folder dialogs and an information box.
ZipAsker SystemZipAsker();

struct ZipFormArgs {
    AppContext& ctx;
    HFONT uiFont = nullptr;
    HWND owner = nullptr;
    ZipAsker asker = SystemZipAsker();
};

class TFrmZip : public Form {
public:
    static constexpr int kClientHeight = 198;
    static constexpr int kButtonTop = 164;
    static constexpr int kButtonHeight = 28;

    // Creates the window hidden; throws AppError when it cannot be created.
    explicit TFrmZip(const ZipFormArgs& args);

    ModalResult Execute();
    const ZipToolState& State() const { return state_; }

    void edbtnSourceRightButtonClick();
    void edbtnTargetRightButtonClick();
    void btnOkClick();
    void OnZipProgressEvent(const std::wstring& fileName, const ZipEntryHeader& header,
                            std::uint64_t position);

    Label lblZipSource;
    ButtonedEdit edbtnSource;
    Picture imgAss;
    Label lblZipTarget;
    ButtonedEdit edbtnTarget;
    ProgressBar pb1;
    CheckBox chkSaveModule;
    PictureButton btnOk;
    PictureButton btnExit;

protected:
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void Relayout() override;

private:
    void FormCreate(const ZipFormArgs& args);
    // Close at the right edge, Pack before it, each as wide as its picture and text need.
    void LayoutButtons();
    void CreateControls();
    // Shows the tool's state in the controls.
    void ShowState();
    // The icon file written, or nothing when the program has no icon.
    std::wstring SaveIcon();

    AppContext& ctx_;
    ZipAsker asker_;
    ZipToolState state_;
    IconHandle icon_;
    std::wstring PreviousFilename;
};

} // namespace zlv
