/*
 * Wraps the Win32 tree view so that its owner works with items and callbacks instead of messages.
 * A selection change is reported twice: OnNotify calls onSelect at once and starts a timer, and
 * OnMessage calls onChange when that timer runs out. Mouse presses go to the tree first and then
 * to the owner, while keys go to the owner first. Captions are styled during custom draw, using
 * the bold font that ApplyLayout rebuilds for the current DPI. Create must succeed before items
 * are added or read.
 */
#include "platform/win/TreeView.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace zlv {

namespace {

constexpr UINT_PTR kChangeTimer = 2;

} // namespace

bool TreeView::Create(Form& form, const ControlArgs& args)
{
    const DWORD style = WS_TABSTOP | WS_BORDER | WS_CLIPSIBLINGS | TVS_FULLROWSELECT |
                        TVS_TRACKSELECT | TVS_SHOWSELALWAYS | TVS_SINGLEEXPAND;
    if (!CreateControl(form, args, WC_TREEVIEWW, style, ControlKind::OtherVisual))
        return false;
    TreeView_SetExtendedStyle(Handle(), TVS_EX_DOUBLEBUFFER, TVS_EX_DOUBLEBUFFER);
    return true;
}

void TreeView::SetImageLists(HIMAGELIST images, HIMAGELIST states)
{
    TreeView_SetImageList(Handle(), images, TVSIL_NORMAL);
    TreeView_SetImageList(Handle(), states, TVSIL_STATE);
}

// The unscaled value is kept, because ApplyLayout scales it afresh for each DPI; before there is a
// form, storing it is all that happens.
void TreeView::SetIndent96(int indent)
{
    indent96_ = indent;
    if (OwnerForm())
        TreeView_SetIndent(Handle(), OwnerForm()->Scale(indent96_));
}

void TreeView::ApplyLayout(UINT dpi)
{
    Control::ApplyLayout(dpi);
    TreeView_SetIndent(Handle(), ScaleForDpi(indent96_, dpi));
    LOGFONTW font{};
    if (!::GetObjectW(CurrentFont(), sizeof(font), &font))
        return;
    // One point smaller and bold, for the group captions.
    const int points = ::MulDiv(std::abs(font.lfHeight), 72, static_cast<int>(dpi));
    // A negative height asks for the character height without internal leading. At 96 DPI a height
    // of -12 is 9 points, so the bold font gets 8 points, or -11. The size never falls below one
    // point.
    font.lfHeight = -::MulDiv(std::max(1, points - 1), static_cast<int>(dpi), 72);
    font.lfWeight = FW_BOLD;
    boldFont_.Reset(::CreateFontIndirectW(&font));
}

// A change timer started for the old rows is stopped before they are deleted.
void TreeView::Clear()
{
    ::KillTimer(Handle(), kChangeTimer);
    TreeView_DeleteAllItems(Handle());
}

// Appends after the last child of the parent, or at the top level when the parent is null. A
// failure is reported through the form and returns null, which callers must not take for a parent:
// children added under it would land at the top level.
HTREEITEM TreeView::Add(HTREEITEM parent, const std::wstring& text, int image, int selectedImage,
                        int stateImage, LPARAM data)
{
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent ? parent : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(text.c_str());
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.state = INDEXTOSTATEIMAGEMASK(static_cast<UINT>(stateImage));
    insert.item.stateMask = TVIS_STATEIMAGEMASK;
    insert.item.lParam = data;
    const HTREEITEM item = TreeView_InsertItem(Handle(), &insert);
    if (!item)
        OwnerForm()->ReportError(L"Cannot add the tree item " + text);
    return item;
}

void TreeView::SetStateImage(HTREEITEM item, int stateImage)
{
    TreeView_SetItemState(Handle(), item, INDEXTOSTATEIMAGEMASK(static_cast<UINT>(stateImage)),
                          TVIS_STATEIMAGEMASK);
}

void TreeView::SetItemText(HTREEITEM item, const std::wstring& text)
{
    TVITEMW change{};
    change.mask = TVIF_TEXT;
    change.hItem = item;
    change.pszText = const_cast<wchar_t*>(text.c_str());
    TreeView_SetItem(Handle(), &change);
}

