/*
 * Pins down the text layout of module files and of the profiles put together from them, down to
 * the bytes. ModuleFileLines turns a ModuleData into lines, WriteModuleFile stores them, and
 * WriteProfile reads the stored modules back and turns each into a profile section by the rules of
 * ProfileSectionLines. Modules therefore have to be on the fake system before a profile is
 * written. The results are compared with literal lines and also loaded through IniFile and
 * TMyObject, which shows that what is written can be read again. Failure cases check that a file
 * already there keeps its bytes.
 */
#include "catalogue/ModuleFiles.h"
#include "catalogue/CatalogueEntry.h"
#include "fakes/FakeSystem.h"
#include "foundation/IniFile.h"
#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/TextCase.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

namespace {

const std::wstring kModuleDir = L"D:\\AppZLV\\Modules";
const std::wstring kProfile = L"D:\\AppZLV\\Profiles\\Main.pf";

// Every fixed key has a value and the optional ones are empty, so this makes 22 lines. The blanks
// around the description are there to be trimmed, and tests that compare it after loading must
// expect the trimmed text.
ModuleData Firefox()
{
    ModuleData m;
    m.Section = L"Firefox";
    m.GroupId = L"2";
    m.Items = L"7";
    m.Folder = L"Browsers\\Firefox";
    m.FileName = L"Firefox Setup.exe";
    m.Size = L"55,3 MB";
    m.License = 1;
    m.Bit = 2;
    m.Version = L"115.0.2";
    m.Caption = L"Mozilla Firefox - 115";
    m.Selected = false;
    m.TypeProcess = true;
    m.Reboot = false;
    m.Shortcut = true;
    m.Description = L"  A web browser. ";
    m.UnInsallGUID = L"{ec8030f7-c20a-464f-9b0e-13a3a9e97384}";
    m.SilentKey = L"-ms";
    m.PreFile = L"pre.cmd";
    m.PostFile = L"post.reg";
    m.ExcludeFile = L"Chrome,Opera";
    m.RequiresFile = L"VCRedist";
    m.URL = L"https://www.mozilla.org";
    return m;
}

// The lines expected for Firefox(), also used as input for the profile tests. Tests address them
// by index, so their order matters. An unchecked module is written as Selected=1, not 0.
const std::vector<std::wstring> kFirefoxLines = {
    L"[Firefox]",
    L"GroupId=2",
    L"Items=7",
    L"Folder=Browsers\\Firefox",
    L"FileName=Firefox Setup.exe",
    L"Size=55,3 MB",
    L"License=1",
    L"Bit=2",
    L"Version=115.0.2",
    L"Caption=Mozilla Firefox - 115",
    L"Selected=1",
    L"TypeProcess=1",
    L"Reboot=0",
    L"Shortcut=1",
    L"Description=A web browser.",
    L"UnInsallGUID={ec8030f7-c20a-464f-9b0e-13a3a9e97384}",
    L"SilentKey=-ms",
    L"PreFile=pre.cmd",
    L"PostFile=post.reg",
    L"ExcludeFile=Chrome,Opera",
    L"RequiresFile=VCRedist",
    L"URL=https://www.mozilla.org",
};

// Ends each line with a break, the last one included, so an empty last element turns into a blank
// line at the end of the text.
std::wstring Joined(const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (const auto& line : lines)
        text += line + L"\r\n";
    return text;
}

// The base name matters beyond the path: a module file without a header gets its section name from
// it.
std::wstring ModulePath(const std::wstring& name)
{
    return kModuleDir + L"\\" + name + L".txt";
}

// Both folders are added up front, so a write that fails in a test does so for the reason the test
// sets up and not for want of a folder.
struct ProfileWriter : ::testing::Test {
    ProfileWriter()
    {
        sys.AddDirectory(kModuleDir);
        sys.AddDirectory(L"D:\\AppZLV\\Profiles");
    }
    test::FakeSystem sys;
};

} // namespace

TEST(ModuleFile, WritesTheTwentyTwoLinesAsUtf16WithCrLf)
{
    EXPECT_EQ(ModuleFileLines(Firefox()), kFirefoxLines);

    test::FakeSystem sys;
    sys.AddDirectory(kModuleDir);
    WriteModuleFile(sys, ModulePath(L"Firefox"), Firefox());
    const std::string bytes = sys.Bytes(ModulePath(L"Firefox"));
    // The byte-order mark FF FE comes first, then the bracket as two bytes, low byte first. The
    // length is passed because the literal holds zero bytes, at which a plain conversion to a
    // string would stop.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE[\0", 4));
    EXPECT_EQ(bytes.substr(bytes.size() - 4), std::string("\r\0\n\0", 4));
    EXPECT_EQ(bytes, test::Utf16Bom(Joined(kFirefoxLines)));
}

