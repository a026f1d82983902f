#pragma once
// How the user's ticks change the tree: toggling a node in the two install modes, and the
// requirement and exclusion rules between applications.

#include "catalogue/Catalogue.h"
#include "catalogue/TreeModel.h"

#include <string_view>

namespace zlv {

// True when one of the comma-separated parts of the list (the list trimmed, the parts not)
// equals the trimmed name without regard to letter case.
bool NameInList(std::wstring_view list, std::wstring_view name);

// Toggles a node as a click on its check box or the space bar does. With typeInstall 1 (user
// choice) any node toggles and passes its state to its applications; otherwise only
// applications toggle, under the selection rules.
void ToggleNode(TreeModel& tree, TCatalogue& catalogue, size_t node, int typeInstall);

// The requirement and exclusion rules after the application node has been toggled.
void ApplySelectionRules(TreeModel& tree, TCatalogue& catalogue, size_t node);

} // namespace zlv
