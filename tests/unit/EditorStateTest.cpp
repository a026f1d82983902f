/*
 * Checks the editor's decisions without a window: which controls a page shows, where Next and Back
 * lead, which fields are enabled, and which groups the group box offers. The page and field tests
 * call functions that get everything as arguments and return plain structs. The group tests share
 * a fixture whose fake file system supplies the group files and whose fake askers record message
 * boxes, so both the loaded list and the way an error is reported can be checked.
 */
#include "editor/EditorState.h"
#include "fakes/FakeAskers.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

namespace {

TEST(EditorPages, LayoutOfEachPage)
{
    // The initialisers are positional, so a field added to or moved within PageLayout shifts the
    // values of every row. The two module page rows differ in the last value alone: without
    // modules there is no way forward.
    struct Case {
        int page;
        bool haveModules;
        PageLayout expected;
    };
    // moduleList, checkList, linkList, profileBox, module/builder/profile menus, file buttons,
    // memo scroll bar, back, next
    const Case cases[] = {
        {kModulePage,
         true,
         {true, false, false, false, true, false, false, true, true, false, true}},
        {kModulePage,
         false,
         {true, false, false, false, true, false, false, true, true, false, false}},
        {kBuilderPage,
         true,
         {false, true, false, true, false, true, false, true, false, true, true}},
        {kProfilePage,
         true,
         {false, false, true, true, false, false, true, false, false, true, false}},
    };
    for (const Case& c : cases) {
        const PageLayout got = LayoutOfPage(c.page, c.haveModules);
        const PageLayout& want = c.expected;
        SCOPED_TRACE(c.page);
        EXPECT_EQ(got.moduleList, want.moduleList);
        EXPECT_EQ(got.checkList, want.checkList);
        EXPECT_EQ(got.linkList, want.linkList);
        EXPECT_EQ(got.profileBox, want.profileBox);
        EXPECT_EQ(got.moduleMenu, want.moduleMenu);
        EXPECT_EQ(got.builderMenu, want.builderMenu);
        EXPECT_EQ(got.profileMenu, want.profileMenu);
        EXPECT_EQ(got.fileButtons, want.fileButtons);
        EXPECT_EQ(got.memoScrollBar, want.memoScrollBar);
        EXPECT_EQ(got.back, want.back);
        EXPECT_EQ(got.next, want.next);
    }
}

TEST(EditorPages, NextAndBackStopAtTheEnds)
{
    // The order is module, builder, profile. The ends give nullopt rather than wrapping round or
    // repeating the page, in line with the layouts above, where the module page has no Back and
    // the profile page no Next.
    EXPECT_EQ(NextPage(kModulePage), kBuilderPage);
    EXPECT_EQ(NextPage(kBuilderPage), kProfilePage);
    EXPECT_EQ(NextPage(kProfilePage), std::nullopt);
    EXPECT_EQ(PreviousPage(kProfilePage), kBuilderPage);
    EXPECT_EQ(PreviousPage(kBuilderPage), kModulePage);
    EXPECT_EQ(PreviousPage(kModulePage), std::nullopt);
}

TEST(EditorFields, EnablingByListAndSwitch)
{
    struct Case {
        bool modules, links, install, copy;
        FieldStates expected;
    };
    // Installation and copying exclude each other on the module page. On the other pages the
    // switch has no effect: the fourth and fifth rows swap install and copy and expect the same
    // states. With neither list active, as on the builder page, nothing is enabled.
    const Case cases[] = {
        // Module page, installation and copying.
        {true, false, true, false, {true, true, false, false, true}},
        {true, false, false, true, {true, false, true, false, true}},
        // Builder page: every field only shows the module.
        {false, false, true, false, {false, false, false, false, false}},
        // Profile page.
        {false, true, true, false, {false, false, false, true, true}},
        {false, true, false, true, {false, false, false, true, true}},
    };
    for (const Case& c : cases) {
        const FieldStates got = ControlStates(c.modules, c.links, c.install, c.copy);
        SCOPED_TRACE(testing::Message() << c.modules << c.links << c.install << c.copy);
        EXPECT_EQ(got.moduleFields, c.expected.moduleFields);
        EXPECT_EQ(got.installFields, c.expected.installFields);
        EXPECT_EQ(got.copyFields, c.expected.copyFields);
        EXPECT_EQ(got.relationFields, c.expected.relationFields);
        EXPECT_EQ(got.selected, c.expected.selected);
    }
}

TEST(EditorFields, InstallCopySwitch)
{
    // Choosing Copying empties the installer's texts and turns Reboot off, Shortcut on.
    SwitchStates copy = InstallCopySwitch(true, false, true, true);
    EXPECT_FALSE(copy.reboot);
    EXPECT_TRUE(copy.shortcut);
    EXPECT_FALSE(copy.installFields);
    EXPECT_TRUE(copy.clearInstallTexts);
    SwitchStates install = InstallCopySwitch(true, true, true, false);
    EXPECT_TRUE(install.reboot);
    EXPECT_FALSE(install.shortcut);
    EXPECT_TRUE(install.installFields);
    EXPECT_FALSE(install.clearInstallTexts);
    // Disabled radios (another page) enable neither box.
    SwitchStates disabled = InstallCopySwitch(false, true, false, false);
    // Installation is still the chosen way, as in the call before, where reboot came out true. The
    // disabled radios outweigh that choice.
    EXPECT_FALSE(disabled.reboot);
    EXPECT_FALSE(disabled.shortcut);
}

// The context is built from sys, so sys has to be declared before it. ConfigDir has no closing
// backslash while LangDir has one, and the tests below expect D:\AppZLV\Config\DefGroup.txt and
// D:\Lang\Rus.lng from them. Language starts as Default, which takes the groups from DefGroup.txt.
class EditorGroups : public ::testing::Test {
protected:
    EditorGroups()
    {
        ctx.paths.ConfigDir = L"D:\\AppZLV\\Config";
        ctx.paths.LangDir = L"D:\\Lang\\";
        ctx.ProgramSettings.Language = L"Default";
    }
    test::FakeSystem sys;
    AppContext ctx{sys};
    test::FakeAskers askers;
};

TEST_F(EditorGroups, NaturalOrderOfIds)
{
    // The file order is deliberately not the result order. Compared as text, 10 would come before
    // 2; compared as numbers, Browsers (2) precedes Tools (10). The id x counts as 0 in the entry,
    // yet it sorts last and not before 1.
    sys.AddFile(L"D:\\AppZLV\\Config\\DefGroup.txt",
                test::Utf16Bom(L"10=Tools\r\n2=Browsers\r\n1=Drivers\r\nx=Odd\r\n"));
    const std::vector<GroupEntry> groups = LoadGroupList(ctx, askers);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].name, L"Drivers");
    EXPECT_EQ(groups[0].id, 1);
    EXPECT_EQ(groups[1].name, L"Browsers");
    EXPECT_EQ(groups[2].name, L"Tools");
    EXPECT_EQ(groups[2].id, 10);
    EXPECT_EQ(groups[3].id, 0); // an id that is no number
    EXPECT_TRUE(askers.boxes.empty());
    // The result is a position in the sorted list, not an id: 10 is found at index 2. Unknown,
    // empty and non-numeric ids all give 0, so a caller can't tell them from a match on the first
    // group.
    EXPECT_EQ(FindGroupIndex(groups, L"10"), 2);
    EXPECT_EQ(FindGroupIndex(groups, L"2"), 1);
    EXPECT_EQ(FindGroupIndex(groups, L"7"), 0);
    EXPECT_EQ(FindGroupIndex(groups, L""), 0);
    EXPECT_EQ(FindGroupIndex(groups, L"two"), 0);

    // The box and the saved GroupId agree: no id takes the first group, an unknown id shows none.
    const std::pair<std::wstring, std::pair<int, std::wstring>> shown[] = {
        {L"10", {2, L"10"}}, {L" 2 ", {1, L" 2 "}}, {L"", {0, L"1"}},
        {L"  ", {0, L"1"}},  {L"7", {-1, L"7"}},    {L"two", {-1, L"two"}},
    };
    // Unlike FindGroupIndex, GroupToShow reports an unknown id as -1 and hands the id back
    // unchanged. A blank id is replaced by that of the first group, here 1. The id with spaces
    // around it matches group 2 at index 1 but keeps its spaces.
    for (const auto& [id, expected] : shown) {
        SCOPED_TRACE(id);
        const ShownGroup group = GroupToShow(groups, id);
        EXPECT_EQ(group.index, expected.first);
        EXPECT_EQ(group.groupId, expected.second);
    }
    // Without groups there is no first one to fall back on, so the blank id stays blank and
    // nothing is selected.
    EXPECT_EQ(GroupToShow({}, L"").groupId, L"");
    EXPECT_EQ(GroupToShow({}, L"").index, -1);
}

