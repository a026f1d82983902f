#pragma once
// Default.txt and Selected.txt in LocalSetDir: the state of every node, in tree order, as one
// line of comma-separated numbers, UTF-8 without byte-order mark and without line end. A file
// holds positions only, not which node a number belonged to.

#include "catalogue/TreeModel.h"

#include <string>

namespace zlv {

struct AppContext;

std::wstring DefaultStatesFile(const AppContext& ctx);
std::wstring SelectedStatesFile(const AppContext& ctx);

// Writes every node's state; an empty tree writes nothing and leaves the file alone.
void SaveStates(AppContext& ctx, const TreeModel& tree, const std::wstring& file);
// When the file exists: every node unchecked, then node i takes the i-th number, as far as both
// go. A part that is no node state stops the restore (reported by the error convention); the
// nodes before it keep their states. Every node ends collapsed.
void RestoreStates(AppContext& ctx, TreeModel& tree, const std::wstring& file);

inline void SaveDefaultStates(AppContext& ctx, const TreeModel& tree)
{
    SaveStates(ctx, tree, DefaultStatesFile(ctx));
}
inline void SaveSelectedStates(AppContext& ctx, const TreeModel& tree)
{
    SaveStates(ctx, tree, SelectedStatesFile(ctx));
}
inline void RestoreDefaultStates(AppContext& ctx, TreeModel& tree)
{
    RestoreStates(ctx, tree, DefaultStatesFile(ctx));
}
inline void RestoreSelectedStates(AppContext& ctx, TreeModel& tree)
{
    RestoreStates(ctx, tree, SelectedStatesFile(ctx));
}

} // namespace zlv