// The state image index sits in bits 12 to 15 of the item state, so index 2 is stored as 0x2000
// and shifted back to 2.
int TreeView::StateImage(HTREEITEM item) const
{
    return static_cast<int>(TreeView_GetItemState(Handle(), item, TVIS_STATEIMAGEMASK) >> 12);
}

void TreeView::SetImages(HTREEITEM item, int image, int selectedImage)
{
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = item;
    tv.iImage = image;
    tv.iSelectedImage = selectedImage;
    TreeView_SetItem(Handle(), &tv);
}

// Gives -1 for both when the item cannot be read.
std::pair<int, int> TreeView::Images(HTREEITEM item) const
{
    TVITEMW tv{};
    tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tv.hItem = item;
    if (!TreeView_GetItem(Handle(), &tv))
        return {-1, -1};
    return {tv.iImage, tv.iSelectedImage};
}

void TreeView::Expand(HTREEITEM item, bool expand)
{
    TreeView_Expand(Handle(), item, expand ? TVE_EXPAND : TVE_COLLAPSE);
}

bool TreeView::IsExpanded(HTREEITEM item) const
{
    return (TreeView_GetItemState(Handle(), item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

HTREEITEM TreeView::Selected() const
{
    return TreeView_GetSelection(Handle());
}

void TreeView::Select(HTREEITEM item)
{
    TreeView_SelectItem(Handle(), item);
}

// A failed read also gives -1, so an item that stores -1 cannot be told from one.
LPARAM TreeView::ItemData(HTREEITEM item) const
{
    TVITEMW tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    return TreeView_GetItem(Handle(), &tv) ? tv.lParam : -1;
}

// Empty for a null item and for one hidden in a collapsed parent; the mouse handling relies on
// both.
std::optional<RECT> TreeView::TextRect(HTREEITEM item) const
{
    RECT rect{};
    if (!item || !TreeView_GetItemRect(Handle(), item, &rect, TRUE))
        return std::nullopt;
    return rect;
}

HTREEITEM TreeView::ItemAt(POINT client) const
{
    TVHITTESTINFO hit{};
    hit.pt = client;
    return TreeView_HitTest(Handle(), &hit);
}

int TreeView::Count() const
{
    return static_cast<int>(TreeView_GetCount(Handle()));
}

// Only the style bit changes, so rows already open stay as they are until the selection next
// moves.
void TreeView::SetAutoExpand(bool on)
{
    LONG_PTR style = ::GetWindowLongPtrW(Handle(), GWL_STYLE);
    style = on ? (style | TVS_SINGLEEXPAND) : (style & ~static_cast<LONG_PTR>(TVS_SINGLEEXPAND));
    ::SetWindowLongPtrW(Handle(), GWL_STYLE, style);
}

bool TreeView::AutoExpand() const
{
    return (::GetWindowLongPtrW(Handle(), GWL_STYLE) & TVS_SINGLEEXPAND) != 0;
}

void TreeView::ScrollToTop()
{
    ::SendMessageW(Handle(), WM_VSCROLL, SB_TOP, 0);
    if (const HTREEITEM first = TreeView_GetRoot(Handle()))
        TreeView_SelectSetFirstVisible(Handle(), first);
}

void TreeView::EnsureVisible(HTREEITEM item)
{
    TreeView_EnsureVisible(Handle(), item);
}

// What changed while drawing was off has not been painted, so turning it on again repaints the
// whole control.
void TreeView::SetRedraw(bool on)
{
    ::SendMessageW(Handle(), WM_SETREDRAW, on ? TRUE : FALSE, 0);
    if (on)
        ::InvalidateRect(Handle(), nullptr, TRUE);
}

// The tree sets this style bit itself while its scroll bar is shown, so the answer follows the
// current content and size.
bool TreeView::HasVerticalScrollBar() const
{
    return (::GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VSCROLL) != 0;
}

bool TreeView::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        // The clicked row is selected first, its state image included (not every tree view
        // selects on a state image); the owner then looks at the selection.
        POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        TVHITTESTINFO hit{};
        hit.pt = point;
        const HTREEITEM clicked = TreeView_HitTest(Handle(), &hit);
        // Taken before the selection can move the rows. If the row stood at 120 and stands at 60
        // afterwards, a click at y 125 is passed on as 65. A click outside the rows has no
        // rectangle and is not shifted.
        const std::optional<RECT> before = TextRect(clicked);
        const bool left = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK;
        if (left && clicked && clicked != Selected())
            Select(clicked);
        // The second click of a double click is a click of its own on a state image: two quick
        // clicks on a check box toggle it twice, and don't expand or collapse the row.
        const UINT passed =
            msg == WM_LBUTTONDBLCLK && (hit.flags & TVHT_ONITEMSTATEICON) ? WM_LBUTTONDOWN : msg;
        // A selection that collapses another group moves the rows: the click stays on its row,
        // for the tree's own handling as for the owner's.
        if (const std::optional<RECT> after = TextRect(clicked); before && after)
            point.y += after->top - before->top;
        // The tree handles the press here, inside the call, so that onMouseDown runs after it;
        // returning true keeps it from being handled twice.
        result = DefaultProc(passed, wParam, MAKELPARAM(point.x, point.y));
        if (onMouseDown)
            onMouseDown(point);
        return true;
    }
    case WM_KEYDOWN:
        // Cleared on each key press, so that a space the owner used earlier cannot swallow a later
        // one.
        spaceHandled_ = false;
        if (onKeyDown && onKeyDown(static_cast<UINT>(wParam))) {
            spaceHandled_ = wParam == VK_SPACE;
            result = 0;
            return true;
        }
        return false;
    case WM_CHAR:
        // A used space bar must not also start the tree's incremental search.
        if (wParam == L' ' && spaceHandled_) {
            result = 0;
            return true;
        }
        return false;
    case WM_TIMER:
        // Other timers in this window are left to the tree. Ours is ended before the callback, so
        // it fires once per settled selection.
        if (wParam != kChangeTimer)
            return false;
        ::KillTimer(Handle(), kChangeTimer);
        if (onChange)
            onChange(Selected());
        result = 0;
        return true;
    default:
        return false;
    }
}

