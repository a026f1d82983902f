/*
 * Checks the editor's pickers for an entry's exclusion group, its required program and its script
 * file. The first two build their lines from the loaded catalogue, clicks change those lines in
 * memory, and the OK and Delete calls write to the profile. The Pickers fixture keeps the profile
 * in a FakeSystem beside the catalogue loaded from it. A write therefore shows through Read at
 * once, but in the catalogue only after Reload.
 */
#include "editor/RulePickers.h"

#include "catalogue/CatalogueEntry.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/TextCodec.h"
#include "platform/TextCase.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

namespace {

using Names = std::vector<std::wstring>;

const std::wstring kProfile = L"D:\\Tools\\AppZLV\\Profile\\Home.pf";

// Every section starts with Selected=2, so a 1 read back later must have been written by the code
// under test.
std::wstring Section(const std::wstring& name, const std::wstring& group,
                     const std::wstring& extra = L"")
{
    return L"[" + name + L"]\r\nGroupId=" + group + L"\r\nFolder=F\r\nFileName=" + name +
           L".exe\r\nCaption=" + name + L"\r\nSelected=2\r\n" + extra + L"\r\n";
}

// A profile of two groups: browsers (2) and tools (1), in this file order.
const std::wstring kHome = Section(L"Opera", L"2") + Section(L"7-Zip", L"1") +
                           Section(L"Mozilla Firefox", L"2", L"ExcludeFile=Old\r\n") +
                           Section(L"Chrome", L"2") + Section(L"Notepad", L"1");

struct Pickers : ::testing::Test {
    Pickers()
    {
        sys.AddFile(kProfile, test::Utf16Bom(kHome));
        Reload();
    }
    // The catalogue the last profile change loaded.
    void Reload()
    {
        profile = IniFile::Open(sys, kProfile, IniOpenMode::Utf16);
        // Without this, a second Reload would add every entry again. The loop below leaves the
        // catalogue in the profile's section order, which the requirement list keeps.
        catalogue.clear();
        for (const IniFile::Section& section : profile.Sections())
            catalogue.push_back(TMyObject::Create(section));
    }
    // Opens the file anew, because the profile member still holds what the last Reload read. The
    // default "?" tells a key that is missing from one that is present but empty.
    std::wstring Read(const std::wstring& section, const std::wstring& key)
    {
        return IniFile::Open(sys, kProfile, IniOpenMode::Utf16).ReadString(section, key, L"?");
    }
    // Keeps the order of the lines, so a comparison with the result checks sorting as well as
    // content.
    static Names NamesOf(const std::vector<PickerLine>& lines, bool tickedOnly)
    {
        Names names;
        for (const PickerLine& line : lines)
            if (!tickedOnly || line.ticked)
                names.push_back(line.name);
        return names;
    }
    // Acts as a click on a candidate: the tick is set first, then ExclusionListClick brings the
    // members into line with the ticked candidates. A name that isn't a candidate changes no tick.
    void Tick(ExclusionCard& card, const std::wstring& name)
    {
        for (PickerLine& line : card.candidates)
            if (line.name == name)
                line.ticked = true;
        ExclusionListClick(card);
    }

    // Must stay above ctx, which is constructed from it: members are built in the order of their
    // declaration.
    test::FakeSystem sys;
    AppContext ctx{sys};
    IniFile profile;
    std::vector<TMyObject> catalogue;
};

} // namespace

