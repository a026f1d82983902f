#pragma once
// The rules of path text shared by every layer: separators and trailing backslashes. Windows
// wants backslashes, but paths typed by users may hold either separator.

#include <string>
#include <string_view>

namespace zlv {

inline bool IsPathSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The path with a backslash at its end, unless it ends in a separator already ("\" of "").
std::wstring IncludeTrailingBackslash(std::wstring_view path);
// The path without the separators at its end, but never shorter than its root: "C:\", "C:" and
// "\\server\share\" stay as they are.
std::wstring ExcludeTrailingBackslash(std::wstring_view path);
// The length of a path's root, the part that can't be created: "C:\", "C:" or
// "\\server\share\"; 0 for a relative path.
size_t PathRootLength(std::wstring_view path);

} // namespace zlv
