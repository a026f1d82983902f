/*
 * Checks the export of the registry's uninstall entries to a text file, and the opening of that
 * file. The tests fill a fake registry, run ExportUninstallRegistry on a context built over the
 * fake system, then compare the file's bytes with the expected lines and look at what the fake
 * recorded. DataDir is set by hand, and its Config folder must exist before the export, or the
 * write fails.
 */
#include "editor/EditorTools.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/TextCodec.h"
#include "platform/AppError.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace zlv {

namespace {

// Records the registry passes of the export.
class PassRecorder : public test::FakeSystem {
public:
    std::vector<std::pair<RegRoot, RegView>> passes;
    std::optional<std::vector<std::wstring>> RegSubkeyNames(RegRoot root, const std::wstring& path,
                                                            RegView view) override
    {
        // The pass is noted before the call goes on to the fake, so a root and view without the
        // key are recorded too. The fake's own answer is returned, since the export needs the
        // subkeys to write its lines.
        passes.emplace_back(root, view);
        return FakeSystem::RegSubkeyNames(root, path, view);
    }
};

void AddApp(test::FakeSystem& sys, RegRoot root, RegView view, const std::wstring& key,
            const std::wstring& display, const std::wstring& command)
{
    const std::wstring path = std::wstring(kUninstallKey) + L"\\" + key;
    sys.AddRegistryKey(root, path, view);
    // An empty argument leaves its value absent, not empty, so the key exists without a name or
    // command.
    if (!display.empty())
        sys.RegWriteString(root, path, L"DisplayName", view, display);
    if (!command.empty())
        sys.RegWriteString(root, path, L"UninstallString", view, command);
}

std::string Expected(const std::vector<std::wstring>& lines)
{
    std::wstring text;
    for (const auto& line : lines)
        text += line + L"\r\n";
    return EncodeUtf16LE(text, true);
}

} // namespace

TEST(EditorTools, ExportListsUninstallKeysSortedWithoutDuplicates)
{
    PassRecorder sys;
    AppContext ctx(sys);
    ctx.paths.DataDir = L"D:\\Tools\\AppZLV";
    sys.AddDirectory(L"D:\\Tools\\AppZLV\\Config");
    const RegRoot lm = RegRoot::LocalMachine, cu = RegRoot::CurrentUser;
    AddApp(sys, lm, 1, L"{1111-AAAA}", L"zeta Player", L"msiexec /x {1111-AAAA}");
    AddApp(sys, lm, 1, L"7-Zip", L"7-Zip 23.01", L"C:\\7z\\Uninstall.exe");
    AddApp(sys, lm, 1, L"KB123456", L"Update for Windows", L""); // no uninstall command
    AddApp(sys, lm, 1, L"Component", L"", L"C:\\c\\un.exe");     // no display name
    AddApp(sys, lm, 1, L"ToolA", L"Tool", L"C:\\a\\un.exe");
    AddApp(sys, lm, 1, L"ToolB", L"Tool", L"C:\\b\\un.exe"); // one name, two keys: two lines
    AddApp(sys, cu, 0, L"alpha", L"Alpha Notes", L"C:\\Users\\u\\alpha\\un.exe");
    AddApp(sys, cu, 0, L"7-ZIP", L"7-zip 23.01", L"C:\\7z\\Uninstall.exe"); // same line, case
    ExportUninstallRegistry(ctx);

    // A line reads display name, "=", key name. The user's "7-zip 23.01=7-ZIP" equals the
    // machine's "7-Zip 23.01=7-Zip" when case is ignored, and the spelling read first stays.
    EXPECT_EQ(sys.Bytes(GuidTmpFile(ctx.paths)),
              Expected({L"7-Zip 23.01=7-Zip", L"Alpha Notes=alpha", L"Tool=ToolA", L"Tool=ToolB",
                        L"zeta Player={1111-AAAA}"}));
    EXPECT_EQ(sys.openedWithClass, std::vector<std::wstring>{GuidTmpFile(ctx.paths)});
    // The {lm, 0} pass runs though no key was added there; the current user is read in one view.
    EXPECT_EQ(sys.passes, (std::vector<std::pair<RegRoot, RegView>>{{lm, 1}, {lm, 0}, {cu, 0}}));

    // On 32-bit Windows the 64-bit pass is skipped.
    sys.passes.clear();
    sys.windows64 = false;
    ExportUninstallRegistry(ctx);
    EXPECT_EQ(sys.passes, (std::vector<std::pair<RegRoot, RegView>>{{lm, 0}, {cu, 0}}));
}

TEST(EditorTools, ExportOpensTheFileEvenWhenWritingFails)
{
    test::FakeSystem sys;
    AppContext ctx(sys);
    ctx.paths.DataDir = L"D:\\Tools\\AppZLV"; // no Config folder: the write fails
    EXPECT_THROW(ExportUninstallRegistry(ctx), AppError);
    EXPECT_EQ(sys.openedWithClass, std::vector<std::wstring>{GuidTmpFile(ctx.paths)});

    // With no Uninstall key at all the file is written empty, with its byte-order mark.
    sys.AddDirectory(L"D:\\Tools\\AppZLV\\Config");
    ExportUninstallRegistry(ctx);
    EXPECT_EQ(sys.Bytes(GuidTmpFile(ctx.paths)), Expected({}));
}

} // namespace zlv