// The profile lists this group as Opera, Mozilla Firefox, Chrome, and the card sorts it. Names in
// the edit match without regard to case, as "chrome" shows. Chrome is preselected even when Opera
// is the entry being edited.
TEST_F(Pickers, ExclusionCandidatesAreTheGroupAlphabetically)
{
    struct Case {
        std::wstring current, exclude;
        Names ticked, members;
        std::wstring preselected;
    } cases[] = {
        // No group yet: only the parts of the edit are ticked, and the edit is empty.
        {L"Opera", L"", {}, {}, L""},
        // A member's edit names the others; the current entry is ticked with them.
        {L"Opera",
         L"chrome,Mozilla Firefox",
         {L"Chrome", L"Mozilla Firefox", L"Opera"},
         {L"Chrome", L"Mozilla Firefox", L"Opera"},
         L"Chrome"},
        {L"Chrome", L"Opera", {L"Chrome", L"Opera"}, {L"Chrome", L"Opera"}, L"Chrome"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current + L" / " + c.exclude);
        const ExclusionCard card =
            AddExcludeList(catalogue, L"2", L"Browsers", c.current, c.exclude);
        EXPECT_EQ(card.label, L"<Browsers>");
        EXPECT_EQ(NamesOf(card.candidates, false),
                  (Names{L"Chrome", L"Mozilla Firefox", L"Opera"}));
        EXPECT_EQ(NamesOf(card.candidates, true), c.ticked);
        EXPECT_EQ(NamesOf(card.members, false), c.members);
        EXPECT_EQ(NamesOf(card.members, true),
                  c.preselected.empty() ? Names{} : Names{c.preselected});
    }
    // The group id compares exactly: "02" is no group of these entries.
    EXPECT_TRUE(AddExcludeList(catalogue, L"02", L"", L"Opera", L"").candidates.empty());
}

// Members Firefox, Opera and Chrome with Opera pre-selected.
TEST_F(Pickers, ExclusionOkWritesEveryMember)
{
    // The edit is empty, so no candidate starts ticked and the clicks below build the whole group.
    ExclusionCard card = AddExcludeList(catalogue, L"2", L"Browsers", L"Opera", L"");
    Tick(card, L"Opera");
    Tick(card, L"Mozilla Firefox");
    // Mozilla Firefox comes before Opera in the member list, so it is preselected although Opera
    // was ticked first.
    EXPECT_EQ(NamesOf(card.members, true), Names{L"Mozilla Firefox"});
    Tick(card, L"Chrome"); // a third member: the first alphabetically is pre-selected again
    EXPECT_EQ(NamesOf(card.members, true), Names{L"Chrome"});
    // The members are now Chrome, Mozilla Firefox and Opera, so index 2 is Opera. Both it and
    // Chrome are ticked until MemberListClick leaves only the clicked line.
    card.members[2].ticked = true; // Opera
    MemberListClick(card, 2);
    EXPECT_EQ(NamesOf(card.members, true), Names{L"Opera"});

    ASSERT_EQ(ExclusionOk(ctx, kProfile, card, L"Opera"), ExclusionResult::Written);
    // Each member's ExcludeFile lists the other members in alphabetical order, never itself, and
    // replaces an older value such as Mozilla Firefox's "Old". The preselected member gets
    // Selected=2 and the others get 1.
    struct Expect {
        std::wstring section, exclude, selected;
    } expects[] = {
        {L"Chrome", L"Mozilla Firefox,Opera", L"1"},
        {L"Mozilla Firefox", L"Chrome,Opera", L"1"},
        {L"Opera", L"Chrome,Mozilla Firefox", L"2"},
        {L"7-Zip", L"?", L"2"}, // other sections stay as they were
    };
    for (const Expect& e : expects) {
        EXPECT_EQ(Read(e.section, L"ExcludeFile"), e.exclude) << e.section;
        EXPECT_EQ(Read(e.section, L"Selected"), e.selected) << e.section;
    }
    EXPECT_TRUE(card.candidates.empty());
    EXPECT_TRUE(card.members.empty());
    // The rewritten profile must still begin with the UTF-16 little-endian byte order mark.
    const std::string bytes = sys.Bytes(kProfile);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");

    // Reopened for any member, the group's members are ticked again, names with spaces too.
    Reload();
    // The stored value read here is "Chrome,Opera". Mozilla Firefox isn't in it and is ticked
    // because it is the entry being edited.
    const ExclusionCard again = AddExcludeList(catalogue, L"2", L"Browsers", L"Mozilla Firefox",
                                               Read(L"Mozilla Firefox", L"ExcludeFile"));
    EXPECT_EQ(NamesOf(again.candidates, true), (Names{L"Chrome", L"Mozilla Firefox", L"Opera"}));
}

