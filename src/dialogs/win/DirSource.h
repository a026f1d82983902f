#pragma once
// TFrmSource: "Folders and groups", shown at start when the applications folder is missing.
// Where the folder goes, the names and order of the groups, and a folder per group. Only OK
// creates the folder and writes the groups; Cancel, Esc and closing leave everything as it was.

#include "platform/win/Controls.h"
#include "platform/win/Window.h"

#include <windows.h>

#include <string>
#include <vector>

namespace zlv {

struct AppContext;

struct SourceFormArgs {
    AppContext& ctx;
    HFONT uiFont = nullptr;
    HWND owner = nullptr;
};

class TFrmSource : public Form {
public:
    // Creates the window hidden; throws AppError when it cannot be created.
    explicit TFrmSource(const SourceFormArgs& args);

    ModalResult Execute();

    void btnOkClick();
    void btnCancelClick();
    void chkGroupClick();
    void lstGroupClick();
    void btnAddClick();
    void btnInsertClick();
    void btnDeleteClick();
    void lstGroupDragDrop(int from, int to);

    Label lblSoftwareFolder;
    RadioButton rbRoot;
    RadioButton rbProgramm;
    Label lblGroupNames;
    CheckBox chkGroup;
    Edit edt1;
    PictureButton btnAdd;
    PictureButton btnInsert;
    PictureButton btnDelete;
    ListBox lstGroup;
    Label lblGroupOrder;
    CheckBox chkCreateFolderGroup;
    PictureButton btnOk;
    PictureButton btnCancel;

protected:
    void Relayout() override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void FormCreate(const SourceFormArgs& args);
    void CreateControls();
    void ShowNames(int selected);

    AppContext& ctx_;
    std::vector<std::wstring> names_;
    Brush windowBrush_;
};

} // namespace zlv
