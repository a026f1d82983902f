/*
 * Runs a list view in report mode: its columns, rows, pictures and check boxes, and rows that can
 * be disabled. Column widths are kept at 96 DPI and ApplyLayout scales them, then FitLastColumn
 * gives the rest to the last column. The disabled flags are kept by row beside the control, so
 * AddRow and Clear change both together. OnNotify turns the control's notifications into onOpen
 * and onCheck, greys disabled rows and refuses the user's ticks on them; settingChecks_ tells it
 * when the program itself is changing boxes.
 */
#include "platform/win/ListView.h"

#include <algorithm>

namespace zlv {

namespace {

// Indexed by ticked or not: state picture 1 is the empty box and 2 the ticked one. Picture 0 would
// mean no box at all.
constexpr UINT kCheckState[2] = {INDEXTOSTATEIMAGEMASK(1), INDEXTOSTATEIMAGEMASK(2)};

// The XOR leaves the bits that differ, and the mask keeps those of the box, so a change of
// selection or focus doesn't count.
bool StateImageChanged(const NMLISTVIEW& change)
{
    return (change.uChanged & LVIF_STATE) &&
           ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK) != 0;
}

} // namespace

bool ListView::Create(Form& form, const ControlArgs& args, const ListViewOptions& options)
{
    checkBoxes_ = options.checkBoxes;
    // The pictures belong to the window that gives them: the control must not destroy them.
    if (!CreateControl(form, args, WC_LISTVIEWW,
                       WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                           LVS_NOSORTHEADER | LVS_SHAREIMAGELISTS,
                       ControlKind::OtherVisual, WS_EX_CLIENTEDGE))
        return false;
    DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_LABELTIP;
    if (checkBoxes_)
        extended |= LVS_EX_CHECKBOXES;
    // Extended list view styles aren't window styles; they are set by message once the control
    // exists.
    ListView_SetExtendedListViewStyle(Handle(), extended);
    return true;
}

void ListView::SetColumns(const std::vector<ListColumn>& columns)
{
    while (ListView_DeleteColumn(Handle(), 0)) {
    }
    widths96_.clear();
    for (const ListColumn& column : columns) {
        std::wstring title = column.title;
        LVCOLUMNW info{};
        info.mask = LVCF_WIDTH | LVCF_TEXT;
        // A provisional width; ApplyLayout sets the real ones at the end.
        info.cx = 10;
        info.pszText = title.data();
        const auto index = static_cast<int>(widths96_.size());
        if (::SendMessageW(Handle(), LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                           reinterpret_cast<LPARAM>(&info)) < 0) {
            OwnerForm()->ReportError(L"Cannot add a column to " + Name());
            return;
        }
        // Added only after the control took the column, so widths96_ has one entry for each column
        // it holds.
        widths96_.push_back(column.width96);
    }
    ApplyLayout(OwnerForm()->Dpi());
}

std::wstring ListView::ColumnTitle(int column) const
{
    wchar_t buffer[256]{};
    LVCOLUMNW info{};
    info.mask = LVCF_TEXT;
    info.pszText = buffer;
    // Titles longer than 255 characters are cut, as the null takes the last place.
    info.cchTextMax = 256;
    if (!::SendMessageW(Handle(), LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                        reinterpret_cast<LPARAM>(&info)))
        return {};
    return buffer;
}

void ListView::SetImages(const ImageList* images)
{
    ListView_SetImageList(Handle(), images ? images->Get() : nullptr, LVSIL_SMALL);
}

void ListView::ApplyLayout(UINT dpi)
{
    Control::ApplyLayout(dpi);
    if (!Handle())
        return;
    // Columns of width 0 are passed over here; FitLastColumn deals with the last one.
    for (size_t column = 0; column < widths96_.size(); ++column)
        if (widths96_[column] > 0)
            ListView_SetColumnWidth(Handle(), static_cast<int>(column),
                                    ScaleForDpi(widths96_[column], dpi));
    FitLastColumn();
}

