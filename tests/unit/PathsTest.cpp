/*
 * Works out the program's folders from the path of its executable and runs the first-start routine
 * against a fake system. Each start test builds a FakeSystem, wraps it in an AppContext, calls
 * RunFoundationStart and then reads results back from the fake or the context. What the disk holds
 * before the call decides what gets created, so any preparation has to come first. Failures are
 * injected the same way, through fields of the fake set before the start.
 */
#include "foundation/Paths.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "platform/AppError.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zlv {

namespace {
std::vector<std::wstring> Sorted(std::vector<std::wstring> v)
{
    // The vector is taken by value, so sorting leaves the caller's list alone. Both sides of a
    // comparison go through here, which keeps the tests independent of the order in which the fake
    // lists its paths.
    std::sort(v.begin(), v.end());
    return v;
}
} // namespace

// Only SoftwareDir depends on the disk: D:\Software is taken when it exists, otherwise the
// Software folder beside the program. The other paths must be the same in both cases. ProgramDir
// and LangDir end in a backslash while the other folders don't, so code that joins names to them
// has to know which kind it holds.
TEST(ComputePaths, SoftwareFolderInTheDriveRootWins)
{
    struct Case {
        bool rootSoftware;
        const wchar_t* expected;
    } cases[] = {{true, L"D:\\Software"}, {false, L"D:\\Tools\\Software"}};
    for (const auto& c : cases) {
        test::FakeSystem sys;
        if (c.rootSoftware)
            sys.AddDirectory(L"D:\\Software");
        const Paths p = ComputePaths(sys, L"D:\\Tools\\Zelvar.exe");
        EXPECT_EQ(p.SoftwareDir, c.expected);
        EXPECT_EQ(p.ProgramDir, L"D:\\Tools\\");
        EXPECT_EQ(p.DataDir, L"D:\\Tools\\AppZLV");
        EXPECT_EQ(p.ProfileDir, L"D:\\Tools\\AppZLV\\Profile");
        EXPECT_EQ(p.ModuleDir, L"D:\\Tools\\AppZLV\\Module");
        EXPECT_EQ(p.LangDir, L"D:\\Tools\\Lang\\");
        EXPECT_EQ(p.DefaultSettingsFile, L"D:\\Tools\\AppZLV\\Config\\Setting.ini");
        EXPECT_EQ(p.LocalSettingsFile,
                  L"C:\\Users\\tech\\AppData\\Roaming\\Zelvarin\\LocalSet\\Setting.ini");
        EXPECT_EQ(p.EventLogFile, L"C:\\Users\\tech\\AppData\\Roaming\\Zelvarin\\Zelvarin.log");
    }
}

TEST(FoundationStart, FirstRunCreatesTheLayout)
{
    test::FakeSystem sys;
    AppContext ctx(sys);
    RunFoundationStart(ctx);
    // The whole content of the fake disk, parent folders included, so one file too many fails the
    // test just as a missing one does. Folders end in a backslash and files don't.
    const std::vector<std::wstring> expected = {
        L"C:\\Users\\",
        L"C:\\Users\\tech\\",
        L"C:\\Users\\tech\\AppData\\",
        L"C:\\Users\\tech\\AppData\\Roaming\\",
        L"C:\\Users\\tech\\AppData\\Roaming\\Zelvarin\\",
        L"C:\\Users\\tech\\AppData\\Roaming\\Zelvarin\\LocalSet\\",
        L"D:\\Tools\\",
        L"D:\\Tools\\AppZLV\\",
        L"D:\\Tools\\AppZLV\\Config\\",
        L"D:\\Tools\\AppZLV\\Config\\Config.ini",
        L"D:\\Tools\\AppZLV\\Config\\PostInstall.cmd",
        L"D:\\Tools\\AppZLV\\Config\\PreInstall.cmd",
        L"D:\\Tools\\AppZLV\\Config\\Setting.ini",
        L"D:\\Tools\\AppZLV\\Module\\",
        L"D:\\Tools\\AppZLV\\Profile\\",
        L"D:\\Tools\\Lang\\",
        L"D:\\Tools\\Lang\\Rus.lng"};
    EXPECT_EQ(Sorted(sys.AllPaths()), Sorted(expected));

    // ZLVRDisk: the drive without a backslash, in the registry and the program's environment.
    EXPECT_EQ(sys.RegReadString(RegRoot::CurrentUser, L"Environment", L"ZLVRDisk", 0), L"D:");
    EXPECT_EQ(sys.GetProcessEnvironmentVariable(L"ZLVRDisk"), L"D:");
    // One start sends a single broadcast for the changed environment.
    EXPECT_EQ(sys.broadcasts, 1);
    EXPECT_EQ(ctx.ProgramSettings.PreInstall, L"D:\\Tools\\AppZLV\\Config\\PreInstall.cmd");
    EXPECT_EQ(ctx.ProgramSettings.PostInstall, L"D:\\Tools\\AppZLV\\Config\\PostInstall.cmd");
}

