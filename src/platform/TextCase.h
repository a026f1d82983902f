#pragma once
// Case-insensitive comparison of names (INI sections and keys, file names, switches). One rule
// for the whole program: Windows' ordinal upper-casing, towupper in the native build.

#include <string>
#include <string_view>

namespace zlv {

// Upper-case form of a single character.
wchar_t FoldChar(wchar_t c);

// Upper-case form of a text, for use as a key of a hash table.
std::wstring FoldCase(std::wstring_view text);

// True when the two texts differ at most in letter case.
bool SameText(std::wstring_view a, std::wstring_view b);

} // namespace zlv
