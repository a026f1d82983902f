// TFrmMain's search over the tree, the expand button's caption and the note over an empty tree.

#include "mainwindow/win/aMain.h"

#include "foundation/AppContext.h"
#include "platform/TextCase.h"

namespace zlv {

// An empty search matches every node. Otherwise only applications (level 1) match, by their own
// name and not by the outcome shown beside it; MirrorTree adds the groups of the hits. search_ is
// already case-folded, so only the name is folded here.
bool TFrmMain::Matches(size_t node) const
{
    const TreeNode& shown = session_.tree[node];
    return search_.empty() ||
           (shown.level == 1 && FoldCase(shown.text).find(search_) != std::wstring::npos);
}

void TFrmMain::SearchChanged()
{
    std::wstring search = FoldCase(edtSearch.Text());
    // Typing that changes only the case folds to the same text and spares a rebuild of the tree.
    if (search == search_)
        return;
    search_ = std::move(search);
    MirrorTree();
    RefreshEmptyNote();
}

void TFrmMain::ClearSearch()
{
    if (!edtSearch.Text().empty())
        edtSearch.SetText(L""); // its change notification shows the whole tree again
    // If the notification has already run, search_ equals the box's text and this call returns at
    // once.
    SearchChanged();
}

void TFrmMain::RefreshExpandCaption()
{
    // The caption says what a click does: open the groups while any is closed.
    bool anyClosed = false;
    // items_ and the tree share their indices; a null item is a node the search hides, and it has
    // no state to ask for.
    for (size_t i = 0; i < items_.size(); ++i) {
        if (items_[i] && session_.tree[i].level == 0 && !tv1.IsExpanded(items_[i]))
            anyClosed = true;
    }
    // The original caption must be saved before the first SetText below, or the collapse text
    // could be taken for it later.
    if (expandText_.empty())
        expandText_ = btnExpand.Text();
    const std::wstring caption =
        anyClosed || items_.empty() ? expandText_ : texts_.Text(L"btnCollapse", L"Colla&pse all");
    if (caption == btnExpand.Text())
        return;
    btnExpand.SetText(caption);
    Relayout();
}

void TFrmMain::RefreshEmptyNote()
{
    std::wstring note;
    const bool anyShown =
        std::any_of(items_.begin(), items_.end(), [](HTREEITEM item) { return item != nullptr; });
    // A search without hits is explained first, even over an empty tree. After that the causes are
    // tested from the outside in: no profile, then the licence filter, then missing installers.
    if (!search_.empty() && !anyShown) {
        note = texts_.Text(L"SearchNothing", L"No application's name holds \"%1\".",
                           {edtSearch.Text()});
    } else if (session_.tree.Empty()) {
        if (ctx_.sys.IsDirectoryEmpty(ctx_.paths.ProfileDir))
            note = texts_.Text(L"EmptyNoProfile",
                               L"No profile: the folder AppZLV\\Profile holds none.");
        else if (session_.catalogue.LicenseFilterOn)
            note = texts_.Text(L"EmptyFilter", L"No application of this licence: see Filter.");
        else
            note = texts_.Text(L"EmptyNoInstallers",
                               L"No installers found in the Software folder for this profile.");
    }
    lblEmptyTree.SetText(note);
    lblEmptyTree.SetVisible(!note.empty());
    if (!note.empty())
        ::SetWindowPos(lblEmptyTree.Handle(), HWND_TOP, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

} // namespace zlv
