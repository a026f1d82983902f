#include "editor/ProfileBuilder.h"
#include "editor/ModuleEditor.h"

#include "catalogue/IconStore.h"
#include "catalogue/ModuleFiles.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "platform/TextCase.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

namespace {

using Names = std::vector<std::wstring>;

ModuleData Module(const std::wstring& name, const std::wstring& group, const std::wstring& items)
{
    ModuleData m;
    m.Section = name;
    m.GroupId = group;
    m.Items = items;
    m.Folder = L"Apps\\" + name;
    m.FileName = name + L".exe";
    m.Size = L"1 MB";
    m.Version = L"1.0";
    m.Caption = name + L" - 1.0";
    m.Selected = true;
    m.SilentKey = L"/S";
    return m;
}

// An icon whose every pixel tells which file it came from.
Icon16 IconOf(const std::wstring& path)
{
    Icon16 icon;
    icon.pixels.fill(0xFF000000u | static_cast<std::uint32_t>(path.size()));
    return icon;
}

struct Builder : ::testing::Test {
    Builder()
    {
        ctx.paths = ComputePaths(sys, sys.executablePath);
        ctx.paths.LocalSetDir = L"C:\\User\\LocalSet";
        ctx.paths.LocalSettingsFile = ctx.paths.LocalSetDir + L"\\Setting.ini";
        sys.AddDirectory(ctx.paths.ModuleDir);
        sys.AddDirectory(ctx.paths.ProfileDir);
        sys.AddDirectory(ctx.paths.ConfigDir);
    }
    std::wstring ModulePath(const std::wstring& name)
    {
        return ctx.paths.ModuleDir + L"\\" + name + L".txt";
    }
    std::wstring ProfilePath(const std::wstring& name)
    {
        return ctx.paths.ProfileDir + L"\\" + name + L".pf";
    }
    void AddModule(const ModuleData& m) { WriteModuleFile(sys, ModulePath(m.Section), m); }
    void AddProfile(const std::wstring& name, const std::wstring& text)
    {
        sys.AddFile(ProfilePath(name), test::Utf16Bom(text));
    }
    // The builder after entering the page with the given modules and profile list.
    void Enter(const Names& modules, int profile = 0)
    {
        builder.FillProfileList(profile);
        builder.LoadChecListModule(modules);
        builder.SearchIniSectionModule();
    }
    Names LineTexts() const
    {
        Names texts;
        for (const CheckListLine& line : builder.Lines)
            texts.push_back(line.text);
        return texts;
    }
    Names TickedTexts() const
    {
        Names texts;
        for (const CheckListLine& line : builder.Lines)
            if (line.ticked)
                texts.push_back(line.text);
        return texts;
    }
    int IndexOf(const std::wstring& text) const
    {
        for (size_t i = 0; i < builder.Lines.size(); ++i)
            if (builder.Lines[i].text == text)
                return static_cast<int>(i);
        return -1;
    }
    std::wstring Text(const std::wstring& file) { return DecodeUtf16LE(sys.Bytes(file)); }

    test::FakeSystem sys;
    AppContext ctx{sys};
    ProfileBuilder builder{ctx};
};

} // namespace

TEST_F(Builder, OrdersByGroupThenPositionThenName)
{
    // Listed in no particular order; group ids and order numbers compare as numbers.
    const ModuleData modules[] = {
        Module(L"Zeta", L"10", L"0"), Module(L"A10", L"2", L"10"), Module(L"B9", L"2", L"9"),
        Module(L"C1", L"2", L"1"),    Module(L"D0", L"2", L"0"),   Module(L"Aa", L"2", L"1"),
        Module(L"Alpha", L"0", L"5"),
    };
    Names names;
    for (const ModuleData& m : modules) {
        AddModule(m);
        names.push_back(m.Section);
    }
    builder.LoadChecListModule(names);
    EXPECT_EQ(LineTexts(),
              (Names{L"0=Alpha", L"2=D0", L"2=Aa", L"2=C1", L"2=B9", L"2=A10", L"10=Zeta"}));
    EXPECT_TRUE(TickedTexts().empty());
    EXPECT_EQ(builder.Selected, 0);
    EXPECT_EQ(builder.GroupMembers, Names{L"Alpha"});
}

// Files that don't follow the editor's layout: nothing is read past their end and no other line
// is taken for GroupId or Items.
TEST_F(Builder, ShortAndOddModuleFilesGiveTheirLineOrNone)
{
    sys.AddFile(ModulePath(L"Empty"), "");
    sys.AddFile(ModulePath(L"BomOnly"), "\xFF\xFE");
    sys.AddFile(ModulePath(L"Header"), test::Utf16Bom(L"[Header]\r\n"));
    sys.AddFile(ModulePath(L"Turned"),
                test::Utf16Bom(L"[Turned]\r\nItems = 3\r\nFolder=F\r\n group id=9\r\ngroupid= 4 "));
    sys.AddFile(ModulePath(L"NoBom"), test::Utf16NoBom(L"[NoBom]\r\nGroupId=4\r\nItems=1\r\n"));
    AddModule(Module(L"Plain", L"4", L"2"));
    builder.LoadChecListModule({L"Empty", L"BomOnly", L"Header", L"Turned", L"NoBom", L"Plain"});
    EXPECT_EQ(LineTexts(), (Names{L"=Header", L"4=NoBom", L"4=Plain", L"4=Turned"}));
}

