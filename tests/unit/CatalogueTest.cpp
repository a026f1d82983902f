#include "catalogue/Catalogue.h"
#include "catalogue/Groups.h"
#include "catalogue/NaturalOrder.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/Text.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

TEST(NaturalOrder, DigitRunsByValueCaseIgnored)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int sign;
    } cases[] = {
        {L"2", L"10", -1},          {L"Group 9", L"Group 10", -1}, {L"1=x", L"10=y", -1},
        {L"9=Y", L"10=X", -1},      {L"abc", L"ABC", 0},           {L"a2b", L"a2b1", -1},
        {L"x007", L"x7", 0},        {L"v1.10", L"v1.9", 1},        {L"", L"a", -1},
        {L"Яблоко", L"яблоко", 0},  {L"b", L"a10", 1},
    };
    for (const auto& c : cases) {
        const int result = NaturalCompare(c.a, c.b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << ToUtf8(c.a) << " vs " << ToUtf8(c.b);
        const int reverse = NaturalCompare(c.b, c.a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
    }
}

TEST(NaturalOrder, SortedListIgnoresDuplicates)
{
    TMyStringList list;
    for (const wchar_t* line : {L"10=Office", L"9=Media", L"1=Drivers", L"1=drivers", L"1=Other"})
        list.Add(line);
    EXPECT_EQ(list.Items(),
              (std::vector<std::wstring>{L"1=Drivers", L"1=Other", L"9=Media", L"10=Office"}));
    EXPECT_EQ(list.IndexOf(L"9=MEDIA"), 2);
    EXPECT_EQ(list.IndexOf(L"2=x"), -1);
}

namespace {
IniFile Parse(const std::wstring& text)
{
    IniFile ini;
    ini.Parse(text);
    return ini;
}
} // namespace

TEST(CatalogueEntry, ReadsKeysWithDefaults)
{
    const IniFile ini = Parse(L"[7-Zip]\r\ngroupid=4\r\nFolder=Arch\\7z\r\nFileName=7z.exe\r\n"
                              L"Caption=7-Zip\r\nCaption=ignored\r\nSelected=\r\nBit=abc\r\n"
                              L"RequiresFile=A,,B, C\r\nExcludeFile=\r\nURL=https://x\r\n"
                              L"Version=19.00\r\nImageIndex=3\r\n");
    const TMyObject e = TMyObject::Create(ini.Sections()[0]);
    EXPECT_EQ(e.Section(), L"7-Zip");
    EXPECT_EQ(e.GroupId(), L"4");
    EXPECT_EQ(e.Folder(), L"Arch\\7z");
    EXPECT_EQ(e.Caption(), L"7-Zip"); // the first key wins
    EXPECT_EQ(e.Selected(), 2);       // empty value: the default, checked
    EXPECT_EQ(e.TypeProcess(), 1);
    EXPECT_EQ(e.Bit(), 0);            // no number: the default
    EXPECT_EQ(e.Reboot(), 0);
    EXPECT_EQ(e.Shortcut(), 0);
    EXPECT_EQ(e.URLName(), L"https://x");
    EXPECT_EQ(e.ImgIndex(), 3);
    EXPECT_EQ(e.ObjIndex, -1);
    EXPECT_EQ(e.ItemIndex, -1);
    // Parts are not trimmed; two commas give an empty part.
    EXPECT_EQ(e.RequiresLst(), (std::vector<std::wstring_view>{L"A", L"", L"B", L" C"}));
    EXPECT_TRUE(e.ExcludesLst().empty());

    // Moving keeps the lists pointing into the moved text.
    TMyObject moved = TMyObject::Create(ini.Sections()[0]);
    TMyObject target = std::move(moved);
    EXPECT_EQ(target.RequiresLst()[3], L" C");
}

TEST(CatalogueEntry, MandatoryKeysAllOrNothing)
{
    for (const wchar_t* missing : {L"GroupId", L"Folder", L"FileName", L"Caption"}) {
        std::wstring text = L"[App]\r\nSelected=0\r\nRequiresFile=X\r\n";
        for (const wchar_t* key : {L"GroupId", L"Folder", L"FileName", L"Caption"})
            text += std::wstring(key) + (key == missing ? L"=\r\n" : L"=v\r\n");
        const IniFile ini = Parse(text);
        const TMyObject e = TMyObject::Create(ini.Sections()[0]);
        EXPECT_EQ(e.Section(), L"") << ToUtf8(missing);
        EXPECT_EQ(e.Selected(), 0);
        EXPECT_EQ(e.ItemIndex, 0);
        EXPECT_TRUE(e.RequiresLst().empty());
    }
    const IniFile ini = Parse(L"[App]\r\nGroupId=1\r\nFolder=f\r\nFileName=x\r\nCaption=A\r\n"
                              L"Selected=0\r\n");
    EXPECT_EQ(TMyObject::Create(ini.Sections()[0]).Selected(), 0); // no check box
}

TEST(LoadCatalogue, CategoryThenBitnessOnTheRawSection)
{
    const IniFile profile = Parse(
        L"[Free]\r\nGroupId=1\r\nFolder=f\r\nFileName=a\r\nCaption=A\r\n"
        L"[NoLicense64]\r\nBit=2\r\n"
        L"[Share32]\r\nLicense=1\r\nBit=1\r\nGroupId=1\r\nFolder=f\r\nFileName=b\r\nCaption=B\r\n"
        L"[Share64]\r\nLicense=1\r\nBit=2\r\nGroupId=1\r\nFolder=f\r\nFileName=c\r\nCaption=C\r\n"
        L"[]\r\nGroupId=1\r\n");
    struct Case {
        bool filterOn;
        int filter;
        bool is64;
        std::vector<std::wstring> sections;
    } cases[] = {
        {false, 0, true, {L"Free", L"", L"Share32", L"Share64"}}, // the empty entry stays
        {false, 0, false, {L"Free", L"Share32"}},
        {true, 1, true, {L"Share32", L"Share64"}},  // a section without License counts as 0
        {true, 1, false, {L"Share32"}},
        {true, 0, false, {L"Free"}},
        {true, 2, true, {}},
    };
    for (const auto& c : cases) {
        TCatalogue catalogue;
        catalogue.LicenseFilterOn = c.filterOn;
        catalogue.LicenseFilter = c.filter;
        catalogue.SystemIs64Bit = c.is64;
        NewCatalogue(catalogue);
        LoadCatalogue(catalogue, profile);
        std::vector<std::wstring> sections;
        for (const auto& e : *catalogue.CatalogueList)
            sections.emplace_back(e.Section());
        EXPECT_EQ(sections, c.sections) << c.filterOn << c.filter << c.is64;
    }
    TCatalogue catalogue;
    NewCatalogue(catalogue);
    LoadCatalogue(catalogue, Parse(L""));
    EXPECT_TRUE(catalogue.CatalogueList->empty());
    FreeCatalogue(catalogue);
    EXPECT_FALSE(catalogue.CatalogueList.has_value());
}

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
    EXPECT_EQ(LoadGroups(ctx).Items(),
              (std::vector<std::wstring>{L"9=Обслуживание", L"10=Офис"}));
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
