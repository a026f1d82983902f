// The editor's module page under Wine: reading, picking an installer, saving, deleting, the
// questions about unsaved edits and the cards' buttons.

#include "catalogue/ModuleFiles.h"
#include "editor/ModuleEditor.h"
#include "editor/win/uEditor.h"
#include "fakes/FakeAskers.h"
#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "win/DialogTestSupport.h"
#include "win/EditorTestSupport.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zlv;
using namespace zlv::wintest;

TEST_F(Editor, CreationShowsTheFirstModule)
{
    TFrmEditor& f = Open();
    EXPECT_EQ(f.Title(), L"Editor");
    EXPECT_EQ(f.lstModule.Items(), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
    EXPECT_EQ(f.lstModule.ItemIndex(), 0);
    EXPECT_EQ(f.State.CurrentEntry, L"Alpha");
    EXPECT_EQ(f.btndtFile.Text(), L"Alpha caption");
    EXPECT_EQ(f.cbbProfile.SelectedText(), L"Home");
    EXPECT_EQ(f.cbbBit.Items(), (std::vector<std::wstring>{L"All", L"x86", L"x64"}));
    EXPECT_EQ(f.cbbLicense.Items(),
              (std::vector<std::wstring>{L"Freeware", L"Shareware", L"Commercial"}));
    // Builder items take the Module items' captions; the buttons' hints follow them.
    EXPECT_EQ(f.mmPfSaveAs->Text(), f.mmModuleSaveAs->Text());
    EXPECT_EQ(f.btnSaveAs.Hint(), L"Save As...");
    EXPECT_FALSE(f.btnPrevious.Enabled());
    EXPECT_TRUE(f.btnNext.Enabled());
    EXPECT_TRUE(askers.boxes.empty());
    // 17-pixel rows at 96 DPI.
    EXPECT_EQ(::SendMessageW(f.lstModule.Handle(), LB_GETITEMHEIGHT, 0, 0), f.Scale(17));
}

TEST_F(Editor, PagesAndEnablingTable)
{
    TFrmEditor& f = Open();
    struct Row {
        const wchar_t* name;
        const Control* control;
        bool enabled[3]; // Module, Builder, Profile page
    };
    const Row rows[] = {
        {L"btndtFile", &f.btndtFile, {true, false, false}},
        {L"btndtPre", &f.btndtPre, {true, false, false}},
        {L"btndtPost", &f.btndtPost, {true, false, false}},
        {L"cbbBit", &f.cbbBit, {true, false, false}},
        {L"cbbGroup", &f.cbbGroup, {true, false, false}},
        {L"cbbLicense", &f.cbbLicense, {true, false, false}},
        {L"edtVer", &f.edtVer, {true, false, false}},
        {L"mmoDiscription", &f.mmoDiscription, {true, false, false}},
        {L"rbInstall", &f.rbInstall, {true, false, false}},
        {L"rbCopy", &f.rbCopy, {true, false, false}},
        {L"lblGUID", &f.lblGUID, {true, false, false}},
        {L"btndtGUID", &f.btndtGUID, {true, false, false}},
        {L"btndtKeyApp", &f.btndtKeyApp, {true, false, false}},
        {L"chkReboot", &f.chkReboot, {true, false, false}},
        {L"chkShortcut", &f.chkShortcut, {false, false, false}},
        {L"btndtExclude", &f.btndtExclude, {false, false, true}},
        {L"btndtRequires", &f.btndtRequires, {false, false, true}},
        {L"lblExclude", &f.lblExclude, {false, false, true}},
        {L"chkSelected", &f.chkSelected, {true, false, true}},
        {L"btnNew", &f.btnNew, {true, true, false}},
        {L"btnDelete", &f.btnDelete, {true, true, false}},
        {L"btnPrevious", &f.btnPrevious, {false, true, true}},
        {L"btnNext", &f.btnNext, {true, true, false}},
    };
    struct Shown {
        const Control* control;
        bool visible[3];
    };
    const Shown shown[] = {{&f.lstModule, {true, false, false}},
                           {&f.chklstListFile, {false, true, false}},
                           {&f.lstLink, {false, false, true}},
                           {&f.cbbProfile, {false, true, true}},
                           // Shown only while a list is read.
                           {&f.pbLoad, {false, false, false}}};
    // Menus by position: Module, Builder, Profile, Tools, Help.
    const bool menus[3][5] = {{true, false, false, true, true},
                              {false, true, false, true, true},
                              {false, false, true, true, true}};
    // Next, Next, Back, Back: every page, each entered both ways.
    const std::pair<const PictureButton*, int> steps[] = {
        {nullptr, 0}, {&f.btnNext, 1}, {&f.btnNext, 2}, {&f.btnPrevious, 1}, {&f.btnPrevious, 0}};
    for (auto [button, page] : steps) {
        if (button)
            ClickControl(*button);
        SCOPED_TRACE(page);
        ASSERT_EQ(f.State.EditorPage, page);
        for (const Row& row : rows)
            EXPECT_EQ(row.control->Enabled(), row.enabled[page]) << row.name;
        for (const Shown& s : shown)
            EXPECT_EQ(s.control->Visible(), s.visible[page]) << s.control->Name();
        for (int menu = 0; menu < 5; ++menu)
            EXPECT_EQ(!MenuGreyed(f, menu), menus[page][menu]) << menu;
    }
    // Back on the module page read the list again from disk.
    EXPECT_EQ(f.lstModule.ItemIndex(), 0);
}

TEST_F(Editor, InstallCopySwitch)
{
    TFrmEditor& f = Open();
    ASSERT_TRUE(f.rbInstall.Checked());
    ASSERT_EQ(f.btndtGUID.Text(), L"{GUID-Alpha}");
    ClickControl(f.rbCopy);
    EXPECT_TRUE(f.rbCopy.Checked());
    EXPECT_FALSE(f.rbInstall.Checked());
    EXPECT_EQ(f.btndtGUID.Text(), L"");
    EXPECT_EQ(f.btndtKeyApp.Text(), L"");
    EXPECT_FALSE(f.btndtGUID.Enabled());
    EXPECT_FALSE(f.btndtKeyApp.Enabled());
    EXPECT_FALSE(f.chkReboot.Enabled());
    EXPECT_TRUE(f.chkShortcut.Enabled());
    ClickControl(f.rbInstall);
    EXPECT_TRUE(f.btndtGUID.Enabled());
    EXPECT_TRUE(f.chkReboot.Enabled());
    EXPECT_FALSE(f.chkShortcut.Enabled());
}

TEST_F(Editor, GroupsInNaturalOrderFollowTheModule)
{
    TFrmEditor& f = Open();
    EXPECT_EQ(f.cbbGroup.Items(), (std::vector<std::wstring>{L"Drivers", L"Browsers", L"Tools"}));
    // Alpha has GroupId 2, Beta 10.
    EXPECT_EQ(f.cbbGroup.SelectedText(), L"Browsers");
    ClickLine(f.lstModule, 1);
    EXPECT_EQ(f.State.CurrentEntry, L"Beta");
    EXPECT_EQ(f.cbbGroup.SelectedText(), L"Tools");
    EXPECT_EQ(f.State.EditBuffer.GroupId, L"10");
    f.cbbGroup.SetItemIndex(0);
    test::Notify(f.cbbGroup, CBN_SELCHANGE);
    EXPECT_EQ(f.State.EditBuffer.GroupId, L"1");
}

// A module whose group the list lacks shows no group, and Save leaves its group alone.
TEST_F(Editor, ModuleOfAnUnlistedGroupKeepsIt)
{
    WriteModule(L"Gamma", L"7", L"Web", L"gamma.exe", true);
    TFrmEditor& f = Open();
    ClickLine(f.lstModule, 2);
    ASSERT_EQ(f.State.CurrentEntry, L"Gamma");
    EXPECT_EQ(f.cbbGroup.ItemIndex(), -1);
    const std::string before = Bytes(ModuleFilePath(ctx.paths, L"Gamma"));
    ClickControl(f.btnSave);
    EXPECT_EQ(Bytes(ModuleFilePath(ctx.paths, L"Gamma")), before);
}

TEST_F(Editor, MissingDefGroupIsReported)
{
    sys.RemoveFile(ctx.paths.ConfigDir + L"\\DefGroup.txt");
    TFrmEditor& f = Open();
    ASSERT_EQ(askers.boxes.size(), 1u);
    EXPECT_EQ(askers.boxes[0].text,
              L"File not found\r\n" + ctx.paths.ConfigDir + L"\\DefGroup.txt");
    EXPECT_EQ(askers.boxes[0].caption, L"ZLV");
    EXPECT_EQ(f.cbbGroup.Count(), 0);
    // GroupId stays as the module reads it.
    EXPECT_EQ(f.State.EditBuffer.GroupId, L"2");
}

TEST_F(Editor, ModuleReadAndWrittenBackByteForByte)
{
    // A module as an author's earlier editor wrote it.
    const std::wstring file = ModuleFilePath(ctx.paths, L"Gamma");
    const std::string original = Utf16(
        L"[Gamma]\r\nGroupId=1\r\nItems=12\r\nFolder=Web\\Gamma\r\nFileName=gamma setup.msi\r\n"
        L"Size=3,40 Mb\r\nLicense=2\r\nBit=1\r\nVersion=3.4.5\r\nCaption=Gamma - 3.4\r\n"
        L"Selected=1\r\nTypeProcess=1\r\nReboot=0\r\nShortcut=1\r\nDescription=Gamma, the "
        L"third\r\nUnInsallGUID={C0FFEE}\r\nSilentKey=/qn ALLUSERS=1\r\nPreFile=pre.cmd\r\n"
        L"PostFile=post.reg\r\nExcludeFile=Alpha,Beta\r\nRequiresFile=Alpha\r\n"
        L"URL=https://gamma.example\r\n");
    sys.WriteFileAtomic(file, original);
    TFrmEditor& f = Open();
    ClickLine(f.lstModule, 2);
    ASSERT_EQ(f.State.CurrentEntry, L"Gamma");
    EXPECT_EQ(f.cbbLicense.ItemIndex(), 2);
    EXPECT_EQ(f.cbbBit.ItemIndex(), 1);
    EXPECT_FALSE(f.chkSelected.Checked());
    sys.RemoveFile(file);
    ChooseMenu(f, f.mmModuleSave);
    EXPECT_EQ(Bytes(file), original);
    // The same through the Save button.
    sys.RemoveFile(file);
    ClickControl(f.btnSave);
    EXPECT_EQ(Bytes(file), original);
    EXPECT_TRUE(askers.boxes.empty());
}

TEST_F(Editor, NewModuleFromAnInstallerSavedUnderAName)
{
    const std::wstring installer = ctx.paths.SoftwareDir + L"\\Web\\Delta Setup.exe";
    sys.WriteFileAtomic(installer, std::string(3 * 1024, 'x'));
    TFrmEditor& f = Open();
    ChooseMenu(f, f.mmModuleNew);
    EXPECT_EQ(f.lstModule.ItemIndex(), -1);
    EXPECT_EQ(f.btndtFile.Text(), L"");
    // The group box shows its first group, and that is the group the module gets.
    EXPECT_EQ(f.cbbGroup.SelectedText(), L"Drivers");
    EXPECT_EQ(f.State.EditBuffer.GroupId, L"1");
    EXPECT_FALSE(f.btnSaveAs.Enabled());
    EXPECT_FALSE(f.btnSave.Enabled());

    askers.openAnswers.push_back(installer);
    ClickControl(f.btndtFile.RightButton());
    ASSERT_EQ(askers.openRequests.size(), 1u);
    EXPECT_EQ(askers.openRequests[0].folder, ctx.paths.SoftwareDir);
    // The name is built of the parts the file gives; without a version it is the file's name.
    EXPECT_EQ(f.btndtFile.Text(), L"Delta Setup");
    EXPECT_EQ(f.mmoDiscription.Text(), L"Delta Setup");
    // The page tells which file was picked.
    EXPECT_NE(f.lblLongFileName.Text().find(L"Software\\Web\\Delta Setup.exe"), std::wstring::npos)
        << testing::PrintToString(f.lblLongFileName.Text());
    EXPECT_EQ(f.State.EditBuffer.Folder, L"Web");
    EXPECT_EQ(f.State.EditBuffer.FileName, L"Delta Setup.exe");
    EXPECT_EQ(f.State.EditBuffer.Size, L"3.00 Kb");
    EXPECT_EQ(f.cbbGroup.SelectedText(), L"Drivers");
    EXPECT_EQ(f.State.EditBuffer.GroupId, L"1");
    EXPECT_TRUE(f.rbInstall.Checked());
    EXPECT_TRUE(f.btnSaveAs.Enabled());
    EXPECT_TRUE(sys.FileExists(ModuleIconPath(ctx.paths, L"Delta Setup")));

    askers.inputAnswers.push_back(L"https://delta.example");
    ClickControl(f.btndtFile.LeftButton());
    ASSERT_EQ(askers.inputs.size(), 1u);
    EXPECT_EQ(askers.inputs[0].caption, L"Download address");
    EXPECT_EQ(askers.inputs[0].prompt, L"Where the installer is found:");

    // The installer is of no known kind and its silent key is empty: Save asks first.
    askers.answers.push_back(Answer::Yes);
    askers.saveAnswers.push_back(ctx.paths.ModuleDir + L"\\Delta 2.0");
    ClickControl(f.btnSaveAs);
    ASSERT_EQ(askers.questions.size(), 1u);
    EXPECT_EQ(askers.questions[0].caption, L"Editor");
    ASSERT_EQ(askers.saveRequests.size(), 1u);
    EXPECT_EQ(askers.saveRequests[0].fileName, L"Delta Setup");
    const std::optional<ModuleRead> read =
        zlv::ReadSection(sys, ModuleFilePath(ctx.paths, L"Delta 2.0"), L"Delta 2.0");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->problem, L"");
    EXPECT_EQ(read->data.URL, L"https://delta.example");
    EXPECT_EQ(read->data.Folder, L"Web");
    EXPECT_EQ(read->data.GroupId, L"1");
    EXPECT_TRUE(sys.FileExists(ModuleIconPath(ctx.paths, L"Delta 2.0")));
    // The list is read again and shows its first entry.
    EXPECT_EQ(f.lstModule.Items(), (std::vector<std::wstring>{L"Alpha", L"Beta", L"Delta 2.0"}));
    EXPECT_EQ(f.State.CurrentEntry, L"Alpha");
    // The icon the editor wrote loads as an icon.
    IconHandle icon(
        static_cast<HICON>(::LoadImageW(nullptr, ModuleIconPath(ctx.paths, L"Delta 2.0").c_str(),
                                        IMAGE_ICON, 32, 32, LR_LOADFROMFILE)));
    EXPECT_TRUE(icon);
}

