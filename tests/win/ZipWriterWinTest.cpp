// The zip writer on real files under Wine: names in the ANSI code page or in UTF-8, read back by
// our reader; a pack that can't write its archive leaves nothing behind.

#include "foundation/AppContext.h"
#include "install/ZipArchive.h"
#include "install/ZipReader.h"
#include "install/ZipWriter.h"
#include "platform/AppError.h"
#include "platform/win/Win32System.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <map>

namespace zlv {
namespace {

TEST(ZipWriterWin, RoundTripOnRealFiles)
{
    Win32System sys;
    const std::wstring root = test::MakeScratchFolder(sys, L"zipwriter");
    const std::wstring source = root + L"\\Apps\\Tool";
    const std::map<std::wstring, std::string> files = {
        {L"Tool.exe", std::string(300000, 'x') + "tail"},
        {L"read me.txt", "spaces"},
        {L"caf\u00e9\\notes.txt", "in the ANSI code page"},
        {L"\u041f\u0440\u0438\u0432\u0435\u0442.txt", "outside it"},
        {L"empty.dat", ""},
    };
    for (const auto& [name, bytes] : files) {
        const std::wstring path = source + L"\\" + name;
        sys.ForceDirectories(path.substr(0, path.rfind(L'\\')));
        sys.WriteFileAtomic(path, bytes);
    }
    sys.ForceDirectories(source + L"\\empty folder");
    const std::wstring zip = root + L"\\Software\\Tool\\Tool.zip";
    sys.ForceDirectories(root + L"\\Software\\Tool");
    sys.WriteFileAtomic(zip, "an older archive");

    ZipFolder(sys, source, zip);
    ZipArchive archive(sys.OpenInputFile(zip), sys);
    std::map<std::wstring, bool> utf8;
    for (const ZipEntry& entry : archive.Entries())
        utf8[entry.name] = entry.utf8Name;
    EXPECT_EQ(utf8.size(), files.size());
    EXPECT_FALSE(utf8[L"caf\u00e9/notes.txt"]);
    EXPECT_TRUE(utf8[L"\u041f\u0440\u0438\u0432\u0435\u0442.txt"]);

    AppContext ctx(sys);
    std::wstring error;
    ASSERT_TRUE(UNCompressZipFile(ctx, zip, root + L"\\Out", &error));
    for (const auto& [name, bytes] : files)
        EXPECT_TRUE(sys.ReadFileBytes(root + L"\\Out\\" + name) == bytes);
    EXPECT_FALSE(sys.DirectoryExists(root + L"\\Out\\empty folder"));
    EXPECT_EQ(sys.ListFiles(root + L"\\Software\\Tool", L"*", false),
              std::vector<std::wstring>{L"Tool.zip"});

    // An archive that can't be written (a read-only file in its place): the error, the old file
    // unchanged and no temporary file left.
    ASSERT_TRUE(::SetFileAttributesW(zip.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = sys.ReadFileBytes(zip);
    EXPECT_THROW(ZipFolder(sys, source, zip), AppError);
    EXPECT_TRUE(sys.ReadFileBytes(zip) == before);
    EXPECT_EQ(sys.ListFiles(root + L"\\Software\\Tool", L"*", false),
              std::vector<std::wstring>{L"Tool.zip"});
    ::SetFileAttributesW(zip.c_str(), FILE_ATTRIBUTE_NORMAL);
    sys.DeleteDirectoryTree(root);
}

} // namespace
} // namespace zlv
