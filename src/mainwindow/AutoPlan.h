#pragma once
// What an /auto start does with each application of its profile: the run's own choice as the
// tree holds it, and why every application left out is left out. The plan, the report and the
// log all read it from here, so they never disagree with the run.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zlv {

struct AppContext;
struct CatalogueSession;
class TMyObject;

struct PlanEntry {
    const TMyObject* entry = nullptr;
    std::optional<size_t> node; // none: the tree has no node for it
    std::wstring leftOut;       // why it is not installed; empty: the run installs it
};

// Every application of the loaded profile: the tree's in tree order (the run's order), then
// those without a node in profile order. loadedStates: the states the tree gave its nodes
// before the state of an unfinished run was laid over them; empty when none was. notNeeded:
// the nodes that the start unticked because they are installed already, with the reason.
std::vector<PlanEntry> PlanOf(const AppContext& ctx, const CatalogueSession& session,
                              const std::vector<int>& loadedStates,
                              const std::map<size_t, std::wstring>& notNeeded = {});

} // namespace zlv