bool TreeView::OnNotify(const NMHDR& header, LRESULT& result)
{
    switch (header.code) {
    case TVN_SELCHANGEDW: {
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
        // Setting a timer with the same id restarts its wait, so moving quickly through several
        // rows leads to a single onChange, for the row selected at the end.
        if (onSelect)
            onSelect(change.itemNew.hItem);
        ::SetTimer(Handle(), kChangeTimer, kChangeDelayMilliseconds, nullptr);
        return false;
    }
    case TVN_ITEMEXPANDEDW: {
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
        if (onExpandedChanged)
            onExpandedChanged(change.itemNew.hItem, change.action == TVE_EXPAND);
        return false;
    }
    case NM_CUSTOMDRAW:
        // The tree reads the text colour back from this structure, so CustomDraw has to write to
        // the original and not to a copy.
        result = CustomDraw(
            const_cast<NMTVCUSTOMDRAW&>(reinterpret_cast<const NMTVCUSTOMDRAW&>(header)));
        return true;
    default:
        return false;
    }
}

// Drawing comes in stages: the answer to the first one decides whether the tree asks about each
// item at all, which it does only when the owner supplies styles.
LRESULT TreeView::CustomDraw(NMTVCUSTOMDRAW& draw)
{
    if (draw.nmcd.dwDrawStage == CDDS_PREPAINT)
        return onItemStyle ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
    if (draw.nmcd.dwDrawStage != CDDS_ITEMPREPAINT || !onItemStyle)
        return CDRF_DODEFAULT;
    const ItemStyle style = onItemStyle(reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec));
    // A selected row keeps the system's colour, so that its text stays readable on the highlight.
    if (style.color && !(draw.nmcd.uItemState & CDIS_SELECTED))
        draw.clrText = *style.color;
    if (style.bold && boldFont_) {
        ::SelectObject(draw.nmcd.hdc, boldFont_.Get());
        // Tells the tree that another font is now in the DC, so that it measures and draws the
        // caption with it.
        return CDRF_NEWFONT;
    }
    return CDRF_DODEFAULT;
}

} // namespace zlv
