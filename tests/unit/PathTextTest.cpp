/*
 * Runs each path through both backslash helpers, one adding a closing separator and one taking it
 * away.
 */
#include "platform/PathText.h"

#include <gtest/gtest.h>

#include <string>

namespace zlv {

TEST(PathText, TrailingBackslashRules)
{
    struct Case {
        std::wstring path;
        std::wstring included;
        std::wstring excluded;
    };
    const Case cases[] = {
        {L"", L"\\", L""},
        {L"D:\\Tools", L"D:\\Tools\\", L"D:\\Tools"},
        {L"D:\\Tools\\", L"D:\\Tools\\", L"D:\\Tools"},
        {L"D:/Tools/", L"D:/Tools/", L"D:/Tools"},
        {L"D:\\Tools\\\\", L"D:\\Tools\\\\", L"D:\\Tools"},
        {L"C:\\", L"C:\\", L"C:\\"},
        {L"C:", L"C:\\", L"C:"},
        {L"\\\\server\\share\\", L"\\\\server\\share\\", L"\\\\server\\share\\"},
        {L"\\\\server\\share\\Soft\\", L"\\\\server\\share\\Soft\\", L"\\\\server\\share\\Soft"},
        {L"Lang\\", L"Lang\\", L"Lang"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IncludeTrailingBackslash(c.path), c.included) << c.path;
        EXPECT_EQ(ExcludeTrailingBackslash(c.path), c.excluded) << c.path;
    }
}

} // namespace zlv
