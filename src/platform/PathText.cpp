/*
 * Finds where a path's root ends and adds or strips trailing separators, the stripping bounded by
 * that root.
 */
#include "platform/PathText.h"

namespace zlv {

size_t PathRootLength(std::wstring_view path)
{
    if (path.size() >= 2 && path[1] == L':')
        return (path.size() >= 3 && IsPathSeparator(path[2])) ? 3 : 2;
    if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) {
        const size_t server = path.find_first_of(L"\\/", 2);
        if (server == std::wstring_view::npos)
            return path.size();
        // For "\\srv\share\x" server is 5 and share is 11, so the root is 12 characters, its last
        // separator included.
        const size_t share = path.find_first_of(L"\\/", server + 1);
        return share == std::wstring_view::npos ? path.size() : share + 1;
    }
    return 0;
}

std::wstring IncludeTrailingBackslash(std::wstring_view path)
{
    std::wstring out(path);
    if (out.empty() || !IsPathSeparator(out.back()))
        out += L'\\';
    return out;
}

std::wstring ExcludeTrailingBackslash(std::wstring_view path)
{
    std::wstring out(path);
    const size_t root = PathRootLength(out);
    // A lone "\" has root length 0, so it becomes empty.
    while (out.size() > root && IsPathSeparator(out.back()))
        out.pop_back();
    return out;
}

} // namespace zlv
