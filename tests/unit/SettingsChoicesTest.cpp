#include "dialogs/SettingsChoices.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/TextCodec.h"
#include "platform/TextCase.h"
#include "unit/DialogContext.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

using test::Context;
using test::Names;

// Settings dialog -----------------------------------------------------------------------------

TEST(SettingsChoices, ChosenScriptsAreCopiedWhereTheRunLooksForThem)
{
    Context c;
    const std::wstring config = c.ctx.paths.ConfigDir + L"\\PreInstall.cmd";
    const std::wstring usb = L"E:\\Scripts\\PreInstall.cmd";
    const std::wstring other = L"E:\\Scripts\\Other.cmd";
    c.sys.AddFile(config, "@echo old");
    c.sys.AddFile(usb, "@echo new");
    c.sys.AddFile(other, "@echo other");
    std::vector<std::wstring> questions;
    bool answer = false;
    const auto ask = [&](const std::wstring& question) {
        questions.push_back(question);
        return answer;
    };

    // Already in the configuration folder: kept as it is.
    EXPECT_EQ(AdoptScript(c.ctx, config, ask), L"PreInstall.cmd");
    // From elsewhere, no file of that name there: copied.
    EXPECT_EQ(AdoptScript(c.ctx, other, ask), L"Other.cmd");
    EXPECT_EQ(c.sys.Bytes(c.ctx.paths.ConfigDir + L"\\Other.cmd"), "@echo other");
    // The same file again: nothing to ask.
    EXPECT_EQ(AdoptScript(c.ctx, other, ask), L"Other.cmd");
    EXPECT_TRUE(questions.empty());
    // A different file of that name: the user keeps it, nothing changes.
    EXPECT_EQ(AdoptScript(c.ctx, usb, ask), std::nullopt);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find(usb), std::wstring::npos);
    EXPECT_EQ(c.sys.Bytes(config), "@echo old");
    // ... or replaces it.
    answer = true;
    EXPECT_EQ(AdoptScript(c.ctx, usb, ask), L"PreInstall.cmd");
    EXPECT_EQ(c.sys.Bytes(config), "@echo new");
    EXPECT_TRUE(c.ctx.ErrorLog.Lines().empty());

    // A copy that fails is reported and stores nothing.
    c.sys.failingWrites.insert(FoldCase(c.ctx.paths.ConfigDir + L"\\Post.cmd"));
    c.sys.AddFile(L"E:\\Post.cmd", "@echo post");
    EXPECT_EQ(AdoptScript(c.ctx, L"E:\\Post.cmd", ask), std::nullopt);
    EXPECT_EQ(c.ctx.ErrorLog.Lines().size(), 1u);
}

TEST(SettingsChoices, ListsSelectByPrefixIgnoringCase)
{
    const SettingsLists lists{
        {L"Default", L"Rus", L"Ukr"}, {L"Home", L"Office"}, {L"Windows"}, L"Windows"};
    struct Case {
        std::wstring language, minVersion, profile;
        SettingsSelection expected;
    };
    const Case cases[] = {
        {L"rus", L"6", L"off", {1, 2, 1, 0}},
        {L"Deu", L"5.0", L"", {0, -1, -1, 0}}, // no pack: the first item; no profile chosen
        {L"UKR", L"10", L"Garage", {2, 6, -1, 0}},
        {L"Default", L"6.1", L"HOME", {0, 3, 0, 0}},
    };
    for (const Case& c : cases) {
        TProgramSettings settings;
        settings.Language = c.language;
        settings.MinVerOS = c.minVersion;
        settings.Profile = c.profile;
        const SettingsSelection got = InitialSelection(settings, lists);
        EXPECT_EQ(got.language, c.expected.language) << c.language;
        EXPECT_EQ(got.minVersion, c.expected.minVersion) << c.minVersion;
        EXPECT_EQ(got.profile, c.expected.profile) << c.profile;
        EXPECT_EQ(got.style, c.expected.style);
    }
    EXPECT_EQ(InitialSelection({}, {{}, {}, {L"Windows"}, L"Carbon"}).style, -1);
}

TEST(SettingsChoices, DelayMovesInStepsOfFiveWithinTheBar)
{
    EXPECT_EQ(DelayPosition(32), 6);
    EXPECT_EQ(DelayText(6), L"30 sec");
    EXPECT_EQ(DelayPosition(0), 0);
    EXPECT_EQ(DelayText(0), L"0 sec");
    EXPECT_EQ(DelayText(6, DelayUnit(L"00 сек")), L"30 сек");
    EXPECT_EQ(DelayUnit(L"00 sec"), L" sec");
    EXPECT_EQ(DelayUnit(L"00"), L" sec"); // no unit in the pack: the built-in one
    EXPECT_EQ(DelayPosition(4), 0);
    EXPECT_EQ(DelayPosition(1000), 18);
    EXPECT_EQ(DelayPosition(-5), 0);
}