TEST(ModuleFile, FlagsAndNumbersTakeTheirFixedForms)
{
    struct Case {
        bool on;                         // Selected, TypeProcess, Reboot and Shortcut
        int number;                      // License and Bit
        std::vector<std::wstring> lines; // lines 7, 8 and 11 to 14
    } cases[] = {
        {true,
         2,
         {L"License=2", L"Bit=2", L"Selected=2", L"TypeProcess=1", L"Reboot=1", L"Shortcut=1"}},
        {false,
         0,
         {L"License=0", L"Bit=0", L"Selected=1", L"TypeProcess=0", L"Reboot=0", L"Shortcut=0"}},
    };
    for (const Case& c : cases) {
        ModuleData m = Firefox();
        // All four flags get the same value, yet the output differs: Selected is written as 2 or
        // 1, the other three as 1 or 0.
        m.Selected = m.TypeProcess = m.Reboot = m.Shortcut = c.on;
        m.License = m.Bit = c.number;
        const auto lines = ModuleFileLines(m);
        ASSERT_EQ(lines.size(), 22u);
        EXPECT_EQ((std::vector<std::wstring>{lines[6], lines[7], lines[10], lines[11], lines[12],
                                             lines[13]}),
                  c.lines);
    }
}

TEST(ModuleFile, LineBreaksInsideValuesBecomeBlanks)
{
    ModuleData m = Firefox();
    // Each break character becomes one blank, and the ends are trimmed afterwards. The pair in the
    // middle leaves two blanks, while the pair in front and the line feed at the end disappear.
    m.Description = L"\r\n First line.\r\nSecond line.\n";
    m.Caption = L"Fire\rfox";
    m.SilentKey = L"/S\n/norestart";
    // An empty value keeps its key, since leaving the line out would shift all later lines of the
    // fixed layout.
    m.Items = L"";
    const auto lines = ModuleFileLines(m);
    ASSERT_EQ(lines.size(), 22u);
    EXPECT_EQ(lines[2], L"Items=");
    EXPECT_EQ(lines[9], L"Caption=Fire fox");
    EXPECT_EQ(lines[14], L"Description=First line.  Second line.");
    EXPECT_EQ(lines[16], L"SilentKey=/S /norestart");
}

TEST_F(ProfileWriter, ProfileSectionHasTheProfileLayout)
{
    WriteModuleFile(sys, ModulePath(L"Firefox"), Firefox());
    // With no open profile to take values from, Selected is written empty, even though the module
    // file has its own value.
    WriteProfile(sys, kProfile, {ModulePath(L"Firefox")}, nullptr);
    // Compared with the module file, Items is gone, ImageIndex is added after URL, and an empty
    // line closes the section.
    const std::vector<std::wstring> expected = {
        L"[Firefox]",
        L"GroupId=2",
        L"Folder=Browsers\\Firefox",
        L"FileName=Firefox Setup.exe",
        L"Size=55,3 MB",
        L"License=1",
        L"Bit=2",
        L"Version=115.0.2",
        L"Caption=Mozilla Firefox - 115",
        L"Selected=",
        L"TypeProcess=1",
        L"Reboot=0",
        L"Shortcut=1",
        L"Description=A web browser.",
        L"UnInsallGUID={ec8030f7-c20a-464f-9b0e-13a3a9e97384}",
        L"SilentKey=-ms",
        L"PreFile=pre.cmd",
        L"PostFile=post.reg",
        L"ExcludeFile=Chrome,Opera",
        L"RequiresFile=VCRedist",
        L"URL=https://www.mozilla.org",
        L"ImageIndex=0",
        L"",
    };
    EXPECT_EQ(sys.Bytes(kProfile), test::Utf16Bom(Joined(expected)));
}

