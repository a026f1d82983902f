/*
 * Paints the rows of list boxes and keeps the ticks of a check list. OwnerDrawListBox adds the
 * owner-draw styles and lets ListBox make the control; ApplyLayout sets the row height for the
 * DPI, and OnDrawItem turns each draw request into a RowPaint, then paints background, text and
 * focus rectangle in that order. CheckListBox stores a tick in the list box's own item data, so it
 * stays with its line when others are added. A click on the box or the space bar goes through
 * Toggle, which changes the tick and then calls onClickCheck.
 */
#include "platform/win/ListBoxes.h"

#include "platform/win/GdiScope.h"

#include <commctrl.h>

namespace zlv {

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kStripe = RGB(240, 240, 240);
constexpr int kTextLeft96 = 2;
// Side of the square check box; BoxWidth adds 4 to it for the gaps on its two sides.
constexpr int kBox96 = 13;

} // namespace

void PaintRowBackground(const RowPaint& row)
{
    // The selection colour wins over the stripes. Otherwise odd rows are white and even ones grey,
    // so row 0 is grey.
    const COLORREF back =
        row.selected ? ::GetSysColor(COLOR_HIGHLIGHT) : (row.index % 2 ? kWhite : kStripe);
    ::SetBkColor(row.dc, back);
    ::ExtTextOutW(row.dc, 0, 0, ETO_OPAQUE, &row.rect, nullptr, 0, nullptr);
}

void PaintRowText(const RowPaint& row, const std::wstring& text, int left, HFONT font)
{
    const HGDIOBJ old = ::SelectObject(row.dc, font);
    ::SetBkMode(row.dc, TRANSPARENT);
    ::SetTextColor(row.dc, ::GetSysColor(row.selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    // A copy is shifted, so the caller's rectangle still covers the whole row.
    RECT rect = row.rect;
    rect.left += left;
    ::DrawTextW(row.dc, text.c_str(), static_cast<int>(text.size()), &rect,
                DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    ::SelectObject(row.dc, old);
}

// OwnerDrawListBox -------------------------------------------------------------------------------

bool OwnerDrawListBox::Create(Form& form, const ControlArgs& args, const ListBoxOptions& options)
{
    rowHeight96_ = options.rowHeight96;
    ControlArgs own = args;
    // LBS_HASSTRINGS makes the control keep the text although the owner draws it. ItemText depends
    // on that, and it leaves the item data free for the ticks.
    own.style |= LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | (options.sorted ? LBS_SORT : 0);
    return ListBox::Create(form, own);
}

std::wstring OwnerDrawListBox::ItemText(int index) const
{
    const LRESULT length = ::SendMessageW(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR)
        return {};
    // LB_GETTEXT also writes a terminating null: "abc" needs 4 characters, and the resize below
    // cuts it back to 3.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT got = ::SendMessageW(Handle(), LB_GETTEXT, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
    return text;
}

void OwnerDrawListBox::Clear()
{
    ::SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
}

int OwnerDrawListBox::Add(const std::wstring& text)
{
    const LRESULT added =
        ::SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (added == LB_ERR || added == LB_ERRSPACE) {
        OwnerForm()->ReportError(L"Cannot add a line to " + Name());
        return -1;
    }
    // In a sorted list this is the place the line took, not always the last one.
    return static_cast<int>(added);
}

void OwnerDrawListBox::ApplyLayout(UINT dpi)
{
    ListBox::ApplyLayout(dpi);
    // Rows of an LBS_OWNERDRAWFIXED list share one height, so it is set once, with index 0.
    if (Handle())
        ::SendMessageW(Handle(), LB_SETITEMHEIGHT, 0, ScaleForDpi(rowHeight96_, dpi));
}

bool OwnerDrawListBox::OnDrawItem(const DRAWITEMSTRUCT& item)
{
    // An empty list box with the focus asks for item -1; there is no row to paint.
    if (item.itemID == static_cast<UINT>(-1))
        return true;
    const RowPaint row{item.hDC, item.rcItem, static_cast<int>(item.itemID),
                       (item.itemState & ODS_SELECTED) != 0, ::GetFocus() == Handle()};
    // The owner's callback replaces both background and text; the focus rectangle is still added
    // after it.
    if (onDrawRow) {
        onDrawRow(row);
    } else {
        PaintRowBackground(row);
        PaintRowText(row, ItemText(row.index), ScaleForDpi(kTextLeft96, OwnerForm()->Dpi()),
                     CurrentFont());
    }
    // DrawFocusRect inverts pixels, so it has to come after everything else in the row.
    if (item.itemState & ODS_FOCUS)
        ::DrawFocusRect(item.hDC, &item.rcItem);
    return true;
}

// CheckListBox -----------------------------------------------------------------------------------

bool CheckListBox::Create(Form& form, const ControlArgs& args, const ListBoxOptions& options)
{
    ControlArgs own = args;
    own.kind = args.kind.value_or(ControlKind::CheckListBox);
    return OwnerDrawListBox::Create(form, own, options);
}

bool CheckListBox::Checked(int index) const
{
    const LRESULT data = ::SendMessageW(Handle(), LB_GETITEMDATA, static_cast<WPARAM>(index), 0);
    // LB_ERR is -1 and so not zero; without the first test a bad index would count as ticked.
    return data != LB_ERR && data != 0;
}

// Sets the tick and repaints just that row, without erasing, as the row paints its own background.
// It doesn't call onClickCheck; Toggle does.
void CheckListBox::SetChecked(int index, bool checked)
{
    ::SendMessageW(Handle(), LB_SETITEMDATA, static_cast<WPARAM>(index), checked ? 1 : 0);
    RECT rect{};
    if (::SendMessageW(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&rect)) != LB_ERR)
        ::InvalidateRect(Handle(), &rect, FALSE);
}

int CheckListBox::BoxWidth() const
{
    // At 96 DPI this is 13 + 4 = 17 pixels: 2 before the box, the box and 2 after it. Clicks left
    // of this edge toggle.
    return ScaleForDpi(kBox96 + 4, OwnerForm()->Dpi());
}

void CheckListBox::Toggle(int index)
{
    // ItemIndex gives -1 when no line is selected, so the space bar then does nothing.
    if (index < 0 || index >= Count())
        return;
    SetChecked(index, !Checked(index));
    if (onClickCheck)
        onClickCheck(index);
}

bool CheckListBox::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // The second press of two quick clicks arrives as a double click; it must toggle too, or it
    // would be lost.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const std::optional<int> line = ItemAt(point);
        if (line && point.x < BoxWidth() && ::IsWindowEnabled(Handle())) {
            // The line is selected as by any click, then its box toggles.
            const bool handled = OwnerDrawListBox::OnMessage(msg, wParam, lParam, result);
            if (!handled)
                result = DefaultProc(msg, wParam, lParam);
            Toggle(*line);
            return true;
        }
    }
    if (msg == WM_KEYDOWN && wParam == VK_SPACE) {
        Toggle(ItemIndex());
        result = 0;
        return true;
    }
    return OwnerDrawListBox::OnMessage(msg, wParam, lParam, result);
}

