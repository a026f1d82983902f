// The natural order of the Windows build is the shell's own, so the catalogue's lists read in
// the order Explorer shows the same names in.

#include "catalogue/NaturalOrder.h"

#include <windows.h>

#include <shlwapi.h>

namespace zlv {

int NaturalCompare(std::wstring_view a, std::wstring_view b)
{
    // The shell wants terminated strings; the views need not be.
    const std::wstring left(a), right(b);
    return ::StrCmpLogicalW(left.c_str(), right.c_str());
}

} // namespace zlv
