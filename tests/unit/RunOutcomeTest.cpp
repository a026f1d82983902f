#include "install/RunOutcome.h"
#include "foundation/Text.h"

#include <gtest/gtest.h>

namespace zlv {

// What an exit code means under a module's SuccessCodes and RestartCodes. Empty lists are the
// defaults, which give the meanings every module had before the keys.
TEST(RunOutcome, ExitCodeMeaningUnderTheModulesLists)
{
    struct Case {
        const wchar_t* successCodes;
        const wchar_t* restartCodes;
        std::uint32_t code;
        bool succeeded;
        bool restartRequired;
        const wchar_t* text;
    } cases[] = {
        // The defaults.
        {L"", L"", 0, true, false, L"exit code 0, success"},
        {L"", L"", 3010, true, true, L"exit code 3010, success, restart required"},
        {L"", L"", 1641, true, true, L"exit code 1641, success, restart required"},
        {L"", L"", 1602, false, false, L"exit code 1602, cancelled"},
        {L"", L"", 1603, false, false, L"exit code 1603, fatal error"},
        {L"", L"", 1618, false, false, L"exit code 1618, another installation in progress"},
        {L"", L"", 1, false, false, L"failed with code 1"},
        {L"", L"", 5, false, false, L"failed with code 5"},
        {L"", L"", 0x80070005, false, false, L"failed with code 2147942405"},
        {L"  ", L" ", 0, true, false, L"exit code 0, success"},

        // A list replaces its default; the other list keeps its own.
        {L"0,1,2", L"", 1, true, false, L"exit code 1, success"},
        {L"0,1,2", L"", 2, true, false, L"exit code 2, success"},
        {L"0,1,2", L"", 0, true, false, L"exit code 0, success"},
        {L"0,1,2", L"", 3, false, false, L"failed with code 3"},
        {L"0,1,2", L"", 3010, true, true, L"exit code 3010, success, restart required"},
        {L"1", L"", 0, false, false, L"failed with code 0"},
        {L"", L"3010,1641,194", 194, true, true, L"exit code 194, success, restart required"},
        {L"", L"3010,1641,194", 1641, true, true, L"exit code 1641, success, restart required"},
        {L"", L"3010,1641,194", 0, true, false, L"exit code 0, success"},
        {L"", L"194", 3010, false, false, L"failed with code 3010"},
        {L"", L"194", 1641, false, false, L"failed with code 1641"},
        // A code in SuccessCodes only succeeds without a restart, whatever it means elsewhere;
        // one in both lists asks for the restart.
        {L"0,3010", L"194", 3010, true, false, L"exit code 3010, success"},
        {L"0,1603", L"", 1603, true, false, L"exit code 1603, success"},
        {L"0,194", L"194", 194, true, true, L"exit code 194, success, restart required"},
        // A failure SuccessCodes doesn't list keeps its meaning.
        {L"0,1", L"", 1603, false, false, L"exit code 1603, fatal error"},

        // Hexadecimal, a negative decimal and the unsigned decimal name the same 32-bit code.
        {L"0x80070005", L"", 0x80070005, true, false, L"exit code 2147942405, success"},
        {L"0X80070005", L"", 0x80070005, true, false, L"exit code 2147942405, success"},
        {L"-2147024891", L"", 0x80070005, true, false, L"exit code 2147942405, success"},
        {L"2147942405", L"", 0x80070005, true, false, L"exit code 2147942405, success"},
        {L"0,-1", L"", 0xFFFFFFFF, true, false, L"exit code 4294967295, success"},
        {L"0,4294967295", L"", 0xFFFFFFFF, true, false, L"exit code 4294967295, success"},
        {L"", L"0xC2", 194, true, true, L"exit code 194, success, restart required"},

        // Blanks around a code are allowed.
        {L" 0 ,\t1 , 2", L"", 1, true, false, L"exit code 1, success"},
        {L" 0 ,\t1 , 2", L"", 2, true, false, L"exit code 2, success"},
        {L"", L" 3010 , 194 ", 194, true, true, L"exit code 194, success, restart required"},

        // Parts that are no code are passed over; the rest of the list counts.
        {L"0,one,1.5,,2", L"", 2, true, false, L"exit code 2, success"},
        {L"0,one,1.5,,2", L"", 1, false, false, L"failed with code 1"},
        {L"0,1 2", L"", 1, false, false, L"failed with code 1"},
        {L"0,1 2", L"", 12, false, false, L"failed with code 12"},
        // Numbers beyond 32 bits don't wrap round to a small code.
        {L"4294967296,5", L"", 0, false, false, L"failed with code 0"},
        {L"0x100000001,5", L"", 1, false, false, L"failed with code 1"},
        {L"-2147483649,5", L"", 0x7FFFFFFF, false, false, L"failed with code 2147483647"},
        // A list with no code in it at all keeps the default.
        {L"abc", L"", 0, true, false, L"exit code 0, success"},
        {L"abc", L"", 1, false, false, L"failed with code 1"},
        {L",", L"x,0x", 3010, true, true, L"exit code 3010, success, restart required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(std::wstring(c.successCodes) + L" | " + c.restartCodes + L" | " +
                            std::to_wstring(c.code)));
        const ExitCodeMeaning meaning = DescribeExitCode(c.code, c.successCodes, c.restartCodes);
        EXPECT_EQ(meaning.succeeded, c.succeeded);
        EXPECT_EQ(meaning.restartRequired, c.restartRequired);
        EXPECT_EQ(meaning.text, c.text);
    }
}

} // namespace zlv
