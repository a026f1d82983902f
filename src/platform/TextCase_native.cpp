/*
 * Folds case one character at a time through towupper, whose answers depend on the process-wide
 * locale set here during static initialisation.
 */
#include "platform/TextCase.h"

#include <clocale>
#include <cwctype>

namespace zlv {

namespace {
// towupper only knows non-ASCII letters under a UTF-8 locale.
const bool kLocaleReady = [] {
    // With neither locale installed, the current one stays in force.
    if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
        std::setlocale(LC_CTYPE, "en_US.UTF-8");
    return true;
}();
} // namespace

wchar_t FoldCharSlow(wchar_t c)
{
    return static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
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
    // Folding turns each character into exactly one, so texts of unequal length can't match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldChar(a[i]) != FoldChar(b[i]))
            return false;
    return true;
}

} // namespace zlv