// Runs after the other columns have their widths, because it subtracts them. With a client width
// of 500, 300 taken and a scroll bar of 17, the last column gets 183; with 480 taken the rest is
// 3, so it gets the minimum of 40.
void ListView::FitLastColumn()
{
    if (widths96_.empty() || widths96_.back() > 0)
        return;
    RECT client{};
    ::GetClientRect(Handle(), &client);
    int taken = 0;
    for (size_t column = 0; column + 1 < widths96_.size(); ++column)
        taken += ListView_GetColumnWidth(Handle(), static_cast<int>(column));
    // The room of a vertical scroll bar stays free, so a long list scrolls without a sideways bar.
    const int rest = client.right - taken - ::GetSystemMetrics(SM_CXVSCROLL);
    ListView_SetColumnWidth(Handle(), static_cast<int>(widths96_.size() - 1), std::max(40, rest));
}

void ListView::Clear()
{
    ListView_DeleteAllItems(Handle());
    // The flags go by row index, so they must go with the rows.
    disabled_.clear();
}

int ListView::AddRow(const std::vector<std::wstring>& cells, int image)
{
    // Inserting the row and setting its box raise change notifications. The row has no entry in
    // disabled_ yet, so RowEnabled is false for it; without the raised counter OnNotify would
    // refuse the box's first state.
    ++settingChecks_;
    std::wstring first = cells.empty() ? std::wstring() : cells[0];
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    if (image >= 0) {
        item.mask |= LVIF_IMAGE;
        item.iImage = image;
    }
    item.iItem = RowCount();
    item.pszText = first.data();
    const int row = static_cast<int>(
        ::SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    if (row < 0) {
        // The counter has to come down on this way out too, or the user's later ticks would go
        // unnoticed.
        --settingChecks_;
        OwnerForm()->ReportError(L"Cannot add a row to " + Name());
        return -1;
    }
    // Cell 0 is the item's own text, set by the insertion; the others are its sub-items.
    for (size_t column = 1; column < cells.size(); ++column) {
        std::wstring text = cells[column];
        LVITEMW sub{};
        sub.iSubItem = static_cast<int>(column);
        sub.pszText = text.data();
        ::SendMessageW(Handle(), LVM_SETITEMTEXTW, static_cast<WPARAM>(row),
                       reinterpret_cast<LPARAM>(&sub));
    }
    if (checkBoxes_)
        ListView_SetItemState(Handle(), row, kCheckState[0], LVIS_STATEIMAGEMASK);
    // Uses the index the control returned, so the flags stay in line with the rows.
    disabled_.insert(disabled_.begin() + row, false);
    --settingChecks_;
    return row;
}

int ListView::RowCount() const
{
    return ListView_GetItemCount(Handle());
}

std::wstring ListView::Cell(int row, int column) const
{
    // Room for 1023 characters and the null; longer text comes back cut.
    std::wstring buffer(1024, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    const auto length = ::SendMessageW(Handle(), LVM_GETITEMTEXTW, static_cast<WPARAM>(row),
                                       reinterpret_cast<LPARAM>(&item));
    buffer.resize(static_cast<size_t>(std::max<LRESULT>(0, length)));
    return buffer;
}

int ListView::RowImage(int row) const
{
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    if (!::SendMessageW(Handle(), LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)))
        return -1;
    return item.iImage;
}

int ListView::CurrentRow() const
{
    // The search starts before the first row and gives -1 when nothing is selected.
    return ListView_GetNextItem(Handle(), -1, LVNI_SELECTED);
}

void ListView::SetCurrentRow(int row)
{
    // Index -1 means every row, so the old selection is cleared first; a row out of range then
    // leaves nothing selected.
    ListView_SetItemState(Handle(), -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row < 0 || row >= RowCount())
        return;
    ListView_SetItemState(Handle(), row, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(Handle(), row, FALSE);
}

bool ListView::Checked(int row) const
{
    return (ListView_GetItemState(Handle(), row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) ==
           kCheckState[1];
}

void ListView::SetChecked(int row, bool checked)
{
    // A counter rather than a flag, so that one such change within another doesn't end the outer
    // one early.
    ++settingChecks_;
    ListView_SetItemState(Handle(), row, kCheckState[checked ? 1 : 0], LVIS_STATEIMAGEMASK);
    --settingChecks_;
}

void ListView::SetRowEnabled(int row, bool enabled)
{
    if (row < 0 || static_cast<size_t>(row) >= disabled_.size())
        return;
    disabled_[static_cast<size_t>(row)] = !enabled;
    // The text colour depends on the flag, so the row must be drawn again.
    ListView_RedrawItems(Handle(), row, row);
}

bool ListView::RowEnabled(int row) const
{
    // A row out of range counts as disabled.
    return row >= 0 && static_cast<size_t>(row) < disabled_.size() &&
           !disabled_[static_cast<size_t>(row)];
}

RECT ListView::RowRect(int row) const
{
    RECT rect{};
    ListView_GetItemRect(Handle(), row, &rect, LVIR_BOUNDS);
    return rect;
}

RECT ListView::CheckBoxRect(int row) const
{
    const HIMAGELIST states = ListView_GetImageList(Handle(), LVSIL_STATE);
    int width = 0;
    int height = 0;
    if (!checkBoxes_ || !states || !::ImageList_GetIconSize(states, &width, &height))
        return {};
    // The box stands just before the row's picture.
    RECT icon{};
    ListView_GetItemRect(Handle(), row, &icon, LVIR_ICON);
    // With the picture starting at 20 and boxes 16 wide, the box runs from 4 to 20. It takes the
    // height of the picture's rectangle.
    return {icon.left - width, icon.top, icon.left, icon.bottom};
}

bool ListView::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Enter opens the selected row instead of pressing the window's default button.
    if (msg != WM_GETDLGCODE || !onOpen)
        return false;
    result = DefaultProc(msg, wParam, lParam);
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    // Asking for the key brings Enter to the control, which answers with NM_RETURN; OnNotify opens
    // the row from there.
    if (key && key->message == WM_KEYDOWN && key->wParam == VK_RETURN)
        result |= DLGC_WANTMESSAGE;
    return true;
}

LRESULT ListView::CustomDraw(NMLVCUSTOMDRAW& draw) const
{
    // Draw notifications for single rows are asked for only when some row is disabled; otherwise
    // the control paints everything itself.
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
        return std::find(disabled_.begin(), disabled_.end(), true) == disabled_.end()
                   ? CDRF_DODEFAULT
                   : CDRF_NOTIFYITEMDRAW;
    if (draw.nmcd.dwDrawStage == CDDS_ITEMPREPAINT &&
        !RowEnabled(static_cast<int>(draw.nmcd.dwItemSpec)))
        draw.clrText = ::GetSysColor(COLOR_GRAYTEXT);
    return CDRF_DODEFAULT;
}

bool ListView::OnNotify(const NMHDR& header, LRESULT& result)
{
    switch (header.code) {
    case NM_CUSTOMDRAW:
        // The control reads the text colour back from this very structure, so CustomDraw must
        // write to the original and not to a copy.
        result = CustomDraw(
            const_cast<NMLVCUSTOMDRAW&>(reinterpret_cast<const NMLVCUSTOMDRAW&>(header)));
        return true;
    case NM_DBLCLK: {
        const auto& activate = reinterpret_cast<const NMITEMACTIVATE&>(header);
        // A double click on the empty part of the list gives -1.
        if (activate.iItem >= 0 && onOpen)
            onOpen(activate.iItem);
        result = 0;
        return true;
    }
    case NM_RETURN:
        if (CurrentRow() >= 0 && onOpen)
            onOpen(CurrentRow());
        result = 0;
        return true;
    case LVN_ITEMCHANGING: {
        // A disabled row's box stays as the program set it.
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // A non-zero result refuses the change. Selecting a disabled row still works, as only
        // changes of the box are refused.
        result = settingChecks_ == 0 && StateImageChanged(change) && !RowEnabled(change.iItem);
        return true;
    }
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // The program's own changes are left out, so onCheck can call SetChecked without being
        // called again.
        if (settingChecks_ == 0 && change.iItem >= 0 && StateImageChanged(change) && onCheck)
            onCheck(change.iItem);
        result = 0;
        return true;
    }
    default:
        return false;
    }
}

} // namespace zlv