bool CheckListBox::OnDrawItem(const DRAWITEMSTRUCT& item)
{
    if (item.itemID == static_cast<UINT>(-1))
        return true;
    const int index = static_cast<int>(item.itemID);
    const RowPaint row{item.hDC, item.rcItem, index, (item.itemState & ODS_SELECTED) != 0,
                       ::GetFocus() == Handle()};
    PaintRowBackground(row);
    const UINT dpi = OwnerForm()->Dpi();
    const int box = ScaleForDpi(kBox96, dpi);
    // Centres the box in the row: a row of 17 with a box of 13 leaves 2 pixels above it.
    const int top = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - box) / 2;
    RECT boxRect{item.rcItem.left + ScaleForDpi(2, dpi), top,
                 item.rcItem.left + ScaleForDpi(2, dpi) + box, top + box};
    UINT state = DFCS_BUTTONCHECK | DFCS_FLAT | (Checked(index) ? DFCS_CHECKED : 0);
    if (!::IsWindowEnabled(Handle()))
        state |= DFCS_INACTIVE;
    ::DrawFrameControl(item.hDC, &boxRect, DFC_BUTTON, state);
    PaintRowText(row, ItemText(index), BoxWidth() + ScaleForDpi(2, dpi), CurrentFont());
    if (item.itemState & ODS_FOCUS)
        ::DrawFocusRect(item.hDC, &item.rcItem);
    return true;
}

} // namespace zlv