// The picked installer's content fills what the page leaves empty, shows its kind beside the
// silent key and marks its lines on the card; an installer of no known kind with an empty
// silent key is asked about at Save, and saved only when the author says so.
TEST_F(Editor, PickedInstallerFillsTheModuleFromItsContent)
{
    const std::wstring tests = ExtractFilePath(sys.ExecutablePath());
    const std::wstring nsis = ctx.paths.SoftwareDir + L"\\Web\\NsisProbe.exe";
    const std::wstring msi = ctx.paths.SoftwareDir + L"\\Web\\VersionProbe.msi";
    if (!sys.CopyFileOver(tests + L"NsisProbe.exe", nsis) ||
        !sys.CopyFileOver(tests + L"VersionProbe.msi", msi))
        GTEST_SKIP() << "NsisProbe.exe or VersionProbe.msi was not built";
    const std::wstring plain = ctx.paths.SoftwareDir + L"\\Web\\Plain.exe";
    sys.WriteFileAtomic(plain, std::string(4096, 'x'));
    sys.WriteFileAtomic(ctx.paths.ConfigFile, Utf16(std::wstring(DefaultConfigText())));
    TFrmEditor& f = Open();
    const auto pick = [&](const std::wstring& installer) {
        if (f.ModuleChanged())
            askers.answers.push_back(Answer::No); // the module begun before is dropped
        ChooseMenu(f, f.mmModuleNew);
        askers.openAnswers.push_back(installer);
        ClickControl(f.btndtFile.RightButton());
    };

    pick(nsis);
    EXPECT_EQ(f.btndtKeyApp.Text(), L"/S");
    EXPECT_EQ(f.cbbBit.SelectedText(), L"x64");
    EXPECT_EQ(f.lblKeyKind.Text(), L"Installer: NSIS, x64");
    ClickControl(f.btndtKeyApp.RightButton());
    ASSERT_TRUE(f.crdHelper.Visible());
    ASSERT_GT(f.vlstKey.RowCount(), 2);
    for (int row = 0; row < f.vlstKey.RowCount(); ++row)
        EXPECT_EQ(f.vlstKey.RowMarked(row), f.vlstKey.Key(row) == L"NSIS") << f.vlstKey.Key(row);
    ClickControl(f.btndtKeyApp.RightButton());
    // The name holds only the parts the file gives, and the page names the file picked.
    const std::wstring name = f.btndtFile.Text();
    EXPECT_EQ(name.rfind(L"NsisProbe", 0), 0u) << testing::PrintToString(name);
    EXPECT_EQ(name.find(L" -"), std::wstring::npos) << testing::PrintToString(name);
    EXPECT_EQ(name, Trim(name));
    EXPECT_NE(f.lblLongFileName.Text().find(L"Software\\Web\\NsisProbe.exe"), std::wstring::npos)
        << testing::PrintToString(f.lblLongFileName.Text());
    // Saved, and read back from its file, the module still tells its installer's kind.
    askers.saveAnswers.push_back(ModuleFilePath(ctx.paths, L"NsisProbe"));
    ClickControl(f.btnSaveAs);
    ASSERT_TRUE(sys.FileExists(ModuleFilePath(ctx.paths, L"NsisProbe")));
    ASSERT_EQ(f.lstModule.Items(), (std::vector<std::wstring>{L"Alpha", L"Beta", L"NsisProbe"}));
    ClickLine(f.lstModule, 2);
    ASSERT_EQ(f.State.CurrentEntry, L"NsisProbe");
    EXPECT_EQ(f.lblKeyKind.Text(), L"Installer: NSIS, x64");
    ClickLine(f.lstModule, 0);
    EXPECT_EQ(f.lblKeyKind.Text(), L"");

    pick(msi);
    EXPECT_EQ(f.btndtGUID.Text(), L"{30E07363-2C80-40C2-A2E6-74EBF126151D}");
    EXPECT_EQ(f.edtVer.Text(), L"1.2.3");
    EXPECT_EQ(f.btndtFile.Text(), L"Zelvarin Version Probe");
    EXPECT_EQ(f.btndtKeyApp.Text(), L"\"/qn REBOOT=ReallySuppress\"");
    EXPECT_EQ(f.lblKeyKind.Text(), L"Installer: Windows MSI, x64");

    // The reader also gives the package's upgrade code.
    const std::optional<MsiProduct> product = MsiDatabaseReader().ReadProduct(msi);
    ASSERT_TRUE(product);
    EXPECT_EQ(product->upgradeCode, L"{D0BEF04B-7B99-4A61-A53D-AF98FC1614D7}");

    // What is no package gives no product values.
    EXPECT_FALSE(MsiDatabaseReader().ReadProduct(plain));
    pick(plain);
    EXPECT_EQ(f.btndtKeyApp.Text(), L"");
    EXPECT_EQ(f.cbbBit.SelectedText(), L"All");
    EXPECT_EQ(f.lblKeyKind.Text(), L"Installer: not recognised");
    const size_t asked = askers.questions.size();
    const std::wstring saved = ModuleFilePath(ctx.paths, L"Plain");
    askers.answers.push_back(Answer::Cancel);
    askers.saveAnswers.push_back(saved);
    ClickControl(f.btnSaveAs);
    ASSERT_EQ(askers.questions.size(), asked + 1);
    EXPECT_NE(askers.questions.back().text.find(L"wizard"), std::wstring::npos);
    EXPECT_FALSE(sys.FileExists(saved));
    EXPECT_EQ(f.lblKeyKind.Text(), L"Installer: not recognised");
    askers.answers.push_back(Answer::Yes);
    askers.saveAnswers.push_back(saved);
    ClickControl(f.btnSaveAs);
    EXPECT_TRUE(sys.FileExists(saved));
    // The module shown now was read from its file: no installer was picked for it.
    EXPECT_EQ(f.lblKeyKind.Text(), L"");
}

