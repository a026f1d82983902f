/*
 * Lists the applications of a profile with the reason why each is left out, or an empty reason
 * when the run installs it. PlanOf first walks the tree, then adds the catalogue's entries that
 * have no node. The plan points into the session's entries, so the session must outlive it.
 */
#include "mainwindow/AutoPlan.h"

#include "catalogue/CatalogueEntry.h"
#include "catalogue/Selection.h"
#include "catalogue/TreeLoading.h"
#include "foundation/AppContext.h"
#include "platform/SystemServices.h"

#include <algorithm>

namespace zlv {

namespace {

// The chosen application that this one and it cannot go together with, if any.
const TMyObject* ExcludedBy(const TreeModel& tree, const TMyObject& entry)
{
    // Exclusion works both ways: if only A names B, a checked A still excludes B and a checked B
    // excludes A. The first match in tree order is returned.
    for (size_t node = 0; node < tree.Count(); ++node) {
        const TMyObject* other = tree[node].entry;
        if (tree[node].level != 1 || tree[node].state != StateChecked || !other || other == &entry)
            continue;
        if (NameInList(other->Excludes(), entry.Section()) ||
            NameInList(entry.Excludes(), other->Section()))
            return other;
    }
    return nullptr;
}

std::wstring LeftOutReason(const CatalogueSession& session, size_t node,
                           const std::vector<int>& loadedStates,
                           const std::map<size_t, std::wstring>& notNeeded)
{
    // The first reason that fits wins, so the order of the tests matters. The node must have an
    // entry, which PlanOf checks before calling.
    const TreeNode& shown = session.tree[node];
    if (shown.state == StateChecked)
        return {};
    if (const auto reason = notNeeded.find(node); reason != notNeeded.end())
        return reason->second;
    if (!shown.installedVersion.empty())
        return L"installed at this version (" + shown.installedVersion + L")";
    if (shown.state == StateNone)
        return L"not offered: the profile gives it no check box";
    // Checked when loaded but not now: the restored state took the tick away. With an empty
    // loadedStates the size test skips this.
    if (node < loadedStates.size() && loadedStates[node] == StateChecked)
        return L"done by this installation before the restart";
    if (const TMyObject* other = ExcludedBy(session.tree, *shown.entry))
        return L"excluded by " + std::wstring(other->Section());
    return L"not checked";
}

} // namespace

std::vector<PlanEntry> PlanOf(const AppContext& ctx, const CatalogueSession& session,
                              const std::vector<int>& loadedStates,
                              const std::map<size_t, std::wstring>& notNeeded)
{
    std::vector<PlanEntry> plan;
    const TreeModel& tree = session.tree;
    // A missing installer outranks the node's state, so even a checked application is listed as
    // left out.
    for (size_t node = 0; node < tree.Count(); ++node)
        if (tree[node].level == 1 && tree[node].entry)
            plan.push_back({tree[node].entry, node,
                            tree[node].installerMissing
                                ? L"file missing: " + InstallerPath(ctx, *tree[node].entry)
                                : LeftOutReason(session, node, loadedStates, notNeeded)});
    if (!session.catalogue.CatalogueList)
        return plan;
    for (const TMyObject& entry : *session.catalogue.CatalogueList) {
        // Compared by address: the tree has to point at the very objects in this list, or they
        // would be listed twice.
        const bool shown = std::any_of(plan.begin(), plan.end(),
                                       [&](const PlanEntry& p) { return p.entry == &entry; });
        if (shown)
            continue;
        const std::wstring file = InstallerPath(ctx, entry);
        plan.push_back({&entry, std::nullopt,
                        ctx.sys.FileExists(file) ? L"in no group that the catalogue lists"
                                                 : L"file missing: " + file});
    }
    return plan;
}

} // namespace zlv
