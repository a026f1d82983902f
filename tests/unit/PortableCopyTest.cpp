/*
 * Unpacks a portable program's zip archive into the user's PortableApps folder and looks at the
 * files, the desktop shortcut and the log lines that result. An entry is parsed from ini text, its
 * archive is placed on the fake disk below SoftwareDir, and CopyPortableApplication does the rest.
 * The outcome is read from the fake's files and shell links and from the context's ErrorLog.
 */
#include "install/PortableCopy.h"
#include "catalogue/CatalogueEntry.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "unit/ZipTestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

namespace {
const std::wstring kApps = L"C:\\Users\\tech\\AppData\\Roaming\\PortableApps";
const std::wstring kDesktop = L"C:\\Users\\tech\\Desktop";

TMyObject Entry(const std::wstring& extra)
{
    IniFile ini;
    // The extra text goes ahead of the fixed keys. For Shortcut=0 to take effect, the earlier of
    // two equal keys has to be the one that is read.
    ini.Parse(L"[App]\r\n" + extra +
              L"\r\nGroupId=1\r\nFolder=Portable\\Tools\\App\r\n"
              L"FileName=App.zip\r\nCaption=App\r\nTypeProcess=0\r\nShortcut=1\r\n");
    return TMyObject::Create(ini.Sections()[0]);
}

struct PortableCopyTest : ::testing::Test {
    PortableCopyTest() : ctx(sys)
    {
        // Set by hand, since these tests don't run the start routine that would fill in the paths.
        ctx.paths.SoftwareDir = L"D:\\Software";
        sys.AddDirectory(kDesktop);
    }
    void AddArchive(const std::vector<test::TestEntry>& entries)
    {
        // This path is SoftwareDir joined with the Folder and FileName given in Entry; change them
        // together or the archive won't be found.
        sys.AddFile(L"D:\\Software\\Portable\\Tools\\App\\App.zip", test::MakeZip(entries));
    }
    std::vector<std::wstring> Lines() const { return ctx.ErrorLog.Lines(); }
    // Must stay declared before ctx: members are built in order of declaration, and ctx takes sys
    // in its constructor.
    test::FakeSystem sys;
    AppContext ctx;
};
} // namespace

TEST_F(PortableCopyTest, UnpacksIntoTheLastFolderNameWithADesktopShortcut)
{
    AddArchive({{"App.exe", "MZ program"}, {"data/readme.txt", "hello"}});
    const TMyObject entry = Entry(L"");
    CopyPortableApplication(ctx, entry);
    // Of Folder=Portable\Tools\App only the last name, App, is used below PortableApps. The
    // program is expected to be named after the archive, App.zip giving App.exe.
    EXPECT_EQ(sys.Bytes(kApps + L"\\App\\App.exe"), "MZ program");
    EXPECT_EQ(sys.Bytes(kApps + L"\\App\\data\\readme.txt"), "hello");
    ASSERT_EQ(sys.shellLinks.size(), 1u);
    EXPECT_EQ(sys.shellLinks[0].linkFile, kDesktop + L"\\App.exe.lnk");
    EXPECT_EQ(sys.shellLinks[0].target, kApps + L"\\App\\App.exe");
    EXPECT_EQ(sys.shellLinks[0].workingFolder, kApps + L"\\App\\");
    EXPECT_EQ(sys.shellLinks[0].description, kApps + L"\\...");
    EXPECT_EQ(Lines(), std::vector<std::wstring>{L"14:03:22 OK: Extracting   - App.zip"});

    // Again: the files are replaced, the shortcut is kept and nothing is logged.
    CopyPortableApplication(ctx, entry);
    EXPECT_EQ(sys.shellLinks.size(), 1u);
    EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(PortableCopyTest, OutcomesWithoutAShortcut)
{
    struct Case {
        const char* name;
        std::vector<test::TestEntry> archive; // none: the archive is missing
        const wchar_t* extra;
        std::vector<std::wstring> lines;
        bool program;
    } cases[] = {
        {"missing archive", {}, L"", {L"14:03:22 Error extracting: App.zip"}, false},
        {"climbing name",
         {{"../evil.exe", "x"}},
         L"",
         {L"14:03:22 Error extracting: App.zip"},
         false},
        {"program named otherwise", {{"App64.exe", "MZ"}}, L"", {}, false},
        {"shortcuts off",
         {{"App.exe", "MZ"}},
         L"Shortcut=0",
         {L"14:03:22 OK: Extracting   - App.zip"},
         true},
    };
    for (const auto& c : cases) {
        // Each case gets a system of its own, so files or log lines of one can't make the next one
        // pass.
        test::FakeSystem caseSys;
        AppContext caseCtx(caseSys);
        caseCtx.paths.SoftwareDir = L"D:\\Software";
        if (!c.archive.empty())
            caseSys.AddFile(L"D:\\Software\\Portable\\Tools\\App\\App.zip",
                            test::MakeZip(c.archive));
        CopyPortableApplication(caseCtx, Entry(c.extra));
        EXPECT_EQ(caseCtx.ErrorLog.Lines(), c.lines) << c.name;
        EXPECT_TRUE(caseSys.shellLinks.empty()) << c.name;
        EXPECT_EQ(caseSys.FileExists(kApps + L"\\App\\App.exe"), c.program) << c.name;
        // From the folder App the name ../evil.exe leads one level up, to this very path; nothing
        // may be written there.
        EXPECT_FALSE(caseSys.FileExists(kApps + L"\\evil.exe")) << c.name;
    }
}

TEST_F(PortableCopyTest, TestRunOnlyLogs)
{
    // No archive is added, yet the OK line is expected: with this switch off the copy reports
    // success without touching the disk.
    ctx.LogToFile = false;
    CopyPortableApplication(ctx, Entry(L""));
    EXPECT_EQ(Lines(), std::vector<std::wstring>{L"14:03:22 OK: Extracting   - App.zip"});
    EXPECT_FALSE(sys.DirectoryExists(kApps));
}

} // namespace zlv
