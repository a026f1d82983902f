/*
 * Builds the command line that starts an installer and runs it. The extension of the file name
 * picks a system program, whose quoted path and switches form a prefix; BuildCommandLine puts the
 * quoted file and its parameters after it. RunAndWait joins these steps, takes the bitness of the
 * entry from the context, hands the line to the system and writes an error line if the process
 * can't start. The fake records each run, so the tests compare whole lines and nothing is really
 * launched.
 */
#include "install/ProcessRunner.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"

#include <gtest/gtest.h>

namespace zlv {
namespace {

// 32-bit program on 64-bit Windows 7, and the same on Windows XP x64.
SystemFacts Windows7x64()
{
    return {{6, 1}, true, L"C:\\Windows\\", L"C:\\Windows\\system32\\"};
}
SystemFacts WindowsXPx64()
{
    return {{5, 2}, true, L"C:\\Windows\\", L"C:\\Windows\\system32\\"};
}

const std::wstring kSys32 = L"C:\\Windows\\system32\\";
// A 32-bit program on 64-bit Windows that opens system32 is redirected to the 32-bit copies. The
// name sysnative gets round this and reaches the 64-bit programs, which is why 64-bit entries use
// it.
const std::wstring kNative = L"C:\\Windows\\sysnative\\";

} // namespace

TEST(BuildInstallCommand, ExtensionChoosesTheSystemProgram)
{
    // The expected text is a prefix: empty for .exe, which starts by itself, otherwise ending in a
    // blank so that the file can follow directly. Case doesn't matter, and an unknown or absent
    // extension falls back to cmd.exe. For the name with blanks around setup.exe, the leading ones
    // are skipped and the text is cut at the next blank, leaving setup.exe and so an empty prefix.
    struct Case {
        const wchar_t* fileName;
        bool itemIs64Bit;
        std::wstring expected;
    } cases[] = {
        {L"tweak.reg", false, L"\"" + kSys32 + L"regedit.exe\" /s "},
        {L"tweak.reg", true, L"\"" + kNative + L"regedit.exe\" /s "},
        {L"script.vbs", true, L"\"" + kNative + L"wscript.exe\" "},
        {L"setup.msi", false, L"\"" + kSys32 + L"msiexec.exe\" /i "},
        {L"setup.msi", true, L"\"" + kNative + L"msiexec.exe\" /i "},
        {L"app.hta", true, L"\"" + kNative + L"mshta.exe \" "},
        {L"app.hta", false, L"\"" + kSys32 + L"mshta.exe \" "},
        {L"update.msu", true, L"\"" + kNative + L"wusa.exe \" "},
        {L"setup.exe", true, L""},
        {L"SETUP.EXE", false, L""},
        {L"setup.EXE", true, L""},
        {L"Setup.Msi", true, L"\"" + kNative + L"msiexec.exe\" /i "},
        // The interpreter row takes the plain system folder even for a 64-bit entry.
        {L"install.cmd", true, L"\"" + kSys32 + L"cmd.exe\" /C "},
        {L"install.cmd", false, L"\"" + kSys32 + L"cmd.exe\" /C "},
        {L"install.bat", true, L"\"" + kSys32 + L"cmd.exe\" /C "},
        {L"script.ps1", true, L"\"" + kSys32 + L"cmd.exe\" /C "},
        {L"App.zip", false, L"\"" + kSys32 + L"cmd.exe\" /C "},
        {L"setup", true, L"\"" + kSys32 + L"cmd.exe\" /C "},
        // Only the part before the first blank counts: "My" has no extension.
        {L"My Setup.exe", false, L"\"" + kSys32 + L"cmd.exe\" /C "},
        {L"  setup.exe  ", false, L""},
        {L" tweak.reg /x", true, L"\"" + kNative + L"regedit.exe\" /s "},
        // The extension starts after the last folder separator.
        {L"v1.5\\setup", false, L"\"" + kSys32 + L"cmd.exe\" /C "},
        {L"D:setup.msi", false, L"\"" + kSys32 + L"msiexec.exe\" /i "},
        {L"archive.tar.exe", false, L""},
        {L"", false, L"\"" + kSys32 + L"cmd.exe\" /C "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildInstallCommand(Windows7x64(), c.itemIs64Bit, c.fileName), c.expected)
            << ToUtf8(c.fileName) << " 64-bit " << c.itemIs64Bit;
}

TEST(BuildInstallCommand, WindowsXPUsesThePlainSystemFolderForEveryRow)
{
    for (const wchar_t* name : {L"a.reg", L"a.vbs", L"a.msi", L"a.hta", L"a.msu", L"a.cmd"}) {
        // The entry is passed as 64-bit because only that could lead to sysnative, which Windows
        // XP doesn't normally offer.
        const std::wstring prefix = BuildInstallCommand(WindowsXPx64(), true, name);
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a leading text; the rest of the prefix isn't checked.
        EXPECT_EQ(prefix.rfind(L"\"" + kSys32, 0), 0u) << ToUtf8(prefix);
    }
}

TEST(BuildCommandLine, WholeLinesOfTheDocumentedExamples)
{
    const SystemFacts facts = Windows7x64();
    struct Case {
        bool itemIs64Bit;
        const wchar_t* path;
        const wchar_t* parameters;
        std::wstring expected;
    } cases[] = {
        {true, L"D:\\Software\\Office\\setup.msi", L"/qn",
         L"\"C:\\Windows\\sysnative\\msiexec.exe\" /i \"D:\\Software\\Office\\setup.msi\" /qn"},
        {false, L"D:\\Software\\Tweaks\\tweak.reg", L"",
         L"\"C:\\Windows\\system32\\regedit.exe\" /s \"D:\\Software\\Tweaks\\tweak.reg\" "},
        {true, L"D:\\Software\\Tools\\app.hta", L"",
         L"\"C:\\Windows\\sysnative\\mshta.exe \" \"D:\\Software\\Tools\\app.hta\" "},
        {true, L"D:\\Software\\Tools\\install.cmd", L"/q",
         L"\"C:\\Windows\\system32\\cmd.exe\" /C \"D:\\Software\\Tools\\install.cmd\" /q"},
        {false, L"D:\\Software\\Tools\\install.cmd", L"/q",
         L"\"C:\\Windows\\system32\\cmd.exe\" /C \"D:\\Software\\Tools\\install.cmd\" /q"},
        {true, L"D:\\Software\\Player\\setup.exe", L"/S",
         L"\"D:\\Software\\Player\\setup.exe\" /S"},
        {false, L"D:\\Software\\Player\\setup.EXE", L"/S",
         L"\"D:\\Software\\Player\\setup.EXE\" /S"},
    };
    for (const auto& c : cases) {
        const std::wstring prefix =
            BuildInstallCommand(facts, c.itemIs64Bit, ExtractFileName(c.path));
        // The line is the prefix, the path in quotes, a blank and the parameters. The blank stays
        // when there are no parameters, so the tweak.reg line ends in one.
        EXPECT_EQ(BuildCommandLine(prefix, c.path, c.parameters), c.expected) << ToUtf8(c.path);
    }
}

class RunAndWaitTest : public ::testing::Test {
protected:
    // Makes the fake play a 32-bit program on 64-bit Windows, in step with the facts below.
    RunAndWaitTest() { sys_.wow64 = true; }
    // Has to come before ctx_, which is built from it.
    test::FakeSystem sys_;
    AppContext ctx_{sys_};
    SystemFacts facts_ = Windows7x64();
};

TEST_F(RunAndWaitTest, RunsTheBuiltLineInTheWorkingFolder)
{
    // RunAndWait has no argument for the bitness, so the flag must be set in the context before
    // each call; it stays in force until it is changed.
    ctx_.ItemIs64Bit = true;
    EXPECT_TRUE(RunAndWait(ctx_, facts_, L"D:\\Software\\My Apps\\setup.msi", L"/qn",
                           L"D:\\Software\\My Apps")
                    .Started());
    ctx_.ItemIs64Bit = false;
    EXPECT_TRUE(RunAndWait(ctx_, facts_, L"D:\\Software\\Pre\\My Setup.exe", L"", L"").Started());

    ASSERT_EQ(sys_.runs.size(), 2u);
    EXPECT_EQ(
        sys_.runs[0].commandLine,
        L"\"C:\\Windows\\sysnative\\msiexec.exe\" /i \"D:\\Software\\My Apps\\setup.msi\" /qn");
    EXPECT_EQ(sys_.runs[0].workingFolder, L"D:\\Software\\My Apps");
    EXPECT_EQ(sys_.runs[1].commandLine,
              L"\"C:\\Windows\\system32\\cmd.exe\" /C \"D:\\Software\\Pre\\My Setup.exe\" ");
    EXPECT_EQ(sys_.runs[1].workingFolder, L"");
    EXPECT_TRUE(ctx_.ErrorLog.Lines().empty());
}

TEST_F(RunAndWaitTest, AProcessThatCantStartAddsOneErrorLine)
{
    // The fake asks this function for the outcome of each run. Error 2 is the Windows code for a
    // file not found, and 0 lets the process count as started.
    sys_.onRun = [](const test::FakeSystem::ProcessRun& run) -> ProcessOutcome {
        return {.error = run.commandLine.find(L"missing") != std::wstring::npos ? 2u : 0u};
    };
    EXPECT_FALSE(RunAndWait(ctx_, facts_, L"D:\\Software\\x\\missing.exe", L"/S", L"").Started());
    EXPECT_TRUE(RunAndWait(ctx_, facts_, L"D:\\Software\\y\\setup.exe", L"/S", L"").Started());
    // A registry file that is there, whose opener is missing: the line names the opener.
    sys_.AddFile(L"D:\\Software\\z\\settings.reg", "REGEDIT4");
    // From here on each run fails with error 2. As settings.reg is on the disk, the code can't
    // mean that file, and the blame falls on regedit.exe.
    sys_.onRun = [](const test::FakeSystem::ProcessRun&) { return ProcessOutcome{.error = 2}; };
    EXPECT_FALSE(RunAndWait(ctx_, facts_, L"D:\\Software\\z\\settings.reg", L"", L"").Started());

    // Failed starts are recorded as runs too, hence three, while the successful one in the middle
    // adds no line to the log.
    EXPECT_EQ(sys_.runs.size(), 3u);
    const std::vector<std::wstring> expected = {
        L"14:03:22 D:\\Software\\x\\missing.exe Error: The system cannot find the file specified.",
        L"14:03:22 D:\\Software\\z\\settings.reg Error: the program that opens it, "
        L"C:\\Windows\\system32\\regedit.exe, can't start: The system cannot find the file "
        L"specified."};
    EXPECT_EQ(ctx_.ErrorLog.Lines(), expected);
}

TEST(ExpandSilentKey, FillsInTheProgramsEnvironment)
{
    test::FakeSystem sys;
    sys.SetProcessEnvironmentVariable(L"ZLVRDisk", L"E:");
    // A variable that is set is replaced in place, %ZLVRDisk%\Apps becoming E:\Apps. An unknown
    // one stays as written, percent signs included, and is not turned into empty text.
    EXPECT_EQ(ExpandSilentKey(sys, L"/S /D=%ZLVRDisk%\\Apps %UNSET%"), L"/S /D=E:\\Apps %UNSET%");
    EXPECT_EQ(ExpandSilentKey(sys, L""), L"");
}

} // namespace zlv
