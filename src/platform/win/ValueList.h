#pragma once
// A two-column grid of name = value rows (a list view in report mode): the name column has a
// fixed width, rows a fixed height, and a click selects the whole row.

#include "platform/win/Window.h"

#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

namespace zlv {

struct ValueListOptions {
    int keyWidth96 = 110;
    int rowHeight96 = 17;
};

class ValueList : public Control {
public:
    bool Create(Form& form, const ControlArgs& args, const ValueListOptions& options = {});
    void SetTitles(const std::wstring& key, const std::wstring& value);
    void Clear();
    void AddRow(const std::wstring& key, const std::wstring& value);
    int RowCount() const;
    std::wstring Key(int row) const;
    std::wstring Value(int row) const;
    // -1 when no row is current.
    int CurrentRow() const;
    void SetCurrentRow(int row);
    // Rows drawn marked (bold on a tinted ground), true by row index; rows past the end are not.
    void SetMarkedRows(std::vector<bool> marked);
    bool RowMarked(int row) const;
    std::function<void()> onDoubleClick;

protected:
    void ApplyLayout(UINT dpi) override;
    bool OnNotify(const NMHDR& header, LRESULT& result) override;

private:
    std::wstring CellText(int row, int column) const;
    LRESULT CustomDraw(NMLVCUSTOMDRAW& draw) const;

    int keyWidth96_ = 110;
    int rowHeight96_ = 17;
    HIMAGELIST rowHeights_ = nullptr; // an empty image list whose height sets the rows'
    std::vector<bool> marked_;
};

} // namespace zlv
