// The Windows build's natural order is the shell's: the catalogue's sorted lists read in the
// order Explorer shows the same names in.

#include "catalogue/NaturalOrder.h"
#include "fixtures/ShellNameOrder.h"

#include <gtest/gtest.h>

#include <iterator>

namespace zlv {
namespace {

TEST(NaturalOrderWin, EveryPairInTheShellsOrder)
{
    const auto faults = test::ShellOrderFaults(NaturalCompare, false);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

// A sorted list fed the names backwards holds them in the shell's order, one of each equal
// pair (the first added: the later one in the table).
TEST(NaturalOrderWin, SortedListTakesTheShellsOrder)
{
    TMyStringList list;
    const size_t count = std::size(test::kShellNameOrder);
    for (size_t i = count; i-- > 0;)
        list.Add(test::kShellNameOrder[i].text);
    std::vector<std::wstring> expected;
    for (size_t i = 0; i < count; ++i)
        if (i + 1 == count || !test::kShellNameOrder[i + 1].sameAsAbove)
            expected.push_back(test::kShellNameOrder[i].text);
    EXPECT_EQ(list.Items(), expected);
}

} // namespace
} // namespace zlv
