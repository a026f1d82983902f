// TFrmMain's tree: the view that mirrors the tree model, toggling by mouse and space bar, the
// options and filter menus, expanding and collapsing, and the information panel's contents.

#include "mainwindow/win/aMain.h"

#include "catalogue/Selection.h"
#include "catalogue/StateFiles.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"

namespace zlv {

namespace {

// Where the state image lies, left of an item's caption, in 96-DPI pixels.
constexpr int kStripLeft = 35;
// With kStripLeft this gives a strip 13 pixels wide: for a caption that starts at x = 60, clicks
// from 25 to 37 count at 96 DPI.
constexpr int kStripRight = 22;
// The tall panel has room for file name, description and link, the low one for a group's heading.
constexpr int kInfoHeightApplication = 214;
constexpr int kInfoHeightGroup = 24;

} // namespace

// The item's data is the node index that MirrorTree stored. An index the present model no longer
// holds gives none, so callers can use the result on session_.tree directly.
std::optional<size_t> TFrmMain::NodeOfItem(HTREEITEM item) const
{
    if (!item)
        return std::nullopt;
    const LPARAM data = tv1.ItemData(item);
    if (data < 0 || static_cast<size_t>(data) >= session_.tree.Count())
        return std::nullopt;
    return static_cast<size_t>(data);
}

// Null means either an index beyond the mirrored nodes or a node hidden by the search; callers
// must test for it.
HTREEITEM TFrmMain::ItemOfNode(size_t node) const
{
    return node < items_.size() ? items_[node] : nullptr;
}

void TFrmMain::ApplyTreeControls()
{
    const TreeControls& controls = session_.controls;
    btnOptions.SetEnabled(controls.btnOptions);
    btnInstall.SetEnabled(controls.btnInstall);
    pmCheckall->SetEnabled(controls.pmCheckall);
    pmUnCheckAll->SetEnabled(controls.pmUnCheckAll);
    pmAppdiscription->SetEnabled(controls.pmAppdiscription);
}

// Rebuilds the whole view from the model. items_ and shownTexts_ get exactly one entry per node,
// in the model's order, because the other methods use one index for the model and both lists.
void TFrmMain::MirrorTree()
{
    const TreeModel& tree = session_.tree;
    tv1.SetRedraw(false);
    tv1.Clear();
    items_.clear();
    shownTexts_.clear();
    InitTreeImages(ilTree_, ilButton_);
    for (const Icon16& icon : session_.profileIcons)
        ilTree_.AddPixels(icon.pixels.data(), Icon16::kSize);

    // A search shows the applications that match and the groups that hold them.
    std::vector<bool> shown(tree.Count(), search_.empty());
    for (size_t i = 0; i < tree.Count() && !search_.empty(); ++i) {
        if (Matches(i)) {
            shown[i] = true;
            if (const std::optional<size_t> parent = tree.Parent(i))
                shown[*parent] = true;
        }
    }
    // This relies on the model listing a group before its applications. The last group added is
    // then the right parent, since a shown application has its group shown too.
    HTREEITEM group = nullptr;
    for (size_t i = 0; i < tree.Count(); ++i) {
        const TreeNode& node = tree[i];
        if (!shown[i]) {
            // Hidden nodes still take a place in both lists; without it every later index would
            // point to the wrong node.
            items_.push_back(nullptr);
            shownTexts_.emplace_back();
            continue;
        }
        std::wstring caption = ShownCaption(node, resultTexts_);
        // State images of a tree view count from 1, and 0 means none, so state 0 shows image 1.
        // The index i stored with the item is what NodeOfItem reads back.
        const HTREEITEM item = tv1.Add(node.level == 0 ? nullptr : group, caption, node.image,
                                       node.selectedImage, node.state + 1, static_cast<LPARAM>(i));
        if (node.level == 0)
            group = item;
        items_.push_back(item);
        shownTexts_.push_back(std::move(caption));
    }
    TreeChanged();
    tv1.SetRedraw(true);
}

void TFrmMain::RefreshNode(size_t node)
{
    const HTREEITEM item = ItemOfNode(node);
    if (!item)
        return;
    const TreeNode& model = session_.tree[node];
    tv1.SetStateImage(item, model.state + 1);
    tv1.SetImages(item, model.image, model.selectedImage);
    // Only a run's outcome changes a caption; setting an item's text costs a repaint.
    if (std::wstring caption = ShownCaption(model, resultTexts_);
        node < shownTexts_.size() && caption != shownTexts_[node]) {
        tv1.SetItemText(item, caption);
        shownTexts_[node] = std::move(caption);
    }
}

// Brings the existing items in line with the model without rebuilding them. It fits when states,
// images or expansion changed; when nodes came or went, MirrorTree has to run.
void TFrmMain::TreeChanged()
{
    const TreeModel& tree = session_.tree;
    for (size_t i = 0; i < tree.Count() && i < items_.size(); ++i) {
        RefreshNode(i);
        // During a search the shown groups are opened whatever the model says, so that no hit
        // stays hidden in a closed group.
        if (tree[i].level == 0 && items_[i])
            tv1.Expand(items_[i], tree[i].expanded || !search_.empty());
    }
    // The selected node may be hidden by the search; the view's selection is then left alone.
    if (tree.selected && ItemOfNode(*tree.selected))
        tv1.Select(ItemOfNode(*tree.selected));
    RefreshCounter();
    RefreshExpandCaption();
}

void TFrmMain::RefreshCounter()
{
    lblChkCount.SetText(CounterText(session_.tree));
}

// The order matters: LoadTree refills the session, the controls and the view are set from it, and
// the note comes last because it looks through the new items_. MirrorTree switches redrawing on
// again.
void TFrmMain::LoadTreeAndMirror()
{
    tv1.SetRedraw(false);
    LoadTree(ctx_, session_);
    ApplyTreeControls();
    MirrorTree();
    RefreshEmptyNote();
}

// Toggling ---------------------------------------------------------------------------------------

void TFrmMain::ToggleSelectedNode()
{
    const std::optional<size_t> node = session_.tree.selected;
    // A node whose installer is missing has no check box: clicking it changes nothing, also
    // not the applications that exclude it.
    if (!node || *node >= session_.tree.Count() || session_.tree[*node].installerMissing)
        return;
    tv1.SetRedraw(false);
    ToggleNode(session_.tree, session_.catalogue, *node, ctx_.ProgramSettings.TypeInstall);
    tv1.SetRedraw(true);
    RefreshCounter();
}

// Works on the selected item, not on the one under the pointer: a click in another row fails the
// test of top and bottom. Without a text rectangle there is nothing to compare with, and the click
// is ignored.
void TFrmMain::tv1MouseDown(POINT client)
{
    const HTREEITEM item = tv1.Selected();
    const std::optional<RECT> text = tv1.TextRect(item);
    if (!text)
        return;
    const int left = text->left - Scale(kStripLeft);
    const int right = text->left - Scale(kStripRight);
    if (client.x >= left && client.x < right && client.y >= text->top && client.y < text->bottom)
        ToggleSelectedNode();
}

bool TFrmMain::tv1KeyDown(UINT key)
{
    if (key != VK_SPACE)
        return false;
    ToggleSelectedNode();
    return true;
}

// Menus ------------------------------------------------------------------------------------------

void TFrmMain::btnAllChkClick()
{
    if (session_.tree.Empty())
        return;
    pmOptions.PopupAtCursor();
    tv1.SetFocus();
}

void TFrmMain::pmCheckallClick()
{
    CheckAll(true);
}

void TFrmMain::pmUnCheckAllClick()
{
    CheckAll(false);
}

void TFrmMain::CheckAll(bool checked)
{
    // Only the user's free choice may tick or clear everything.
    if (ctx_.ProgramSettings.TypeInstall != 1)
        return;
    tv1.SetRedraw(false);
    SetAllStates(session_.tree, checked);
    tv1.SetRedraw(true);
    RefreshCounter();
}

// The nodes stay the same and only their states are restored, so TreeChanged is enough and the
// items are kept.
void TFrmMain::pmDefaultClick()
{
    tv1.SetRedraw(false);
    RestoreDefaultStates(ctx_, session_.tree);
    TreeChanged();
    tv1.SetRedraw(true);
}

void TFrmMain::btnFilterClick()
{
    if (session_.tree.Empty())
        return;
    pmFilter.PopupAtCursor();
    tv1.SetFocus();
}

void TFrmMain::pmFreewareClick(MenuItem& item)
{
    TCatalogue& catalogue = session_.catalogue;
    // pmAll only switches the filter off; LicenseFilter keeps its last number, which means nothing
    // while the flag is false.
    catalogue.LicenseFilterOn = &item != pmAll;
    if (&item == pmFreeware)
        catalogue.LicenseFilter = 0;
    else if (&item == pmShareware)
        catalogue.LicenseFilter = 1;
    else if (&item == pmCommercial)
        catalogue.LicenseFilter = 2;
    LoadTreeAndMirror();
}

void TFrmMain::pmDefIconsClick()
{
    session_.FilterIcons = pmDefIcons->Checked();
    LoadTreeAndMirror();
}

// Expanding and the information panel ------------------------------------------------------------

// The button acts on what is shown: with any group closed it opens them all, else it closes
// them, so the first click always changes the view.
void TFrmMain::btnExpandClick()
{
    if (session_.tree.Empty())
        return;
    tv1.SetFocus();
    bool anyClosed = false;
    // The same test as in RefreshExpandCaption, so that the click does what the caption says. It
    // asks the view, because a search can open groups there that are closed in the model.
    for (size_t i = 0; i < items_.size(); ++i) {
        anyClosed =
            anyClosed || (items_[i] && session_.tree[i].level == 0 && !tv1.IsExpanded(items_[i]));
    }
    SetAllGroupsExpanded(anyClosed);
}

void TFrmMain::SetAllGroupsExpanded(bool expanded)
{
    tv1.SetRedraw(false);
    tv1.SetAutoExpand(!expanded);
    // The model is changed first, since the loop below copies each group's flag from it to the
    // shown items.
    if (expanded)
        session_.tree.ExpandAll();
    else
        session_.tree.CollapseAll();
    session_.ExpandNext = !expanded;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (session_.tree[i].level == 0 && items_[i])
            tv1.Expand(items_[i], session_.tree[i].expanded);
    }
    tv1.SetRedraw(true);
    tv1.ScrollToTop();
    RefreshExpandCaption();
    // Opening or closing groups can bring or remove the scroll bar, and the panel's place depends
    // on its width.
    if (pnlAppInfo.Visible())
        FormResize();
}