// The two refusals leave the card in different states. A group of one loses its ticks and members
// without a message. A group that lacks the edited entry keeps its members and shows a message box
// with that entry's name as caption. Neither changes a byte of the profile.
TEST_F(Pickers, ExclusionOkRefusesAGroupOfOneAndANonMember)
{
    const std::string before = sys.Bytes(kProfile);
    ExclusionCard card = AddExcludeList(catalogue, L"2", L"Browsers", L"Opera", L"");
    Tick(card, L"Opera");
    EXPECT_EQ(ExclusionOk(ctx, kProfile, card, L"Opera"), ExclusionResult::Refused);
    EXPECT_TRUE(NamesOf(card.candidates, true).empty());
    EXPECT_TRUE(card.members.empty());
    EXPECT_EQ(card.candidates.size(), 3u); // the card stays open
    EXPECT_TRUE(sys.messageBoxes.empty());

    // The refusal cleared Opera's tick, so these two form a group without the entry being edited.
    Tick(card, L"Chrome");
    Tick(card, L"Mozilla Firefox");
    EXPECT_EQ(ExclusionOk(ctx, kProfile, card, L"Opera"), ExclusionResult::NotMember);
    ASSERT_EQ(sys.messageBoxes.size(), 1u);
    EXPECT_EQ(sys.messageBoxes[0].text, L"No Checked");
    EXPECT_EQ(sys.messageBoxes[0].caption, L"Opera");
    EXPECT_EQ(card.members.size(), 2u);
    EXPECT_EQ(sys.Bytes(kProfile), before);
}

// The group is first written with OK, then the card is opened again with the other two names in
// the edit, so that Delete has three real members to work on.
TEST_F(Pickers, ExclusionDeleteEmptiesTheMembersOnly)
{
    ExclusionCard card = AddExcludeList(catalogue, L"2", L"Browsers", L"Opera", L"");
    for (const wchar_t* name : {L"Opera", L"Chrome", L"Mozilla Firefox"})
        Tick(card, name);
    ASSERT_EQ(ExclusionOk(ctx, kProfile, card, L"Opera"), ExclusionResult::Written);

    card = AddExcludeList(catalogue, L"2", L"Browsers", L"Opera", L"Chrome,Mozilla Firefox");
    card.members.push_back({L"Gone", false}); // a name the profile lacks gets no section
    ASSERT_TRUE(ExclusionDelete(ctx, kProfile, card));
    for (const wchar_t* name : {L"Opera", L"Chrome", L"Mozilla Firefox"}) {
        // Empty rather than "?": the key stays in the section without a value.
        EXPECT_EQ(Read(name, L"ExcludeFile"), L"") << name;
        // Delete leaves Selected as OK wrote it, with 2 for Chrome, the preselected member, and 1
        // for the others. The std::wstring makes this a comparison of text; two plain pointers
        // would compare addresses.
        EXPECT_EQ(Read(name, L"Selected"), name == std::wstring(L"Chrome") ? L"2" : L"1") << name;
    }
    EXPECT_FALSE(IniFile::Open(sys, kProfile, IniOpenMode::Utf16).SectionExists(L"Gone"));
    EXPECT_TRUE(card.members.empty());
}

TEST_F(Pickers, ExclusionCancelWritesNothing)
{
    const std::string before = sys.Bytes(kProfile);
    // Chrome in the edit gives the card members from the start, so Cancel has both lists to empty.
    ExclusionCard card = AddExcludeList(catalogue, L"2", L"Browsers", L"Opera", L"Chrome");
    ExclusionCancel(card);
    EXPECT_TRUE(card.candidates.empty());
    EXPECT_TRUE(card.members.empty());
    EXPECT_EQ(sys.Bytes(kProfile), before);
}

