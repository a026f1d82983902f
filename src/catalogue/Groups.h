#pragma once
// Application groups: id "=" name lines in the order of installation, from DefGroup.txt for the
// built-in language or from the [Group] section of the language pack.

#include "catalogue/NaturalOrder.h"

#include <string>
#include <string_view>

namespace zlv {

struct AppContext;

// Fills the group list from the store the Language setting selects, sorted in natural order.
// Sets LanguageFile when a language pack is selected.
TMyStringList LoadGroups(AppContext& ctx);

// The id (text before the first "=") and the name (the rest) of a group line; a line without "="
// has an empty id and an empty name.
std::wstring_view GroupLineId(std::wstring_view line);
std::wstring_view GroupLineName(std::wstring_view line);

} // namespace zlv