TEST(FoundationStart, DefaultFilesAreExactBytes)
{
    test::FakeSystem sys;
    AppContext ctx(sys);
    RunFoundationStart(ctx);
    // The three leading bytes are the UTF-8 byte order mark. The test compares raw bytes, so a
    // change of encoding or line ends shows up as well as a change of text.
    EXPECT_EQ(sys.Bytes(L"D:\\Tools\\AppZLV\\Config\\PreInstall.cmd"),
              "\xEF\xBB\xBF@echo off\r\nrem cmd commands\r\nexit\r\n");
    EXPECT_EQ(sys.Bytes(L"D:\\Tools\\AppZLV\\Config\\PostInstall.cmd"),
              sys.Bytes(L"D:\\Tools\\AppZLV\\Config\\PreInstall.cmd"));
    const std::string settings = sys.Bytes(L"D:\\Tools\\AppZLV\\Config\\Setting.ini");
    EXPECT_EQ(settings,
              test::Utf16Bom(L"[Form]\r\nTop=197\r\nLeft=408\r\nHeight=375\r\nWidth=550\r\n"
                             L"Position=1\r\nState=0\r\n\r\n[Setting]\r\nLanguage=RUS\r\n"
                             L"AutoLanguage=1\r\nStyle=Windows\r\nMinVerOS=6.0\r\nSkipReboot=0\r\n"
                             L"Delay=0\r\nRestorePoint=0\r\nProfile=\r\nTypeInstall=0\r\n"
                             L"PreInstall=\r\nPostInstall=\r\nEndInstall=0\r\nVerCmparison=0\r\n"));
    const std::wstring config = DecodeUtf16LE(sys.Bytes(L"D:\\Tools\\AppZLV\\Config\\Config.ini"));
    EXPECT_EQ(config.substr(0, 36), L"[SilentInstallKey]\r\nFlash=-install\r\n");
    EXPECT_NE(config.find(L"InstallShield MSI=/s /v\"/qn REBOOT=ReallySuppress\"\r\n"),
              std::wstring::npos);
    EXPECT_NE(config.find(L"Windows MSI=\"/qn REBOOT=ReallySuppress\"\r\n"), std::wstring::npos);
    EXPECT_NE(config.find(L"WISE Installer=/S\r\nWiX Bundle=/quiet /norestart\r\n\r\n"
                          L"[GUIDKeyUnInstall]\r\n"),
              std::wstring::npos);
    // The last line has 22 characters and a two-character line end, hence 24; nothing may follow
    // it, not even a blank line.
    EXPECT_EQ(config.substr(config.size() - 24), L"Яндекс.Диск=YandexDisk\r\n");
    const std::string pack = sys.Bytes(L"D:\\Tools\\Lang\\Rus.lng");
    EXPECT_EQ(pack.substr(0, 2), "\xFF\xFE");
    // The pack is UTF-16LE, so its closing line end takes four bytes. The length is passed because
    // the literal contains zero bytes and would otherwise end after the first character.
    EXPECT_EQ(pack.substr(pack.size() - 4), std::string("\r\0\n\0", 4));
}