// A module saved by the editor and loaded from a profile keeps every value except Selected,
// which the profile gives, and ImageIndex, which the profile adds.
TEST_F(ProfileWriter, ModuleReadBackFromProfileKeepsItsValues)
{
    // Turns the three run flags round from the first module and fills in the optional keys, so
    // that a value taken from the wrong section shows up.
    ModuleData second = Firefox();
    second.Section = L"7-Zip";
    second.TypeProcess = false;
    second.Reboot = true;
    second.Shortcut = false;
    second.ExcludeFile = L"";
    // The empty name in the middle must survive, so the list has to be passed on as text and not
    // split and joined again.
    second.RequiresFile = L"a,,b";
    second.SHA256 = std::wstring(64, L'a');
    second.Timeout = L"15";
    second.Signer = L"Igor Pavlov";
    second.SuccessCodes = L"0,1";
    second.RestartCodes = L"3010, 0x80070BC2";
    WriteModuleFile(sys, ModulePath(L"Firefox"), Firefox());
    WriteModuleFile(sys, ModulePath(L"7-Zip"), second);

    const ModuleData first = Firefox();
    IniFile open;
    // The header differs from the module's name in case and must still match. 7-Zip has no section
    // here, so its Selected is written empty and loads as 2.
    open.Parse(L"[firefox]\r\nSelected=0\r\n");
    WriteProfile(sys, kProfile, {ModulePath(L"Firefox"), ModulePath(L"7-Zip")}, &open);

    const IniFile ini = IniFile::Open(sys, kProfile, IniOpenMode::Utf16);
    ASSERT_EQ(ini.Sections().size(), 2u);
    // The module is held by reference, so the two modules above must outlive the loop.
    struct Expect {
        const ModuleData& module;
        int selected;
        int imageIndex;
    } expects[] = {{first, 0, 0}, {second, 2, 1}};
    for (size_t i = 0; i < 2; ++i) {
        const ModuleData& m = expects[i].module;
        SCOPED_TRACE(m.Section);
        const TMyObject e = TMyObject::Create(ini.Sections()[i]);
        EXPECT_EQ(e.Section(), m.Section);
        EXPECT_EQ(e.GroupId(), m.GroupId);
        EXPECT_EQ(e.Folder(), m.Folder);
        EXPECT_EQ(e.FileName(), m.FileName);
        EXPECT_EQ(e.Size(), m.Size);
        EXPECT_EQ(e.Licence(), m.License);
        EXPECT_EQ(e.Bit(), m.Bit);
        EXPECT_EQ(e.Version(), m.Version);
        EXPECT_EQ(e.Caption(), m.Caption);
        EXPECT_EQ(e.TypeProcess(), m.TypeProcess ? 1 : 0);
        EXPECT_EQ(e.Reboot(), m.Reboot ? 1 : 0);
        EXPECT_EQ(e.Shortcut(), m.Shortcut ? 1 : 0);
        // A literal for both modules, since the writer trims the blanks that the original
        // description has around it.
        EXPECT_EQ(e.Description(), L"A web browser.");
        EXPECT_EQ(e.VerGUID(), m.UnInsallGUID);
        EXPECT_EQ(e.SilentKey(), m.SilentKey);
        EXPECT_EQ(e.PreFile(), m.PreFile);
        EXPECT_EQ(e.PostFile(), m.PostFile);
        EXPECT_EQ(e.Excludes(), m.ExcludeFile);
        EXPECT_EQ(e.Requires(), m.RequiresFile);
        EXPECT_EQ(e.URLName(), m.URL);
        EXPECT_EQ(e.Selected(), expects[i].selected);
        EXPECT_EQ(e.ImgIndex(), expects[i].imageIndex);
        EXPECT_EQ(e.Sha256(), m.SHA256);
        // The first module has no Timeout, which loads as -1, so a missing limit can be told from
        // a given one.
        EXPECT_EQ(e.Timeout(), m.Timeout.empty() ? -1 : 15);
        EXPECT_EQ(e.Signer(), m.Signer);
        EXPECT_EQ(e.SuccessCodes(), m.SuccessCodes);
        EXPECT_EQ(e.RestartCodes(), m.RestartCodes);
    }
}

