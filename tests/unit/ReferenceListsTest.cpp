/*
 * Checks the editor's two reference lists, the uninstall keys and the silent-install switches,
 * which are read from two sections of one ini file: loading them, finding the row for the text of
 * an edit, and taking the value of a chosen row. A last test covers the command line preview.
 * Entries and Rows flatten loaded lists into pairs of strings, so one expectation compares order
 * and content together. Each test builds its own data and a FakeSystem where it needs files or an
 * environment, so the tests don't depend on their order.
 */
#include "editor/ReferenceLists.h"

#include "fakes/FakeSystem.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

namespace {

const std::wstring kConfig = L"D:\\Tools\\AppZLV\\Config\\Config.ini";

// sGUID gives back plain text keys such as "Opera 12.15" as well as real GUIDs, so both kinds
// compare as strings.
std::vector<std::pair<std::wstring, std::wstring>> Entries(const std::vector<GuidListEntry>& list)
{
    std::vector<std::pair<std::wstring, std::wstring>> out;
    for (const GuidListEntry& e : list)
        out.push_back({e.text, e.guid.sGUID()});
    return out;
}

std::vector<std::pair<std::wstring, std::wstring>> Rows(const std::vector<KeyRow>& rows)
{
    std::vector<std::pair<std::wstring, std::wstring>> out;
    for (const KeyRow& r : rows)
        out.push_back({r.name, r.value});
    return out;
}

} // namespace

// The seven lines of the section give four entries. The exact repeat and the case-only repeat of
// Opera 12.15 fold into the first one, and the line without an equals sign gives none. A repeat is
// judged by name and key together, which is why Opera still appears twice.
TEST(ReferenceLists, GuidListIsSortedWithoutRepeatedLines)
{
    test::FakeSystem sys;
    sys.AddFile(kConfig, test::Utf16Bom(L"[SilentInstallKey]\r\nNSIS=/S\r\n"
                                        L"[GUIDKeyUnInstall]\r\n"
                                        L"Opera=Opera 12.15\r\n"
                                        L"7-Zip={23170F69-40C1-2702-1900-000001000000}\r\n"
                                        L"Opera=Opera 12.15\r\n" // the same line again
                                        L"opera=OPERA 12.15\r\n" // differs in case only
                                        L"Opera=Opera 64\r\n"    // same name, other key
                                        L"bare key\r\n"
                                        L"Mozilla Firefox=Mozilla Firefox 115.0 (x64 en-US)\r\n"));
    std::vector<GuidListEntry> list;
    LoadGUID(sys, kConfig, list);
    using Pair = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ(Entries(list), (std::vector<Pair>{
                                 {L"7-Zip", L"{23170F69-40C1-2702-1900-000001000000}"},
                                 {L"Mozilla Firefox", L"Mozilla Firefox 115.0 (x64 en-US)"},
                                 {L"Opera", L"Opera 12.15"},
                                 {L"Opera", L"Opera 64"},
                             }));

    // Without the file, or without the section, the list keeps what it held.
    LoadGUID(sys, L"D:\\missing.ini", list);
    EXPECT_EQ(list.size(), 4u);
    // Now the file exists but has no GUIDKeyUnInstall section. The list still holds the four
    // entries of the first load, so a size of 4 tells keeping apart from clearing.
    sys.AddFile(kConfig, test::Utf16Bom(L"[SilentInstallKey]\r\nNSIS=/S\r\n"));
    LoadGUID(sys, kConfig, list);
    EXPECT_EQ(list.size(), 4u);
    // Neither a missing file nor a missing section is reported to the user.
    EXPECT_TRUE(sys.messageBoxes.empty());
}

// Unlike the GUID list, this one is neither sorted nor thinned out: the second Inno Setup row
// keeps its place after NSIS. The order matters because SearchKey answers with the first row that
// matches.
TEST(ReferenceLists, SilentKeysKeepFileOrderAndRepeatedKinds)
{
    test::FakeSystem sys;
    sys.AddFile(kConfig, test::Utf16Bom(L"[SilentInstallKey]\r\n"
                                        L"Inno Setup=/VERYSILENT /SP-\r\n"
                                        L"NSIS=/S\r\n"
                                        L"Inno Setup=/SILENT\r\n"
                                        L"MSI=/qn\r\n"));
    std::vector<KeyRow> rows;
    LoadKey(sys, rows, kConfig);
    using Pair = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ(Rows(rows), (std::vector<Pair>{{L"Inno Setup", L"/VERYSILENT /SP-"},
                                             {L"NSIS", L"/S"},
                                             {L"Inno Setup", L"/SILENT"},
                                             {L"MSI", L"/qn"}}));
    LoadKey(sys, rows, L"D:\\missing.ini");
    EXPECT_EQ(rows.size(), 4u);
}

