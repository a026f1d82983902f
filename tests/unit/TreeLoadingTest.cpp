#include "catalogue/TreeLoading.h"
#include "catalogue/Selection.h"
#include "catalogue/StateFiles.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

namespace {
// A medium with groups, a profile and the installers that exist.
class TreeTest : public ::testing::Test {
protected:
    TreeTest() : ctx(sys)
    {
        ctx.paths.ConfigDir = L"D:\\AppZLV\\Config";
        ctx.paths.ProfileDir = L"D:\\AppZLV\\Profile";
        ctx.paths.SoftwareDir = L"D:\\Software";
        ctx.paths.LocalSetDir = L"C:\\Roaming\\Zelvarin\\LocalSet";
        ctx.ProgramSettings.Language = L"Default";
        ctx.ProgramSettings.Profile = L"Test";
        sys.AddFile(L"D:\\AppZLV\\Config\\DefGroup.txt",
                    test::Utf16Bom(L"0=Drivers\r\n1=Tools\r\n10=Office\r\n2=Media\r\n"));
    }

    // Each application: section, group, selected, extra lines; the installer exists unless
    // `present` is false.
    struct App {
        const wchar_t* section;
        const wchar_t* group;
        int selected;
        const wchar_t* extra = L"";
        bool present = true;
    };
    void WriteProfile(const std::vector<App>& apps)
    {
        std::wstring text;
        for (const App& app : apps) {
            const std::wstring s = app.section;
            text += L"[" + s + L"]\r\nGroupId=" + app.group + L"\r\nFolder=" + s +
                    L"\r\nFileName=" + s + L".exe\r\nCaption=" + s + L"\r\nSelected=" +
                    std::to_wstring(app.selected) + L"\r\n" + app.extra + L"\r\n";
            if (app.present)
                sys.AddFile(L"D:\\Software\\" + s + L"\\" + s + L".exe", "MZ");
        }
        sys.AddFile(L"D:\\AppZLV\\Profile\\Test.pf", test::Utf16Bom(text));
    }
    std::vector<std::wstring> Shape() const // "text:state" of every node, groups marked with "#"
    {
        std::vector<std::wstring> out;
        for (size_t i = 0; i < session.tree.Count(); ++i)
            out.push_back((session.tree[i].level == 0 ? L"#" : L"") + session.tree[i].text + L":" +
                          std::to_wstring(session.tree[i].state));
        return out;
    }
    size_t NodeOf(const wchar_t* caption) const
    {
        for (size_t i = 0; i < session.tree.Count(); ++i)
            if (session.tree[i].text == caption)
                return i;
        ADD_FAILURE() << "no node " << ToUtf8(caption);
        return 0;
    }
    void Toggle(const wchar_t* caption, int typeInstall = 0)
    {
        ToggleNode(session.tree, session.catalogue, NodeOf(caption), typeInstall);
    }

    test::FakeSystem sys;
    AppContext ctx;
    CatalogueSession session;
};
} // namespace

TEST_F(TreeTest, GroupsInOrderWithTheirApplications)
{
    WriteProfile({{L"Word", L"10", 2},
                  {L"Driver", L"0", 1},
                  {L"Player", L"2", 0},
                  {L"Codec", L"2", 2},
                  {L"Orphan", L"7", 2},
                  {L"Excel", L"10", 2}});
    LoadTree(ctx, session);
    EXPECT_EQ(Shape(),
              (std::vector<std::wstring>{L"#Drivers:1", L"Driver:1", L"#Media:3", L"Player:0",
                                         L"Codec:2", L"#Office:2", L"Word:2", L"Excel:2"}));
    EXPECT_EQ(session.controls.counter, L"3/5");
    EXPECT_TRUE(session.controls.btnInstall);
    EXPECT_FALSE(session.controls.pmCheckall); // only in user-choice mode
    EXPECT_TRUE(session.ExpandNext);
    // Entries know their nodes and positions.
    const auto& entries = *session.catalogue.CatalogueList;
    EXPECT_EQ(entries[1].ItemIndex, 1);
    EXPECT_EQ(entries[4].ItemIndex, -1); // in no group, no node
    EXPECT_EQ(entries[5].ItemIndex, 7);
    EXPECT_EQ(entries[5].ObjIndex, 5);
    // Images: category icons; a node without a check box gets its own image.
    EXPECT_EQ(session.tree[NodeOf(L"Player")].image, kImageNoCheckBox);
    EXPECT_EQ(session.tree[NodeOf(L"Word")].image, kImageFreeware);
    // Default.txt holds the states as the profile gave them.
    EXPECT_EQ(sys.Bytes(ctx.paths.LocalSetDir + L"\\Default.txt"), "1,1,3,0,2,2,2,2");
}