// Carries an expansion made in the view back to the model. Otherwise the next TreeChanged would
// set the group back to its old state.
void TFrmMain::tv1ExpandedChanged(HTREEITEM item, bool expanded)
{
    const std::optional<size_t> node = NodeOfItem(item);
    // With nothing selected the model is left as it is; the button's caption and the panel are
    // still brought up to date.
    if (tv1.Selected() && node && session_.tree[*node].level == 0) {
        TreeNode& group = session_.tree[*node];
        group.expanded = expanded;
        group.image = group.selectedImage = expanded ? kImageGroupExpanded : kImageGroupCollapsed;
        tv1.SetImages(item, group.image, group.selectedImage);
    }
    RefreshExpandCaption();
    if (pnlAppInfo.Visible())
        FormResize();
}

void TFrmMain::tv1Change(HTREEITEM item)
{
    const std::optional<size_t> node = NodeOfItem(item);
    if (!node)
        return;
    tv1.SetFocus();
    const TreeNode& model = session_.tree[*node];
    Bounds bounds = pnlAppInfo.Bounds96();
    // Saved at the first selection, before an application's name replaces the panel's own heading.
    if (infoHeading_.empty())
        infoHeading_ = pnlDiscription.Text();
    // The heading names the application; a group keeps the panel's own heading.
    pnlDiscription.SetText(model.level == 1 && model.entry ? model.text : infoHeading_);
    // A level 1 node without an entry is treated like a group, as the entry is dereferenced below.
    // Only the height of the bounds changes; place and width stay.
    if (model.level == 1 && model.entry) {
        bounds.height = kInfoHeightApplication;
        // For a missing installer, where it was looked for.
        lblAppFile.SetText(model.installerMissing ? InstallerPath(ctx_, *model.entry)
                                                  : ExtractBaseName(model.entry->FileName()));
        lblDiscription.SetText(std::wstring(model.entry->Description()));
        lblURL.SetText(std::wstring(model.entry->URLName()));
    } else {
        bounds.height = kInfoHeightGroup;
        // The texts of the application selected before must go, above all the link, which
        // lblURLDblClick would still open.
        lblAppFile.SetText(L"");
        lblDiscription.SetText(L"");
        lblURL.SetText(L"");
    }
    // The labels cut long texts; their tool tips show them whole.
    lblAppFile.SetHint(lblAppFile.Text());
    lblURL.SetHint(lblURL.Text());
    pnlAppInfo.SetBounds96(bounds);
    ::InvalidateRect(imgApp.Handle(), nullptr, TRUE);
    tv1.EnsureVisible(item);
}

} // namespace zlv