TEST_F(Builder, UnreadableModuleKeepsTheListAndShowsTheBox)
{
    AddModule(Module(L"A", L"1", L"0"));
    builder.LoadChecListModule({L"A"});
    builder.LoadChecListModule({L"A", L"Gone"});
    EXPECT_EQ(LineTexts(), Names{L"1=A"});
    ASSERT_EQ(sys.messageBoxes.size(), 1u);
    EXPECT_EQ(sys.messageBoxes[0].caption, L"LoadChecListModule");
    EXPECT_EQ(sys.messageBoxes[0].text.rfind(L"EFOpenError: \r", 0), 0u);

    builder.LoadChecListModule({});
    EXPECT_TRUE(builder.Lines.empty());
    EXPECT_EQ(builder.Selected, -1);
}

TEST_F(Builder, TicksFollowTheProfileWhateverTheLetterCase)
{
    for (const wchar_t* name : {L"Firefox", L"Opera", L"Chrome", L"7-Zip"})
        AddModule(Module(name, L"1", L"0"));
    AddProfile(L"Home", L"[FIREFOX]\r\nGroupId=1\r\n\r\n[opera]\r\n\r\n[7-zip]\r\n\r\n[Other]\r\n");
    AddProfile(L"Work", L"[chrome]\r\n");
    struct Case {
        int profile;
        Names ticked;
    } cases[] = {
        {0, {L"1=7-Zip", L"1=Firefox", L"1=Opera"}},
        {1, {L"1=Chrome"}},
        {-1, {}}, // no profile chosen: nothing ticked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        Enter({L"Firefox", L"Opera", L"Chrome", L"7-Zip"}, c.profile);
        EXPECT_EQ(TickedTexts(), c.ticked);
    }
    // A profile that no longer exists unticks every line.
    Enter({L"Firefox", L"Opera", L"Chrome", L"7-Zip"}, 0);
    sys.RemoveFile(ProfilePath(L"Home"));
    builder.SearchIniSectionModule();
    EXPECT_TRUE(TickedTexts().empty());
}