// A line without an id names no group; a second line with an id already used is ignored with a
// log line, so the id's applications appear, and are installed, once.
TEST_F(TreeTest, GroupLinesWithoutIdOrWithARepeatedId)
{
    sys.AddFile(L"D:\\AppZLV\\Config\\DefGroup.txt",
                test::Utf16Bom(L"=Nameless\r\n0=Only\r\nNoEquals\r\n1=Tools\r\n0=Other\r\n"));
    WriteProfile({{L"A", L"0", 2}, {L"B", L"1", 2}, {L"C", L"", 2}});
    LoadTree(ctx, session);
    EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Only:2", L"A:2", L"#Tools:2", L"B:2"}));
    EXPECT_EQ(session.controls.counter, L"2/2");
    EXPECT_EQ(ctx.ErrorLog.Lines(),
              std::vector<std::wstring>{
                  L"14:03:22 Error: Group id 0 appears twice in D:\\AppZLV\\Config\\DefGroup.txt; "
                  L"the line \"0=Other\" is ignored"});
    // The same rule for a language pack's [Group] section, which stands in for a missing
    // DefGroup.txt.
    ctx.ErrorLog.Clear();
    ctx.paths.LangDir = L"D:\\Lang\\";
    ctx.ProgramSettings.Language = L"Rus";
    sys.RemoveFile(L"D:\\AppZLV\\Config\\DefGroup.txt");
    sys.AddFile(L"D:\\Lang\\Rus.lng", test::Utf16Bom(L"[Group]\r\n1=Tools\r\n1=Again\r\n"));
    LoadTree(ctx, session);
    EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Tools:2", L"B:2"}));
    EXPECT_EQ(ctx.ErrorLog.Lines().size(), 1u);
}

// An application whose installer is missing stays under its group, greyed and without a check
// box; nothing ticks it, the counter leaves it out, the log names the file looked for.
TEST_F(TreeTest, AMissingInstallerIsShownButNeverOffered)
{
    WriteProfile({{L"A", L"1", 2},
                  {L"Gone", L"1", 2, L"", false},
                  {L"B", L"1", 1, L"RequiresFile=Gone"},
                  {L"X", L"1", 2, L"ExcludeFile=Gone"},
                  {L"Lost", L"2", 2, L"", false}});
    LoadTree(ctx, session);
    EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Tools:3", L"A:2", L"Gone:0", L"B:1", L"X:2",
                                                  L"#Media:0", L"Lost:0"}));
    const TreeNode& gone = session.tree[NodeOf(L"Gone")];
    EXPECT_TRUE(gone.installerMissing);
    EXPECT_EQ(gone.image, kImageNoCheckBox);
    EXPECT_EQ(session.catalogue.CatalogueList->at(1).ItemIndex, 2); // the entry knows its node
    EXPECT_FALSE(session.tree[NodeOf(L"Tools")].installerMissing);
    EXPECT_TRUE(session.tree[NodeOf(L"Media")].installerMissing); // nothing in it can be installed
    EXPECT_EQ(session.controls.counter, L"2/3");
    EXPECT_EQ(ctx.ErrorLog.Lines(),
              (std::vector<std::wstring>{
                  L"14:03:22 Error: Installer missing: Gone: D:\\Software\\Gone\\Gone.exe",
                  L"14:03:22 Error: Installer missing: Lost: D:\\Software\\Lost\\Lost.exe"}));
    EXPECT_EQ(sys.Bytes(ctx.paths.LocalSetDir + L"\\Default.txt"), "3,2,0,1,2,0,0");

    // Check all, a group's toggle and a restored state file pass it over.
    SetAllStates(session.tree, true);
    EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Tools:2", L"A:2", L"Gone:0", L"B:2", L"X:2",
                                                  L"#Media:0", L"Lost:0"}));
    EXPECT_EQ(CounterText(session.tree), L"3/3");
    Toggle(L"Media", 1);
    Toggle(L"Tools", 1);
    EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Tools:1", L"A:1", L"Gone:0", L"B:1", L"X:1",
                                                  L"#Media:0", L"Lost:0"}));
    sys.AddFile(SelectedStatesFile(ctx), "2,2,2,2,2,2,2");
    RestoreSelectedStates(ctx, session.tree);
    EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Tools:2", L"A:2", L"Gone:0", L"B:2", L"X:2",
                                                  L"#Media:0", L"Lost:0"}));

    // The rules pass it over as an application without a node: B, which requires it, can be
    // ticked.
    SetAllStates(session.tree, false);
    Toggle(L"B");
    EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Tools:3", L"A:1", L"Gone:0", L"B:2", L"X:1",
                                                  L"#Media:0", L"Lost:0"}));
}

