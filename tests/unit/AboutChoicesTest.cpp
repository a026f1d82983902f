#include "dialogs/AboutChoices.h"
#include "unit/DialogContext.h"

#include <gtest/gtest.h>

namespace zlv {

using test::Context;

TEST(AboutChoices, SizeFollowsTheMainWindowWithinLimits)
{
    struct Case {
        PixelSize main;
        unsigned dpi;
        PixelSize expected;
    };
    const Case cases[] = {
        {{550, 375}, 96, {478, 274}},
        {{900, 700}, 96, {720, 450}}, // 783 x 511 held at the largest size
        {{300, 200}, 96, {360, 250}},
        {{1100, 750}, 192, {957, 547}},
        {{575, 411}, 96, {500, 300}}, // 500.0 and 300.0 exactly
    };
    for (const Case& c : cases) {
        const PixelSize got = AboutWindowSize(c.main, c.dpi);
        EXPECT_EQ(got.width, c.expected.width) << c.main.width;
        EXPECT_EQ(got.height, c.expected.height) << c.main.height;
    }
}

TEST(AboutChoices, RtfComesBeforeText)
{
    test::FakeSystem sys;
    EXPECT_FALSE(HelpFile(sys, L"D:\\Tools\\", L"About"));
    sys.AddFile(L"D:\\Tools\\Help\\About.txt", "text");
    EXPECT_EQ(HelpFile(sys, L"D:\\Tools\\", L"About"), L"D:\\Tools\\Help\\About.txt");
    sys.AddFile(L"D:\\Tools\\Help\\About.rtf", "{\\rtf1}");
    EXPECT_EQ(HelpFile(sys, L"D:\\Tools\\", L"About"), L"D:\\Tools\\Help\\About.rtf");
    EXPECT_FALSE(HelpFile(sys, L"D:\\Tools\\", L"Readme"));
}

// Without help files, About tells its user what the program does for them and Help how it is
// used; a pack words either.
TEST(AboutChoices, BuiltInTexts)
{
    const struct {
        const wchar_t* name;
        const wchar_t* begins;
    } cases[] = {
        {L"Readme", L"Zelvarin installs the applications you tick, one after another"},
        {L"About", L"Tick the applications to install in the tree"},
    };
    for (const auto& c : cases) {
        const std::wstring text = BuiltInHelpText(c.name);
        EXPECT_EQ(text.substr(0, std::wstring(c.begins).size()), c.begins) << c.name;
        EXPECT_EQ(text.find(L"AppZLV"), std::wstring::npos) << c.name;
    }
}

} // namespace zlv
