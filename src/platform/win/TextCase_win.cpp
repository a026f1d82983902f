/*
 * Compares and folds text without regard to case or the user's locale: folding maps each character
 * to upper case on its own, so the length never changes.
 */
#include "platform/TextCase.h"

#include <windows.h>

namespace zlv {

wchar_t FoldCharSlow(wchar_t c)
{
    wchar_t out = c;
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, &c, 1, &out, 1, nullptr, nullptr,
                      0) != 1)
        return c;
    return out;
}

std::wstring FoldCase(std::wstring_view text)
{
    std::wstring out(text);
    for (auto& c : out)
        c = FoldChar(c);
    return out;
}

bool SameText(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    // Two empty views are equal without a call, as their data pointers may be null.
    if (a.empty())
        return true;
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

} // namespace zlv