// Installers are found as the file system finds them, from one listing of each folder the
// profile names: many entries in one folder cost one listing, not a question each.
TEST_F(TreeTest, InstallersFoundFromOneListingPerFolder)
{
    std::wstring text;
    auto add = [&](const std::wstring& name, const std::wstring& folder, const std::wstring& file) {
        text += L"[" + name + L"]\r\nGroupId=1\r\nFolder=" + folder + L"\r\nFileName=" + file +
                L"\r\nCaption=" + name + L"\r\nSelected=2\r\n\r\n";
    };
    for (int i = 0; i < 20; ++i) {
        const std::wstring n = std::to_wstring(i);
        add(L"App" + n, i % 2 ? L"APPS" : L"Apps", L"app" + n + L".exe");
        if (i != 7)
            sys.AddFile(L"D:\\Software\\Apps\\App" + n + L".EXE", "MZ");
    }
    sys.AddFile(L"D:\\Software\\Apps\\Office Suite Setup.exe", "MZ");
    sys.SetShortName(L"D:\\Software\\Apps\\Office Suite Setup.exe", L"OFFICE~1.EXE");
    add(L"Office", L"Apps", L"office~1.exe");
    sys.AddFile(L"D:\\Software\\Apps\\Codec\\x64\\codec.msi", "MSI");
    add(L"Codec", L"Apps\\Codec", L"x64\\codec.msi");
    add(L"Elsewhere", L"Gone", L"gone.exe");
    sys.AddFile(L"D:\\AppZLV\\Profile\\Test.pf", test::Utf16Bom(text));
    LoadTree(ctx, session);
    EXPECT_EQ(session.controls.counter, L"21/21"); // all but App7 and Elsewhere
    EXPECT_EQ(session.tree[NodeOf(L"Office")].level, 1);
    EXPECT_EQ(session.tree[NodeOf(L"Codec")].level, 1);
    EXPECT_TRUE(session.tree[NodeOf(L"App7")].installerMissing);
    EXPECT_TRUE(session.tree[NodeOf(L"Elsewhere")].installerMissing);
    EXPECT_EQ(sys.folderListings, 3); // Apps, Apps\Codec\x64, and Gone, which can't be listed
}

TEST_F(TreeTest, ImagesFollowTheIconFilter)
{
    WriteProfile({{L"Free", L"1", 2, L"License=0\r\nImageIndex=4"},
                  {L"Commercial", L"1", 2, L"License=2\r\nImageIndex=1"},
                  {L"Odd", L"1", 2, L"License=3\r\nImageIndex=0"},
                  {L"Plain", L"1", 0, L"License=1\r\nImageIndex=2"}});
    struct Case {
        bool filterIcons;
        std::vector<int> images;
    } cases[] = {{true, {0, 2, 4, 0, 5}}, {false, {0, 10, 7, 6, 5}}};
    for (const auto& c : cases) {
        session.FilterIcons = c.filterIcons;
        LoadTree(ctx, session);
        std::vector<int> images;
        for (size_t i = 0; i < session.tree.Count(); ++i)
            images.push_back(session.tree[i].image);
        EXPECT_EQ(images, c.images);
    }
}

