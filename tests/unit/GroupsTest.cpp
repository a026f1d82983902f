#include "catalogue/Groups.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/Text.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

TEST(LoadGroups, FromDefGroupOrTheLanguagePack)
{
    test::FakeSystem sys;
    AppContext ctx(sys);
    ctx.paths.ConfigDir = L"D:\\AppZLV\\Config";
    ctx.paths.LangDir = L"D:\\Lang\\";
    sys.AddFile(L"D:\\AppZLV\\Config\\DefGroup.txt",
                test::Utf16Bom(L"0=Drivers\r\n2=Updates\r\n1=Libraries\r\n11=Other\r\n3=AV\r\n"));
    sys.AddFile(L"D:\\Lang\\RUS.lng", test::Utf16Bom(L"[Group]\r\n10=Офис\r\n9=Обслуживание\r\n"));

    ctx.ProgramSettings.Language = L"Default";
    EXPECT_EQ(LoadGroups(ctx).Items(),
              (std::vector<std::wstring>{L"0=Drivers", L"1=Libraries", L"2=Updates", L"3=AV",
                                         L"11=Other"}));
    // Any other spelling, "default" too, names a language pack.
    ctx.ProgramSettings.Language = L"default";
    EXPECT_TRUE(LoadGroups(ctx).Items().empty());
    EXPECT_EQ(ctx.paths.LanguageFile, L"D:\\Lang\\default.lng");
    ctx.ProgramSettings.Language = L"RUS";
    EXPECT_EQ(LoadGroups(ctx).Items(), (std::vector<std::wstring>{L"9=Обслуживание", L"10=Офис"}));
    EXPECT_TRUE(ctx.ErrorLog.Lines().empty());
}

TEST(LoadGroups, MissingDefGroupIsReported)
{
    test::FakeSystem sys;
    AppContext ctx(sys);
    ctx.paths.ConfigDir = L"D:\\AppZLV\\Config";
    ctx.ProgramSettings.Language = L"Default";
    EXPECT_TRUE(LoadGroups(ctx).Items().empty());
    EXPECT_EQ(ctx.ErrorLog.Lines(),
              std::vector<std::wstring>{
                  L"14:03:22 Error: File not found D:\\AppZLV\\Config\\DefGroup.txt"});
    ctx.LogToFile = false;
    LoadGroups(ctx);
    ASSERT_EQ(sys.messageBoxes.size(), 1u);
    EXPECT_EQ(sys.messageBoxes[0].text, L"File not found\r\nD:\\AppZLV\\Config\\DefGroup.txt");
}

} // namespace zlv
