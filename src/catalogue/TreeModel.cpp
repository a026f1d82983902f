/*
 * Holds groups and applications in one flat list, addressed by index, with a parallel list naming
 * each node's group. Nodes are only appended, so an index stays valid until Clear. Ticks go
 * through SetState, which filters out changes that must not happen and notifies the view; the free
 * functions below build on it to pass states down to applications, sum them up in groups and count
 * them.
 */
#include "catalogue/TreeModel.h"

#include "catalogue/CatalogueEntry.h"

namespace zlv {

// Indexes kept elsewhere, such as an entry's ItemIndex, are stale after this. The onStateChanged
// callback stays connected.
void TreeModel::Clear()
{
    nodes_.clear();
    parents_.clear();
    selected.reset();
}

size_t TreeModel::AddGroup(std::wstring text)
{
    nodes_.push_back(TreeNode{.level = 0, .text = std::move(text), .selectedImage = 1});
    // The node is already in the list, so size minus one is its own index: a group is its own
    // parent. AddApplication relies on this.
    parents_.push_back(nodes_.size() - 1);
    return nodes_.size() - 1;
}

size_t TreeModel::AddApplication(std::wstring text, TMyObject* entry)
{
    // Applications are appended under the last group.
    size_t group = parents_.empty() ? 0 : parents_.back();
    // The last node's parent is the current group, whether that node is the group itself or one of
    // its applications. Adding a group and two applications to an empty tree gives parents 0, 0,
    // 0.
    nodes_.push_back(TreeNode{.level = 1, .text = std::move(text), .entry = entry});
    parents_.push_back(group);
    return nodes_.size() - 1;
}

std::optional<size_t> TreeModel::Parent(size_t node) const
{
    if (node >= nodes_.size() || nodes_[node].level == 0)
        return std::nullopt;
    return parents_[node];
}

std::pair<size_t, size_t> TreeModel::Children(size_t group) const
{
    // The range ends at the next group or at the end of the list. With groups at 0 and 3,
    // Children(0) is {1, 3}; a group without applications gives an empty range.
    size_t end = group + 1;
    while (end < nodes_.size() && nodes_[end].level > 0)
        ++end;
    return {group + 1, end};
}

// The index must be valid. The new state is stored before the callback runs, so the view reads the
// current value, and setting the same state again causes no repaint.
void TreeModel::SetState(size_t node, int state)
{
    if (nodes_[node].state == state || nodes_[node].installerMissing)
        return;
    nodes_[node].state = state;
    if (onStateChanged)
        onStateChanged(node);
}

void TreeModel::CollapseAll()
{
    for (auto& node : nodes_)
        node.expanded = false;
}

void TreeModel::ExpandAll()
{
    for (auto& node : nodes_)
        node.expanded = node.level == 0;
}

// The value is the state just given to one application, so a single differing sibling is enough
// for mixed. With siblings 2 and 1 and value 2, the second one differs and the group becomes 3.
void UpdateGroupState(TreeModel& tree, std::optional<size_t> node, int value)
{
    if (!node || *node >= tree.Count() || tree[*node].level != 0)
        return;
    const auto [first, last] = tree.Children(*node);
    for (size_t i = first; i < last; ++i) {
        if (!tree[i].installerMissing && tree[i].state != value) {
            tree.SetState(*node, StateMixed);
            return;
        }
    }
    tree.SetState(*node, value);
}

void SetChildStates(TreeModel& tree, size_t node)
{
    if (tree[node].level != 0)
        return; // applications have no children
    const auto [first, last] = tree.Children(node);
    for (size_t i = first; i < last; ++i)
        tree.SetState(i, tree[node].state);
}

void SetAllStates(TreeModel& tree, bool checked)
{
    for (size_t i = 0; i < tree.Count(); ++i)
        tree.SetState(i, checked ? StateChecked : StateUnchecked);
}

int CountApplications(const TreeModel& tree)
{
    int count = 0;
    for (size_t i = 0; i < tree.Count(); ++i)
        count += tree[i].level == 1 && !tree[i].installerMissing;
    return count;
}

int CountChecked(const TreeModel& tree)
{
    int count = 0;
    // A missing installer needs no test here: BuildTree leaves such a node in StateNone and
    // SetState won't change it.
    for (size_t i = 0; i < tree.Count(); ++i)
        count += tree[i].level == 1 && tree[i].state == StateChecked;
    return count;
}

std::wstring CounterText(const TreeModel& tree)
{
    return std::to_wstring(CountChecked(tree)) + L"/" + std::to_wstring(CountApplications(tree));
}

std::optional<size_t> NodeOfEntry(const TreeModel& tree, const TMyObject& entry)
{
    // ItemIndex is only trusted when the node really carries this entry: entries without a node
    // keep -1, and an entry without its mandatory keys keeps 0.
    if (entry.ItemIndex < 0 || static_cast<size_t>(entry.ItemIndex) >= tree.Count())
        return std::nullopt;
    const size_t node = static_cast<size_t>(entry.ItemIndex);
    // Comparing addresses catches an index left from another tree or never set, which may well
    // point at some other entry's node.
    if (tree[node].entry != &entry || tree[node].installerMissing)
        return std::nullopt;
    return node;
}

} // namespace zlv