TEST_F(TreeTest, MissingProfileAndEmptyTreeFallback)
{
    ctx.ProgramSettings.Profile = L"Nowhere";
    LoadTree(ctx, session);
    EXPECT_TRUE(session.terminateRequested);
    EXPECT_FALSE(session.controls.btnInstall);
    EXPECT_EQ(ctx.ProgramSettings.Profile, L"");
    const auto lines = ctx.ErrorLog.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], L"14:03:22 Error: Missing profile file");

    // Edit mode: nothing more happens.
    CatalogueSession edit;
    ctx.LogToFile = false;
    ctx.ProgramSettings.Profile = L"Nowhere";
    LoadTree(ctx, edit);
    EXPECT_FALSE(edit.terminateRequested);
    EXPECT_TRUE(edit.controls.btnInstall);

    // A category without entries falls back to every category.
    ctx.LogToFile = true;
    ctx.ProgramSettings.Profile = L"Test";
    WriteProfile({{L"A", L"1", 2, L"License=0"}, {L"B", L"1", 1, L"License=0"}});
    session.catalogue.LicenseFilterOn = true;
    session.catalogue.LicenseFilter = 2;
    LoadTree(ctx, session);
    EXPECT_FALSE(session.catalogue.LicenseFilterOn);
    EXPECT_EQ(session.controls.counter, L"1/2");

    // Without a filter, an empty tree disables Install.
    WriteProfile({{L"A", L"99", 2}});
    CatalogueSession empty;
    LoadTree(ctx, empty);
    EXPECT_TRUE(empty.tree.Empty());
    EXPECT_FALSE(empty.controls.btnInstall);
}

TEST_F(TreeTest, ToggleInBothModes)
{
    WriteProfile({{L"A", L"1", 0}, {L"B", L"1", 2}});
    LoadTree(ctx, session);
    ASSERT_EQ(Shape(), (std::vector<std::wstring>{L"#Tools:3", L"A:0", L"B:2"}));

    // Mode 0: a group does not toggle; an application without a box gains an unchecked one.
    Toggle(L"Tools");
    EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Tools:3", L"A:0", L"B:2"}));
    Toggle(L"A");
    EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Tools:3", L"A:1", L"B:2"}));
    Toggle(L"A");
    EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Tools:2", L"A:2", L"B:2"}));

    // Mode 1: a group passes its state to all its applications.
    Toggle(L"Tools", 1);
    EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Tools:1", L"A:1", L"B:1"}));
    Toggle(L"Tools", 1);
    EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Tools:2", L"A:2", L"B:2"}));
    EXPECT_EQ(CounterText(session.tree), L"2/2");
}

TEST_F(TreeTest, RequirementsAndExclusions)
{
    WriteProfile({{L"A", L"1", 1, L"RequiresFile=B"},
                  {L"B", L"1", 1},
                  {L"X", L"2", 1, L"ExcludeFile=Y,Z"},
                  {L"Y", L"2", 2, L"ExcludeFile=X,Z"},
                  {L"Z", L"2", 1, L"ExcludeFile=X, Y"}});
    LoadTree(ctx, session);

    Toggle(L"A"); // B is unchecked: A stays unchecked
    EXPECT_EQ(session.tree[NodeOf(L"A")].state, StateUnchecked);
    Toggle(L"B");
    Toggle(L"A");
    EXPECT_EQ(session.tree[NodeOf(L"A")].state, StateChecked);
    Toggle(L"B"); // unticking B unticks A
    EXPECT_EQ(session.tree[NodeOf(L"A")].state, StateUnchecked);
    EXPECT_EQ(session.tree[NodeOf(L"Tools")].state, StateUnchecked);

    Toggle(L"X"); // Y was checked: ticking X unticks it
    EXPECT_EQ(session.tree[NodeOf(L"X")].state, StateChecked);
    EXPECT_EQ(session.tree[NodeOf(L"Y")].state, StateUnchecked);
    Toggle(L"Y");
    EXPECT_EQ(session.tree[NodeOf(L"X")].state, StateUnchecked);
    // Z lists " Y": the blank stays, so ticking Y leaves Z ticked.
    Toggle(L"Y");
    Toggle(L"Z");
    Toggle(L"Y");
    EXPECT_EQ(session.tree[NodeOf(L"Y")].state, StateChecked);
    EXPECT_EQ(session.tree[NodeOf(L"Z")].state, StateChecked);
}

