#include "catalogue/Selection.h"

#include "foundation/Text.h"
#include "platform/TextCase.h"

namespace zlv {

bool NameInList(std::wstring_view list, std::wstring_view name)
{
    const std::wstring_view wanted = TrimView(name);
    for (std::wstring_view part : SplitToList(TrimView(list)))
        if (SameText(part, wanted))
            return true;
    return false;
}

void ApplySelectionRules(TreeModel& tree, TCatalogue& catalogue, size_t node)
{
    const TMyObject* toggled = tree[node].entry;
    if (toggled == nullptr || !catalogue.CatalogueList)
        return;
    const std::wstring_view section = toggled->Section();
    auto& entries = *catalogue.CatalogueList;
    for (size_t k = entries.size(); k-- > 0;) {
        const TMyObject& other = entries[k];
        const auto otherNode = NodeOfEntry(tree, other);
        if (!otherNode)
            continue;
        // Whatever requires an unticked application is unticked too.
        if (tree[node].state == StateUnchecked && !other.RequiresLst().empty() &&
            NameInList(other.Requires(), section))
            tree.SetState(*otherNode, StateUnchecked);
        // Only one member of an exclusion group stays ticked.
        if (!other.ExcludesLst().empty() && NameInList(other.Excludes(), section) &&
            tree[*otherNode].state == StateChecked)
            tree.SetState(*otherNode, StateUnchecked);
        // An application can't stay ticked while something it requires is not.
        if (!toggled->RequiresLst().empty() && NameInList(toggled->Requires(), other.Section()) &&
            tree[*otherNode].state < StateChecked)
            tree.SetState(node, StateUnchecked);
    }
}

void ToggleNode(TreeModel& tree, TCatalogue& catalogue, size_t node, int typeInstall)
{
    // A node whose installer is missing has no check box: toggling it must not run the rules.
    if (node >= tree.Count() || tree[node].installerMissing)
        return;
    const int state = tree[node].state;
    if (typeInstall == 1) {
        tree.SetState(node, state == StateUnchecked ? StateChecked : StateUnchecked);
        SetChildStates(tree, node);
        UpdateGroupState(tree, tree.Parent(node), tree[node].state);
        return;
    }
    if (tree[node].level != 1)
        return;
    tree.SetState(node, state == StateUnchecked ? StateChecked : StateUnchecked);
    ApplySelectionRules(tree, catalogue, node);
    SetChildStates(tree, node);
    UpdateGroupState(tree, tree.Parent(node), tree[node].state);
}

} // namespace zlv