TEST(SettingsChoices, OkNeedsAProfileOnlyInNormalUse)
{
    EXPECT_FALSE(ApplyAllowed(false, L""));
    EXPECT_TRUE(ApplyAllowed(false, L"Home"));
    EXPECT_TRUE(ApplyAllowed(true, L""));
}

TEST(SettingsChoices, AServerTurnsTheRestorePointOffAtOnce)
{
    TProgramSettings settings;
    settings.RestorePoint = true;
    EXPECT_TRUE(ApplyServerRule(false, settings));
    EXPECT_TRUE(settings.RestorePoint);
    EXPECT_FALSE(ApplyServerRule(true, settings));
    EXPECT_FALSE(settings.RestorePoint);
}

TEST(SettingsChoices, ListsWithoutSelectionKeepTheirSettings)
{
    TProgramSettings settings;
    settings.MinVerOS = L"6.0";
    settings.Language = L"Rus";
    settings.Profile = L"Home";
    settings.Style = L"Windows";
    bool center = true;
    SettingsDialogValues values;
    values.delayPosition = 6;
    values.endInstall = -1;
    values.typeInstall = 1;
    values.skipReboot = 3;
    values.preInstall = L"Pre.cmd";
    ApplyDialogValues(values, settings, center);
    EXPECT_EQ(settings.MinVerOS, L"6.0");
    EXPECT_EQ(settings.Language, L"Rus");
    EXPECT_EQ(settings.Profile, L"Home");
    EXPECT_EQ(settings.Style, L"Windows");
    EXPECT_EQ(settings.Delay, 30);
    EXPECT_EQ(settings.EndInstall, -1);
    EXPECT_EQ(settings.TypeInstall, 1);
    EXPECT_EQ(settings.SkipReboot, 3);
    EXPECT_EQ(settings.PreInstall, L"Pre.cmd");
    EXPECT_FALSE(center);

    values.minVersion = L"10.0";
    values.profile = L"Office";
    ApplyDialogValues(values, settings, center);
    EXPECT_EQ(settings.MinVerOS, L"10.0");
    EXPECT_EQ(settings.Profile, L"Office");
}

TEST(SettingsChoices, NormalUseStoresOnlyAnExistingLocalCopy)
{
    Context c;
    c.ctx.ProgramSettings.Profile = L"Home";
    StoreSettings(c.ctx);
    EXPECT_FALSE(c.sys.FileExists(c.ctx.paths.LocalSettingsFile));
    EXPECT_FALSE(c.sys.FileExists(c.ctx.paths.DefaultSettingsFile));

    c.sys.AddFile(c.ctx.paths.LocalSettingsFile, test::Utf16Bom(L"[Setting]\r\nDelay=1\r\n"));
    c.ctx.ProgramSettings.Delay = 30;
    StoreSettings(c.ctx);
    const IniFile local = IniFile::Open(c.sys, c.ctx.paths.LocalSettingsFile, IniOpenMode::Utf16);
    EXPECT_EQ(local.ReadString(L"Setting", L"Profile", L""), L"Home");
    EXPECT_EQ(local.ReadInteger(L"Setting", L"Delay", 0), 30);
    EXPECT_FALSE(c.sys.FileExists(c.ctx.paths.DefaultSettingsFile));
}

TEST(SettingsChoices, EditModeStoresBothFilesAndRemakesAMissingLocalFolder)
{
    Context c;
    c.ctx.LogToFile = false;
    c.ctx.ProgramSettings.Profile = L"Office";
    StoreSettings(c.ctx);
    for (const auto& file : {c.ctx.paths.DefaultSettingsFile, c.ctx.paths.LocalSettingsFile}) {
        const IniFile ini = IniFile::Open(c.sys, file, IniOpenMode::Utf16);
        EXPECT_EQ(ini.ReadString(L"Setting", L"Profile", L""), L"Office");
    }
    EXPECT_EQ(c.ctx.ProgramSettings.Profile, L"Office");
}

TEST(SettingsChoices, ReloadAndRestartDecisions)
{
    TProgramSettings settings;
    settings.Profile = L"Home";
    const RememberedSettings before = Remember(settings);
    EXPECT_FALSE(TreeReloadNeeded(before, settings));
    settings.Profile = L"";
    EXPECT_FALSE(TreeReloadNeeded(before, settings)); // an empty profile loads nothing
    settings.Profile = L"home";
    EXPECT_TRUE(TreeReloadNeeded(before, settings)); // compared exactly
    settings.Profile = L"Home";
    settings.VerCmparison = true;
    EXPECT_TRUE(TreeReloadNeeded(before, settings));

    EXPECT_FALSE(RestartNeeded(before, settings, false));
    EXPECT_TRUE(RestartNeeded(before, settings, true));
    settings.AutoLanguage = true;
    EXPECT_TRUE(RestartNeeded(before, settings, false));
}

} // namespace zlv