TEST(NameInList, PartsUntrimmedNameTrimmed)
{
    struct Case {
        const wchar_t* list;
        const wchar_t* name;
        bool expected;
    } cases[] = {{L"A,B", L"b", true}, {L" A,B ", L"A", true}, {L"A, B", L"B", false},
                 {L"A,,B", L"", true}, {L"A", L" a ", true},   {L"", L"A", false},
                 {L"AB", L"A", false}};
    for (const auto& c : cases)
        EXPECT_EQ(NameInList(c.list, c.name), c.expected)
            << ToUtf8(c.list) << "|" << ToUtf8(c.name);
}

TEST_F(TreeTest, StateFilesSaveAndRestore)
{
    WriteProfile({{L"A", L"0", 2}, {L"B", L"1", 2}, {L"C", L"1", 1}});
    LoadTree(ctx, session); // 5 nodes: #Drivers A #Tools B C
    const std::wstring selected = SelectedStatesFile(ctx);
    struct Case {
        const char* bytes;
        std::vector<int> states;
        size_t errors;
    } cases[] = {
        {"2,2,3,2,1", {2, 2, 3, 2, 1}, 0},
        {"3,0,2,2,2,2,2,2,1,1", {3, 0, 2, 2, 2}, 0}, // ten numbers for five nodes
        {"2,2", {2, 2, 1, 1, 1}, 0},                 // nodes beyond the numbers stay unchecked
        {"", {1, 1, 1, 1, 1}, 0},                    // an empty file unchecks everything
        {"\xEF\xBB\xBF"
         "2,0,2",
         {2, 0, 2, 1, 1},
         0},                           // a byte-order mark is understood
        {"2,x,2", {2, 1, 1, 1, 1}, 1}, // junk stops the restore
        {"2,7,2", {2, 1, 1, 1, 1}, 1}, // so does a number that is no state
    };
    for (const auto& c : cases) {
        sys.AddFile(selected, c.bytes);
        ctx.ErrorLog.Clear();
        RestoreSelectedStates(ctx, session.tree);
        std::vector<int> states;
        for (size_t i = 0; i < session.tree.Count(); ++i)
            states.push_back(session.tree[i].state);
        EXPECT_EQ(states, c.states) << c.bytes;
        EXPECT_EQ(ctx.ErrorLog.Lines().size(), c.errors) << c.bytes;
    }

    SetAllStates(session.tree, true);
    SaveSelectedStates(ctx, session.tree);
    EXPECT_EQ(sys.Bytes(selected), "2,2,2,2,2");
    RestoreDefaultStates(ctx, session.tree);
    EXPECT_EQ(CounterText(session.tree), L"2/3");

    CatalogueSession empty; // an empty tree leaves the file alone
    SaveSelectedStates(ctx, empty.tree);
    EXPECT_EQ(sys.Bytes(selected), "2,2,2,2,2");
}

TEST_F(TreeTest, UpdateGroupStateRules)
{
    WriteProfile({{L"A", L"1", 0}, {L"B", L"1", 0}});
    LoadTree(ctx, session);
    EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Tools:0", L"A:0", L"B:0"}));
    UpdateGroupState(session.tree, 1, StateChecked); // not a group: nothing
    UpdateGroupState(session.tree, std::nullopt, StateChecked);
    EXPECT_EQ(session.tree[0].state, StateNone);
}

} // namespace zlv

