#pragma once
// Application groups: id "=" name lines in the order of installation. DefGroup.txt holds the
// medium's groups in every language. A language pack's [Group] section names the groups that
// still carry the name a new medium gives them, never a group the medium named itself.

#include "catalogue/NaturalOrder.h"
#include "foundation/IniFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

struct AppContext;

// The twelve names a new medium's groups get, the name of id k at position k.
const std::vector<std::wstring>& DefaultGroupNames();

// The one rule for a group's name: the line as the language shows it. A line whose name is the
// default name of its id takes the pack's name for that id, when the pack's [Group] has one;
// any other line, and every line without a pack, stays as it is.
std::wstring ShownGroupLine(std::wstring line, const IniFile::Section* packGroups);

// The group lines of the medium in the order of their store, names as ShownGroupLine gives
// them; file names the store. Without DefGroup.txt a language pack's [Group] lines stand in for
// the defaults. Empty optional when neither exists. Sets LanguageFile when a pack is selected.
struct GroupStore {
    std::wstring file;
    std::vector<std::wstring> lines;
};
std::optional<GroupStore> ReadGroupStore(AppContext& ctx);

// The group lines sorted in natural order, for one tree build or the editor's group list. A
// second line with an id already seen is logged and left out; a missing store is reported.
TMyStringList LoadGroups(AppContext& ctx);

// DefGroup.txt's lines for names in list order, each id its position. A name that is the pack's
// name for its id is stored as that id's default name, so that it keeps following the language.
std::vector<std::wstring> StoredGroupLines(AppContext& ctx, const std::vector<std::wstring>& names);

// The id (text before the first "=") and the name (the rest) of a group line; a line without "="
// has an empty id and an empty name.
std::wstring_view GroupLineId(std::wstring_view line);
std::wstring_view GroupLineName(std::wstring_view line);

} // namespace zlv
