// The foundation over the real Win32 services: environment inherited by child processes, the
// RunOnce key created when a fresh profile lacks it, settings files in their encodings.

#include "foundation/AppContext.h"
#include "foundation/Registry.h"
#include "foundation/Settings.h"
#include "foundation/TextCodec.h"
#include "platform/win/Handles.h"
#include "platform/win/Win32System.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

namespace zlv {
namespace {

// Runs the foundation's environment, registry, settings and log functions against real Windows
// services and checks what lands in the registry, in files and in a child process. The fixture
// makes a scratch folder before each test and deletes it afterwards, so files reached through Path
// need no cleanup of their own. Registry entries live outside that folder, so the tests that write
// them also remove them.
class FoundationWinTest : public ::testing::Test {
protected:
    void SetUp() override { folder_ = test::MakeScratchFolder(sys_, L"foundation"); }
    void TearDown() override { sys_.DeleteDirectoryTree(folder_); }
    std::wstring Path(const wchar_t* name) const { return folder_ + L"\\" + name; }

    // Runs a command line hidden and waits for it.
    void Run(std::wstring commandLine)
    {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
        PROCESS_INFORMATION info{};
        // CreateProcessW may write into the command line, hence the by-value string and data().
        // The null environment hands the child this process's own variables, and folder_ as
        // current directory puts relative output files where Path finds them.
        ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                     nullptr, folder_.c_str(), &startup, &info));
        // Owned before the wait, because a failing ASSERT returns from Run at once. It leaves only
        // Run, and the calling test goes on.
        Handle process(info.hProcess), thread(info.hThread);
        ASSERT_EQ(::WaitForSingleObject(process.Get(), 30000), WAIT_OBJECT_0);
    }

    Win32System sys_;
    std::wstring folder_;
};

TEST_F(FoundationWinTest, EnvironmentVariableReachesChildProcessesAndTheRegistry)
{
    AppContext ctx(sys_);
    ASSERT_TRUE(SetEnvVar(ctx, L"ZLVRTest", L"Z:", true));
    EXPECT_EQ(sys_.RegReadString(RegRoot::CurrentUser, L"Environment", L"ZLVRTest", 0), L"Z:");
    // No blank stands before the redirection, since echo would write it to the file. Were the
    // variable not inherited, cmd would leave the text %ZLVRTest% as it is and the comparison
    // would fail.
    Run(L"cmd.exe /c echo %ZLVRTest%> env.txt");
    EXPECT_EQ(sys_.ReadFileBytes(Path(L"env.txt")), "Z:\r\n");

    DeleteEnvVar(ctx, L"ZLVRTest");
    EXPECT_FALSE(sys_.RegReadString(RegRoot::CurrentUser, L"Environment", L"ZLVRTest", 0));
    EXPECT_TRUE(ctx.ErrorLog.Lines().empty());
    DeleteEnvVar(ctx, L"ZLVRTest"); // already gone: one error line, no dialog
    // ASSERT rather than EXPECT, as the next check indexes the first line.
    ASSERT_EQ(ctx.ErrorLog.Lines().size(), 1u);
    EXPECT_NE(ctx.ErrorLog.Lines()[0].find(L" Error: Failed to delete 'ZLVRTest'."),
              std::wstring::npos);
}