namespace zlv {

// Profiles broken in the ways hand-edited ones are: nothing crashes or hangs, the rules hold.
TEST_F(TreeTest, AProfileLoadsInWhateverEncodingAnEditorSavedIt)
{
    WriteProfile({{L"Редактор", L"10", 2}, {L"Driver", L"0", 1}});
    const std::wstring text = DecodeUtf16LE(sys.Bytes(L"D:\\AppZLV\\Profile\\Test.pf"));
    const std::pair<const char*, std::string> encodings[] = {
        {"UTF-16 with a byte-order mark", test::Utf16Bom(text)},
        {"UTF-16 without one", test::Utf16NoBom(text)},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + ToUtf8(text)},
        {"UTF-8 without one, as Notepad saves", ToUtf8(text)},
    };
    for (const auto& [what, bytes] : encodings) {
        sys.AddFile(L"D:\\AppZLV\\Profile\\Test.pf", bytes);
        session = {};
        LoadTree(ctx, session);
        EXPECT_EQ(Shape(), (std::vector<std::wstring>{L"#Drivers:1", L"Driver:1", L"#Office:2",
                                                      L"Редактор:2"}))
            << what;
        EXPECT_EQ(session.controls.counter, L"1/2") << what;
    }
}

TEST_F(TreeTest, BadProfilesLoadByTheRules)
{
    WriteProfile({{L"Self", L"1", 1, L"RequiresFile=Self"},
                  {L"Ping", L"1", 1, L"RequiresFile=Pong"},
                  {L"Pong", L"1", 1, L"RequiresFile=Ping"},
                  {L"Dup", L"1", 1, L"Caption=Second caption\r\nnonsense line"}});
    // A repeated section continues the first one: its keys come too late to count.
    const std::wstring extra = L"[Dup]\r\nCaption=Third\r\nSelected=2\r\n[NoKeys]\r\nfoo\r\n";
    std::wstring text = DecodeUtf16LE(sys.Bytes(L"D:\\AppZLV\\Profile\\Test.pf")) + extra;
    sys.AddFile(L"D:\\AppZLV\\Profile\\Test.pf", test::Utf16Bom(text));
    LoadTree(ctx, session);
    EXPECT_EQ(Shape(),
              (std::vector<std::wstring>{L"#Tools:1", L"Self:1", L"Ping:1", L"Pong:1", L"Dup:1"}));
    EXPECT_EQ(session.catalogue.CatalogueList->size(), 5u); // NoKeys is an empty entry

    // An application that requires itself satisfies its own requirement. A cycle can't be
    // entered while the partner is unticked, and unticking one unticks the other.
    Toggle(L"Self");
    EXPECT_EQ(session.tree[NodeOf(L"Self")].state, StateChecked);
    Toggle(L"Self");
    EXPECT_EQ(session.tree[NodeOf(L"Self")].state, StateUnchecked);
    Toggle(L"Ping");
    EXPECT_EQ(session.tree[NodeOf(L"Ping")].state, StateUnchecked);
    Toggle(L"Ping", 1); // user choice allows it, then the rules apply again
    Toggle(L"Pong");
    EXPECT_EQ(session.tree[NodeOf(L"Pong")].state, StateChecked);
    Toggle(L"Ping");
    EXPECT_EQ(session.tree[NodeOf(L"Ping")].state, StateUnchecked);
    EXPECT_EQ(session.tree[NodeOf(L"Pong")].state, StateUnchecked);
}

TEST_F(TreeTest, ThousandsOfSections)
{
    std::vector<App> apps;
    std::vector<std::wstring> names;
    for (int i = 0; i < 3000; ++i)
        names.push_back(L"App" + std::to_wstring(i));
    for (int i = 0; i < 3000; ++i)
        apps.push_back({names[i].c_str(), i % 2 ? L"1" : L"2", 2});
    WriteProfile(apps);
    LoadTree(ctx, session);
    EXPECT_EQ(session.controls.counter, L"3000/3000");
    EXPECT_EQ(session.tree[0].text, L"Tools");
    EXPECT_EQ(session.tree[1501].text, L"Media");
}

} // namespace zlv