// SHA256, Timeout, Signer, SuccessCodes and RestartCodes follow every older key: after URL in a
// module file, only when they have values, and after ImageIndex in a profile.
TEST_F(ProfileWriter, NewKeysComeAfterTheOldOnes)
{
    ModuleData m = Firefox();
    EXPECT_EQ(ModuleFileLines(m).size(), 22u);
    // The optional values are set in an order other than that of the file. RestartCodes is last
    // from the start, and the Timeout set after it still comes before it, at index 22 right after
    // URL.
    m.RestartCodes = L"194";
    EXPECT_EQ(ModuleFileLines(m).back(), L"RestartCodes=194");
    m.Timeout = L"15";
    EXPECT_EQ(ModuleFileLines(m)[22], L"Timeout=15");
    m.Signer = L"Notepad++";
    m.SuccessCodes = L"0,1";
    m.SHA256 = L"ab12";
    const std::vector<std::wstring> lines = ModuleFileLines(m);
    ASSERT_EQ(lines.size(), 27u);
    EXPECT_EQ(lines[21], L"URL=" + m.URL);
    const std::vector<std::wstring> optional = {L"SHA256=ab12", L"Timeout=15", L"Signer=Notepad++",
                                                L"SuccessCodes=0,1", L"RestartCodes=194"};
    EXPECT_EQ(std::vector<std::wstring>(lines.begin() + 22, lines.end()), optional);

    const std::vector<std::wstring> profile =
        ProfileSectionLines(lines, {.Selected = L"2", .ExcludeFile = {}, .RequiresFile = {}}, 4);
    // 27 module lines less Items, plus ImageIndex and the empty line, make 28. The last seven are
    // ImageIndex, the five optional keys and the empty line.
    ASSERT_EQ(profile.size(), 28u); // Items gone, ImageIndex and an empty line added
    std::vector<std::wstring> tail = {L"ImageIndex=4"};
    tail.insert(tail.end(), optional.begin(), optional.end());
    tail.emplace_back();
    EXPECT_EQ(std::vector<std::wstring>(profile.end() - 7, profile.end()), tail);
}