// The candidates come from every group, in profile order, without the edited entry itself. The
// loaded names match without regard to case, and several may be ticked until a click reduces them
// to one.
TEST_F(Pickers, RequirementsTakeOneTickOrNone)
{
    std::vector<PickerLine> lines = AddRequiresList(catalogue, L"Opera", L"notepad,7-ZIP");
    EXPECT_EQ(NamesOf(lines, false), (Names{L"7-Zip", L"Mozilla Firefox", L"Chrome", L"Notepad"}));
    EXPECT_EQ(NamesOf(lines, true), (Names{L"7-Zip", L"Notepad"})); // as loaded, both stay

    struct Case {
        const char* name;
        int clicked; // -1: every tick removed
        std::wstring value;
    } cases[] = {
        {"one ticked", 2, L"Chrome"},
        {"none ticked", -1, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one list, so the ticks of the load or of the previous case must go
        // first.
        for (PickerLine& line : lines)
            line.ticked = false;
        if (c.clicked >= 0) {
            lines[c.clicked].ticked = true;
            RequirementListClick(lines, c.clicked);
        }
        EXPECT_EQ(RequirementOk(ctx, kProfile, lines, L"Opera"), c.value);
        EXPECT_EQ(Read(L"Opera", L"RequiresFile"), c.value);
        // A requirement is written on one side only: the required program's own section gets no
        // key, unlike the members of an exclusion group.
        EXPECT_EQ(Read(L"Chrome", L"RequiresFile"), L"?");
    }
    // With 7-Zip and Mozilla Firefox both ticked, a click on index 1 keeps the clicked line and
    // clears the other.
    lines[0].ticked = lines[1].ticked = true;
    RequirementListClick(lines, 1);
    EXPECT_EQ(NamesOf(lines, true), Names{L"Mozilla Firefox"});
}

TEST_F(Pickers, PickersNeverCreateAProfile)
{
    const std::wstring missing = L"D:\\Tools\\AppZLV\\Profile\\Gone.pf";
    // Two members including Opera make a group that OK accepts elsewhere, so the failure below
    // comes from the missing profile and not from the ticks.
    ExclusionCard card = AddExcludeList(catalogue, L"2", L"Browsers", L"Opera", L"");
    Tick(card, L"Opera");
    Tick(card, L"Chrome");
    EXPECT_EQ(ExclusionOk(ctx, missing, card, L"Opera"), ExclusionResult::Failed);
    EXPECT_FALSE(ExclusionDelete(ctx, missing, card));
    EXPECT_EQ(RequirementOk(ctx, missing, AddRequiresList(catalogue, L"Opera", L""), L"Opera"),
              std::nullopt);
    EXPECT_FALSE(sys.FileExists(missing));
}

// After a failed write the card keeps its members, so the choice isn't lost. The message box
// carries the caption "ZLV", where the non-member refusal uses the entry's name.
TEST_F(Pickers, FailedWriteIsReportedAndKeepsTheProfile)
{
    ctx.LogToFile = false;
    const std::string before = sys.Bytes(kProfile);
    // The set takes the path in folded case, hence FoldCase.
    sys.failingWrites.insert(FoldCase(kProfile));
    ExclusionCard card = AddExcludeList(catalogue, L"2", L"Browsers", L"Opera", L"");
    Tick(card, L"Opera");
    Tick(card, L"Chrome");
    EXPECT_EQ(ExclusionOk(ctx, kProfile, card, L"Opera"), ExclusionResult::Failed);
    EXPECT_EQ(card.members.size(), 2u);
    ASSERT_EQ(sys.messageBoxes.size(), 1u);
    EXPECT_EQ(sys.messageBoxes[0].caption, L"ZLV");
    EXPECT_EQ(sys.Bytes(kProfile), before);
}

// Only the file name is kept, since the folder can be rebuilt from the software root and the
// entry's folder. No picked file empties the field rather than leaving the old name.
TEST(ScriptPicker, TakesTheFileNameOrEmptiesTheField)
{
    EXPECT_EQ(ScriptPickerFolder(L"D:\\Software", L"Browsers\\Opera"),
              L"D:\\Software\\Browsers\\Opera");
    EXPECT_EQ(ScriptPickerValue(L"D:\\Software\\Browsers\\Opera\\pre install.cmd"),
              L"pre install.cmd");
    EXPECT_EQ(ScriptPickerValue(std::nullopt), L"");
}

} // namespace zlv
