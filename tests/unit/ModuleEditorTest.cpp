/*
 * Checks the functions that read, write and fill in module description files, together with the
 * error box wrapper and the icon file encoder, against fake system and dialog objects. In the file
 * tests a ModuleData goes out through WriteModuleFile, and the bytes are then taken from the fake
 * and read twice: by ReadSection, as the page sees them, and by TMyObject::Create, as the run sees
 * them. Both readings must lead to the same decisions, so a change to one reader or to the writer
 * has to keep the other in step. The installer tests go the other way and start from a path, from
 * which ApplyInstallerFile fills a ModuleData in place and returns what is left for the page to
 * do. The ModulePage tests share one fixture, which adds the module folder to its fake before the
 * test body runs.
 */
#include "editor/ModuleEditor.h"
#include "catalogue/CatalogueEntry.h"
#include "editor/EditorErrors.h"
#include "editor/IcoFile.h"
#include "fakes/FakeAskers.h"
#include "fakes/FakeSystem.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "platform/AppError.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

#include <map>

namespace zlv {

namespace {

// The fake with version records for chosen files.
class VersionedSystem : public test::FakeSystem {
public:
    // Keyed by the path exactly as spelled, with no case folding, so the code under test must ask
    // with the same spelling the test stored.
    std::map<std::wstring, std::wstring> versions;
    std::wstring GetFileVersionText(const std::wstring& file) override
    {
        // A file without an entry answers with empty text, which the tests use for an installer
        // that has no version record.
        const auto it = versions.find(file);
        return it == versions.end() ? std::wstring() : it->second;
    }
};

// Sets just the two folders these tests need. The module folder lies outside the applications
// folder, so a mix-up between the two shows in the expected paths.
Paths MediumPaths()
{
    Paths paths;
    paths.SoftwareDir = L"D:\\Software";
    paths.ModuleDir = L"D:\\Tools\\AppZLV\\Module";
    return paths;
}

// A module with every fixed key given and the five optional ones (SHA256, Timeout, Signer,
// SuccessCodes, RestartCodes) left empty, so it makes exactly 22 lines. The layout and line-break
// tests count on that number, and adding an optional value here would change it.
ModuleData Sample()
{
    ModuleData m;
    m.Section = L"Notepad++ 7.8";
    m.GroupId = L"10";
    m.Items = L"3";
    m.Folder = L"Editors\\Notepad";
    m.FileName = L"npp.7.8.Installer.exe";
    m.Size = L"3.60 Mb";
    m.License = 0;
    m.Bit = 2;
    m.Version = L"7.8.0.0";
    m.Caption = L"Notepad++ 7.8";
    m.Selected = false;
    m.TypeProcess = true;
    m.Reboot = false;
    m.Shortcut = true;
    m.Description = L"A text editor";
    m.UnInsallGUID = L"Notepad++";
    m.SilentKey = L"/S";
    m.PreFile = L"pre.cmd";
    m.PostFile = L"";
    m.ExcludeFile = L"";
    m.RequiresFile = L"VCRedist";
    m.URL = L"https://notepad-plus-plus.org";
    return m;
}

// Compares the modules as the lines they would be saved as. Differences the writer evens out, such
// as line breaks or blanks around a value, therefore don't count.
void ExpectSameModule(const ModuleData& a, const ModuleData& b)
{
    EXPECT_EQ(ModuleFileLines(a), ModuleFileLines(b));
}

class ModulePage : public ::testing::Test {
protected:
    // Member initialisers run before this body, so paths is already filled although it is declared
    // below sys.
    ModulePage() { sys.AddDirectory(paths.ModuleDir); }
    VersionedSystem sys;
    Paths paths = MediumPaths();
    std::wstring File(const wchar_t* name) { return ModuleFilePath(paths, name); }
};

// With and without the optional keys, which the page keeps although it shows none of the
// exit-code lists.
TEST_F(ModulePage, ModuleWrittenAndReadBackIsTheSame)
{
    ModuleData optional = Sample();
    optional.SHA256 = L"ab12";
    optional.Timeout = L"5";
    optional.Signer = L"Don Ho";
    optional.SuccessCodes = L"0, 1, 0x80070005";
    optional.RestartCodes = L"3010,194";
    // Both modules go to the same path, so the second pass also replaces a 22-line file with a
    // 27-line one.
    for (const ModuleData& m : {Sample(), optional}) {
        SCOPED_TRACE(ToUtf8(m.SuccessCodes));
        WriteModuleFile(sys, File(L"Notepad++ 7.8"), m);
        const std::optional<ModuleRead> read = ReadSection(sys, File(L"Notepad++ 7.8"), m.Section);
        ASSERT_TRUE(read);
        // An empty problem means the file follows the editor's layout; a file can be readable and
        // still have a problem, as FilesOutsideTheLayoutAreReadAndNamed shows.
        EXPECT_EQ(read->problem, L"");
        ExpectSameModule(read->data, m);
        // The lists must come back character for character, including the blanks after the commas
        // in the optional module's value.
        EXPECT_EQ(read->data.SuccessCodes, m.SuccessCodes);
        EXPECT_EQ(read->data.RestartCodes, m.RestartCodes);
        // Written again from what was read: the same bytes.
        const std::string first = sys.Bytes(File(L"Notepad++ 7.8"));
        WriteModuleFile(sys, File(L"Notepad++ 7.8"), read->data);
        EXPECT_EQ(sys.Bytes(File(L"Notepad++ 7.8")), first);
        // And the run reads the lists the page wrote.
        const TMyObject run = TMyObject::Create(test::Parse(DecodeUtf16LE(first)).Sections()[0]);
        EXPECT_EQ(run.SuccessCodes(), m.SuccessCodes);
        EXPECT_EQ(run.RestartCodes(), m.RestartCodes);
    }
}

// The page shows and saves what the run does with a section: a short or hand-written module
// saved unchanged must not start restarting Windows or copying instead of installing.
TEST_F(ModulePage, MissingAndOddKeysReadAsTheRunReadsThem)
{
    // Each body is added to the same valid header, so only the flags and numbers vary. They cover
    // missing keys, empty values, numbers outside the usual range, text where a number belongs,
    // and blanks around a number.
    const std::wstring kBodies[] = {
        L"",
        L"Selected=1\r\nTypeProcess=0\r\nReboot=0\r\nShortcut=0\r\n",
        L"Selected=2\r\nTypeProcess=1\r\nReboot=1\r\nShortcut=1\r\n",
        L"Selected=0\r\nTypeProcess=5\r\nReboot=x\r\nLicense=2\r\n",
        L"Selected=\r\nTypeProcess=\r\nReboot=2\r\nShortcut=2\r\nLicense=junk\r\n",
        L"Reboot= 1 \r\nShortcut=-1\r\nBit=1\r\n",
    };
    // The expected values come from the run's own reader, not from literals, so this loop proves
    // agreement between the two readers. The bare module after the loop pins down what the
    // defaults actually are.
    for (const std::wstring& body : kBodies) {
        SCOPED_TRACE(body);
        const std::wstring section =
            L"[A]\r\nGroupId=1\r\nFolder=F\r\nFileName=a.exe\r\nCaption=A\r\n" + body;
        sys.AddFile(File(L"A"), test::Utf16Bom(section));
        const auto read = ReadSection(sys, File(L"A"), L"A");
        ASSERT_TRUE(read);
        const TMyObject run = TMyObject::Create(test::Parse(section).Sections()[0]);
        // The run: 2 checked (1 and 0 not), installs only for 1, restarts only for 1, shortcuts
        // for anything but 0.
        EXPECT_EQ(read->data.Selected, run.Selected() == 2);
        EXPECT_EQ(read->data.TypeProcess, run.TypeProcess() == 1);
        EXPECT_EQ(read->data.Reboot, run.Reboot() == 1);
        EXPECT_EQ(read->data.Shortcut, run.Shortcut() != 0);
        EXPECT_EQ(read->data.License, run.Licence());
        EXPECT_EQ(read->data.Bit, run.Bit());
        EXPECT_EQ(read->data.Caption, L"A");

        // Saved from the page and read by the run: the same decisions.
        WriteModuleFile(sys, File(L"A"), read->data);
        const TMyObject saved =
            TMyObject::Create(test::Parse(DecodeUtf16LE(sys.Bytes(File(L"A")))).Sections()[0]);
        // Compared as checked or not, since the raw number may change: a module with Selected=0 is
        // unchecked on the page, and the page writes unchecked as 1.
        EXPECT_EQ(saved.Selected() == 2, run.Selected() == 2);
        // Here the raw number is fixed, because the page holds a flag and writes 1 or 0.
        // TypeProcess=5 is not an install for the run, so the page reads false and saves 0.
        EXPECT_EQ(saved.TypeProcess(), run.TypeProcess() == 1 ? 1 : 0);
        EXPECT_EQ(saved.Reboot() == 1, run.Reboot() == 1);
        EXPECT_EQ(saved.Shortcut() != 0, run.Shortcut() != 0);
    }
    // The first case: a module without the four keys installs, is checked, and neither restarts
    // nor makes shortcuts.
    sys.AddFile(File(L"A"), test::Utf16Bom(L"[A]\r\nCaption=A\r\n"));
    const auto bare = ReadSection(sys, File(L"A"), L"A");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->data.Selected);
    EXPECT_TRUE(bare->data.TypeProcess);
    EXPECT_FALSE(bare->data.Reboot);
    EXPECT_FALSE(bare->data.Shortcut);
    // A missing file gives an empty optional rather than an exception, so callers have to test the
    // result before using it.
    EXPECT_FALSE(ReadSection(sys, File(L"Missing"), L"Missing"));
}

TEST_F(ModulePage, FilesOutsideTheLayoutAreReadAndNamed)
{
    std::vector<std::wstring> lines = ModuleFileLines(Sample());
    const std::wstring good = JoinLinesCrLf(lines);
    std::vector<std::wstring> swapped = lines;
    std::swap(swapped[3], swapped[4]);
    struct Case {
        std::string bytes;
        std::wstring problemStart; // empty: no problem
    };
    // Optional keys may be left out one by one, but those present must keep the order SHA256,
    // Timeout, Signer, SuccessCodes, RestartCodes. Timeout followed by Signer would pass, while
    // Signer followed by Timeout is reported as 22 + 2 = 24 lines. An unknown key is reported the
    // same way, as 23 lines.
    const Case cases[] = {
        {test::Utf16Bom(good), L""},
        {test::Utf16Bom(good + L"\r\n\r\n"), L""}, // trailing blank lines are harmless
        {test::Utf16Bom(good + L"SHA256=ab\r\nTimeout=5"), L""},
        {test::Utf16Bom(good + L"Timeout=5"), L""},
        {test::Utf16Bom(good + L"Timeout=5\r\nSHA256=ab"), L"The file holds 24 lines"},
        {test::Utf16Bom(good + L"SHA256=ab\r\nTimeout=5\r\nSigner=V"), L""},
        {test::Utf16Bom(good + L"Signer=V\r\nTimeout=5"), L"The file holds 24 lines"},
        {test::Utf16Bom(good + L"SHA256=ab\r\nTimeout=5\r\nSigner=V\r\nSuccessCodes=0,1\r\n"
                               L"RestartCodes=194"),
         L""},
        {test::Utf16Bom(good + L"Signer=V\r\nRestartCodes=194"), L""},
        {test::Utf16Bom(good + L"RestartCodes=194\r\nSuccessCodes=0,1"),
         L"The file holds 24 lines"},
        {test::Utf16Bom(good + L"Other=1"), L"The file holds 23 lines"},
        {test::Utf16Bom(JoinLinesCrLf({lines.begin(), lines.begin() + 10})),
         L"The file holds 10 lines"},
        {test::Utf16Bom(JoinLinesCrLf(swapped)), L"Line 4 should hold Folder"},
        {test::Utf16Bom(L"[Other]\r\n" + good.substr(good.find(L'\n') + 1)),
         L"The file does not begin with the section [Notepad++ 7.8]"},
        {"\xEF\xBB\xBF" + ToUtf8(good), L"The file is not UTF-16 text"},
        {ToUtf8(good), L"The file is not UTF-16 text"},
    };
    for (const Case& c : cases) {
        sys.AddFile(File(L"Notepad++ 7.8"), c.bytes);
        const auto read = ReadSection(sys, File(L"Notepad++ 7.8"), L"Notepad++ 7.8");
        ASSERT_TRUE(read);
        SCOPED_TRACE(read->problem);
        // Calling rfind with position 0 looks only at the start of the text, which makes it a
        // prefix test. An empty problemStart matches any text, so the next check is needed to
        // catch an unexpected problem.
        EXPECT_EQ(read->problem.rfind(c.problemStart, 0), 0u);
        EXPECT_EQ(c.problemStart.empty(), read->problem.empty());
        // Read by key whatever the layout (the foreign header has no such section).
        if (c.problemStart.rfind(L"The file does not begin", 0) != 0) {
            // This holds for the two UTF-8 files as well: they are reported as not being UTF-16
            // text, yet their values are still found.
            EXPECT_EQ(read->data.Caption, L"Notepad++ 7.8");
        }
    }
}

TEST_F(ModulePage, LineBreaksStayOutOfTheFile)
{
    ModuleData m = Sample();
    // Carriage return and line feed each become one blank, so a pair leaves two. The pair at the
    // end of the description also turns into blanks, but these are trimmed away.
    m.Caption = L"Two\r\nlines";
    m.Description = L"First line\r\nsecond line\r\n";
    WriteModuleFile(sys, File(L"Notepad++ 7.8"), m);
    const std::wstring text = DecodeUtf16LE(sys.Bytes(File(L"Notepad++ 7.8")));
    // A break that got through would split its value over two lines and raise the count above the
    // 22 of the fixed layout.
    EXPECT_EQ(SplitLines(text).size(), 22u);
    const auto read = ReadSection(sys, File(L"Notepad++ 7.8"), L"Notepad++ 7.8");
    EXPECT_EQ(read->data.Caption, L"Two  lines");
    EXPECT_EQ(read->data.Description, L"First line  second line");
}

TEST_F(ModulePage, NamesThatCannotBeModules)
{
    struct Case {
        std::wstring name;
        bool good;
    };
    // A module's name is both its section header and its file name, so it has to suit both. A
    // bracket would upset the header and a leading semicolon reads as a comment in an INI file,
    // while a comma separates names in the exclude list. Windows reserves CON, COM1 and LPT9 in
    // any case and even with an extension, but Console merely begins like one and is fine.
    const Case cases[] = {
        {L"Firefox", true},
        {L"Notepad++ 7.8", true},
        {L"Mozilla Firefox", true},
        {L"7-Zip (x64)", true},
        {L"", false},
        {L"a]b", false},
        {L"[a", false},
        {L"a\\b", false},
        {L"a/b", false},
        {L" Firefox", false},
        {L"Firefox ", false},
        {L"Firefox.", false},
        {L"a,b", false},
        {L"a:b", false},
        {L"a?b", false},
        {L";comment", false},
        {L"CON", false},
        {L"com1", false},
        {L"lpt9.txt", false},
        {L"Console", true},
        {L"a\tb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The function returns the problem, if there is one, so a good name is one without a
        // value.
        EXPECT_EQ(!ModuleNameProblem(c.name).has_value(), c.good);
    }
}

TEST_F(ModulePage, SaveAsNames)
{
    // Only a .txt ending is removed, in upper or lower case. The .8 of the version must stay,
    // which a general rule of cutting at the last dot would break.
    EXPECT_EQ(ModuleNameOfFile(L"D:\\M\\Notepad++ 7.8"), L"Notepad++ 7.8");
    EXPECT_EQ(ModuleNameOfFile(L"D:\\M\\Notepad++ 7.8.txt"), L"Notepad++ 7.8");
    EXPECT_EQ(ModuleNameOfFile(L"D:\\M\\Firefox.TXT"), L"Firefox");
    EXPECT_EQ(ModuleNameOfFile(L"Firefox.txt"), L"Firefox");

    ModuleData shown;
    shown.FileName = L"Firefox Setup 115.exe";
    // Without an open module the suggested name is the installer's file name less its extension.
    // With one, as in the last check, the module's own name wins over the installer's.
    SaveFileRequest request = SaveModuleRequest(paths, std::nullopt, shown);
    EXPECT_EQ(request.folder, paths.ModuleDir);
    EXPECT_EQ(request.fileName, L"Firefox Setup 115");
    EXPECT_EQ(request.defaultExtension, L"txt");
    EXPECT_EQ(SaveModuleRequest(paths, L"Firefox", shown).fileName, L"Firefox");
}

TEST_F(ModulePage, ListHoldsTheModuleFilesOnly)
{
    // The icon in the same folder and the text file in a subfolder must both be left out, and the
    // names come back without their extension.
    sys.AddFile(File(L"B"), "");
    sys.AddFile(File(L"Notepad++ 7.8"), "");
    sys.AddFile(paths.ModuleDir + L"\\B.ico", "");
    sys.AddFile(paths.ModuleDir + L"\\sub\\C.txt", "");
    EXPECT_EQ(ListModules(sys, paths), (std::vector<std::wstring>{L"B", L"Notepad++ 7.8"}));
}

TEST(ModuleHash, ShortText)
{
    EXPECT_EQ(ShortSha256Text(L""), L"");
    EXPECT_EQ(ShortSha256Text(L" ab12 "), L"SHA-256 ab12");
    // A full digest of 64 digits is cut to its first eight and last four around an ellipsis, while
    // the short one above is only trimmed. The expected literal is split after \x2026 because a
    // hex escape takes in all hex digits that follow, and b855 would become part of it.
    EXPECT_EQ(ShortSha256Text(L"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"),
              L"SHA-256 e3b0c442\x2026"
              L"b855");
}

TEST_F(ModulePage, NewKeepsTheInstallerValues)
{
    ModuleData sample = Sample();
    sample.SHA256 = L"ab12";
    sample.Timeout = L"5";
    sample.Signer = L"Don Ho";
    sample.SuccessCodes = L"0,1";
    sample.RestartCodes = L"194";
    // Values that describe the installer file stay (hash, signer, folder, file name, size), as
    // does the order number. What the author typed is emptied, Timeout included.
    const ModuleData cleared = ClearedModule(sample);
    EXPECT_EQ(cleared.SHA256, L"ab12");
    EXPECT_EQ(cleared.Signer, L"Don Ho");
    EXPECT_EQ(cleared.Timeout, L"");
    // Like the silent key, the exit-code lists are the author's, not read from the file.
    EXPECT_EQ(cleared.SuccessCodes, L"");
    EXPECT_EQ(cleared.RestartCodes, L"");
    EXPECT_EQ(cleared.Folder, L"Editors\\Notepad");
    EXPECT_EQ(cleared.FileName, L"npp.7.8.Installer.exe");
    EXPECT_EQ(cleared.Size, L"3.60 Mb");
    EXPECT_EQ(cleared.Items, L"3");
    EXPECT_EQ(cleared.GroupId, L"");
    EXPECT_EQ(cleared.URL, L"");
    EXPECT_EQ(cleared.Caption, L"");
    EXPECT_EQ(cleared.Version, L"");
    EXPECT_EQ(cleared.SilentKey, L"");
    EXPECT_EQ(cleared.RequiresFile, L"");
    EXPECT_EQ(cleared.Description, L"");
    // The sample is unchecked and has Bit 2, so these checks show that the fields are set back to
    // starting values and not just left alone.
    EXPECT_TRUE(cleared.Selected);
    EXPECT_TRUE(cleared.TypeProcess);
    EXPECT_EQ(cleared.Bit, 0);
}

TEST_F(ModulePage, InstallerDialogStartsInTheModulesFolder)
{
    ModuleData shown;
    shown.Folder = L"Browsers";
    shown.FileName = L"setup.exe";
    sys.AddDirectory(L"D:\\Software\\Browsers");
    // The last argument tells whether an existing module is being edited. Only then do the
    // module's folder and file name count, and the folder must also exist, which is why it is
    // added first.
    OpenFileRequest editing = InstallerDialogRequest(sys, paths, shown, true);
    EXPECT_EQ(editing.folder, L"D:\\Software\\Browsers");
    EXPECT_EQ(editing.fileName, L"setup.exe");
    ASSERT_EQ(editing.filters.size(), 1u);
    EXPECT_EQ(editing.filters[0].patterns, L"*.exe;*.msi;*.msu;*.zip;*.hta");
    // A new module, or a folder that is gone: the applications folder, no name.
    OpenFileRequest fresh = InstallerDialogRequest(sys, paths, shown, false);
    EXPECT_EQ(fresh.folder, L"D:\\Software");
    EXPECT_EQ(fresh.fileName, L"");
    shown.Folder = L"Gone";
    EXPECT_EQ(InstallerDialogRequest(sys, paths, shown, true).folder, L"D:\\Software");
    // Windows 5.1 has no handler for .msu packages, so that pattern must drop out of the filter
    // while the others keep their order.
    sys.version = {5, 1};
    EXPECT_EQ(InstallerDialogRequest(sys, paths, shown, true).filters[0].patterns,
              L"*.exe;*.msi;*.zip;*.hta");
}

TEST_F(ModulePage, InstallerPickerSteps)
{
    struct Case {
        const wchar_t* title;
        std::wstring path;
        // The file is made of this many x characters, so the same number fixes both the size text
        // and the expected digest.
        size_t bytes;
        std::wstring version; // the file's version record, empty for none
        ModuleData shown;     // what the page showed before
        std::wstring folder;  // expected
        std::wstring groupId;
        // Expected only where the page already had a group; in the other rows the group is filled
        // in as 0.
        bool selectGroup;
        bool install;
        std::wstring size;
        std::wstring caption;
        std::wstring description;
        IconSource icon;
        bool saved; // the icon is saved into ModuleDir
        bool warned;
    };
    ModuleData fresh;
    ModuleData oldFolder;
    oldFolder.Folder = L"Old";
    ModuleData grouped;
    grouped.GroupId = L"2";
    grouped.Caption = L"Firefox";
    grouped.Description = L"Browser";
    const Case cases[] = {
        {L"below Software", L"D:\\Software\\Browsers\\Firefox\\setup.exe", 2048, L"1.2.3.4", fresh,
         L"Browsers\\Firefox", L"0", false, true, L"2.00 Kb", L"setup 1.2.3.4", L"setup 1.2.3.4",
         IconSource::ShellIcon, true, false},
        {L"upper case", L"D:\\SOFTWARE\\Tools\\x.exe", 1536, L"", fresh, L"Tools", L"0", false,
         true, L"1.50 Kb", L"x", L"x", IconSource::ShellIcon, true, false},
        {L"root of Software", L"D:\\Software\\x.msi", 4096, L"", fresh, L"", L"0", false, true,
         L"4.00 Kb", L"x", L"x", IconSource::ShellIcon, true, false},
        {L"no software in the path", L"C:\\Downloads\\x.exe", 2048, L"", oldFolder, L"Old", L"0",
         false, true, L"2.00 Kb", L"x", L"x", IconSource::Application, true, true},
        {L"another medium's Software", L"E:\\Software\\Tools\\x.exe", 2048, L"", fresh, L"Tools",
         L"0", false, true, L"2.00 Kb", L"x", L"x", IconSource::Application, true, true},
        {L"below 1 KB", L"D:\\Software\\Tiny\\t.cmd", 1023, L"", fresh, L"Tiny", L"0", false, true,
         L"", L"t", L"t", IconSource::ShellIcon, true, false},
        {L"zip", L"D:\\Software\\Portable\\Tool\\Tool.zip", 10240, L"", fresh, L"Portable\\Tool",
         L"0", false, false, L"10.00 Kb", L"Tool", L"Tool", IconSource::ZipArchive, true, false},
        {L"upper-case zip is no zip", L"D:\\Software\\P\\T.ZIP", 10240, L"", fresh, L"P", L"0",
         false, true, L"10.00 Kb", L"T", L"T", IconSource::ShellIcon, true, false},
        {L"group and caption kept", L"D:\\Software\\Web\\Firefox.exe", 2048, L"115.0.0.1", grouped,
         L"Web", L"2", true, true, L"2.00 Kb", L"Firefox", L"Browser", IconSource::ShellIcon, true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A new fake for each row keeps files, versions and signatures of earlier rows from
        // affecting the icon choice or the result.
        VersionedSystem fake;
        fake.AddFile(c.path, std::string(c.bytes, 'x'));
        if (!c.version.empty())
            fake.versions[c.path] = c.version;
        // The signature is valid in each row, the zip included. The empty signer expected for the
        // zip thus comes from archives being passed over, not from a signature that is missing.
        fake.signatures[c.path] = {SignatureCheck::Status::Valid, L"Vendor Ltd"};
        // Works on a copy, as ApplyInstallerFile changes the module in place and the row itself is
        // constant.
        ModuleData m = c.shown;
        const InstallerOutcome outcome = ApplyInstallerFile(fake, paths, c.path, m);
        EXPECT_EQ(m.FileName, ExtractFileName(c.path));
        EXPECT_EQ(m.Folder, c.folder);
        EXPECT_EQ(m.GroupId, c.groupId);
        EXPECT_EQ(outcome.selectGroup, c.selectGroup);
        EXPECT_EQ(m.TypeProcess, c.install);
        EXPECT_EQ(m.Size, c.size);
        EXPECT_EQ(m.Version, c.version);
        EXPECT_EQ(m.Caption, c.caption);
        EXPECT_EQ(m.Description, c.description);
        // The installer's hash for the run to check; an archive is not checked.
        EXPECT_EQ(m.SHA256, c.install ? test::FakeDigest(std::string(c.bytes, 'x')) : L"");
        EXPECT_EQ(m.Signer, c.install ? L"Vendor Ltd" : L"");
        EXPECT_EQ(outcome.icon.source, c.icon);
        // Each row expects a path in the module folder, named after the installer and not the
        // module. InstallerIconOrder covers the empty path, where nothing is to be saved.
        EXPECT_EQ(outcome.icon.saveTo,
                  c.saved ? paths.ModuleDir + L"\\" + ExtractBaseName(c.path) + L".ico" : L"");
        EXPECT_EQ(!outcome.warning.empty(), c.warned) << outcome.warning;
    }
}

// Only a signature that verifies names a signer for the module.
TEST_F(ModulePage, InstallerSignerOnlyWhenTheSignatureVerifies)
{
    test::FakeSystem fake;
    fake.AddFile(L"D:\\Software\\A\\a.exe", "MZ");
    // The invalid signature still carries a vendor name, so an implementation that looked at the
    // name without the status would fail here.
    const SignatureCheck cases[] = {{SignatureCheck::Status::Unsigned, L""},
                                    {SignatureCheck::Status::Invalid, L"Vendor Ltd", 5},
                                    {SignatureCheck::Status::Valid, L"Vendor Ltd"}};
    for (const SignatureCheck& check : cases) {
        fake.signatures[L"D:\\Software\\A\\a.exe"] = check;
        EXPECT_EQ(InstallerSigner(fake, L"D:\\Software\\A\\a.exe"),
                  check.status == SignatureCheck::Status::Valid ? L"Vendor Ltd" : L"");
    }
    // A missing file also gives an empty signer and must not throw.
    EXPECT_EQ(InstallerSigner(fake, L"D:\\Software\\A\\missing.exe"), L"");
}

TEST_F(ModulePage, InstallerIconOrder)
{
    const std::wstring installer = L"D:\\Software\\Web\\Opera.exe";
    sys.AddFile(installer, std::string(2048, 'x'));
    ModuleData m;
    // The module folder's icon comes before the shell's, and is not saved again.
    sys.AddFile(paths.ModuleDir + L"\\Opera.ico", "ico");
    // The module is filled by this call and passed in again below, so the second choice of icon is
    // made for a page that already shows values.
    InstallerOutcome outcome = ApplyInstallerFile(sys, paths, installer, m);
    EXPECT_EQ(outcome.icon.source, IconSource::ModuleDirIco);
    EXPECT_EQ(outcome.icon.file, paths.ModuleDir + L"\\Opera.ico");
    EXPECT_EQ(outcome.icon.saveTo, L"");
    // An icon beside the installer comes first of all.
    sys.AddFile(L"D:\\Software\\Web\\Opera.ico", "ico");
    outcome = ApplyInstallerFile(sys, paths, installer, m);
    EXPECT_EQ(outcome.icon.source, IconSource::InstallerFolderIco);
    EXPECT_EQ(outcome.icon.file, L"D:\\Software\\Web\\Opera.ico");
}

TEST_F(ModulePage, FolderRuleKeepsToTheApplicationsFolder)
{
    // A medium whose own path holds "software" before its applications folder.
    const std::wstring software = L"C:\\Software Center\\Zelvar\\Software";
    // Looking for the first "software" from the left would stop at "Software Center" and return
    // far too long a folder. The given applications folder has to be tried as a prefix first.
    EXPECT_EQ(InstallerFolder(software, software + L"\\Browsers\\a.exe"), L"Browsers");
    EXPECT_EQ(InstallerFolder(L"D:\\Software", L"D:\\Software\\Browsers\\Firefox\\setup.exe"),
              L"Browsers\\Firefox");
    // A path with no software folder gives no value at all, which leaves a caller free to keep the
    // folder it had, as the row with Old expects.
    EXPECT_EQ(InstallerFolder(L"D:\\Software", L"C:\\Downloads\\x.exe"), std::nullopt);
}

TEST_F(ModulePage, InstallerThatIsAnExistingModule)
{
    const std::vector<std::wstring> modules = {L"Chrome", L"firefox", L"Opera"};
    // The installer's base name is compared without regard to case, and the result is a zero-based
    // index into the list.
    EXPECT_EQ(ExistingModuleIndex(modules, L"D:\\Software\\Web\\Firefox.exe"), 1);
    EXPECT_EQ(ExistingModuleIndex(modules, L"D:\\Software\\Web\\Edge.exe"), std::nullopt);
}

TEST_F(ModulePage, MissingInstallerRaises)
{
    ModuleData m;
    EXPECT_THROW(ApplyInstallerFile(sys, paths, L"D:\\Software\\gone.exe", m), AppError);
}

TEST(EditorErrorBox, KindCrMessage)
{
    test::FakeAskers askers;
    // Guarded runs the action and turns an AppError into one error box and a false result, so the
    // exception must not reach the test.
    EXPECT_FALSE(Guarded(askers, L"SaveModuleFile", [] {
        throw AppError(kFileCreateError, L"Cannot create file \"x\". Access is denied");
    }));
    ASSERT_EQ(askers.boxes.size(), 1u);
    // The text is the error's kind, a colon, a blank, a lone carriage return and then the message.
    EXPECT_EQ(askers.boxes[0].text, L"EFCreateError: \rCannot create file \"x\". Access is denied");
    EXPECT_EQ(askers.boxes[0].caption, L"SaveModuleFile");
    EXPECT_EQ(askers.boxes[0].icon, MessageIcon::Error);
    // Success returns true and shows nothing, so the box count stays at the one from the failure
    // above.
    EXPECT_TRUE(Guarded(askers, L"SaveModuleFile", [] {}));
    EXPECT_EQ(askers.boxes.size(), 1u);
}

TEST(IcoFile, LayoutWindowsLoads)
{
    // One 32-bit value a pixel, with the opacity in the top byte, row by row from the top left.
    // All are opaque except the first, which makes it easy to find again in the output.
    std::vector<std::uint32_t> pixels(32 * 32, 0xFF336699u);
    pixels[0] = 0; // top-left transparent
    const std::string ico = EncodeIcoFile(pixels, 32);
    // Icon files are little-endian. The casts to unsigned char keep bytes of 0x80 and above from
    // being sign-extended and spoiling the upper bits.
    const auto u16 = [&](size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(ico[at])) |
               static_cast<unsigned>(static_cast<unsigned char>(ico[at + 1])) << 8;
    };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    EXPECT_EQ(u16(2), 1u);                             // icon
    EXPECT_EQ(u16(4), 1u);                             // one image
    EXPECT_EQ(static_cast<unsigned char>(ico[6]), 32); // width
    EXPECT_EQ(u16(12), 32u);                           // bits a pixel
    // A 6-byte header and one 16-byte directory entry take up the first 22 bytes, so the image is
    // all that follows.
    EXPECT_EQ(u32(14), ico.size() - 22);               // bytes of the image
    EXPECT_EQ(u32(18), 22u);                           // where it starts
    EXPECT_EQ(u32(22 + 8), 64u);                       // height: colours and mask
    // The top-left pixel is the first of the last colour row; the mask marks it transparent.
    const size_t lastRow = 22 + 40 + 31 * 32 * 4;
    // Rows are stored from the bottom up, so the top row comes last: 22 + 40 bytes of headers plus
    // 31 rows of 128 bytes is offset 4030.
    EXPECT_EQ(u32(lastRow), 0u);
    EXPECT_EQ(u32(lastRow + 4), 0xFF336699u);
    // The mask follows the 4096 bytes of colour with one bit a pixel, 4 bytes a row, and is also
    // stored bottom up. Its top row starts at 22 + 40 + 4096 + 124 = 4282, and the highest bit is
    // the leftmost pixel.
    const size_t maskTopRow = 22 + 40 + 32 * 32 * 4 + 31 * 4;
    EXPECT_EQ(static_cast<unsigned char>(ico[maskTopRow]), 0x80);
    // The pixel count must match the side given: 1024 pixels are not 16 * 16 = 256.
    EXPECT_THROW(EncodeIcoFile(pixels, 16), std::invalid_argument);
}

} // namespace

} // namespace zlv