TEST_F(Editor, CancelledPickerShowsTheFirstModuleUnchanged)
{
    sys.ForceDirectories(ctx.paths.SoftwareDir + L"\\Tools");
    TFrmEditor& f = Open();
    ClickLine(f.lstModule, 1);
    ASSERT_EQ(f.State.CurrentEntry, L"Beta");
    const std::string alpha = Bytes(ModuleFilePath(ctx.paths, L"Alpha"));
    ClickControl(f.btndtFile.RightButton());
    ASSERT_EQ(askers.openRequests.size(), 1u);
    // Beta was being edited: the dialog opened in its folder with its file named.
    EXPECT_EQ(askers.openRequests[0].folder, ctx.paths.SoftwareDir + L"\\Tools");
    EXPECT_EQ(askers.openRequests[0].fileName, L"beta.zip");
    EXPECT_EQ(f.State.CurrentEntry, L"Alpha");
    EXPECT_EQ(f.State.EditBuffer.Folder, L"Web");
    EXPECT_EQ(f.State.EditBuffer.FileName, L"alpha.exe");
    ClickControl(f.btnSave);
    EXPECT_EQ(Bytes(ModuleFilePath(ctx.paths, L"Alpha")), alpha);
}

TEST_F(Editor, InstallerOfAnExistingModuleChangesOnlyItsFile)
{
    const std::wstring installer = ctx.paths.SoftwareDir + L"\\New\\beta.exe";
    sys.ForceDirectories(ctx.paths.SoftwareDir + L"\\New");
    sys.WriteFileAtomic(installer, std::string(5000, 'x'));
    TFrmEditor& f = Open();
    askers.openAnswers.push_back(installer);
    ClickControl(f.btndtFile.RightButton());
    EXPECT_EQ(f.lstModule.ItemIndex(), 1);
    EXPECT_EQ(f.State.CurrentEntry, L"Beta");
    EXPECT_EQ(f.btndtFile.Text(), L"Beta caption");
    EXPECT_EQ(f.State.EditBuffer.Size, L"1.00 Mb");
    EXPECT_EQ(f.State.EditBuffer.Folder, L"New");
    EXPECT_EQ(f.State.EditBuffer.FileName, L"beta.exe");
}