TEST_F(FoundationWinTest, RunOnceKeyIsCreatedWhenMissing)
{
    // A fresh profile has no RunOnce key; remove the prefix's key when nothing is in it.
    HKEY opened = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunOnceKey, 0, KEY_READ, &opened) == ERROR_SUCCESS) {
        RegKey key(opened);
        DWORD subkeys = 0, values = 0;
        // A key that holds anything is kept, so pending entries of the user survive; AddRunOnce
        // then writes into the existing key.
        if (::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                               &values, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
            subkeys == 0 && values == 0) {
            // The handle goes first: a deleted key lingers until its last open handle is closed.
            key.Reset();
            ASSERT_EQ(::RegDeleteKeyW(HKEY_CURRENT_USER, kRunOnceKey), ERROR_SUCCESS);
        }
    }
    AppContext ctx(sys_);
    const std::wstring command = L"\"C:\\Tools\\Zelvar.exe\"";
    EXPECT_TRUE(AddRunOnce(ctx, L"ZelvarinFoundationTest", command));
    EXPECT_EQ(sys_.RegReadString(RegRoot::CurrentUser, kRunOnceKey, L"ZelvarinFoundationTest", 0),
              command);
    EXPECT_TRUE(ctx.ErrorLog.Lines().empty());
    // Left behind, the value would make Windows start the command at the next logon.
    EXPECT_EQ(sys_.RegRemoveValue(RegRoot::CurrentUser, kRunOnceKey, L"ZelvarinFoundationTest", 0),
              0u);
}

TEST_F(FoundationWinTest, SingleKeyWritesKeepTheFileEncoding)
{
    // The two texts differ in Delay, 5 becoming 1, and in an empty line at the end; the Name bytes
    // must stay untouched.
    struct Case {
        const wchar_t* name;
        std::string before;
        std::string after;
    } cases[] = {
        // Wine's default ANSI code page is 1252: "é" is the byte E9.
        {L"ansi.ini", "[Setting]\r\nName=Caf\xE9\r\nDelay=5\r\n",
         "[Setting]\r\nName=Caf\xE9\r\nDelay=1\r\n\r\n"},
        {L"unicode.ini", EncodeUtf16LE(L"[Setting]\r\nName=Яндекс\r\nDelay=5\r\n", true),
         EncodeUtf16LE(L"[Setting]\r\nName=Яндекс\r\nDelay=1\r\n\r\n", true)},
    };
    for (const auto& c : cases) {
        sys_.WriteFileAtomic(Path(c.name), c.before);
        std::wstring name;
        IniReadString(sys_, Path(c.name), L"Setting", L"Name", name);
        // One check serves both cases: a name decoded with the wrong encoding matches neither
        // text.
        EXPECT_TRUE(name == L"Café" || name == L"Яндекс");
        IniWriteString(sys_, Path(c.name), L"Setting", L"Delay", L"1");
        EXPECT_EQ(sys_.ReadFileBytes(Path(c.name)), c.after);
    }
}

TEST_F(FoundationWinTest, SettingsAndLogRoundTripThroughRealFiles)
{
    TProgramSettings saved;
    saved.Language = L"RUS";
    saved.Profile = L"Офис 2026";
    saved.Delay = 30;
    saved.EndInstall = 2;
    saved.RestorePoint = true;
    SaveSettings(sys_, Path(L"Setting.ini"), saved);
    TProgramSettings loaded;
    LoadSettings(sys_, Path(L"Setting.ini"), loaded);
    EXPECT_EQ(loaded.Profile, L"Офис 2026");
    EXPECT_EQ(loaded.Delay, 30);
    EXPECT_EQ(loaded.EndInstall, 2);
    EXPECT_TRUE(loaded.RestorePoint);
    // FF FE is the byte order mark of UTF-16 little endian, which lets the Cyrillic profile name
    // survive whatever the ANSI code page.
    EXPECT_EQ(sys_.ReadFileBytes(Path(L"Setting.ini")).substr(0, 2), "\xFF\xFE");

    AppContext ctx(sys_);
    ctx.ErrorLog.Add(LabelLine(L"User:", L"Техник"));
    // An empty last entry is easily lost when a file is split into lines, so the comparison below
    // covers it.
    ctx.ErrorLog.Add(L"");
    ctx.ErrorLog.SaveToFile(sys_, Path(L"Zelvarin.log"));
    TErrorLog reread;
    reread.LoadFromFile(sys_, Path(L"Zelvarin.log"));
    EXPECT_EQ(reread.Lines(), ctx.ErrorLog.Lines());
}

} // namespace
} // namespace zlv
