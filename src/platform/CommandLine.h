#pragma once
// How the program reads its own command line. Administrators write folder paths that end with
// a backslash, quoted when they hold blanks ("/log=C:\My Logs\"), so a backslash is never an
// escape here, unlike the rule of CommandLineToArgvW, which would read that "\"" as a quote and
// join the rest of the line to the path.

#include <string>
#include <string_view>
#include <vector>

namespace zlv {

// The arguments after the program's name. Blanks and tabs outside quotes separate arguments; a
// double quote turns quoting on or off and is dropped ("" gives an empty argument); every other
// character, the backslash among them, is taken as it is. The program's name is read the same
// way and left out.
std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine);

} // namespace zlv
