/*
 * Scans the line once from left to right, collecting the program's name as an ordinary word and
 * dropping it at the end.
 */
#include "platform/CommandLine.h"

namespace zlv {

namespace {

bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

} // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view commandLine)
{
    std::vector<std::wstring> words;
    size_t at = 0;
    for (;;) {
        while (at < commandLine.size() && IsBlank(commandLine[at]))
            ++at;
        if (at == commandLine.size())
            break;
        // A word starts here, even when it is only a pair of quotes.
        std::wstring word;
        bool quoted = false;
        // A quote may open mid-word: a"b c"d gives ab cd. Left unclosed, it takes in the rest of
        // the line.
        for (; at < commandLine.size() && (quoted || !IsBlank(commandLine[at])); ++at) {
            if (commandLine[at] == L'"')
                quoted = !quoted;
            else
                word += commandLine[at];
        }
        words.push_back(std::move(word));
    }
    // An empty or all-blank line gives no words, and erasing from an empty vector is undefined.
    if (!words.empty())
        words.erase(words.begin());
    return words;
}

} // namespace zlv
