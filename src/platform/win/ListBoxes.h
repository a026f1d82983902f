#pragma once
// List boxes that draw their own rows: rows of a fixed height in 96-DPI pixels, painted by the
// owner (or striped by default), and a check list whose rows carry a check box. Both keep the
// list box's dragging of a line onto another.

#include "platform/win/Controls.h"

#include <functional>

namespace zlv {

struct RowPaint {
    HDC dc;
    RECT rect; // the whole row
    int index;
    bool selected;
    bool focused; // the list has the keyboard focus
};

// The row's background: the selection colour, or white and RGB(240, 240, 240) by turns.
void PaintRowBackground(const RowPaint& row);
// The row's text from the left edge given in device pixels, centred in the row's height.
void PaintRowText(const RowPaint& row, const std::wstring& text, int left, HFONT font);

struct ListBoxOptions {
    int rowHeight96 = 17;
    bool sorted = false; // lines take their place in the list's order
};

class OwnerDrawListBox : public ListBox {
public:
    bool Create(Form& form, const ControlArgs& args, const ListBoxOptions& options = {});
    std::wstring ItemText(int index) const;
    void Clear();
    int Add(const std::wstring& text);
    // Paints a row; without it a striped row with the text at 2 pixels.
    std::function<void(const RowPaint&)> onDrawRow;

protected:
    void ApplyLayout(UINT dpi) override;
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override;
    int rowHeight96_ = 17;
};

// A list of lines each with a check box: a click on the box or the space bar toggles it.
class CheckListBox : public OwnerDrawListBox {
public:
    bool Create(Form& form, const ControlArgs& args, const ListBoxOptions& options = {});
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    // The user toggled the line's box.
    std::function<void(int index)> onClickCheck;

protected:
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override;

private:
    int BoxWidth() const;
    void Toggle(int index);
};

} // namespace zlv
