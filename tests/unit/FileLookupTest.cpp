#include "platform/FileLookup.h"
#include "fakes/FakeSystem.h"
#include "foundation/Text.h"

#include <gtest/gtest.h>

namespace zlv {

namespace {

// A software folder as media hold them: long names, 8.3 aliases, subfolders, a folder named
// like an installer, and a folder that can't be listed.
void MakeMedium(test::FakeSystem& sys)
{
    sys.AddFile(L"D:\\Software\\Apps\\Setup.exe", "MZ");
    sys.AddFile(L"D:\\Software\\Apps\\Office Suite Installer.exe", "MZ");
    sys.SetShortName(L"D:\\Software\\Apps\\Office Suite Installer.exe", L"OFFICE~1.EXE");
    sys.AddFile(L"D:\\Software\\Apps\\Office\\2019\\setup.msi", "MSI");
    sys.AddDirectory(L"D:\\Software\\Apps\\Tool.exe");
    sys.AddFile(L"D:\\Software\\Locked\\locked.exe", "MZ");
    sys.unlistableFolders.insert(L"D:\\Software\\Locked");
}

} // namespace

TEST(FileLookup, AnswersAsTheFileSystemFromOneListingPerFolder)
{
    struct Case {
        const wchar_t* path;
        bool exists;
        bool askedAlone; // answered by a question about the one file, not by a listing
    };
    const Case cases[] = {
        {L"D:\\Software\\Apps\\Setup.exe", true, false},
        {L"D:\\SOFTWARE\\apps\\sEtUp.EXE", true, false},    // letter case
        {L"D:\\Software\\Apps\\office~1.exe", true, false}, // 8.3 alias
        {L"D:\\Software\\Apps\\Office Suite Installer.exe", true, false},
        {L"D:\\Software\\Apps\\Office\\2019\\SETUP.msi", true, false}, // subfolders
        {L"D:\\Software\\Apps\\setup.msi", false, false},              // only in a subfolder
        {L"D:\\Software\\Apps\\Tool.exe", false, false},               // a folder, not a file
        {L"D:\\Software\\Apps\\Missing.exe", false, false},
        {L"D:\\Software\\Gone\\setup.exe", false, true},   // missing folder
        {L"D:\\Software\\Locked\\locked.exe", true, true}, // folder not listable
        {L"D:\\Software\\Apps\\Setup.exe.", false, true},  // Windows strips the dot
        {L"D:\\Software\\Apps\\*.exe", false, true},       // wildcard
        {L"D:\\Software\\Apps\\\\Setup.exe", false,
         true},                                         // doubled separator, as the fake reads it
        {L"D:\\Software\\Apps/Setup.exe", false, true}, // the other separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.path));
        test::FakeSystem sys;
        MakeMedium(sys);
        const bool today = sys.FileExists(c.path);
        sys.fileChecks = 0;
        FileLookup lookup(sys);
        const bool found = lookup.FileExists(c.path);
        EXPECT_EQ(found, c.exists);
        EXPECT_EQ(found, today);
        EXPECT_EQ(sys.fileChecks, c.askedAlone ? 1 : 0);
    }
}

TEST(FileLookup, EachFolderIsListedOnce)
{
    test::FakeSystem sys;
    MakeMedium(sys);
    FileLookup lookup(sys);
    for (int round = 0; round < 3; ++round)
        for (const wchar_t* name : {L"Setup.exe", L"Missing.exe", L"OFFICE~1.EXE"})
            lookup.FileExists(std::wstring(L"D:\\Software\\Apps\\") + name);
    EXPECT_TRUE(lookup.FileExists(L"D:\\Software\\Apps\\Office\\2019\\setup.msi"));
    EXPECT_TRUE(lookup.FileExists(L"D:\\Software\\apps\\office\\2019\\SETUP.MSI"));
    EXPECT_EQ(sys.folderListings, 2);
    EXPECT_EQ(sys.fileChecks, 0);
    // A folder that can't be listed is tried once, then each of its files is asked about.
    for (int round = 0; round < 3; ++round)
        EXPECT_TRUE(lookup.FileExists(L"D:\\Software\\Locked\\locked.exe"));
    EXPECT_EQ(sys.folderListings, 3);
    EXPECT_EQ(sys.fileChecks, 3);
}

} // namespace zlv
