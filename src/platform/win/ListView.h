#pragma once
// A list of rows in columns (a list view in report mode) with a picture before each row, and,
// when asked, a check box on each row. A row can be disabled: it is drawn grey and its box can't
// be changed by the user. A double click or Enter on a row opens it.

#include "platform/win/ImageList.h"
#include "platform/win/Window.h"

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace zlv {

struct ListColumn {
    std::wstring title;
    int width96 = 0; // 0: the last column takes what the others leave
};

struct ListViewOptions {
    bool checkBoxes = false;
};

class ListView : public Control {
public:
    bool Create(Form& form, const ControlArgs& args, const ListViewOptions& options = {});
    void SetColumns(const std::vector<ListColumn>& columns);
    std::wstring ColumnTitle(int column) const;
    // The pictures of the rows; the list is the owner's and must outlive the control.
    void SetImages(const ImageList* images);

    void Clear();
    // A row at the end with its cells in column order and its picture (-1: none); its index, or
    // -1 when the control refused it (reported).
    int AddRow(const std::vector<std::wstring>& cells, int image = -1);
    int RowCount() const;
    std::wstring Cell(int row, int column) const;
    int RowImage(int row) const;
    // -1 when no row is selected.
    int CurrentRow() const;
    void SetCurrentRow(int row);
    bool Checked(int row) const;
    void SetChecked(int row, bool checked);
    void SetRowEnabled(int row, bool enabled);
    bool RowEnabled(int row) const;
    // The row's rectangle in the control's client area.
    RECT RowRect(int row) const;
    // The check box's rectangle of a row in the client area; empty without boxes.
    RECT CheckBoxRect(int row) const;

    // A double click on a row, or Enter on the selected one.
    std::function<void(int row)> onOpen;
    // The user ticked or unticked a row.
    std::function<void(int row)> onCheck;

protected:
    void ApplyLayout(UINT dpi) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnNotify(const NMHDR& header, LRESULT& result) override;

private:
    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw) const;
    void FitLastColumn();

    std::vector<int> widths96_;
    std::vector<bool> disabled_; // by row
    bool checkBoxes_ = false;
    int settingChecks_ = 0; // ticks set by the program, not the user
};

} // namespace zlv
