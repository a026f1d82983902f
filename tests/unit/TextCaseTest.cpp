/*
 * Checks that SameText ignores case in both alphabets but not a missing last letter.
 */
#include "platform/TextCase.h"

#include <gtest/gtest.h>

namespace zlv {

TEST(TextCase, IgnoresCaseOfLatinAndCyrillic)
{
    EXPECT_TRUE(SameText(L"VerCmparison", L"VERCMPARISON"));
    EXPECT_TRUE(SameText(L"Группа", L"ГРУППА"));
    EXPECT_FALSE(SameText(L"Setting", L"Settings"));
}

} // namespace zlv
