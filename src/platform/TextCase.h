#pragma once
// Case-insensitive comparison of names (INI sections and keys, file names, switches). One rule
// for the whole program: Windows' ordinal upper-casing, towupper in the native build.

#include <string>
#include <string_view>

namespace zlv {

// Upper-case form of a character outside the ASCII range.
wchar_t FoldCharSlow(wchar_t c);

// Upper-case form of a single character; ASCII is folded inline, it is what names mostly hold.
inline wchar_t FoldChar(wchar_t c)
{
    if (static_cast<unsigned>(c) < 0x80)
        return (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
    return FoldCharSlow(c);
}

// Upper-case form of a text, for use as a key of a hash table.
std::wstring FoldCase(std::wstring_view text);

// True when the two texts differ at most in letter case.
bool SameText(std::wstring_view a, std::wstring_view b);

} // namespace zlv