// The searches also differ when nothing matches: SearchGUID gives no index, while SearchKey falls
// back to row 0 and gives no index for an empty list.
TEST(ReferenceLists, GuidSearchIgnoresCaseAndKeySearchDoesNot)
{
    const std::vector<GuidListEntry> guids = {
        {L"7-Zip", ObjGUID(L"{23170f69-40c1-2702-1900-000001000000}")},
        {L"Opera", ObjGUID(L"Opera 12.15")},
    };
    // The stored GUID is in lower case and the edit in upper case, yet index 0 is found. The whole
    // text has to match, so "Opera 12" doesn't find "Opera 12.15".
    struct GuidCase {
        std::wstring edit;
        std::optional<size_t> selected;
    } guidCases[] = {
        {L"{23170F69-40C1-2702-1900-000001000000}", 0},
        {L"opera 12.15", 1},
        {L"Opera 12", std::nullopt},
        {L"", std::nullopt},
    };
    for (const GuidCase& c : guidCases)
        EXPECT_EQ(SearchGUID(guids, c.edit), c.selected) << c.edit;

    const std::vector<KeyRow> rows = {
        {L"NSIS", L"/S"},
        {L"Inno Setup", L"/VERYSILENT /SP-"},
        {L"Inno Setup (again)", L"/VERYSILENT /SP-"},
    };
    struct KeyCase {
        std::wstring edit;
        std::optional<size_t> current;
    } keyCases[] = {
        {L"/VERYSILENT /SP-", 1}, // the first row with exactly these switches
        {L"/verysilent /sp-", 0}, // case counts: no row, row 0 stays current
        {L"/S", 0},
        {L"", 0},
    };
    for (const KeyCase& c : keyCases)
        EXPECT_EQ(SearchKey(rows, c.edit), c.current) << c.edit;
    EXPECT_EQ(SearchKey({}, L"/S"), std::nullopt);
}

TEST(ReferenceLists, DoubleClickTakesOnlyASelectedValue)
{
    const std::vector<GuidListEntry> guids = {{L"Opera", ObjGUID(L"Opera 12.15")}};
    EXPECT_EQ(TakeGUID(guids, 0), L"Opera 12.15");
    EXPECT_EQ(TakeGUID(guids, std::nullopt), std::nullopt);
    // Index 3 lies past the end of a list of one, and is answered like no selection at all.
    EXPECT_EQ(TakeGUID(guids, 3), std::nullopt);
    const std::vector<KeyRow> rows = {{L"NSIS", L"/S"}};
    EXPECT_EQ(TakeSilentKey(rows, 0), L"/S");
    EXPECT_EQ(TakeSilentKey(rows, std::nullopt), std::nullopt);
}

// The preview quotes the folder and file behind "...\" and puts the key after them with its
// variables expanded. The variable is set as ZLVRDISK but written %ZLVRDisk% in the keys, so its
// name is matched without regard to case: "%ZLVRDisk%\cfg.xml" becomes "E:\cfg.xml".
TEST(ReferenceLists, CommandLinePreviewIsExpandedWhole)
{
    test::FakeSystem sys;
    sys.processEnvironment[L"ZLVRDISK"] = L"E:";
    const std::wstring longFolder(300, L'x');
    struct Case {
        std::wstring folder, file, key, shown;
    } cases[] = {
        {L"Tools", L"setup.exe", L"/S", L"Command line:\r\n\"...\\Tools\\setup.exe\" /S"},
        {L"Office", L"setup.exe", L"/config %ZLVRDisk%\\cfg.xml",
         L"Command line:\r\n\"...\\Office\\setup.exe\" /config E:\\cfg.xml"},
        // Longer than 255 characters: shown whole, never cut.
        {longFolder, L"a.msi", L"%ZLVRDisk%",
         L"Command line:\r\n\"...\\" + longFolder + L"\\a.msi\" E:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLinePreview(sys, c.folder, c.file, c.key), c.shown);
}

} // namespace zlv