TEST_F(Editor, DeleteRemovesTheModuleAndItsIcon)
{
    WriteModule(L"Notepad++ 7.8", L"10", L"Tools", L"npp.exe", true);
    sys.WriteFileAtomic(ModuleIconPath(ctx.paths, L"Notepad++ 7.8"), "ico");
    TFrmEditor& f = Open();
    ClickLine(f.lstModule, 2);
    ASSERT_EQ(f.State.CurrentEntry, L"Notepad++ 7.8");
    ClickControl(f.btnDelete);
    EXPECT_FALSE(sys.FileExists(ModuleFilePath(ctx.paths, L"Notepad++ 7.8")));
    EXPECT_FALSE(sys.FileExists(ModuleIconPath(ctx.paths, L"Notepad++ 7.8")));
    EXPECT_EQ(f.lstModule.Items(), (std::vector<std::wstring>{L"Alpha", L"Beta"}));
    // Deleting the rest leaves the list empty and Next disabled.
    ChooseMenu(f, f.mmModuleDelete);
    ChooseMenu(f, f.mmModuleDelete);
    EXPECT_EQ(f.lstModule.Count(), 0);
    EXPECT_FALSE(f.btnNext.Enabled());
    EXPECT_FALSE(f.btnSave.Enabled());
}

TEST_F(Editor, BadInputIsToldAndLosesNothing)
{
    TFrmEditor& f = Open();
    // A name that can't be a module.
    askers.saveAnswers.push_back(ctx.paths.ModuleDir + L"\\Bad]Name.txt");
    ClickControl(f.btnSaveAs);
    ASSERT_EQ(askers.boxes.size(), 1u);
    EXPECT_EQ(askers.boxes[0].caption, L"Editor");
    EXPECT_EQ(f.lstModule.Count(), 2);
    // A file deleted behind the editor's back.
    sys.RemoveFile(ModuleFilePath(ctx.paths, L"Beta"));
    ClickLine(f.lstModule, 1);
    ASSERT_EQ(askers.boxes.size(), 2u);
    EXPECT_EQ(askers.boxes[1].caption, L"Editor");
    EXPECT_EQ(f.lstModule.Items(), (std::vector<std::wstring>{L"Alpha"}));
    // A module file in another encoding is read and named.
    sys.WriteFileAtomic(ModuleFilePath(ctx.paths, L"Ansi"),
                        "[Ansi]\r\nGroupId=1\r\nCaption=Plain text\r\n");
    ClickControl(f.btnNext);
    ClickControl(f.btnPrevious);
    ClickLine(f.lstModule, 1);
    ASSERT_EQ(f.State.CurrentEntry, L"Ansi");
    EXPECT_EQ(f.btndtFile.Text(), L"Plain text");
    ASSERT_EQ(askers.boxes.size(), 3u);
    EXPECT_EQ(askers.boxes[2].caption, L"Editor");
    // An installer from outside the medium is taken with a warning.
    const std::wstring outside = root + L"\\Downloads\\eps.exe";
    sys.ForceDirectories(root + L"\\Downloads");
    sys.WriteFileAtomic(outside, std::string(2048, 'x'));
    ChooseMenu(f, f.mmModuleNew);
    askers.openAnswers.push_back(outside);
    ClickControl(f.btndtFile.RightButton());
    ASSERT_EQ(askers.boxes.size(), 4u);
    EXPECT_EQ(askers.boxes[3].caption, L"Editor");
    EXPECT_EQ(f.State.EditBuffer.FileName, L"eps.exe");
}

