/*
 * Checks the natural ordering of names: digit runs compare by value, letter case is ignored, and a
 * sorted list drops a line that compares equal to one it holds. The comparison is tested on
 * literal pairs in both directions, then the list is filled out of order, and last the rule is
 * held against the shell's own order.
 */
#include "catalogue/NaturalOrder.h"
#include "fixtures/ShellNameOrder.h"
#include "foundation/Text.h"

#include <gtest/gtest.h>

namespace zlv {

TEST(NaturalOrder, DigitRunsByValueCaseIgnored)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    } cases[] = {
        {L"2", L"10", -1},     {L"Group 9", L"Group 10", -1},
        {L"1=x", L"10=y", -1}, {L"9=Y", L"10=X", -1},
        {L"abc", L"ABC", 0},   {L"a2b", L"a2b1", -1},
        {L"x007", L"x7", 0},   {L"v1.10", L"v1.9", 1},
        {L"", L"a", -1},       {L"Яблоко", L"яблоко", 0},
        {L"b", L"a10", 1},
    };
    for (const auto& c : cases) {
        const int result = NaturalCompare(c.a, c.b);
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1; swapping the
        // arguments must flip it.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << ToUtf8(c.a) << " vs " << ToUtf8(c.b);
        const int reverse = NaturalCompare(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
    }
}

TEST(NaturalOrder, SortedListIgnoresDuplicates)
{
    TMyStringList list;
    // 1=drivers differs from 1=Drivers in case alone and is dropped, so the spelling added first
    // stays.
    for (const wchar_t* line : {L"10=Office", L"9=Media", L"1=Drivers", L"1=drivers", L"1=Other"})
        list.Add(line);
    EXPECT_EQ(list.Items(),
              (std::vector<std::wstring>{L"1=Drivers", L"1=Other", L"9=Media", L"10=Office"}));
    EXPECT_EQ(list.IndexOf(L"9=MEDIA"), 2);
    EXPECT_EQ(list.IndexOf(L"2=x"), -1);
}

// The portable rule orders the names it is meant for as the shell does; the table says which
// names it leaves to the shell and why.
TEST(NaturalOrder, PortableNamesInTheShellsOrder)
{
    const auto faults = test::ShellOrderFaults(NaturalCompare, true);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

} // namespace zlv