TEST(FoundationStart, SecondRunChangesNothing)
{
    test::FakeSystem sys;
    AppContext first(sys);
    RunFoundationStart(first);
    // Stands for a user's own edit. It is put in place before the snapshot below, so the second
    // start must keep it and not bring back the default text.
    const std::string edited = test::Utf16Bom(L"[SilentInstallKey]\r\nmine=1\r\n");
    sys.AddFile(L"D:\\Tools\\AppZLV\\Config\\Config.ini", edited);
    const auto pathsBefore = Sorted(sys.AllPaths());
    std::vector<std::string> bytesBefore;
    for (const auto& path : pathsBefore)
        bytesBefore.push_back(sys.Bytes(path));

    // A new context on the same fake: nothing carries over in the program's memory, only what the
    // first start left in the system.
    AppContext second(sys);
    RunFoundationStart(second);
    EXPECT_EQ(Sorted(sys.AllPaths()), pathsBefore);
    for (size_t i = 0; i < pathsBefore.size(); ++i)
        EXPECT_EQ(sys.Bytes(pathsBefore[i]), bytesBefore[i]);
    EXPECT_EQ(sys.Bytes(L"D:\\Tools\\AppZLV\\Config\\Config.ini"), edited);
}

TEST(FoundationStart, RussianPackOnlyIntoAnEmptyLanguageFolder)
{
    struct Case {
        const wchar_t* existing; // what Lang holds before the start
        bool rusWritten;
    } cases[] = {
        {nullptr, true}, {L"D:\\Tools\\Lang\\En.lng", false}, {L"D:\\Tools\\Lang\\old\\", false}};
    for (const auto& c : cases) {
        test::FakeSystem sys;
        sys.AddDirectory(L"D:\\Tools\\Lang");
        // The closing backslash tells a folder from a file. A subfolder alone already makes Lang
        // count as not empty, so the pack must not be written then either.
        if (c.existing && std::wstring(c.existing).back() == L'\\')
            sys.AddDirectory(c.existing);
        else if (c.existing)
            sys.AddFile(c.existing, "x");
        AppContext ctx(sys);
        RunFoundationStart(ctx);
        EXPECT_EQ(sys.FileExists(L"D:\\Tools\\Lang\\Rus.lng"), c.rusWritten);
    }
}

TEST(FoundationStart, FailuresStopTheStartButAFailedVariableDoesNot)
{
    test::FakeSystem sys;
    sys.registryWriteError = 5; // the environment key can't be opened: ignored
    sys.failingWrites.insert(L"D:\\TOOLS\\APPZLV\\CONFIG\\SETTING.INI");
    AppContext ctx(sys);
    EXPECT_THROW(RunFoundationStart(ctx), AppError);
    // With the registry write refused, the variable must be missing from the process too, and no
    // broadcast may go out.
    EXPECT_FALSE(sys.GetProcessEnvironmentVariable(L"ZLVRDisk").has_value());
    EXPECT_EQ(sys.broadcasts, 0);

    test::FakeSystem readOnly;
    // Here the data folder itself can't be written, not just one file inside it; the start has to
    // stop for that as well.
    readOnly.failingWrites.insert(L"D:\\TOOLS\\APPZLV");
    AppContext ctx2(readOnly);
    EXPECT_THROW(RunFoundationStart(ctx2), AppError);
}

TEST(FoundationStart, NetworkShareDrive)
{
    test::FakeSystem sys;
    // A share has no drive letter, so \\srv\share takes the place of D: and also has no closing
    // backslash. The program lies in the root of the share, so the root Software folder and the
    // one beside the program are the same path.
    sys.executablePath = L"\\\\srv\\share\\Zelvar.exe";
    AppContext ctx(sys);
    RunFoundationStart(ctx);
    EXPECT_EQ(sys.GetProcessEnvironmentVariable(L"ZLVRDisk"), L"\\\\srv\\share");
    EXPECT_EQ(ctx.paths.SoftwareDir, L"\\\\srv\\share\\Software");
}

} // namespace zlv
