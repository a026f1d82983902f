#include "mainwindow/AutoRun.h"
#include "catalogue/TreeLoading.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

TEST(AutoSwitchTest, EverySwitchButEditMakesAWindowlessStart)
{
    struct Case {
        std::vector<std::wstring> arguments;
        bool windowless;
    };
    const Case cases[] = {
        {{L"/auto"}, true},
        {{L"-AUTO"}, true},
        {{L"/profile=A", L"/Auto"}, true},
        // Misspelt, they must be refused without a window rather than count down and install.
        {{L"/atuo"}, true},
        {{L"/auto=1"}, true},
        {{L"--auto"}, true},
        {{L"\u2013auto"}, true},
        {{L"\u2014auto"}, true},
        {{L"/edit", L"/plan"}, true},
        // The window mode's own starts.
        {{}, false},
        {{L"/edit"}, false},
        {{L"-EDIT"}, false},
        {{L"auto"}, false},
        {{L"D:\\some file.txt"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWindowlessStart(c.arguments), c.windowless)
            << ToUtf8(c.arguments.empty() ? L"" : c.arguments[0]);
}

TEST(AutoSwitchTest, ParsesValuesAndRefusesEverythingElse)
{
    struct Case {
        std::vector<std::wstring> arguments;
        const wchar_t* profile; // nullptr: none
        std::vector<std::wstring> apps;
        const wchar_t* log;
        const wchar_t* error; // the start of the error; empty: none
    };
    const Case cases[] = {
        {{L"/auto"}, nullptr, {}, nullptr, L""},
        {{L"-Profile=Office", L"/auto"}, L"Office", {}, nullptr, L""},
        {{L"/auto", L"/APPS=7zip, Notepad++ ,vlc"},
         nullptr,
         {L"7zip", L"Notepad++", L"vlc"},
         nullptr,
         L""},
        {{L"/auto", L"/log=\\\\srv\\logs\\"}, nullptr, {}, L"\\\\srv\\logs\\", L""},
        {{L"/auto", L"/profil=Office"},
         nullptr,
         {},
         nullptr,
         L"\"/profil=Office\": unknown switch"},
        {{L"/auto", L"/edit"}, nullptr, {}, nullptr, L"\"/edit\": unknown switch"},
        {{L"/auto", L"Office"}, nullptr, {}, nullptr, L"\"Office\": not a switch"},
        {{L"/auto", L"/profile"}, nullptr, {}, nullptr, L"\"/profile\": the switch needs a value"},
        {{L"/auto", L"/profile= "},
         nullptr,
         {},
         nullptr,
         L"\"/profile= \": the switch needs a value"},
        {{L"/auto", L"/apps=a,,b"}, nullptr, {}, nullptr, L"\"/apps=a,,b\": an empty application"},
        {{L"/auto", L"/log=a", L"/LOG=b"},
         nullptr,
         {},
         nullptr,
         L"\"/LOG=b\": the switch is given twice"},
        {{L"/auto", L"/Auto"}, nullptr, {}, nullptr, L"\"/Auto\": the switch is given twice"},
        {{L"/auto=1"}, nullptr, {}, nullptr, L"\"/auto=1\": the switch takes no value"},
        {{L"/atuo", L"/profile=A"}, nullptr, {}, nullptr, L"\"/atuo\": unknown switch"},
        {{L"--auto"}, nullptr, {}, nullptr, L"\"--auto\": unknown switch"},
        {{L"\u2013auto"}, nullptr, {}, nullptr, L"\"\u2013auto\": unknown switch"},
        {{L"/profile=A", L"/plan"},
         nullptr,
         {},
         nullptr,
         L"\"/profile=A /plan\": /auto is missing"},
        // A profile is a file of the profile folder, never a path to elsewhere.
        {{L"/auto", L"/profile=..\\..\\outside\\Evil"},
         nullptr,
         {},
         nullptr,
         L"\"/profile=..\\..\\outside\\Evil\": a profile is named by its file name alone"},
        {{L"/auto", L"/profile=../x"}, nullptr, {}, nullptr, L"\"/profile=../x\": a profile is"},
        {{L"/auto", L"/profile=C:Evil"}, nullptr, {}, nullptr, L"\"/profile=C:Evil\": a profile"},
        {{L"/auto", L"/profile=.."}, nullptr, {}, nullptr, L"\"/profile=..\": a profile is"},
        {{L"/auto", L"/profile=Office 2024"}, L"Office 2024", {}, nullptr, L""},
    };
    for (const Case& c : cases) {
        const AutoOptions options = ParseAutoSwitches(c.arguments);
        const std::string label = ToUtf8(c.arguments.back());
        EXPECT_TRUE(options.error.starts_with(c.error)) << label << ": " << ToUtf8(options.error);
        if (*c.error) {
            EXPECT_FALSE(options.error.empty()) << label;
            continue;
        }
        EXPECT_EQ(options.profile.value_or(L"(none)"), c.profile ? c.profile : L"(none)") << label;
        EXPECT_EQ(options.apps, c.apps) << label;
        EXPECT_EQ(options.logPath.value_or(L"(none)"), c.log ? c.log : L"(none)") << label;
    }
}

TEST(AutoSwitchTest, ARefusalStillReachesTheLogAndTheReport)
{
    const AutoOptions options =
        ParseAutoSwitches({L"/auto", L"/profil=X", L"/report=R:\\r\\", L"/log=L:\\"});
    EXPECT_EQ(options.error, L"\"/profil=X\": unknown switch");
    EXPECT_EQ(options.reportPath.value_or(L""), L"R:\\r\\");
    EXPECT_EQ(options.logPath.value_or(L""), L"L:\\");
    const AutoOptions flags = ParseAutoSwitches({L"/auto", L"/RESET", L"-again"});
    EXPECT_EQ(flags.error, L"");
    EXPECT_TRUE(flags.reset);
    EXPECT_TRUE(flags.again);
    EXPECT_TRUE(SameApps(L"b, A", L"a,B"));
    EXPECT_FALSE(SameApps(L"a", L"a,b"));
    EXPECT_TRUE(SameApps(L"", L""));
}

TEST(AutoSwitchTest, PlanAndReport)
{
    AutoOptions options = ParseAutoSwitches({L"/auto", L"-PLAN", L"/Report=\\\\srv\\reports\\"});
    EXPECT_EQ(options.error, L"");
    EXPECT_TRUE(options.plan);
    EXPECT_EQ(options.reportPath.value_or(L"(none)"), L"\\\\srv\\reports\\");
    EXPECT_FALSE(ParseAutoSwitches({L"/auto"}).plan);
    const std::pair<std::vector<std::wstring>, const wchar_t*> refused[] = {
        {{L"/auto", L"/plan=yes"}, L"\"/plan=yes\": the switch takes no value"},
        {{L"/auto", L"/plan", L"/Plan"}, L"\"/Plan\": the switch is given twice"},
        {{L"/auto", L"/report"}, L"\"/report\": the switch needs a value"},
        {{L"/auto", L"/report=a", L"/report=b"}, L"\"/report=b\": the switch is given twice"},
        {{L"/auto", L"/plans"}, L"\"/plans\": unknown switch"},
    };
    for (const auto& [arguments, error] : refused)
        EXPECT_TRUE(ParseAutoSwitches(arguments).error.starts_with(error))
            << ToUtf8(arguments.back()) << ": " << ToUtf8(ParseAutoSwitches(arguments).error);
}

namespace {
// A profile of five applications: C requires B, B requires A, D excludes E; only E is ticked by
// the profile, and F's installer is missing.
class AppSelectionTest : public ::testing::Test {
protected:
    AppSelectionTest() : ctx(sys)
    {
        ctx.paths.ConfigDir = L"D:\\AppZLV\\Config";
        ctx.paths.ProfileDir = L"D:\\AppZLV\\Profile";
        ctx.paths.SoftwareDir = L"D:\\Software";
        ctx.paths.LocalSetDir = L"C:\\Roaming\\Zelvarin\\LocalSet";
        ctx.ProgramSettings.Language = L"Default";
        ctx.ProgramSettings.Profile = L"Test";
        sys.AddFile(L"D:\\AppZLV\\Config\\DefGroup.txt", test::Utf16Bom(L"0=Tools\r\n"));
        const std::pair<const wchar_t*, const wchar_t*> apps[] = {
            {L"A", L"Selected=0"},
            {L"B", L"Selected=0\r\nRequiresFile=A"},
            {L"C", L"Selected=0\r\nRequiresFile=B"},
            {L"D", L"Selected=0\r\nExcludeFile=E"},
            {L"E", L"Selected=2"},
            {L"G", L"Selected=0\r\nRequiresFile=F"},
        };
        std::wstring text;
        for (const auto& [section, extra] : apps) {
            const std::wstring s = section;
            text += L"[" + s + L"]\r\nGroupId=0\r\nFolder=" + s + L"\r\nFileName=" + s +
                    L".exe\r\nCaption=" + s + L"\r\n" + extra + L"\r\n";
            sys.AddFile(L"D:\\Software\\" + s + L"\\" + s + L".exe", "MZ");
        }
        text += L"[F]\r\nGroupId=0\r\nFolder=F\r\nFileName=F.exe\r\nCaption=F\r\nSelected=0\r\n";
        sys.AddFile(L"D:\\AppZLV\\Profile\\Test.pf", test::Utf16Bom(text));
        LoadTree(ctx, session);
    }
    std::wstring Checked() const
    {
        std::wstring out;
        for (size_t i = 0; i < session.tree.Count(); ++i)
            if (session.tree[i].level == 1 && session.tree[i].state == StateChecked)
                out += session.tree[i].text;
        return out;
    }

    test::FakeSystem sys;
    AppContext ctx;
    CatalogueSession session;
};
} // namespace

TEST_F(AppSelectionTest, NamedApplicationsWithTheirRequirements)
{
    struct Case {
        std::vector<std::wstring> names;
        const wchar_t* checked;
        std::vector<std::wstring> added;
        const wchar_t* error; // the start of the error; empty: none
    };
    const Case cases[] = {
        {{L"a"}, L"A", {}, L""},
        {{L"c"}, L"ABC", {L"C requires B", L"B requires A"}, L""},
        {{L"A", L"c", L"C"}, L"ABC", {L"C requires B"}, L""},
        {{L"D"}, L"D", {}, L""},
        {{L"Nope"}, L"E", {}, L"unknown application \"Nope\""},
        {{L"F"}, L"E", {}, L"unknown application \"F\""},
        {{L"G"}, L"E", {}, L"G requires \"F\""},
        {{L"D", L"E"}, L"E", {}, L"D excludes E"},
    };
    std::vector<int> loaded;
    for (size_t i = 0; i < session.tree.Count(); ++i)
        loaded.push_back(session.tree[i].state);
    for (const Case& c : cases) {
        for (size_t i = 0; i < loaded.size(); ++i)
            session.tree.SetState(i, loaded[i]);
        std::vector<std::wstring> added;
        const std::wstring error = SelectApplications(session, c.names, added);
        const std::string label = ToUtf8(c.names[0]);
        EXPECT_TRUE(error.starts_with(c.error)) << label << ": " << ToUtf8(error);
        EXPECT_EQ(*c.error == 0, error.empty()) << label;
        EXPECT_EQ(Checked(), c.checked) << label;
        EXPECT_EQ(added, c.added) << label;
    }
}

} // namespace zlv