TEST_F(Editor, FailedSaveKeepsWhatWasTyped)
{
    // A folder where the module file would go: the write fails as on a read-only medium.
    sys.ForceDirectories(ModuleFilePath(ctx.paths, L"Blocked"));
    sys.WriteFileAtomic(ModuleFilePath(ctx.paths, L"Blocked") + L"\\inside", "x");
    TFrmEditor& f = Open();
    ChooseMenu(f, f.mmModuleNew);
    f.btndtFile.SetText(L"Typed caption");
    askers.saveAnswers.push_back(ctx.paths.ModuleDir + L"\\Blocked.txt");
    ChooseMenu(f, f.mmModuleSaveAs);
    ASSERT_EQ(askers.boxes.size(), 1u);
    EXPECT_EQ(askers.boxes[0].caption, L"SaveModuleFile");
    EXPECT_EQ(askers.boxes[0].text.rfind(L"EFCreateError: \r", 0), 0u) << askers.boxes[0].text;
    EXPECT_EQ(askers.boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(f.btndtFile.Text(), L"Typed caption");
    EXPECT_EQ(f.lstModule.ItemIndex(), -1);
    EXPECT_FALSE(sys.FileExists(ModuleIconPath(ctx.paths, L"Blocked")));
}

// Edits the version with the mouse and keys, as the author does.
void TypeIntoVersion(const TFrmEditor& f)
{
    // The first module reaches its fields once the window has read the module list: on a busy
    // machine that can be after the window shows.
    const ULONGLONG end = ::GetTickCount64() + 5000;
    while ((!::IsWindowEnabled(f.edtVer.Handle()) || f.edtVer.Text().empty()) &&
           ::GetTickCount64() < end) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    }
    ::PostMessageW(f.edtVer.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 5));
    ::PostMessageW(f.edtVer.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 5));
    ::PostMessageW(f.edtVer.Handle(), WM_KEYDOWN, VK_END, 0);
    for (wchar_t c : std::wstring(L".9"))
        ::PostMessageW(f.edtVer.Handle(), WM_CHAR, c, 0);
}