TEST_F(Builder, ClickGathersTheGroupAndEnablesTheCommandsOfATickedLine)
{
    AddModule(Module(L"A", L"1", L"0"));
    AddModule(Module(L"B", L"2", L"0"));
    AddModule(Module(L"C", L"1", L"1"));
    AddModule(Module(L"D", L"10", L"0"));
    AddProfile(L"Home", L"[A]\r\n");
    struct Case {
        int profile;
        std::wstring line;
        Names members;
        std::optional<BuilderCommands> commands;
    } cases[] = {
        {0, L"1=A", {L"A", L"C"}, BuilderCommands{true, true, true, true}},
        {-1, L"1=A", {L"A", L"C"}, BuilderCommands{true, true, false, false}},
        {0, L"2=B", {L"B"}, std::nullopt}, // not ticked: the commands stay as they are
        {0, L"10=D", {L"D"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Enter({L"A", L"B", L"C", L"D"}, c.profile);
        if (c.profile < 0)
            builder.SetTick(IndexOf(L"1=A"), true);
        builder.Selected = IndexOf(c.line);
        const auto commands = builder.CheckListClick();
        EXPECT_EQ(builder.GroupMembers, c.members);
        EXPECT_EQ(builder.SelectedModule(), LineModuleName(c.line));
        ASSERT_EQ(commands.has_value(), c.commands.has_value());
        if (commands) {
            EXPECT_EQ(commands->New, c.commands->New);
            EXPECT_EQ(commands->SaveAs, c.commands->SaveAs);
            EXPECT_EQ(commands->Save, c.commands->Save);
            EXPECT_EQ(commands->Delete, c.commands->Delete);
        }
    }
}

// The saved profile, byte for byte: the profile's own values (an exclusion group, a requirement,
// Selected) are kept, a newly ticked module gets an empty Selected, and ImageIndex counts the
// ticked modules only. The icon store has one icon per ticked module in the same order.
TEST_F(Builder, SavedProfileMatchesTheFixture)
{
    ModuleData a = Module(L"Alpha", L"1", L"0");
    a.ExcludeFile = L"Module's own";
    AddModule(a);
    AddModule(Module(L"Skipped", L"1", L"1"));
    ModuleData b = Module(L"Beta Browser", L"1", L"2");
    b.Selected = false;
    b.RequiresFile = L"Gamma";
    AddModule(b);
    AddModule(Module(L"Gamma", L"2", L"0"));
    sys.AddFile(ctx.paths.ModuleDir + L"\\Alpha.ico", "ico");
    sys.AddFile(ctx.paths.ModuleDir + L"\\Gamma.ico", "ico");
    AddProfile(L"Main", L"[alpha]\r\nSelected=2\r\nExcludeFile=Beta Browser\r\n"
                        L"RequiresFile=Gamma\r\n\r\n"
                        L"[Beta Browser]\r\nSelected= 1 \r\nExcludeFile=Alpha\r\n\r\n"
                        L"[Skipped]\r\nSelected=2\r\n");
    sys.AddFile(ctx.paths.DefaultSettingsFile, test::Utf16Bom(L"[Setting]\r\nProfile=Old\r\n"));
    const std::string settings = sys.Bytes(ctx.paths.DefaultSettingsFile);

    Enter({L"Gamma", L"Beta Browser", L"Skipped", L"Alpha"});
    ASSERT_EQ(LineTexts(), (Names{L"1=Alpha", L"1=Skipped", L"1=Beta Browser", L"2=Gamma"}));
    builder.SetTick(1, false);
    builder.SetTick(3, true);
    ASSERT_TRUE(builder.BuilderSave(IconOf));

    const std::wstring fixture = L"[Alpha]\r\n"
                                 L"GroupId=1\r\n"
                                 L"Folder=Apps\\Alpha\r\n"
                                 L"FileName=Alpha.exe\r\n"
                                 L"Size=1 MB\r\n"
                                 L"License=0\r\n"
                                 L"Bit=0\r\n"
                                 L"Version=1.0\r\n"
                                 L"Caption=Alpha - 1.0\r\n"
                                 L"Selected=2\r\n"
                                 L"TypeProcess=1\r\n"
                                 L"Reboot=0\r\n"
                                 L"Shortcut=0\r\n"
                                 L"Description=\r\n"
                                 L"UnInsallGUID=\r\n"
                                 L"SilentKey=/S\r\n"
                                 L"PreFile=\r\n"
                                 L"PostFile=\r\n"
                                 L"ExcludeFile=Beta Browser\r\n"
                                 L"RequiresFile=Gamma\r\n"
                                 L"URL=\r\n"
                                 L"ImageIndex=0\r\n"
                                 L"\r\n"
                                 L"[Beta Browser]\r\n"
                                 L"GroupId=1\r\n"
                                 L"Folder=Apps\\Beta Browser\r\n"
                                 L"FileName=Beta Browser.exe\r\n"
                                 L"Size=1 MB\r\n"
                                 L"License=0\r\n"
                                 L"Bit=0\r\n"
                                 L"Version=1.0\r\n"
                                 L"Caption=Beta Browser - 1.0\r\n"
                                 L"Selected=1\r\n"
                                 L"TypeProcess=1\r\n"
                                 L"Reboot=0\r\n"
                                 L"Shortcut=0\r\n"
                                 L"Description=\r\n"
                                 L"UnInsallGUID=\r\n"
                                 L"SilentKey=/S\r\n"
                                 L"PreFile=\r\n"
                                 L"PostFile=\r\n"
                                 L"ExcludeFile=Alpha\r\n"
                                 L"RequiresFile=Gamma\r\n"
                                 L"URL=\r\n"
                                 L"ImageIndex=1\r\n"
                                 L"\r\n"
                                 L"[Gamma]\r\n"
                                 L"GroupId=2\r\n"
                                 L"Folder=Apps\\Gamma\r\n"
                                 L"FileName=Gamma.exe\r\n"
                                 L"Size=1 MB\r\n"
                                 L"License=0\r\n"
                                 L"Bit=0\r\n"
                                 L"Version=1.0\r\n"
                                 L"Caption=Gamma - 1.0\r\n"
                                 L"Selected=\r\n"
                                 L"TypeProcess=1\r\n"
                                 L"Reboot=0\r\n"
                                 L"Shortcut=0\r\n"
                                 L"Description=\r\n"
                                 L"UnInsallGUID=\r\n"
                                 L"SilentKey=/S\r\n"
                                 L"PreFile=\r\n"
                                 L"PostFile=\r\n"
                                 L"ExcludeFile=\r\n"
                                 L"RequiresFile=\r\n"
                                 L"URL=\r\n"
                                 L"ImageIndex=2\r\n"
                                 L"\r\n";
    EXPECT_EQ(sys.Bytes(ProfilePath(L"Main")), test::Utf16Bom(fixture));

    const std::vector<Icon16> icons = ReadIconStore(sys, ctx.paths.ProfileDir + L"\\Main.dat");
    ASSERT_EQ(icons.size(), 3u);
    EXPECT_EQ(icons[0], IconOf(ctx.paths.ModuleDir + L"\\Alpha.ico"));
    EXPECT_EQ(icons[1], Icon16{}); // Beta Browser has no icon: a transparent one keeps the count
    EXPECT_EQ(icons[2], IconOf(ctx.paths.ModuleDir + L"\\Gamma.ico"));

    // Save keeps the Profile setting; the profile change follows the saved file.
    EXPECT_EQ(sys.Bytes(ctx.paths.DefaultSettingsFile), settings);
    EXPECT_EQ(TickedTexts(), (Names{L"1=Alpha", L"1=Beta Browser", L"2=Gamma"}));
    EXPECT_EQ(builder.Entries, (Names{L"Alpha", L"Beta Browser", L"Gamma"}));
    EXPECT_EQ(builder.EntryIndex, 0);
    EXPECT_TRUE(sys.messageBoxes.empty());
}

TEST_F(Builder, SaveAsWritesTheProfileItsIconsAndTheSettingThenShowsTheFirstProfile)
{
    AddModule(Module(L"Alpha", L"1", L"0"));
    AddModule(Module(L"Beta", L"1", L"1"));
    AddProfile(L"Aaa", L"[Beta]\r\nSelected=1\r\n");
    AddProfile(L"Main", L"[Alpha]\r\nSelected=1\r\nExcludeFile=Beta\r\n");
    sys.AddFile(ctx.paths.DefaultSettingsFile, test::Utf16Bom(L"[Setting]\r\nProfile=Main\r\n"));
    struct Case {
        const char* name;
        bool localSettings;
        std::wstring chosen;
    } cases[] = {
        {"beside the others, both settings files", true, L"D:\\Tools\\AppZLV\\Profile\\New.pf"},
        {"outside ProfileDir, no local settings", false, L"E:\\Elsewhere\\Other.pf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sys.AddDirectory(ExcludeTrailingBackslash(ExtractFilePath(c.chosen)));
        sys.RemoveFile(ctx.paths.LocalSettingsFile);
        if (c.localSettings)
            sys.AddFile(ctx.paths.LocalSettingsFile,
                        test::Utf16Bom(L"[Setting]\r\nDelay=1\r\nProfile=Main\r\n"));
        Enter({L"Alpha", L"Beta"}, 1);
        ASSERT_EQ(builder.ProfileName(), L"Main");
        builder.SetTick(1, true);
        builder.BuilderSaveAs(c.chosen, IconOf);

        const std::wstring name = ExtractBaseName(c.chosen);
        const IniFile saved = IniFile::Open(sys, c.chosen, IniOpenMode::Utf16);
        ASSERT_EQ(saved.Sections().size(), 2u);
        EXPECT_EQ(saved.ReadString(L"Alpha", L"ExcludeFile", L"?"), L"Beta"); // from Main
        EXPECT_EQ(saved.ReadString(L"Beta", L"Selected", L"?"), L"");
        EXPECT_EQ(ReadIconStore(sys, ctx.paths.ProfileDir + L"\\" + name + L".dat").size(), 2u);
        EXPECT_EQ(ctx.ProgramSettings.Profile, name);
        EXPECT_EQ(Text(ctx.paths.DefaultSettingsFile),
                  L"[Setting]\r\nProfile=" + name + L"\r\n\r\n");
        if (c.localSettings)
            EXPECT_EQ(Text(ctx.paths.LocalSettingsFile),
                      L"[Setting]\r\nDelay=1\r\nProfile=" + name + L"\r\n\r\n");
        else
            EXPECT_FALSE(sys.FileExists(ctx.paths.LocalSettingsFile));
        // The list is read again and shows its first entry, not the new profile.
        EXPECT_EQ(builder.ProfileIndex, 0);
        EXPECT_EQ(builder.ProfileName(), L"Aaa");
        EXPECT_EQ(TickedTexts(), Names{L"1=Beta"});
    }
}

// A profile that was not written changes neither its old file, nor the icon store, nor the
// Profile setting: nothing ticked, a module that can't be read, a target that can't be written.
TEST_F(Builder, UnwrittenProfileChangesNothing)
{
    AddModule(Module(L"Alpha", L"1", L"0"));
    AddModule(Module(L"Beta", L"1", L"1"));
    AddProfile(L"Main", L"[Alpha]\r\nSelected=2\r\n");
    const std::wstring dat = ctx.paths.ProfileDir + L"\\Main.dat";
    sys.AddFile(dat, EncodeIconStore({Icon16{}}));
    sys.AddFile(ctx.paths.DefaultSettingsFile, test::Utf16Bom(L"[Setting]\r\nProfile=Main\r\n"));
    const std::string profile = sys.Bytes(ProfilePath(L"Main"));
    const std::string icons = sys.Bytes(dat);
    const std::string settings = sys.Bytes(ctx.paths.DefaultSettingsFile);

    struct Case {
        const char* name;
        bool tickNone;
        bool removeBeta;
        bool failWrite;
        bool saveAs;
        std::wstring caption, text;
    } cases[] = {
        {"nothing ticked, Save", true, false, false, false, L"Profile", L"Empty profile"},
        {"nothing ticked, Save As", true, false, false, true, L"Profile", L"Empty profile"},
        {"module gone, Save", false, true, false, false, L"ConstructorPfSave", L"EFOpenError: \r"},
        {"module gone, Save As", false, true, false, true, L"ConstructorPfSave",
         L"EFOpenError: \r"},
        {"write fails, Save", false, false, true, false, L"ConstructorPfSave",
         L"EFCreateError: \r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddModule(Module(L"Beta", L"1", L"1"));
        sys.failingWrites.clear();
        sys.messageBoxes.clear();
        Enter({L"Alpha", L"Beta"});
        builder.SetTick(1, true);
        if (c.tickNone) {
            builder.BuilderNew();
            builder.SetTick(0, false);
        }
        if (c.removeBeta)
            sys.RemoveFile(ModulePath(L"Beta"));
        if (c.failWrite)
            sys.failingWrites.insert(FoldCase(ProfilePath(L"Main")));
        if (c.saveAs)
            builder.BuilderSaveAs(ProfilePath(L"Main"), IconOf);
        else
            EXPECT_FALSE(builder.BuilderSave(IconOf));

        ASSERT_EQ(sys.messageBoxes.size(), 1u);
        EXPECT_EQ(sys.messageBoxes[0].caption, c.caption);
        EXPECT_EQ(sys.messageBoxes[0].text.substr(0, c.text.size()), c.text);
        EXPECT_EQ(sys.Bytes(ProfilePath(L"Main")), profile);
        EXPECT_EQ(sys.Bytes(dat), icons);
        EXPECT_EQ(sys.Bytes(ctx.paths.DefaultSettingsFile), settings);
        EXPECT_TRUE(ctx.ProgramSettings.Profile.empty());
    }
}

TEST_F(Builder, DropRenumbersTheGroupInTheModuleFiles)
{
    AddModule(Module(L"A", L"2", L"0"));
    AddModule(Module(L"B", L"2", L"1"));
    AddModule(Module(L"C", L"2", L"5"));
    AddModule(Module(L"D", L"2", L"9"));
    AddModule(Module(L"X", L"1", L"0"));
    AddModule(Module(L"Z", L"3", L"0"));
    AddProfile(L"Home", L"[D]\r\n");
    const Names all = {L"A", L"B", L"C", L"D", L"X", L"Z"};
    struct Case {
        const char* name;
        std::wstring line;
        int target;
        Names lines;                                              // the check list after the drop
        std::vector<std::pair<std::wstring, std::wstring>> items; // module, Items after
    } cases[] = {
        {"onto the first line of its group",
         L"2=D",
         1,
         {L"1=X", L"2=D", L"2=A", L"2=B", L"2=C", L"3=Z"},
         {{L"D", L"0"}, {L"A", L"1"}, {L"B", L"2"}, {L"C", L"3"}, {L"X", L"0"}, {L"Z", L"0"}}},
        {"down within its group",
         L"2=A",
         3,
         {L"1=X", L"2=B", L"2=C", L"2=A", L"2=D", L"3=Z"},
         {{L"B", L"0"}, {L"C", L"1"}, {L"A", L"2"}, {L"D", L"3"}}},
        {"into another group's run: only its rank in its own group changes",
         L"2=B",
         0,
         {L"2=B", L"1=X", L"2=A", L"2=C", L"2=D", L"3=Z"},
         {{L"B", L"0"}, {L"A", L"1"}, {L"C", L"2"}, {L"D", L"3"}, {L"X", L"0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const wchar_t* name : {L"A", L"B", L"C", L"D"})
            AddModule(Module(name, L"2", name == std::wstring(L"A") ? L"0" : L"1"));
        Enter(all);
        ASSERT_EQ(LineTexts(), (Names{L"1=X", L"2=A", L"2=B", L"2=C", L"2=D", L"3=Z"}));
        builder.Selected = IndexOf(c.line);
        std::vector<std::pair<int, int>> progress;
        builder.onProgress = [&](int position, int max) { progress.push_back({position, max}); };
        ASSERT_TRUE(builder.DropLine(c.target));
        builder.onProgress = nullptr;

        EXPECT_EQ(LineTexts(), c.lines);
        EXPECT_EQ(builder.Selected, c.target);
        EXPECT_EQ(TickedTexts(), Names{L"2=D"}); // the tick moves with its line
        EXPECT_TRUE(builder.GroupMembers.empty());
        EXPECT_EQ(progress.size(), 5u);
        EXPECT_EQ(progress.back(), (std::pair<int, int>{0, 0}));
        for (const auto& [module, items] : c.items) {
            const std::wstring text = Text(ModulePath(module));
            EXPECT_EQ(ModuleKeyValue(text, L"Items").value_or(L"?"), items) << module;
            // Only the Items line changed: the file keeps the editor's 22 lines.
            ModuleData expected = Module(module,
                                         module == L"X"   ? L"1"
                                         : module == L"Z" ? L"3"
                                                          : L"2",
                                         items);
            EXPECT_EQ(sys.Bytes(ModulePath(module)),
                      test::Utf16Bom(JoinLinesCrLf(ModuleFileLines(expected))))
                << module;
        }
        // The next load puts every line back among its group, in the new order.
        builder.LoadChecListModule(all);
        EXPECT_EQ(IndexOf(L"1=X"), 0);
    }
}

// A module that another editor saved in another encoding is the same module to the check list,
// the profile writer and the drag as it is to the module page; a drag writes it back whole in the
// editor's layout with the values it held.
TEST_F(Builder, ModulesInOtherEncodingsAreReadAsTheyAre)
{
    ModuleData m = Module(L"\u0411\u0440\u0430\u0443\u0437\u0435\u0440", L"2", L"4");
    m.Caption = L"\u0411\u0440\u0430\u0443\u0437\u0435\u0440 \u2014 1.0 \u00e9";
    m.Description = L"\u041e\u043f\u0438\u0441\u0430\u043d\u0438\u0435";
    const std::wstring name = m.Section;
    const std::wstring text = JoinLinesCrLf(ModuleFileLines(m));
    const std::string utf16 = test::Utf16Bom(text);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"UTF-8 without a byte-order mark", ToUtf8(text)},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + ToUtf8(text)},
        {"UTF-16LE without a byte-order mark", test::Utf16NoBom(text)},
        {"UTF-16BE with a byte-order mark", EncodeText(text, {TextEncoding::Utf16BE, true}, sys)},
        {"UTF-8, keys out of the layout's order",
         ToUtf8(L"[" + name + L"]\nCaption=" + m.Caption + L"\nItems=4\nGroupId=2\nFolder=" +
                m.Folder + L"\nFileName=" + m.FileName + L"\n")},
    };
    AddModule(Module(L"Other", L"2", L"0"));
    AddProfile(L"Home", L"[" + name + L"]\r\nSelected=1\r\n");
    // What the profile gets from the module written by the editor itself.
    AddModule(m);
    Enter({L"Other", name});
    ASSERT_TRUE(builder.ConstructorPfSave(ctx.paths.ProfileDir + L"\\Expected.pf"));
    const std::string expectedProfile = sys.Bytes(ctx.paths.ProfileDir + L"\\Expected.pf");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sys.AddFile(ModulePath(name), c.bytes);
        Enter({L"Other", name});
        ASSERT_EQ(LineTexts(), (Names{L"2=Other", L"2=" + name}));
        EXPECT_EQ(TickedTexts(), Names{L"2=" + name});

        ASSERT_TRUE(builder.ConstructorPfSave(ctx.paths.ProfileDir + L"\\Out.pf"));
        const IniFile profile =
            IniFile::Open(sys, ctx.paths.ProfileDir + L"\\Out.pf", IniOpenMode::Utf16);
        ASSERT_EQ(profile.Sections().size(), 1u);
        EXPECT_EQ(profile.Sections()[0].name, name);
        EXPECT_EQ(profile.Find(name, L"Caption").value_or(L"?"), m.Caption);
        EXPECT_EQ(profile.Find(name, L"GroupId").value_or(L"?"), L"2");
        if (c.bytes.size() > 200) { // the whole module, in the layout
            EXPECT_EQ(sys.Bytes(ctx.paths.ProfileDir + L"\\Out.pf"), expectedProfile);
        }

        // Dropped onto the first line: the file comes back whole, in the layout, as UTF-16.
        builder.Selected = IndexOf(L"2=" + name);
        ASSERT_TRUE(builder.DropLine(0));
        const std::optional<ModuleRead> read = ReadSection(sys, ModulePath(name), name);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->problem, L"");
        EXPECT_EQ(read->data.Caption, m.Caption);
        EXPECT_EQ(read->data.Folder, m.Folder);
        EXPECT_EQ(read->data.Items, L"0");
        EXPECT_EQ(ModuleKeyValue(Text(ModulePath(L"Other")), L"Items").value_or(L"?"), L"1");
    }
}

// A hand-written profile's sections that no module file backs are what a save would lose for
// good; unticked modules' sections are not among them (the author unticked them).
TEST_F(Builder, SectionsWithoutModuleAreNamedBeforeASave)
{
    AddModule(Module(L"A", L"1", L"0"));
    AddModule(Module(L"B", L"1", L"1"));
    AddProfile(L"Home", L"[Hand One]\r\nGroupId=1\r\n\r\n[a]\r\n[B]\r\n[Gone]\r\n[hand one]\r\n");
    Enter({L"A", L"B"});
    EXPECT_EQ(builder.SectionsWithoutModule(ProfilePath(L"Home")), (Names{L"Hand One", L"Gone"}));
    builder.SetTick(1, false);
    EXPECT_EQ(builder.SectionsWithoutModule(ProfilePath(L"Home")), (Names{L"Hand One", L"Gone"}));
    EXPECT_TRUE(builder.SectionsWithoutModule(ProfilePath(L"Missing")).empty());
    // UTF-8 written by another editor is read as it is.
    sys.AddFile(ProfilePath(L"Utf8"), ToUtf8(L"[\u0411]\r\n[A]\r\n"));
    EXPECT_EQ(builder.SectionsWithoutModule(ProfilePath(L"Utf8")), Names{L"\u0411"});

    Names many;
    for (int i = 0; i < 23; ++i)
        many.push_back(L"S" + std::to_wstring(i));
    const std::wstring question = DroppedSectionsQuestion(L"P.pf", many);
    EXPECT_EQ(question.rfind(L"P.pf\r\n", 0), 0u);
    EXPECT_NE(question.find(L"    S19\r\n    ... and 3 more\r\nSave all the same?"),
              std::wstring::npos);
    EXPECT_EQ(question.find(L"S20"), std::wstring::npos);
}

TEST_F(Builder, DropThatLandsOffTheLinesIsNoMove)
{
    AddModule(Module(L"A", L"2", L"0"));
    AddModule(Module(L"B", L"2", L"1"));
    Enter({L"A", L"B"});
    const std::string before = sys.Bytes(ModulePath(L"A"));
    for (const auto& [selected, target] :
         std::vector<std::pair<int, int>>{{0, -1}, {0, 2}, {-1, 0}, {5, 0}}) {
        builder.Selected = selected;
        EXPECT_FALSE(builder.DropLine(target));
        EXPECT_EQ(LineTexts(), (Names{L"2=A", L"2=B"}));
    }
    EXPECT_EQ(sys.Bytes(ModulePath(L"A")), before);
}

TEST_F(Builder, DropOfAModuleWhoseFileIsGoneCreatesNoFile)
{
    AddModule(Module(L"A", L"2", L"0"));
    AddModule(Module(L"B", L"2", L"1"));
    Enter({L"A", L"B"});
    ctx.LogToFile = false;
    sys.RemoveFile(ModulePath(L"A"));
    builder.Selected = 1;
    EXPECT_TRUE(builder.DropLine(0));
    EXPECT_FALSE(sys.FileExists(ModulePath(L"A")));
    ASSERT_EQ(sys.messageBoxes.size(), 1u);
    EXPECT_EQ(sys.messageBoxes[0].caption, L"ZLV");
}

TEST_F(Builder, NewTicksOnlyTheFirstLineAndWritesNothing)
{
    AddModule(Module(L"A", L"1", L"0"));
    AddModule(Module(L"B", L"1", L"1"));
    AddProfile(L"Home", L"[A]\r\n\r\n[B]\r\n");
    Enter({L"A", L"B"});
    const auto paths = sys.AllPaths();
    builder.Selected = 1;
    const auto commands = builder.BuilderNew();
    EXPECT_EQ(TickedTexts(), Names{L"1=A"});
    EXPECT_EQ(builder.Selected, 0);
    ASSERT_TRUE(commands.has_value());
    EXPECT_TRUE(commands->Save);
    EXPECT_EQ(sys.AllPaths(), paths);
}

TEST_F(Builder, DeleteRemovesTheProfileAndItsIconsOrNothing)
{
    AddModule(Module(L"A", L"1", L"0"));
    AddProfile(L"Aaa", L"[A]\r\n");
    AddProfile(L"Main", L"[B]\r\n");
    sys.AddFile(ctx.paths.ProfileDir + L"\\Main.dat", EncodeIconStore({}));
    Enter({L"A"}, 1);
    EXPECT_TRUE(builder.BuilderDelete());
    EXPECT_FALSE(sys.FileExists(ProfilePath(L"Main")));
    EXPECT_FALSE(sys.FileExists(ctx.paths.ProfileDir + L"\\Main.dat"));
    EXPECT_EQ(builder.Profiles, Names{L"Aaa"});
    EXPECT_EQ(builder.ProfileIndex, 0);
    EXPECT_EQ(TickedTexts(), Names{L"1=A"});

    // A profile whose file is already gone: nothing changes.
    builder.Profiles.push_back(L"Ghost");
    builder.ProfileIndex = 1;
    EXPECT_FALSE(builder.BuilderDelete());
    EXPECT_EQ(builder.ProfileName(), L"Ghost");
    EXPECT_TRUE(sys.FileExists(ProfilePath(L"Aaa")));
}

TEST_F(Builder, ProfileListAndEntries)
{
    AddProfile(L"Home", L"[Zeta]\r\n\r\n[alpha]\r\n\r\n[Mid]\r\n");
    AddProfile(L"Homework", L"");
    sys.AddDirectory(ctx.paths.ProfileDir + L"\\Sub");
    sys.AddFile(ctx.paths.ProfileDir + L"\\Sub\\Office.pf", "");
    sys.AddFile(ctx.paths.ProfileDir + L"\\notes.txt", "");
    builder.FillProfileList(0);
    EXPECT_EQ(builder.Profiles, (Names{L"Home", L"Homework", L"Office"}));
    struct Case {
        std::wstring setting;
        int index;
    } cases[] = {{L"home", 0}, {L"HOMEW", 1}, {L"off", 2}, {L"Garage", -1}, {L"", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(builder.FindProfileByPrefix(c.setting), c.index) << c.setting;

    builder.LoadProfile(ProfilePath(L"Home"));
    EXPECT_EQ(builder.Entries, (Names{L"Zeta", L"alpha", L"Mid"}));
    EXPECT_EQ(builder.SelectedEntry(), L"Zeta");
    builder.LoadProfile(ProfilePath(L"Missing"));
    EXPECT_TRUE(builder.Entries.empty());
    EXPECT_EQ(builder.EntryIndex, -1);
}

} // namespace zlv

namespace zlv {

// A save right after entering the page takes the module files the page read, as long as the
// folder gives them the size and time they had then; a file written since is read again.
TEST_F(Builder, SaveReadsOnlyModulesWrittenSinceThePageReadThem)
{
    AddModule(Module(L"Alpha", L"1", L"0"));
    AddModule(Module(L"Beta", L"1", L"1"));
    Enter({L"Alpha", L"Beta"});
    builder.SetTick(0, true);
    builder.SetTick(1, true);
    // The same size and time: a file the save does not read again (its caption is the same
    // length, as an edit within the file system's time resolution would be).
    ModuleData alpha = Module(L"Alpha", L"1", L"0");
    alpha.Caption = L"Alpha - 1.1";
    sys.AddFile(ModulePath(L"Alpha"), test::Utf16Bom(JoinLinesCrLf(ModuleFileLines(alpha))));
    // Written later: read again.
    sys.fileTime += 10'000'000;
    ModuleData beta = Module(L"Beta", L"1", L"1");
    beta.Caption = L"Beta - 2.0";
    AddModule(beta);
    ASSERT_TRUE(builder.ConstructorPfSave(ProfilePath(L"Saved")));
    const std::wstring saved = Text(ProfilePath(L"Saved"));
    EXPECT_NE(saved.find(L"Caption=Alpha - 1.0\r\n"), std::wstring::npos) << saved;
    EXPECT_NE(saved.find(L"Caption=Beta - 2.0\r\n"), std::wstring::npos) << saved;
}

} // namespace zlv

namespace zlv {

// Each line and each profile entry carries what the pages show: the caption (the name when it
// has none) and the installer's place, marked when no file is there. The installers' folders are
// listed once each, whatever the number of modules in them.
TEST_F(Builder, LinesAndEntriesTellTheCaptionAndAMissingInstaller)
{
    ModuleData here = Module(L"Here", L"1", L"0");
    ModuleData gone = Module(L"Gone", L"1", L"1");
    gone.Folder = here.Folder;
    gone.Caption.clear();
    AddModule(here);
    AddModule(gone);
    const std::wstring folder = ctx.paths.SoftwareDir + L"\\" + here.Folder;
    sys.AddDirectory(folder);
    sys.AddFile(folder + L"\\Here.exe", "MZ");
    AddProfile(L"Home", L"[Here]\r\nFolder=" + here.Folder +
                            L"\r\nFileName=Here.exe\r\nCaption="
                            L"Here app\r\n[Gone]\r\nFolder=" +
                            here.Folder + L"\r\nFileName=Gone.exe\r\n");
    const int before = sys.folderListings;
    builder.LoadChecListModule({L"Here", L"Gone"});
    ASSERT_EQ(builder.Lines.size(), 2u);
    struct Expected {
        std::wstring caption;
        std::wstring installer;
        bool missing;
    };
    const Expected lines[] = {{L"Here - 1.0", folder + L"\\Here.exe", false},
                              {L"Gone", folder + L"\\Gone.exe", true}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(builder.Lines[i].caption, lines[i].caption);
        EXPECT_EQ(builder.Lines[i].installer, lines[i].installer);
        EXPECT_EQ(builder.Lines[i].installerMissing, lines[i].missing);
    }
    // The module folder and the installers' folder, one listing each.
    EXPECT_EQ(sys.folderListings - before, 2);

    builder.LoadProfile(ProfilePath(L"Home"));
    ASSERT_EQ(builder.EntryDetails.size(), 2u);
    const Expected entries[] = {{L"Here app", folder + L"\\Here.exe", false},
                                {L"Gone", folder + L"\\Gone.exe", true}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(builder.EntryDetails[i].name, builder.Entries[i]);
        EXPECT_EQ(builder.EntryDetails[i].caption, entries[i].caption);
        EXPECT_EQ(builder.EntryDetails[i].installer, entries[i].installer);
        EXPECT_EQ(builder.EntryDetails[i].installerMissing, entries[i].missing);
    }
}

} // namespace zlv
