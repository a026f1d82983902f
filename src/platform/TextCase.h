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

// Negative, zero or positive as a sorts before, with or after b, letter case not counting.
inline int CompareText(std::wstring_view a, std::wstring_view b)
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < common; ++i) {
        const wchar_t ca = FoldChar(a[i]), cb = FoldChar(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace zlv
