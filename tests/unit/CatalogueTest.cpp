/*
 * Runs a profile through LoadCatalogue under different licence filters and system widths and
 * compares the section names that remain, in profile order. A TCatalogue carries both the settings
 * and the result: the filter fields are set, NewCatalogue prepares the list, LoadCatalogue fills
 * it and FreeCatalogue takes it away again.
 */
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

using test::Parse;

TEST(LoadCatalogue, CategoryThenBitnessOnTheRawSection)
{
    // NoLicense64 lacks the mandatory keys, so it becomes an entry with an empty name. On a 32-bit
    // system it still disappears because of Bit=2, which shows that the raw section is tested: the
    // emptied entry has lost that value. The section without a name gives no entry in any case.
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
        {true, 1, true, {L"Share32", L"Share64"}}, // a section without License counts as 0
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
    // An empty profile still leaves a list, only with nothing in it. After FreeCatalogue the
    // optional itself is empty, so the two states can be told apart.
    LoadCatalogue(catalogue, Parse(L""));
    EXPECT_TRUE(catalogue.CatalogueList->empty());
    FreeCatalogue(catalogue);
    EXPECT_FALSE(catalogue.CatalogueList.has_value());
}

} // namespace zlv
