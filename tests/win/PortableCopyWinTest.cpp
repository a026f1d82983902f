// A portable application's copy step against the real system, in both process kinds: this 64-bit
// build and the shipped 32-bit program on 64-bit Windows as the build acts it. The archive is
// unpacked below the user's PortableApps folder and the program gets its desktop shortcut.

#include "catalogue/CatalogueEntry.h"
#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/Text.h"
#include "install/PortableCopy.h"
#include "platform/win/Win32System.h"
#include "unit/ZipTestUtil.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

namespace zlv {
namespace {

class PortableCopyWinTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        sys_.ActAsWow64Process(GetParam());
        scratch_ = test::MakeScratchFolder(sys_, L"portable");
        ctx_.paths.SoftwareDir = scratch_ + L"\\Software";
        // A name of this process's own, so that a test run never meets another's files.
        folder_ = L"ZlvPortable" + std::to_wstring(::GetCurrentProcessId());
        target_ = sys_.GetHomeDir() + L"\\PortableApps\\" + folder_;
        link_ = sys_.GetDesktopDir() + L"\\" + folder_ + L".exe.lnk";
    }
    void TearDown() override
    {
        sys_.DeleteDirectoryTree(target_);
        sys_.RemoveFile(link_);
        sys_.DeleteDirectoryTree(scratch_);
        sys_.ActAsWow64Process(false);
    }
    TMyObject Entry() const
    {
        IniFile ini;
        ini.Parse(L"[App]\r\nGroupId=1\r\nFolder=Portable\\" + folder_ + L"\r\nFileName=" +
                  folder_ + L".zip\r\nCaption=App\r\nTypeProcess=0\r\nShortcut=1\r\n");
        return TMyObject::Create(ini.Sections()[0]);
    }
    std::wstring ZipPath() const
    {
        return ctx_.paths.SoftwareDir + L"\\Portable\\" + folder_ + L"\\" + folder_ + L".zip";
    }

    Win32System sys_;
    AppContext ctx_{sys_};
    std::wstring scratch_, folder_, target_, link_;
};

std::string ProcessKindName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Wow64" : "Native";
}

INSTANTIATE_TEST_SUITE_P(ProcessKinds, PortableCopyWinTest, ::testing::Bool(), ProcessKindName);

TEST_P(PortableCopyWinTest, UnpacksBelowPortableAppsWithADesktopShortcut)
{
    const std::string program = ToUtf8(folder_) + ".exe";
    sys_.ForceDirectories(ExtractFilePath(ZipPath()));
    sys_.WriteFileAtomic(ZipPath(),
                         test::MakeZip({{program, "MZ program"}, {"data/readme.txt", "hello"}}));
    EXPECT_TRUE(CopyPortableApplication(ctx_, Entry()));
    EXPECT_EQ(sys_.ReadFileBytes(target_ + L"\\" + folder_ + L".exe"), "MZ program");
    EXPECT_EQ(sys_.ReadFileBytes(target_ + L"\\data\\readme.txt"), "hello");
    EXPECT_TRUE(sys_.FileExists(link_));
    EXPECT_EQ(ctx_.ErrorLog.Lines().size(), 1u);
    EXPECT_NE(ctx_.ErrorLog.Lines()[0].find(L" OK: Extracting   - " + folder_ + L".zip"),
              std::wstring::npos);

    // A missing archive is an error line and a false result: the run leaves the entry ticked.
    ctx_.ErrorLog.Clear();
    sys_.RemoveFile(ZipPath());
    EXPECT_FALSE(CopyPortableApplication(ctx_, Entry()));
    const auto lines = ctx_.ErrorLog.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(L" Error extracting: " + folder_ + L".zip"), std::wstring::npos);
}

} // namespace
} // namespace zlv
