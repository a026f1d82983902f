#pragma once
// The folders-and-groups dialog without its window: the list of group names it edits, where the
// applications folder goes, and how the groups are written (a group's id is its position).

#include <string>
#include <vector>

namespace zlv {

struct AppContext;

// The twelve groups of the built-in language.
const std::vector<std::wstring>& BuiltInGroupNames();

// The names the dialog starts with, in the file's order, as the tree names the groups
// (ReadGroupStore): DefGroup.txt's, a pack's [Group] when DefGroup.txt is missing, the built-in
// ones when neither exists.
std::vector<std::wstring> LoadGroupNames(AppContext& ctx);

// The list operations; each is false and changes nothing when its conditions do not hold.
// Replaces the name of the line (the dialog's Rename button, btnAdd).
bool RenameGroup(std::vector<std::wstring>& names, int index, const std::wstring& name);
// Inserts before the line, unless a line holds the same name in any letter case.
bool InsertGroup(std::vector<std::wstring>& names, int index, const std::wstring& name);
bool DeleteGroup(std::vector<std::wstring>& names, int index);
// Moves the line to the position of another.
bool MoveGroup(std::vector<std::wstring>& names, int from, int to);

// The applications folder: the root of the program's drive or the program's folder.
std::wstring SoftwareFolderFor(AppContext& ctx, bool atRoot);

struct SourceChoice {
    bool atRoot = false;
    bool createGroupFolders = true;
    std::vector<std::wstring> names;
};

// What OK does: creates the applications folder and makes it SoftwareDir, writes the groups
// whole into DefGroup.txt in every language (StoredGroupLines), and creates a folder per
// group. Returns the message to show, empty when all went well. A name that cannot be a
// folder name stops before anything of the groups is written; a group folder that the system
// refuses is skipped.
std::wstring ApplySourceChoice(AppContext& ctx, const SourceChoice& choice);

} // namespace zlv