TEST(ProfileSection, TakesTheProfileValues)
{
    // Selected is always taken from the profile, even when empty. The two lists replace the
    // module's only if something is left after trimming, so a value of two blanks keeps
    // Chrome,Opera. Blanks inside a list stay as they are, which is why "Java , NET" loses only
    // its outer ones.
    struct Case {
        ProfileValues values;
        const wchar_t* selected;
        const wchar_t* exclude;
        const wchar_t* require;
        int loadedSelected;
    } cases[] = {
        // An empty Selected replaces the module's own and loads as checked.
        {{L"", L"", L""}, L"Selected=", L"ExcludeFile=Chrome,Opera", L"RequiresFile=VCRedist", 2},
        {{L"0", L"Chrome", L""}, L"Selected=0", L"ExcludeFile=Chrome", L"RequiresFile=VCRedist", 0},
        {{L" 1 ", L"  ", L" Java , NET "},
         L"Selected=1",
         L"ExcludeFile=Chrome,Opera",
         L"RequiresFile=Java , NET",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        const auto lines = ProfileSectionLines(kFirefoxLines, c.values, 4);
        // 22 lines less Items, plus ImageIndex and the empty line, make 23. With Items gone, every
        // later key moves up by one, so Selected is at index 9 here and not at 10.
        ASSERT_EQ(lines.size(), 23u);
        EXPECT_EQ(lines[9], c.selected);
        EXPECT_EQ(lines[18], c.exclude);
        EXPECT_EQ(lines[19], c.require);
        EXPECT_EQ(lines[21], L"ImageIndex=4");

        IniFile ini;
        ini.Parse(Joined(lines));
        // Loading the section proves that it can be parsed again and shows what each Selected text
        // means to the run: empty counts as checked, the same as 2.
        EXPECT_EQ(TMyObject::Create(ini.Sections().at(0)).Selected(), c.loadedSelected);
    }
}

// Files that don't follow the layout: lines are found by key, so no other value is lost, and a
// value the profile sets but the file lacks is added at the end.
TEST(ProfileSection, ShortAndOddModulesKeepTheirOtherValues)
{
    // RequiresFile is empty, so no line is added for it in a module that lacks one, while Selected
    // and ExcludeFile must appear in every result.
    const ProfileValues values{L"1", L"Opera", L""};
    struct Case {
        const char* name;
        std::vector<std::wstring> module;
        std::vector<std::wstring> profile;
    } cases[] = {
        {"no lines", {}, {L"Selected=1", L"ExcludeFile=Opera", L"ImageIndex=3", L""}},
        {"two lines",
         {L"[M]", L"GroupId=4"},
         {L"[M]", L"GroupId=4", L"Selected=1", L"ExcludeFile=Opera", L"ImageIndex=3", L""}},
        {"nine lines",
         {L"[M]", L"GroupId=4", L"Items=2", L"Folder=F", L"FileName=f.exe", L"Size=1 MB",
          L"License=0", L"Bit=0", L"Version=1.0"},
         {L"[M]", L"GroupId=4", L"Folder=F", L"FileName=f.exe", L"Size=1 MB", L"License=0",
          L"Bit=0", L"Version=1.0", L"Selected=1", L"ExcludeFile=Opera", L"ImageIndex=3", L""}},
        {"nineteen lines with blank lines inside",
         {L"[M]",
          L"",
          L"GroupId=4",
          L"Items=2",
          L"   ",
          L"Folder=F",
          L"FileName=f.exe",
          L"Size=1 MB",
          L"License=0",
          L"\t",
          L"Bit=0",
          L"Version=1.0",
          L"Caption=M",
          L"Selected=2",
          L"TypeProcess=0",
          L"Reboot=0",
          L"Shortcut=1",
          L"Description=d",
          L"UnInsallGUID=g",
          L"SilentKey=/S",
          L"PreFile=",
          L"PostFile="},
         {L"[M]",
          L"GroupId=4",
          L"Folder=F",
          L"FileName=f.exe",
          L"Size=1 MB",
          L"License=0",
          L"Bit=0",
          L"Version=1.0",
          L"Caption=M",
          L"Selected=1",
          L"TypeProcess=0",
          L"Reboot=0",
          L"Shortcut=1",
          L"Description=d",
          L"UnInsallGUID=g",
          L"SilentKey=/S",
          L"PreFile=",
          L"PostFile=",
          L"ExcludeFile=Opera",
          L"ImageIndex=3",
          L""}},
        {"keys out of order, in other case",
         {L"[M]", L"selected = 2", L"GroupId=4", L"TypeProcess=0", L" items=9", L"Bare",
          L"excludefile=Chrome"},
         {L"[M]", L"Selected=1", L"GroupId=4", L"TypeProcess=0", L"Bare", L"ExcludeFile=Opera",
          L"ImageIndex=3", L""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProfileSectionLines(c.module, values, 3), c.profile);
    }
}

TEST_F(ProfileWriter, ModuleWithoutHeaderGetsOneNamedAfterItsFile)
{
    // An empty file still takes a place in the profile, so the modules after it keep the image
    // index that matches their position in the list.
    sys.AddFile(ModulePath(L"Empty"), "");
    sys.AddFile(ModulePath(L"Bare"),
                test::Utf16Bom(L"\r\nGroupId=1\r\nItems=0\r\nFolder=F\r\nFileName=b.exe\r\n"
                               L"Caption=Bare\r\n"));
    WriteModuleFile(sys, ModulePath(L"Firefox"), Firefox());
    WriteProfile(sys, kProfile, {ModulePath(L"Empty"), ModulePath(L"Bare"), ModulePath(L"Firefox")},
                 nullptr);

    const IniFile ini = IniFile::Open(sys, kProfile, IniOpenMode::Utf16);
    ASSERT_EQ(ini.Sections().size(), 3u);
    EXPECT_EQ(ini.Sections()[0].name, L"Empty");
    EXPECT_EQ(ini.Sections()[1].name, L"Bare");
    EXPECT_EQ(ini.Sections()[2].name, L"Firefox");
    // The section exists in the file under the name Empty, but it has no keys, and the entry made
    // from it has an empty section name.
    EXPECT_EQ(TMyObject::Create(ini.Sections()[0]).Section(), L""); // an empty entry
    const TMyObject bare = TMyObject::Create(ini.Sections()[1]);
    EXPECT_EQ(bare.Caption(), L"Bare");
    // The index is the module's position in the list passed to WriteProfile, counted from zero, so
    // Bare has 1 and Firefox has 2.
    EXPECT_EQ(bare.ImgIndex(), 1);
    EXPECT_EQ(TMyObject::Create(ini.Sections()[2]).GroupId(), L"2");
    EXPECT_EQ(ini.ReadString(L"Firefox", L"ImageIndex", L""), L"2");
}

TEST_F(ProfileWriter, FailedProfileLeavesTheOldOneWhole)
{
    const std::string old = test::Utf16Bom(L"[Old]\r\nGroupId=1\r\n");
    WriteModuleFile(sys, ModulePath(L"Firefox"), Firefox());
    // In the second case the first module can be read and the second can't. The old profile must
    // survive that too, so all modules have to be read before the target is changed.
    struct Case {
        const char* name;
        std::vector<std::wstring> modules;
        bool failWrite;
        const wchar_t* kind;
    } cases[] = {
        {"the write fails", {ModulePath(L"Firefox")}, true, kFileCreateError},
        {"a module is missing",
         {ModulePath(L"Firefox"), ModulePath(L"Gone")},
         false,
         kFileOpenError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the old profile and clears the failure set, so that neither the file nor the
        // forced error of one case carries over into the next.
        sys.AddFile(kProfile, old);
        sys.failingWrites.clear();
        // The fake is given the path in folded case, the form in which this set names the files
        // whose writing is to fail.
        if (c.failWrite)
            sys.failingWrites.insert(FoldCase(kProfile));
        try {
            WriteProfile(sys, kProfile, c.modules, nullptr);
            // Reached only if nothing was thrown; without it, a write that wrongly succeeded would
            // skip the check of the error's kind unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const AppError& e) {
            EXPECT_EQ(e.Kind(), c.kind);
        }
        EXPECT_EQ(sys.Bytes(kProfile), old);
    }
}

// The order number reaches the file whole, in the editor's layout, with every value the module
// held, whatever encoding or order its file had; a file without the module's section is not
// touched (there is nothing to write it from).
TEST_F(ProfileWriter, ItemsRewritesTheModuleInTheLayout)
{
    // Fields not set here keep the defaults of ModuleData, and the files below that lack those
    // keys must be written out with the same defaults. The Cyrillic caption shows whether each
    // encoding was decoded properly, which plain ASCII text would not.
    ModuleData small;
    small.Section = L"M";
    small.GroupId = L"1";
    small.Items = L"12";
    small.Folder = L"F";
    small.Caption = L"\u0420\u0435\u0434\u0430\u043a\u0442\u043e\u0440";
    const std::wstring caption = L"Caption=" + small.Caption + L"\r\n";
    struct Case {
        const char* name;
        std::string before;
        std::vector<std::wstring> after;
    } cases[] = {
        {"editor's layout", test::Utf16Bom(Joined(kFirefoxLines)), {}},
        {"odd spacing and case, comments and blank lines",
         test::Utf16NoBom(L"; note\r\n[M]\r\n\r\nGroupId=1\r\n  items = 3 \r\nFolder=F\r\n" +
                          caption),
         ModuleFileLines(small)},
        {"no Items line, UTF-8", ToUtf8(L"[M]\r\nGroupId=1\r\nFolder=F\r\n" + caption),
         ModuleFileLines(small)},
        {"UTF-8 with a byte-order mark, LF only",
         "\xEF\xBB\xBF" + ToUtf8(L"[M]\nFolder=F\nGroupId=1\nItems=0\n" + caption),
         ModuleFileLines(small)},
    };
    // Not constant, because the first row leaves its expected lines empty and has them filled in
    // below.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The path must be chosen before the expected lines are filled in, since their being empty
        // is what marks the Firefox row.
        const std::wstring path = ModulePath(c.after.empty() ? L"Firefox" : L"M");
        if (c.after.empty()) {
            ModuleData firefox = Firefox();
            firefox.Items = L"12";
            c.after = ModuleFileLines(firefox);
        }
        sys.AddFile(path, c.before);
        WriteModuleItems(sys, path, L"12");
        // Whatever the encoding, line ends or key order before, the result is UTF-16 with a
        // byte-order mark in the full layout, and comments and blank lines are gone.
        EXPECT_EQ(sys.Bytes(path), test::Utf16Bom(Joined(c.after)));
    }
    // An empty file, a file with another section, and keys without any header all lack the section
    // M. Each must raise an error and keep its bytes.
    for (const std::string& nothing :
         {std::string(), test::Utf16Bom(L"[Other]\r\nGroupId=1\r\n"), ToUtf8(L"GroupId=1")}) {
        sys.AddFile(ModulePath(L"M"), nothing);
        EXPECT_THROW(WriteModuleItems(sys, ModulePath(L"M"), L"12"), AppError);
        EXPECT_EQ(sys.Bytes(ModulePath(L"M")), nothing);
    }
    EXPECT_THROW(WriteModuleItems(sys, ModulePath(L"Gone"), L"1"), AppError);
    // The failed call must not leave a new file behind under the missing module's name.
    EXPECT_FALSE(sys.FileExists(ModulePath(L"Gone")));
}

TEST_F(ProfileWriter, NothingIsWrittenForAnEmptyProfile)
{
    // An empty list is no error: the call returns normally and creates no file.
    WriteProfile(sys, kProfile, {}, nullptr);
    EXPECT_FALSE(sys.FileExists(kProfile));
}

} // namespace zlv
