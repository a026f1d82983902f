// The portable natural order of the native build: digit runs by value (leading zeros not
// counting), every other character by its upper-case code. It agrees with the shell's order on
// names of ASCII letters, digits and blanks, as long as a blank never meets a digit at the same
// place; punctuation, letters outside ASCII and a digit against a punctuation mark or a blank
// fall elsewhere (the shell puts digits before every other character and orders the rest by
// the locale's sort table). Nothing shipped uses it.

#include "catalogue/NaturalOrder.h"

#include "platform/TextCase.h"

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

} // namespace zlv
