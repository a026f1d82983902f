#include "catalogue/NaturalOrder.h"

#include "platform/TextCase.h"

#include <algorithm>

namespace zlv {

namespace {
bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}
} // namespace

int NaturalCompare(std::wstring_view a, std::wstring_view b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            // Compare the runs by value: skip leading zeros, then the longer run is larger,
            // then the first differing digit decides.
            size_t ai = i, bj = j;
            while (ai < a.size() && a[ai] == L'0')
                ++ai;
            while (bj < b.size() && b[bj] == L'0')
                ++bj;
            size_t aEnd = ai, bEnd = bj;
            while (aEnd < a.size() && IsDigit(a[aEnd]))
                ++aEnd;
            while (bEnd < b.size() && IsDigit(b[bEnd]))
                ++bEnd;
            const size_t aLen = aEnd - ai, bLen = bEnd - bj;
            if (aLen != bLen)
                return aLen < bLen ? -1 : 1;
            for (size_t k = 0; k < aLen; ++k)
                if (a[ai + k] != b[bj + k])
                    return a[ai + k] < b[bj + k] ? -1 : 1;
            i = aEnd;
            j = bEnd;
            continue;
        }
        const wchar_t ca = FoldChar(a[i]), cb = FoldChar(b[j]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool TMyStringList::Add(std::wstring text)
{
    auto at = std::lower_bound(
        items_.begin(), items_.end(), text,
        [](const std::wstring& x, const std::wstring& y) { return NaturalCompare(x, y) < 0; });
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
