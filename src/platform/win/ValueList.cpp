/*
 * Drives a list view as a two-column table and paints chosen rows in bold on a tint. Create makes
 * the control and its columns and must come before the calls that send it messages. Texts live in
 * the control and are read back from it, while the marks live here by row index, so Clear leaves
 * them as they are. Painting reaches the marks through OnNotify, which passes custom-draw notices
 * to CustomDraw.
 */
#include "platform/win/ValueList.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

namespace zlv {

bool ValueList::Create(Form& form, const ControlArgs& args, const ValueListOptions& options)
{
    // Stored before the control is made, because ApplyLayout works from these unscaled sizes at
    // every DPI.
    keyWidth96_ = options.keyWidth96;
    rowHeight96_ = options.rowHeight96;
    if (!CreateControl(form, args, WC_LISTVIEWW,
                       WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                           LVS_NOSORTHEADER,
                       ControlKind::OtherVisual, WS_EX_CLIENTEDGE))
        return false;
    ListView_SetExtendedListViewStyle(Handle(), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    for (int column = 0; column < 2; ++column) {
        LVCOLUMNW info{};
        info.mask = LVCF_WIDTH | LVCF_TEXT;
        info.cx = 10;
        // pszText is a pointer to writable text, so a literal can't be passed directly; the real
        // titles come from SetTitles.
        wchar_t empty[] = L"";
        info.pszText = empty;
        ::SendMessageW(Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(column),
                       reinterpret_cast<LPARAM>(&info));
    }
    ApplyLayout(form.Dpi());
    return true;
}

void ValueList::SetTitles(const std::wstring& key, const std::wstring& value)
{
    const std::wstring* titles[] = {&key, &value};
    for (int column = 0; column < 2; ++column) {
        std::wstring text = *titles[column];
        LVCOLUMNW info{};
        info.mask = LVCF_TEXT;
        info.pszText = text.data();
        ::SendMessageW(Handle(), LVM_SETCOLUMNW, static_cast<WPARAM>(column),
                       reinterpret_cast<LPARAM>(&info));
    }
}

void ValueList::ApplyLayout(UINT dpi)
{
    Control::ApplyLayout(dpi);
    if (!Handle())
        return;
    // The rows take the height of the small image list.
    const HIMAGELIST old = rowHeights_;
    // One pixel wide and without images: only the height matters. The new list is set before the
    // old one is destroyed, so the control never refers to a dead list.
    rowHeights_ = ::ImageList_Create(1, ScaleForDpi(rowHeight96_, dpi), ILC_COLOR32, 0, 1);
    ::SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(rowHeights_));
    if (old)
        ::ImageList_Destroy(old);
    RECT client{};
    ::GetClientRect(Handle(), &client);
    const int keyWidth = ScaleForDpi(keyWidth96_, dpi);
    ListView_SetColumnWidth(Handle(), 0, keyWidth);
    // The value column takes what is left, less the room for a vertical scroll bar: a client width
    // of 400, a key width of 110 and a bar of 17 give 273. In a narrow window the result could be
    // negative, so 10 is the least.
    ListView_SetColumnWidth(
        Handle(), 1, std::max<int>(10, client.right - keyWidth - ::GetSystemMetrics(SM_CXVSCROLL)));
}

void ValueList::Clear()
{
    ListView_DeleteAllItems(Handle());
}

void ValueList::AddRow(const std::wstring& key, const std::wstring& value)
{
    std::wstring keyText = key;
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = RowCount();
    item.pszText = keyText.data();
    const int row = static_cast<int>(
        ::SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    // A refused insert returns -1. Stopping here keeps the value from being sent to a row that
    // doesn't exist.
    if (row < 0) {
        OwnerForm()->ReportError(L"Cannot add a row to " + Name());
        return;
    }
    std::wstring valueText = value;
    item.iItem = row;
    item.iSubItem = 1;
    item.pszText = valueText.data();
    ::SendMessageW(Handle(), LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
}

int ValueList::RowCount() const
{
    return ListView_GetItemCount(Handle());
}

std::wstring ValueList::CellText(int row, int column) const
{
    wchar_t buffer[1024]{};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    // The count includes the terminator, so a cell yields at most 1023 characters and longer text
    // is cut.
    item.cchTextMax = 1024;
    ::SendMessageW(Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                   reinterpret_cast<LPARAM>(&item));
    return buffer;
}

std::wstring ValueList::Key(int row) const
{
    return CellText(row, 0);
}

std::wstring ValueList::Value(int row) const
{
    return CellText(row, 1);
}

int ValueList::CurrentRow() const
{
    return ListView_GetNextItem(Handle(), -1, LVNI_SELECTED);
}

void ValueList::SetCurrentRow(int row)
{
    // Index -1 addresses every row, so the old selection goes first. A row out of range then
    // simply leaves nothing selected.
    ListView_SetItemState(Handle(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row < 0 || row >= RowCount())
        return;
    ListView_SetItemState(Handle(), row, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(Handle(), row, FALSE);
}

void ValueList::SetMarkedRows(std::vector<bool> marked)
{
    // Setting the same marks again costs no repaint, which avoids flicker when a caller refreshes
    // often.
    if (marked == marked_)
        return;
    marked_ = std::move(marked);
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

bool ValueList::RowMarked(int row) const
{
    return row >= 0 && static_cast<size_t>(row) < marked_.size() && marked_[row];
}

LRESULT ValueList::CustomDraw(NMLVCUSTOMDRAW& draw) const
{
    // The control asks about single rows only if this first stage requests it, so a list without
    // marks is drawn with no further calls.
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
        return marked_.empty() ? CDRF_DODEFAULT : CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT ||
        !RowMarked(static_cast<int>(draw.nmcd.dwItemSpec)))
        return CDRF_DODEFAULT;
    // A pale tint of the selection colour, so the marked rows stand out of the others and the
    // selected row still stands out of them.
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    // One part selection colour to four parts window colour, per channel: 0 over 255 gives (0 +
    // 1020) / 5 = 204.
    const auto blend = [](int a, int b) { return (a + 4 * b) / 5; };
    draw.clrTextBk = RGB(blend(GetRValue(highlight), GetRValue(window)),
                         blend(GetGValue(highlight), GetGValue(window)),
                         blend(GetBValue(highlight), GetBValue(window)));
    // CDRF_NEWFONT tells the control that the font in its device context has changed. Without a
    // bold font the row still gets its tint.
    if (const HFONT bold = OwnerForm()->FontFor(true)) {
        ::SelectObject(draw.nmcd.hdc, bold);
        return CDRF_NEWFONT;
    }
    return CDRF_DODEFAULT;
}

bool ValueList::OnNotify(const NMHDR& header, LRESULT& result)
{
    if (header.code == NM_CUSTOMDRAW) {
        // The cast lets CustomDraw write the background colour into the control's own structure,
        // where the control reads it after the return.
        result = CustomDraw(
            const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
        return true;
    }
    if (header.code == NM_DBLCLK && onDoubleClick) {
        onDoubleClick();
        result = 0;
        return true;
    }
    return false;
}

} // namespace zlv
