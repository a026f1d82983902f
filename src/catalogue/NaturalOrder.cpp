/*
 * Keeps a vector sorted and without equal texts through binary search; adding and finding rely on
 * the same comparison.
 */
#include "catalogue/NaturalOrder.h"

#include <algorithm>

namespace zlv {

bool TMyStringList::Add(std::wstring text)
{
    auto at = std::lower_bound(
        items_.begin(), items_.end(), text,
        [](const std::wstring& x, const std::wstring& y) { return NaturalCompare(x, y) < 0; });
    // The search stops at the first text not before the new one, so an equal text can only be
    // here.
    if (at != items_.end() && NaturalCompare(*at, text) == 0)
        return false;
    items_.insert(at, std::move(text));
    return true;
}

int TMyStringList::IndexOf(std::wstring_view text) const
{
    auto at = std::lower_bound(
        items_.begin(), items_.end(), text,
        [](const std::wstring& x, std::wstring_view y) { return NaturalCompare(x, y) < 0; });
    if (at != items_.end() && NaturalCompare(*at, text) == 0)
        return static_cast<int>(at - items_.begin());
    return -1;
}

} // namespace zlv
