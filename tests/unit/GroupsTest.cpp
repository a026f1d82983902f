#include "catalogue/Groups.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/Text.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

namespace {
// A medium with DefGroup.txt and a Russian pack that names some of the default groups.
class Groups : public ::testing::Test {
protected:
    Groups() : ctx(sys)
    {
        ctx.paths.ConfigDir = L"D:\\AppZLV\\Config";
        ctx.paths.LangDir = L"D:\\Lang\\";
        sys.AddFile(L"D:\\Lang\\Rus.lng",
                    test::Utf16Bom(L"[Group]\r\n0=Драйверы устройств\r\n2=\r\n1=Обновления\r\n"
                                   L"1=Второе имя\r\n11=Прочее\r\n"));
    }
    void WriteDefGroup(const std::wstring& text)
    {
        sys.AddFile(L"D:\\AppZLV\\Config\\DefGroup.txt", test::Utf16Bom(text));
    }

    test::FakeSystem sys;
    AppContext ctx;
};
} // namespace

// The pack names a group only while the medium keeps the default name of its id.
TEST_F(Groups, APackNamesOnlyTheGroupsThatKeepTheirDefaultName)
{
    struct Case {
        const wchar_t* language;
        const wchar_t* line;
        const wchar_t* shown;
    } cases[] = {
        {L"Rus", L"0=Device drivers", L"0=Драйверы устройств"},
        {L"Rus", L"1=System updates", L"1=Обновления"},       // the pack's first line of an id
        {L"Rus", L"0=Settings tweaks", L"0=Settings tweaks"}, // the medium's own name
        {L"Rus", L"1=Device drivers", L"1=Device drivers"},   // a default name, but of id 0
        {L"Rus", L"0=device drivers", L"0=device drivers"},   // not the default name as written
        {L"Rus", L"3=Antivirus and security", L"3=Antivirus and security"}, // the pack lacks 3
        {L"Rus", L"2=System libraries", L"2=System libraries"}, // the pack's name is empty
        {L"Rus", L"12=Device drivers", L"12=Device drivers"},   // no default group 12
        {L"Rus", L"NoEquals", L"NoEquals"},
        {L"Default", L"0=Device drivers", L"0=Device drivers"},
        {L"Deu", L"0=Device drivers", L"0=Device drivers"}, // a pack that does not exist
    };
    for (const auto& c : cases) {
        ctx.ProgramSettings.Language = c.language;
        WriteDefGroup(std::wstring(c.line) + L"\r\n");
        EXPECT_EQ(LoadGroups(ctx).Items(), std::vector<std::wstring>{c.shown})
            << ToUtf8(c.language) << " " << ToUtf8(c.line);
    }
    EXPECT_TRUE(ctx.ErrorLog.Lines().empty());
}

// The tree's groups, the editor's list and the folders dialog read DefGroup.txt in every
// language: its ids and order, whatever ids the pack lists.
TEST_F(Groups, DefGroupGivesTheGroupsAndTheirOrderInEveryLanguage)
{
    WriteDefGroup(L"0=Device drivers\r\n2=Updates\r\n1=Libraries\r\n10=Office\r\n3=AV\r\n");
    ctx.ProgramSettings.Language = L"Rus";
    EXPECT_EQ(LoadGroups(ctx).Items(),
              (std::vector<std::wstring>{L"0=Драйверы устройств", L"1=Libraries", L"2=Updates",
                                         L"3=AV", L"10=Office"}));
    EXPECT_EQ(ctx.paths.LanguageFile, L"D:\\Lang\\Rus.lng");
    const auto store = ReadGroupStore(ctx);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->file, L"D:\\AppZLV\\Config\\DefGroup.txt");
    EXPECT_EQ(store->lines, (std::vector<std::wstring>{L"0=Драйверы устройств", L"2=Updates",
                                                       L"1=Libraries", L"10=Office", L"3=AV"}));
}

TEST_F(Groups, WithoutDefGroupAPackGivesTheDefaultGroups)
{
    ctx.ProgramSettings.Language = L"Rus";
    EXPECT_EQ(
        LoadGroups(ctx).Items(),
        (std::vector<std::wstring>{L"0=Драйверы устройств", L"1=Обновления", L"2=", L"11=Прочее"}));
    EXPECT_EQ(
        ctx.ErrorLog.Lines(),
        std::vector<std::wstring>{L"14:03:22 Error: Group id 1 appears twice in "
                                  L"D:\\Lang\\Rus.lng; the line \"1=Второе имя\" is ignored"});
}

TEST_F(Groups, NoStoreAtAllIsReported)
{
    for (const wchar_t* language : {L"Default", L"Deu"}) {
        ctx.ErrorLog.Clear();
        ctx.ProgramSettings.Language = language;
        EXPECT_TRUE(LoadGroups(ctx).Items().empty());
        EXPECT_FALSE(ReadGroupStore(ctx));
        EXPECT_EQ(ctx.ErrorLog.Lines(),
                  std::vector<std::wstring>{
                      L"14:03:22 Error: File not found D:\\AppZLV\\Config\\DefGroup.txt"});
    }
    ctx.LogToFile = false;
    LoadGroups(ctx);
    ASSERT_EQ(sys.messageBoxes.size(), 1u);
    EXPECT_EQ(sys.messageBoxes[0].text, L"File not found\r\nD:\\AppZLV\\Config\\DefGroup.txt");
}

// What the folders dialog writes back reads as it was shown: a pack's name stays a default name
// in DefGroup.txt while it stands at its id, and a name the user gave is stored as given.
TEST_F(Groups, StoredLinesKeepDefaultNamesFollowingTheLanguage)
{
    ctx.ProgramSettings.Language = L"Rus";
    const std::vector<std::wstring> shown{L"Драйверы устройств", L"Обновления", L"Мои утилиты",
                                          L"Драйверы устройств"};
    EXPECT_EQ(StoredGroupLines(ctx, shown),
              (std::vector<std::wstring>{L"0=Device drivers", L"1=System updates", L"2=Мои утилиты",
                                         L"3=Драйверы устройств"}));
    ctx.ProgramSettings.Language = L"Default";
    EXPECT_EQ(StoredGroupLines(ctx, {L"Драйверы устройств"}),
              std::vector<std::wstring>{L"0=Драйверы устройств"});
}

} // namespace zlv