TEST_F(EditorGroups, MissingDefGroupIsShownInABox)
{
    ctx.LogToFile = true; // the editor's box does not depend on the log setting
    EXPECT_TRUE(LoadGroupList(ctx, askers).empty());
    // The error has to arrive through the askers and nowhere else, hence the checks that the error
    // log and the system's own message boxes stay empty.
    ASSERT_EQ(askers.boxes.size(), 1u);
    EXPECT_EQ(askers.boxes[0].text, L"File not found\r\nD:\\AppZLV\\Config\\DefGroup.txt");
    EXPECT_EQ(askers.boxes[0].caption, L"ZLV");
    EXPECT_EQ(askers.boxes[0].icon, MessageIcon::Error);
    EXPECT_TRUE(ctx.ErrorLog.Lines().empty());
    EXPECT_TRUE(sys.messageBoxes.empty());
}

TEST_F(EditorGroups, LanguagePackGroups)
{
    // Any entry order in the [Group] section is sorted by id too: 0=A comes before 1=B. Loading
    // also stores the pack's path in ctx.paths.LanguageFile as a side effect.
    ctx.ProgramSettings.Language = L"Rus";
    sys.AddFile(L"D:\\Lang\\Rus.lng", test::Utf16Bom(L"[Group]\r\n1=B\r\n0=A\r\n"));
    const std::vector<GroupEntry> groups = LoadGroupList(ctx, askers);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, L"A");
    EXPECT_EQ(ctx.paths.LanguageFile, L"D:\\Lang\\Rus.lng");
    // A missing pack: no groups and no box.
    ctx.ProgramSettings.Language = L"Deu";
    // DefGroup.txt does not exist in this test either, so falling back to it would have raised the
    // box seen in the previous test.
    EXPECT_TRUE(LoadGroupList(ctx, askers).empty());
    EXPECT_TRUE(askers.boxes.empty());
}

} // namespace

} // namespace zlv