// Every way of leaving a module with unsaved edits asks first, in the real modal loop: Cancel
// keeps the edits and the place, No drops them, Yes saves them; the action happens on Yes and No.
TEST_F(Editor, UnsavedModuleEditsAreAskedAbout)
{
    enum class Act { Exit, Esc, CloseBox, Next, New, OtherModule };
    const std::pair<Act, const char*> acts[] = {
        {Act::Exit, "Exit"}, {Act::Esc, "Esc"}, {Act::CloseBox, "close box"},
        {Act::Next, "Next"}, {Act::New, "New"}, {Act::OtherModule, "a click on another module"}};
    const std::wstring file = ModuleFilePath(ctx.paths, L"Alpha");
    const std::string original = Bytes(file);
    // Each action with Cancel and with one of Yes and No (the two take turns): a window is made
    // for each case, which costs seconds under Wine.
    int turn = 0;
    for (const auto& [act, actName] : acts) {
        for (const Answer answer : {Answer::Cancel, ++turn % 2 ? Answer::No : Answer::Yes}) {
            SCOPED_TRACE(std::string(actName) + " answered " +
                         std::to_string(static_cast<int>(answer)));
            sys.WriteFileAtomic(file, original);
            askers = {};
            form = std::make_unique<TFrmEditor>(
                EditorFormArgs{.ctx = ctx, .uiFont = font.Handle(), .askers = &askers});
            struct Seen {
                bool open = false;
                int page = -1;
                std::wstring entry, version;
                int selected = -2;
            } seen;
            test::WhenShown(TFrmEditor::kClassName, [&, act = act, answer = answer](Form& shown) {
                auto& f = static_cast<TFrmEditor&>(shown);
                TypeIntoVersion(f);
                askers.answers.push_back(answer);
                switch (act) {
                case Act::Exit:
                    ClickAt(f.btnExit.Handle(), {5, 5});
                    break;
                case Act::Esc:
                    ::PostMessageW(f.edtVer.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
                    break;
                case Act::CloseBox:
                    ::PostMessageW(f.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
                    break;
                case Act::Next:
                    ClickAt(f.btnNext.Handle(), {5, 5});
                    break;
                case Act::New:
                    ClickAt(f.btnNew.Handle(), {5, 5});
                    break;
                case Act::OtherModule:
                    ::PostMessageW(f.lstModule.Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                                   At(OnText(f.lstModule, 1)));
                    ::PostMessageW(f.lstModule.Handle(), WM_LBUTTONUP, 0,
                                   At(OnText(f.lstModule, 1)));
                    break;
                }
                Later(400, [&] {
                    if (!form->Handle() || !::IsWindowVisible(form->Handle()))
                        return;
                    TFrmEditor& g = *form;
                    seen = {true, g.State.EditorPage, g.State.CurrentEntry, g.edtVer.Text(),
                            g.lstModule.ItemIndex()};
                    askers.answers.push_back(Answer::No);
                    g.btnExitClick();
                });
            });
            form->Execute();
            Pump();
            // The check of this case ends here: no timer of it may act in the next one.
            Later(0, nullptr);
            Pump();
            if (askers.questions.empty()) {
                ADD_FAILURE() << "no question was asked";
                continue;
            }
            EXPECT_EQ(askers.questions[0].text, L"Save the changes to Alpha?");
            EXPECT_EQ(askers.questions[0].caption, L"Editor");
            const bool closes = act == Act::Exit || act == Act::Esc || act == Act::CloseBox;
            if (answer == Answer::Cancel) {
                EXPECT_TRUE(seen.open);
                EXPECT_EQ(seen.page, kModulePage);
                EXPECT_EQ(seen.entry, L"Alpha");
                EXPECT_EQ(seen.version, L"1.2.9");
                EXPECT_EQ(seen.selected, 0);
            } else {
                EXPECT_EQ(seen.open, !closes);
                if (act == Act::Next) {
                    EXPECT_EQ(seen.page, kBuilderPage);
                }
                if (act == Act::New) {
                    EXPECT_EQ(seen.entry, L"");
                }
                if (act == Act::OtherModule) {
                    EXPECT_EQ(seen.entry, L"Beta");
                }
            }
            const std::optional<ModuleRead> read = zlv::ReadSection(sys, file, L"Alpha");
            ASSERT_TRUE(read);
            EXPECT_EQ(read->data.Version, answer == Answer::Yes ? L"1.2.9" : L"1.2");
            if (answer != Answer::Yes) {
                EXPECT_EQ(Bytes(file), original);
            }
        }
    }
}

// Esc closes an open picker card and leaves the editor open; a second Esc closes the editor,
// which asks nothing when nothing was changed.
TEST_F(Editor, EscClosesTheOpenCardFirst)
{
    form = std::make_unique<TFrmEditor>(
        EditorFormArgs{.ctx = ctx, .uiFont = font.Handle(), .askers = &askers});
    bool cardOpen = false, cardClosed = false, stillOpen = false;
    test::WhenShown(TFrmEditor::kClassName, [&](Form& shown) {
        auto& f = static_cast<TFrmEditor&>(shown);
        ClickControl(f.btndtGUID.RightButton());
        cardOpen = f.crdHelper.Visible();
        ::PostMessageW(f.lstModule.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        Later(300, [&] {
            cardClosed = !form->crdHelper.Visible();
            stillOpen = ::IsWindowVisible(form->Handle()) != FALSE;
            ::PostMessageW(form->lstModule.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        });
    });
    EXPECT_EQ(form->Execute(), ModalResult::Cancel);
    EXPECT_TRUE(cardOpen);
    EXPECT_TRUE(cardClosed);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(askers.questions.empty());
}

// The cards' OK and Cancel are drawn faded only while they are disabled.
TEST_F(Editor, CardButtonsAreFadedOnlyWhenDisabled)
{
    TFrmEditor& f = Open();
    ClickControl(f.btnNext);
    ClickControl(f.btnNext);
    ASSERT_EQ(f.State.EditorPage, kProfilePage);
    ClickControl(f.btndtExclude.RightButton());
    ASSERT_TRUE(f.crdHelper.Visible());
    for (PictureButton* button : {&f.btnExcludeOk, &f.btnExcludeCancel}) {
        ASSERT_TRUE(button->Enabled());
        EXPECT_TRUE(test::FadesWhileDisabled(*button)) << testing::PrintToString(button->Text());
    }
}

// A new module begun from an installer and then dropped leaves no icon behind.
TEST_F(Editor, DroppedNewModuleLeavesNoIcon)
{
    const std::wstring installer = ctx.paths.SoftwareDir + L"\\Web\\Delta Setup.exe";
    sys.WriteFileAtomic(installer, std::string(3 * 1024, 'x'));
    TFrmEditor& f = Open();
    ClickControl(f.btnNew);
    askers.openAnswers.push_back(installer);
    ClickControl(f.btndtFile.RightButton());
    const std::wstring icon = ModuleIconPath(ctx.paths, L"Delta Setup");
    ASSERT_TRUE(sys.FileExists(icon));
    askers.answers.push_back(Answer::Cancel);
    ClickControl(f.btnNew);
    EXPECT_EQ(f.btndtFile.Text(), L"Delta Setup");
    EXPECT_TRUE(sys.FileExists(icon));
    askers.answers.push_back(Answer::No);
    ClickLine(f.lstModule, 1);
    ASSERT_EQ(askers.questions.size(), 2u);
    EXPECT_EQ(askers.questions[1].text, L"Save the changes to Delta Setup?");
    EXPECT_EQ(f.State.CurrentEntry, L"Beta");
    EXPECT_FALSE(sys.FileExists(icon));
    // A module's own icon is never taken for a dropped one's.
    EXPECT_TRUE(sys.FileExists(ModuleFilePath(ctx.paths, L"Beta")));
}

} // namespace
