// The portable-archive tool through its modal loop, and the uninstall registry export from keys
// written into the prefix's registry.

#include "editor/EditorTools.h"
#include "editor/win/uCreateZip.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "install/ZipArchive.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "win/DialogTestSupport.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace zlv {
namespace {

// Opening GUIDTmp.txt would start a text editor: noted instead.
class NoShellSystem : public Win32System {
public:
    // Holds the paths in call order. The export test compares the whole vector, so a second open
    // would fail it as surely as a wrong path.
    std::vector<std::wstring> opened;
    void OpenWithClass(const std::wstring& file) override { opened.push_back(file); }
};

const std::wstring kUninstall = kUninstallKey;

// Creates the app's subkey in the given registry view. An empty display name or command leaves its
// value absent rather than storing an empty string, which is how the incomplete entries of the
// test are made. A view of 0 adds no flag, so the process's own view applies.
void WriteApp(HKEY root, REGSAM view, const std::wstring& key, const std::wstring& display,
              const std::wstring& command)
{
    HKEY handle = nullptr;
    // A failed assertion returns from this helper only: the calling loop goes on to the next app.
    ASSERT_EQ(::RegCreateKeyExW(root, (kUninstall + L"\\" + key).c_str(), 0, nullptr, 0,
                                KEY_SET_VALUE | view, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    // The size of a REG_SZ is in bytes and counts the terminating null: "u.exe" is (5 + 1) * 2 =
    // 12 bytes.
    auto set = [&](const wchar_t* name, const std::wstring& value) {
        if (!value.empty())
            ::RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    };
    set(L"DisplayName", display);
    set(L"UninstallString", command);
    ::RegCloseKey(handle);
}

// The view must be the one the key was written with, so a key present in both views takes two
// calls. The result is ignored: a key that was never created does no harm here.
void RemoveApp(HKEY root, REGSAM view, const std::wstring& key)
{
    ::RegDeleteKeyExW(root, (kUninstall + L"\\" + key).c_str(), view, 0);
}

// The export's lines that come from this test's keys, in the file's order.
std::vector<std::wstring> OurLines(const std::string& bytes)
{
    // The machine's own installed programs can be in the export too, so exact comparison works
    // only on lines with the marker. It stands in each test key's name, so an entry without a
    // display name would be caught as well if it were exported.
    std::vector<std::wstring> lines;
    // Needs a name of its own: the split lines are views into this string, and emplace_back copies
    // them out before it goes.
    const std::wstring text = DecodeUtf16LE(bytes);
    for (auto line : SplitLines(text))
        if (line.find(L"ZlvExport") != std::wstring_view::npos)
            lines.emplace_back(line);
    return lines;
}

TEST(EditorToolsWin, ExportReadsBothViewsAndTheUser)
{
    NoShellSystem sys;
    const std::wstring root = test::MakeScratchFolder(sys, L"export");
    // The context is built on the recording system, so the export's request to open its file ends
    // up in `opened`.
    AppContext ctx(sys);
    ctx.paths.DataDir = root + L"\\AppZLV";
    sys.ForceDirectories(ctx.paths.DataDir + L"\\Config");
    struct App {
        HKEY root;
        REGSAM view;
        const wchar_t* key;
        const wchar_t* display;
        const wchar_t* command;
    };
    // Deliberately not in the expected order, which goes by display name without regard to case:
    // "b64" comes before "Both", while an ordinal comparison would put the capital B first. The
    // update has no uninstall command and the part no display name, so neither is expected. The
    // twins share a name but not a key, so both stay.
    const App apps[] = {
        {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, L"{ZlvExport-64}", L"ZlvExport b64", L"un64.exe"},
        {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"{ZlvExport-32}", L"ZlvExport c32", L"un32.exe"},
        // The same key and name in both views: once.
        {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, L"ZlvExportBoth", L"ZlvExport Both", L"u.exe"},
        {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"ZlvExportBoth", L"ZlvExport Both", L"u.exe"},
        {HKEY_CURRENT_USER, 0, L"ZlvExportUser", L"ZlvExport a user", L"user.exe"},
        {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, L"ZlvExportUpdate", L"ZlvExport update", L""},
        {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, L"ZlvExportPart", L"", L"part.exe"},
        {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, L"ZlvExportTwin1", L"ZlvExport twin", L"t1.exe"},
        {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, L"ZlvExportTwin2", L"ZlvExport twin", L"t2.exe"},
    };
    for (const App& app : apps)
        WriteApp(app.root, app.view, app.key, app.display, app.command);

    ExportUninstallRegistry(ctx);
    const std::string bytes = sys.ReadFileBytes(GuidTmpFile(ctx.paths));
    // This test program is 64-bit: its own view is the 64-bit one, so the 32-bit view's key is
    // not among them; the shipped 32-bit program reads it through its own view.
    EXPECT_EQ(OurLines(bytes), (std::vector<std::wstring>{L"ZlvExport a user=ZlvExportUser",
                                                          L"ZlvExport b64={ZlvExport-64}",
                                                          L"ZlvExport Both=ZlvExportBoth",
                                                          L"ZlvExport twin=ZlvExportTwin1",
                                                          L"ZlvExport twin=ZlvExportTwin2"}));
    EXPECT_EQ(sys.opened, std::vector<std::wstring>{GuidTmpFile(ctx.paths)});
    // The whole file: byte-order mark, UTF-16LE, every line ending in CR LF.
    std::wstring text;
    // Rebuilds the file from its non-empty lines, each ended by CR LF. A blank line or a missing
    // final line end would make the bytes differ from the rebuilt text.
    const std::wstring decoded = DecodeUtf16LE(bytes);
    for (auto line : SplitLines(decoded))
        if (!line.empty())
            text += std::wstring(line) + L"\r\n";
    EXPECT_TRUE(bytes == EncodeUtf16LE(text, true));

    TExportList view32(sys);
    // Here the list is filled from one machine view alone, without the user's keys. It must hold
    // the two keys written to the 32-bit view, and encoding the joined lines merely lets OurLines
    // filter them.
    ExportUninstallKeys(sys, RegRoot::LocalMachine, 2, view32);
    EXPECT_EQ(OurLines(EncodeUtf16LE(JoinLinesCrLf(view32.Lines()), false)),
              (std::vector<std::wstring>{L"ZlvExport Both=ZlvExportBoth",
                                         L"ZlvExport c32={ZlvExport-32}"}));

    // The keys live outside the scratch folder, so deleting that folder would leave them behind.
    // No assertion in the test body returns early, so failed expectations still reach this
    // cleanup.
    for (const App& app : apps)
        RemoveApp(app.root, app.view, app.key);
    sys.DeleteDirectoryTree(root);
}

TEST(EditorToolsWin, ArchiveToolPacksThroughItsWindow)
{
    Win32System sys;
    const std::wstring root = test::MakeScratchFolder(sys, L"ziptool");
    AppContext ctx(sys);
    ctx.paths = test::ScratchMediumPaths(sys, root);
    ctx.LogToFile = false;
    sys.ForceDirectories(ctx.paths.ModuleDir);
    sys.ForceDirectories(ctx.paths.SoftwareDir + L"\\Portable");
    const std::wstring tool = root + L"\\Apps\\Tool";
    sys.ForceDirectories(tool + L"\\data");
    sys.ForceDirectories(tool + L"\\empty");
    // The running test program serves as a real executable to pack and to take the icon from.
    ASSERT_TRUE(sys.CopyFileOver(sys.ExecutablePath(), tool + L"\\Tool.exe"));
    sys.WriteFileAtomic(tool + L"\\data\\settings.ini", "[Main]\r\nValue=1\r\n");
    const UiFont font = UiFont::Create(sys.GetWindowsVersion());

    int done = 0;
    // These callbacks stand in for the choosers and the final message box, so no system dialog
    // waits for a user.
    ZipAsker asker;
    asker.program = [&](HWND, const std::wstring&) {
        return std::optional<std::wstring>(tool + L"\\Tool.exe");
    };
    asker.folder = [&](HWND, const std::wstring&) {
        return std::optional<std::wstring>(ctx.paths.SoftwareDir + L"\\Portable");
    };
    // The `done` callback is written before the form exists, so it reaches the form through this
    // pointer, set ahead of Execute.
    TFrmZip* shown = nullptr;
    std::wstring doneCaption, doneText;
    asker.done = [&](HWND, const std::wstring& caption, const std::wstring& text) {
        ++done;
        doneCaption = caption;
        doneText = text;
        // Back in Idle: OK and the target chooser wait for the next choice.
        EXPECT_FALSE(shown->btnOk.Enabled());
        EXPECT_FALSE(shown->edbtnTarget.Enabled());
        EXPECT_TRUE(shown->edbtnSource.Text().empty());
        // Ends the modal loop; no other step of the test presses Exit.
        test::Click(shown->btnExit);
    };
    TFrmZip form({ctx, font.Handle(), nullptr, asker});
    shown = &form;
    // Must be registered before Execute, which does not return until the window is closed.
    test::WhenShown(L"TFrmZip", [&](Form&) {
        // Each chooser and OK only once what it needs is chosen; the side button with its edit.
        const auto enabled = [&] {
            // In order: source button, target edit, target button, OK. Choosing the source turns
            // on the middle two, choosing the target the last.
            return std::vector<bool>{
                form.edbtnSource.RightButton().Enabled(), form.edbtnTarget.Enabled(),
                form.edbtnTarget.RightButton().Enabled(), form.btnOk.Enabled()};
        };
        EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false}));
        test::Click(form.btnOk); // nothing chosen: nothing happens
        test::Click(form.edbtnSource.RightButton());
        // The edit shows the bare file name although the asker answered with a full path.
        EXPECT_EQ(form.edbtnSource.Text(), L"Tool.exe");
        EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, false}));
        test::Click(form.edbtnTarget.RightButton());
        EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true, true}));
        EXPECT_TRUE(form.chkSaveModule.Visible());
        test::Click(form.btnOk);
    });
    // Leaving by Exit gives Cancel even though an archive was made.
    EXPECT_EQ(form.Execute(), ModalResult::Cancel);
    // One call also proves that the early click on OK, with nothing chosen, packed nothing.
    EXPECT_EQ(done, 1);
    // The box says what was made where, under the tool's caption.
    EXPECT_EQ(doneCaption, L"Create a ZIP File");
    EXPECT_EQ(doneText,
              L"The archive " + ctx.paths.SoftwareDir +
                  L"\\Portable\\Tool\\Tool.zip is made.\nThe program's icon is saved as " +
                  ctx.paths.ModuleDir + L"\\Tool.ico.");

    // The chosen folder was Portable; the archive goes into a Tool subfolder of it.
    const std::wstring zip = ctx.paths.SoftwareDir + L"\\Portable\\Tool\\Tool.zip";
    ZipArchive archive(sys.OpenInputFile(zip), sys);
    std::set<std::wstring> names;
    for (const ZipEntry& entry : archive.Entries())
        names.insert(entry.name);
    // Names are relative to the program's folder and use forward slashes. The folders "data" and
    // "empty" have no entries of their own, so the empty one leaves no trace.
    EXPECT_EQ(names, (std::set<std::wstring>{L"Tool.exe", L"data/settings.ini"}));
    EXPECT_TRUE(sys.FileExists(ctx.paths.ModuleDir + L"\\Tool.ico"));
    sys.DeleteDirectoryTree(root);
}

} // namespace
} // namespace zlv
