#include "platform/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zlv {

// A backslash is a character like any other, also in front of a quote, where
// CommandLineToArgvW would take it as an escape and join the following arguments.
TEST(CommandLine, SplitsArgumentsWithPlainBackslashes)
{
    struct Case {
        std::wstring line;
        std::vector<std::wstring> arguments;
    };
    const Case cases[] = {
        {L"", {}},
        {L"   ", {}},
        {L"Zelvar.exe", {}},
        {L"\"C:\\Program Files\\Zelvar.exe\" /auto", {L"/auto"}},
        {L"\"C:\\My Tools\\Zelvar.exe\"", {}},
        {L"Zelvar.exe /auto \"/log=C:\\logs\\\" /plan", {L"/auto", L"/log=C:\\logs\\", L"/plan"}},
        {L"Zelvar.exe \"/report=\\\\server\\share\\\"", {L"/report=\\\\server\\share\\"}},
        {L"Zelvar.exe /log=C:\\logs\\ /plan", {L"/log=C:\\logs\\", L"/plan"}},
        {L"Zelvar.exe /a\\\\\"b c\"", {L"/a\\\\b c"}},
        {L"Zelvar.exe /log=\"C:\\a b\\x.log\"", {L"/log=C:\\a b\\x.log"}},
        {L"Zelvar.exe  /a\t\t/b  \t", {L"/a", L"/b"}},
        {L"\tZelvar.exe\t/a", {L"/a"}},
        {L"Zelvar.exe \"a\tb\" \"c  d\"", {L"a\tb", L"c  d"}},
        {L"Zelvar.exe \"\" /plan", {L"", L"/plan"}},
        {L"Zelvar.exe /plan \"\"", {L"/plan", L""}},
        {L"Zelvar.exe a\"\"b \"a b\"c d", {L"ab", L"a bc", L"d"}},
        {L"Zelvar.exe \"/log=C:\\open quote /plan", {L"/log=C:\\open quote /plan"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(c.line), c.arguments) << c.line;
}

} // namespace zlv
