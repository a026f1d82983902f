// The editor's Builder and Profile pages, reference lists and pickers under Wine, driven with
// real mouse messages through the controls' own handlers.

#include "catalogue/IconStore.h"
#include "catalogue/ModuleFiles.h"
#include "catalogue/TreeLoading.h"
#include "editor/ModuleEditor.h"
#include "editor/win/uEditor.h"
#include "fakes/FakeAskers.h"
#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/Settings.h"
#include "foundation/TextCodec.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "win/DialogTestSupport.h"
#include "win/EditorTestSupport.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zlv;
using namespace zlv::wintest;

// The boxes the portable routines show through the system, noted instead of shown.
class BoxSystem : public Win32System {
public:
    struct Box {
        std::wstring text, caption;
        MessageIcon icon;
    };
    std::vector<Box> boxes;
    void ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                        MessageIcon icon) override
    {
        boxes.push_back({text, caption, icon});
    }
};

// Two clicks as the mouse sends them when they come quickly: the second press is a double click.
void DoubleClickAt(HWND window, POINT client)
{
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(client));
    ::PostMessageW(window, WM_LBUTTONUP, 0, At(client));
    ::PostMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, At(client));
    ::PostMessageW(window, WM_LBUTTONUP, 0, At(client));
    Pump();
}

// A point on a line's check box.
POINT OnBox(const ListBox& list, int index)
{
    const RECT rect = LineRect(list, index);
    return {rect.left + 8, (rect.top + rect.bottom) / 2};
}

void TickLine(const CheckListBox& list, int index)
{
    ClickAt(list.Handle(), OnBox(list, index));
}

// The topmost visible window of the field panel at the centre of a field: the picker panel when
// an open card lies over that field.
HWND TopmostOver(const TFrmEditor& form, const Control& field)
{
    RECT rect{};
    ::GetWindowRect(field.Handle(), &rect);
    POINT centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::ScreenToClient(form.pnlRight.Handle(), &centre);
    return ::ChildWindowFromPointEx(form.pnlRight.Handle(), centre,
                                    CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
}

std::vector<std::wstring> Ticked(const CheckListBox& list)
{
    std::vector<std::wstring> ticked;
    const std::vector<std::wstring> items = list.Items();
    for (int i = 0; i < list.Count(); ++i)
        if (list.Checked(i))
            ticked.push_back(items[static_cast<size_t>(i)]);
    return ticked;
}

std::wstring Section(const std::wstring& name, const std::wstring& group,
                     const std::wstring& extra = L"")
{
    return L"[" + name + L"]\r\nGroupId=" + group + L"\r\nFolder=Web\r\nFileName=" + name +
           L".exe\r\nCaption=" + name + L"\r\nSelected=2\r\n" + extra + L"\r\n";
}

class BuilderEditor : public ::testing::Test {
protected:
    BuilderEditor()
    {
        root = MakeEditorMedium(sys, ctx, L"builder");
        sys.WriteFileAtomic(ctx.paths.ConfigDir + L"\\DefGroup.txt",
                            EncodeUtf16LE(L"2=Browsers\r\n10=Tools\r\n", true));
        sys.WriteFileAtomic(ctx.paths.ConfigFile,
                            EncodeUtf16LE(L"[GUIDKeyUnInstall]\r\nMozilla Firefox={ABC-def}\r\n"
                                          L"Opera=OperaKey\r\n[SilentInstallKey]\r\nNSIS=/S\r\n"
                                          L"Inno Setup=/VERYSILENT /SP-\r\nInno Setup=/SILENT\r\n",
                                          true));
        ctx.ProgramSettings.Language = L"Default";
        ctx.ProgramSettings.Profile = L"Home";
        ctx.LogToFile = false;
        WriteModule(L"Firefox", L"2", L"0");
        WriteModule(L"Opera", L"2", L"1");
        WriteModule(L"Chrome", L"2", L"2");
        WriteModule(L"Tool", L"10", L"0");
        // Section names in other letter case still tick their modules.
        WriteProfile(L"Home", Section(L"firefox", L"2") + Section(L"OPERA", L"2"));
    }
    ~BuilderEditor() override
    {
        form.reset();
        sys.DeleteDirectoryTree(root);
    }

    void WriteModule(const std::wstring& name, const std::wstring& group, const std::wstring& items)
    {
        ModuleData m;
        m.Section = name;
        m.GroupId = group;
        m.Items = items;
        m.Folder = L"Web";
        m.FileName = name + L".exe";
        m.Caption = name + L" caption";
        m.TypeProcess = true;
        m.UnInsallGUID = name == L"Firefox" ? L"{abc-DEF}" : L"";
        m.SilentKey = name == L"Firefox" ? L"/VERYSILENT /SP-" : L"/S";
        WriteModuleFile(sys, ModuleFilePath(ctx.paths, name), m);
        sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\Web\\" + m.FileName, "MZ");
    }

    void WriteProfile(const std::wstring& name, const std::wstring& text)
    {
        sys.WriteFileAtomic(ProfileFile(name), EncodeUtf16LE(text, true));
    }

    std::wstring ProfileFile(const std::wstring& name) const
    {
        return ctx.paths.ProfileDir + L"\\" + name + L".pf";
    }

    std::wstring ProfileValue(const std::wstring& section, const std::wstring& key)
    {
        std::wstring value;
        IniReadString(sys, ProfileFile(L"Home"), section, key, value);
        return value;
    }

    std::wstring ModuleItems(const std::wstring& name)
    {
        std::wstring value;
        IniReadString(sys, ModuleFilePath(ctx.paths, name), name, L"Items", value);
        return value;
    }

    // The editor over a main window's catalogue, loaded from the profile as at the program's
    // start.
    TFrmEditor& Open()
    {
        OpenProfile(ctx, session, ProfileFile(L"Home"));
        form = std::make_unique<TFrmEditor>(EditorFormArgs{.ctx = ctx,
                                                           .uiFont = font.Handle(),
                                                           .askers = &askers,
                                                           .session = &session,
                                                           .onTreeRebuilt = [this] { ++rebuilt; }});
        form->FormShow();
        Pump();
        return *form;
    }

    TFrmEditor& OpenOnPage(int page)
    {
        TFrmEditor& f = Open();
        for (int i = 0; i < page; ++i)
            ClickControl(f.btnNext);
        EXPECT_EQ(f.State.EditorPage, page);
        return f;
    }

    int ModuleLine(const TFrmEditor& f, const std::wstring& name)
    {
        const std::vector<std::wstring> items = f.lstModule.Items();
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == name)
                return static_cast<int>(i);
        ADD_FAILURE() << "no module " << ::testing::PrintToString(name);
        return 0;
    }

    BoxSystem sys;
    UiFont font = UiFont::Create(sys.GetWindowsVersion());
    AppContext ctx{sys};
    test::FakeAskers askers;
    std::wstring root;
    CatalogueSession session;
    std::unique_ptr<TFrmEditor> form;
    int rebuilt = 0;
};

TEST_F(BuilderEditor, BuilderPageOrdersModulesAndTicksTheProfile)
{
    TFrmEditor& f = OpenOnPage(kBuilderPage);
    EXPECT_EQ(f.chklstListFile.Items(),
              (std::vector<std::wstring>{L"Firefox caption", L"Opera caption", L"Chrome caption",
                                         L"Tool caption"}));
    EXPECT_EQ(Ticked(f.chklstListFile),
              (std::vector<std::wstring>{L"Firefox caption", L"Opera caption"}));
    EXPECT_EQ(f.chklstListFile.ItemIndex(), 0);
    EXPECT_EQ(f.State.CurrentEntry, L"Firefox");
    EXPECT_EQ(f.State.GroupMembers, (std::vector<std::wstring>{L"Firefox", L"Opera", L"Chrome"}));

    // A click shows the module in the disabled fields, with its group.
    ClickLine(f.chklstListFile, 3);
    EXPECT_EQ(f.State.CurrentEntry, L"Tool");
    EXPECT_EQ(f.btndtFile.Text(), L"Tool caption");
    EXPECT_FALSE(f.btndtFile.Enabled());
    EXPECT_EQ(f.State.GroupMembers, (std::vector<std::wstring>{L"Tool"}));
    EXPECT_TRUE(sys.boxes.empty());
    EXPECT_TRUE(askers.boxes.empty());
}

TEST_F(BuilderEditor, DraggingALineRenumbersItsGroupInTheModuleFiles)
{
    TFrmEditor& f = OpenOnPage(kBuilderPage);
    // Press on Chrome, move over Firefox, release there.
    const HWND list = f.chklstListFile.Handle();
    ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, At(OnText(f.chklstListFile, 2)));
    ::PostMessageW(list, WM_MOUSEMOVE, MK_LBUTTON, At(OnText(f.chklstListFile, 1)));
    ::PostMessageW(list, WM_MOUSEMOVE, MK_LBUTTON, At(OnText(f.chklstListFile, 0)));
    ::PostMessageW(list, WM_LBUTTONUP, 0, At(OnText(f.chklstListFile, 0)));
    Pump();
    EXPECT_EQ(f.chklstListFile.Items(),
              (std::vector<std::wstring>{L"Chrome caption", L"Firefox caption", L"Opera caption",
                                         L"Tool caption"}));
    // The ticks moved with their lines; the dropped line is selected and shown.
    EXPECT_EQ(Ticked(f.chklstListFile),
              (std::vector<std::wstring>{L"Firefox caption", L"Opera caption"}));
    EXPECT_EQ(f.chklstListFile.ItemIndex(), 0);
    EXPECT_EQ(f.State.CurrentEntry, L"Chrome");
    EXPECT_EQ(ModuleItems(L"Chrome"), L"0");
    EXPECT_EQ(ModuleItems(L"Firefox"), L"1");
    EXPECT_EQ(ModuleItems(L"Opera"), L"2");
    EXPECT_EQ(ModuleItems(L"Tool"), L"0");
    EXPECT_EQ(f.pbLoad.Position(), 0);

    // The order holds when the page is entered again; a release off the lines moves nothing.
    ClickControl(f.btnPrevious);
    ClickControl(f.btnNext);
    EXPECT_EQ(f.chklstListFile.Items()[0], L"Chrome caption");
    RECT client{};
    ::GetClientRect(list, &client);
    const POINT below{40, client.bottom - 4};
    ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, At(OnText(f.chklstListFile, 1)));
    ::PostMessageW(list, WM_MOUSEMOVE, MK_LBUTTON, At(below));
    ::PostMessageW(list, WM_LBUTTONUP, 0, At(below));
    Pump();
    EXPECT_EQ(f.chklstListFile.Items(),
              (std::vector<std::wstring>{L"Chrome caption", L"Firefox caption", L"Opera caption",
                                         L"Tool caption"}));
    EXPECT_EQ(ModuleItems(L"Firefox"), L"1");
}

TEST_F(BuilderEditor, TickAndSaveWriteTheProfileAndRebuildTheTree)
{
    TFrmEditor& f = OpenOnPage(kBuilderPage);
    const int before = rebuilt;
    TickLine(f.chklstListFile, 3);
    EXPECT_EQ(Ticked(f.chklstListFile),
              (std::vector<std::wstring>{L"Firefox caption", L"Opera caption", L"Tool caption"}));
    // A ticked line enables the Builder's commands; the profile has a name, so Save too.
    EXPECT_TRUE(f.btnSave.Enabled());
    EXPECT_TRUE(f.mmPfDelete->Enabled());
    ClickControl(f.btnSave);
    const IniFile saved = IniFile::Open(sys, ProfileFile(L"Home"), IniOpenMode::Utf16);
    ASSERT_EQ(saved.Sections().size(), 3u);
    EXPECT_EQ(saved.Sections()[0].name, L"Firefox");
    EXPECT_EQ(saved.Sections()[2].name, L"Tool");
    EXPECT_EQ(ProfileValue(L"Tool", L"ImageIndex"), L"2");
    // The one from the old profile keeps its Selected; the new one takes an empty value.
    EXPECT_EQ(ProfileValue(L"Opera", L"Selected"), L"2");
    EXPECT_EQ(ProfileValue(L"Tool", L"Selected"), L"");
    EXPECT_EQ(ReadIconStore(sys, ctx.paths.ProfileDir + L"\\Home.dat").size(), 3u);
    // The profile change rebuilt the catalogue and the tree from the saved profile.
    EXPECT_GT(rebuilt, before);
    ASSERT_TRUE(f.Session().catalogue.CatalogueList);
    EXPECT_EQ(f.Session().catalogue.CatalogueList->size(), 3u);
    EXPECT_EQ(Ticked(f.chklstListFile),
              (std::vector<std::wstring>{L"Firefox caption", L"Opera caption", L"Tool caption"}));
    EXPECT_TRUE(sys.boxes.empty());

    // New ticks the first line only; with that unticked too, Save refuses an empty profile and
    // leaves the file and its icon store alone.
    const std::string bytes = sys.ReadFileBytes(ProfileFile(L"Home"));
    ChooseMenu(f, f.mmPfNew);
    EXPECT_EQ(Ticked(f.chklstListFile), (std::vector<std::wstring>{L"Firefox caption"}));
    TickLine(f.chklstListFile, 0);
    ChooseMenu(f, f.mmPfSave);
    ASSERT_EQ(sys.boxes.size(), 1u);
    EXPECT_EQ(sys.boxes[0].text, L"Empty profile");
    EXPECT_EQ(sys.boxes[0].caption, L"Profile");
    EXPECT_EQ(sys.ReadFileBytes(ProfileFile(L"Home")), bytes);
    EXPECT_EQ(ReadIconStore(sys, ctx.paths.ProfileDir + L"\\Home.dat").size(), 3u);
}

// A hand-written section that no module file backs is named before a Save drops it; Cancel
// leaves the file as it was.
TEST_F(BuilderEditor, SaveNamesTheSectionsItWouldDropAndAsks)
{
    WriteProfile(L"Home", Section(L"firefox", L"2") + Section(L"Hand Made", L"2") +
                              Section(L"OPERA", L"2") + Section(L"Old One", L"10"));
    const std::string before = sys.ReadFileBytes(ProfileFile(L"Home"));
    TFrmEditor& f = OpenOnPage(kBuilderPage);
    ASSERT_EQ(Ticked(f.chklstListFile),
              (std::vector<std::wstring>{L"Firefox caption", L"Opera caption"}));
    ClickControl(f.btnSave); // nothing queued: Cancel
    ASSERT_EQ(askers.questions.size(), 1u);
    EXPECT_EQ(askers.questions[0].caption, L"Editor");
    EXPECT_NE(askers.questions[0].text.find(L"    Hand Made\r\n    Old One\r\n"),
              std::wstring::npos);
    EXPECT_EQ(askers.questions[0].text.find(L"Firefox"), std::wstring::npos);
    EXPECT_EQ(sys.ReadFileBytes(ProfileFile(L"Home")), before);

    askers.answers.push_back(Answer::Yes);
    ClickControl(f.btnSave);
    EXPECT_EQ(askers.questions.size(), 2u);
    const IniFile saved = IniFile::Open(sys, ProfileFile(L"Home"), IniOpenMode::Utf16);
    ASSERT_EQ(saved.Sections().size(), 2u);
    // Saved again: every section has its module now, nothing is asked.
    ClickControl(f.btnSave);
    EXPECT_EQ(askers.questions.size(), 2u);
}

TEST_F(BuilderEditor, CommandsFollowTheTickAndTheProfileName)
{
    // No profile matches the setting: the list has no selection.
    ctx.ProgramSettings.Profile = L"Elsewhere";
    TFrmEditor& f = OpenOnPage(kBuilderPage);
    ASSERT_EQ(f.cbbProfile.ItemIndex(), -1);
    ClickLine(f.chklstListFile, 0);
    TickLine(f.chklstListFile, 3);
    struct Row {
        const wchar_t* name;
        const MenuBarItem* item;
        const PictureButton* button;
        bool enabled;
    };
    // A ticked line: a profile can be begun or saved under a name, not saved or deleted.
    const Row rows[] = {{L"New", f.mmPfNew, &f.btnNew, true},
                        {L"Save As", f.mmPfSaveAs, &f.btnSaveAs, true},
                        {L"Save", f.mmPfSave, &f.btnSave, false},
                        {L"Delete", f.mmPfDelete, &f.btnDelete, false}};
    for (const Row& row : rows) {
        EXPECT_EQ(row.item->Enabled(), row.enabled) << row.name;
        EXPECT_EQ(row.button->Enabled(), row.enabled) << row.name;
    }
    // Save without a profile writes nothing, even when its command arrives.
    const std::string home = sys.ReadFileBytes(ProfileFile(L"Home"));
    ChooseMenu(f, f.mmPfSave);
    EXPECT_EQ(sys.ListFiles(ctx.paths.ProfileDir, L"*.*", false).size(), 1u);
    EXPECT_EQ(sys.ReadFileBytes(ProfileFile(L"Home")), home);
    EXPECT_TRUE(sys.boxes.empty());
}

TEST_F(BuilderEditor, ProfileChangeSaveAsAndDelete)
{
    WriteProfile(L"Work", Section(L"Tool", L"10"));
    TFrmEditor& f = OpenOnPage(kBuilderPage);
    const std::vector<std::wstring> profiles = f.cbbProfile.Items();
    ASSERT_EQ(profiles.size(), 2u);
    const int work = profiles[0] == L"Work" ? 0 : 1;
    f.cbbProfile.SetItemIndex(work);
    test::Notify(f.cbbProfile, CBN_SELCHANGE);
    EXPECT_EQ(Ticked(f.chklstListFile), (std::vector<std::wstring>{L"Tool caption"}));
    EXPECT_EQ(f.chklstListFile.ItemIndex(), 0);
    ASSERT_TRUE(f.Session().catalogue.CatalogueList);
    EXPECT_EQ(f.Session().catalogue.CatalogueList->size(), 1u);
    EXPECT_EQ(rebuilt, 1);

    // Save As a new name: the profile, its icon store and the setting; the list shows entry 0.
    TickLine(f.chklstListFile, 1);
    askers.saveAnswers.push_back(ctx.paths.ProfileDir + L"\\Fresh.pf");
    ChooseMenu(f, f.mmPfSaveAs);
    ASSERT_EQ(askers.saveRequests.size(), 1u);
    EXPECT_EQ(askers.saveRequests[0].folder, ctx.paths.ProfileDir);
    EXPECT_EQ(askers.saveRequests[0].defaultExtension, L"pf");
    const IniFile fresh = IniFile::Open(sys, ProfileFile(L"Fresh"), IniOpenMode::Utf16);
    ASSERT_EQ(fresh.Sections().size(), 2u);
    EXPECT_EQ(fresh.Sections()[0].name, L"Opera");
    EXPECT_TRUE(sys.FileExists(ctx.paths.ProfileDir + L"\\Fresh.dat"));
    EXPECT_EQ(ctx.ProgramSettings.Profile, L"Fresh");
    std::wstring setting;
    IniReadString(sys, ctx.paths.DefaultSettingsFile, L"Setting", L"Profile", setting);
    EXPECT_EQ(setting, L"Fresh");
    EXPECT_EQ(f.cbbProfile.Count(), 3);
    EXPECT_EQ(f.cbbProfile.ItemIndex(), 0);

    // Delete takes the selected profile and its icon store.
    const std::vector<std::wstring> now = f.cbbProfile.Items();
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] == L"Fresh")
            f.cbbProfile.SetItemIndex(static_cast<int>(i));
    test::Notify(f.cbbProfile, CBN_SELCHANGE);
    ClickControl(f.btnDelete);
    EXPECT_FALSE(sys.FileExists(ProfileFile(L"Fresh")));
    EXPECT_FALSE(sys.FileExists(ctx.paths.ProfileDir + L"\\Fresh.dat"));
    EXPECT_EQ(f.cbbProfile.Count(), 2);
    EXPECT_EQ(f.cbbProfile.ItemIndex(), 0);
    EXPECT_TRUE(askers.boxes.empty());
}

TEST_F(BuilderEditor, ReferenceCardsOpenOverTheFieldsAndTakeADoubleClickedValue)
{
    TFrmEditor& f = Open();
    ClickLine(f.lstModule, ModuleLine(f, L"Firefox"));
    ASSERT_EQ(f.State.CurrentEntry, L"Firefox");
    EXPECT_EQ(f.lstGUID.Items(), (std::vector<std::wstring>{L"Mozilla Firefox", L"Opera"}));

    // The GUID card over the description; the entry whose key matches, case not counting.
    ClickControl(f.btndtGUID.RightButton());
    ASSERT_TRUE(f.crdHelper.Visible());
    EXPECT_EQ(f.crdHelper.ActiveCard(), 0);
    EXPECT_EQ(TopmostOver(f, f.mmoDiscription), f.crdHelper.Handle());
    EXPECT_NE(TopmostOver(f, f.btndtGUID), f.crdHelper.Handle());
    EXPECT_EQ(f.lstGUID.ItemIndex(), 0);
    // The second press closes it.
    ClickControl(f.btndtGUID.RightButton());
    EXPECT_FALSE(f.crdHelper.Visible());
    EXPECT_EQ(TopmostOver(f, f.mmoDiscription), f.mmoDiscription.Handle());

    ClickControl(f.btndtGUID.RightButton());
    ASSERT_TRUE(f.crdHelper.Visible());
    DoubleClickAt(f.lstGUID.Handle(), OnText(f.lstGUID, 1));
    EXPECT_EQ(f.btndtGUID.Text(), L"OperaKey");
    EXPECT_FALSE(f.crdHelper.Visible());

    // The silent-key card: the first row with exactly these switches is current.
    ClickControl(f.btndtKeyApp.RightButton());
    ASSERT_TRUE(f.crdHelper.Visible());
    EXPECT_EQ(f.crdHelper.ActiveCard(), 1);
    EXPECT_EQ(TopmostOver(f, f.edtVer), f.crdHelper.Handle());
    EXPECT_NE(TopmostOver(f, f.btndtKeyApp), f.crdHelper.Handle());
    EXPECT_EQ(f.vlstKey.CurrentRow(), 1);
    RECT row{};
    row.left = LVIR_BOUNDS;
    ::SendMessageW(f.vlstKey.Handle(), LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
    DoubleClickAt(f.vlstKey.Handle(), {row.left + 130, (row.top + row.bottom) / 2});
    EXPECT_EQ(f.btndtKeyApp.Text(), L"/SILENT");
    EXPECT_FALSE(f.crdHelper.Visible());

    // The left button previews the command line.
    ClickControl(f.btndtKeyApp.LeftButton());
    ASSERT_EQ(askers.boxes.size(), 1u);
    EXPECT_EQ(askers.boxes[0].text, L"Command line:\r\n\"...\\Web\\Firefox.exe\" /SILENT");
}

TEST_F(BuilderEditor, ScriptPickersFillOrEmptyTheirField)
{
    TFrmEditor& f = Open();
    ClickLine(f.lstModule, ModuleLine(f, L"Firefox"));
    askers.openAnswers.push_back(ctx.paths.SoftwareDir + L"\\Web\\before.cmd");
    ClickControl(f.btndtPre.RightButton());
    ASSERT_EQ(askers.openRequests.size(), 1u);
    EXPECT_EQ(askers.openRequests[0].folder, ctx.paths.SoftwareDir + L"\\Web");
    ASSERT_EQ(askers.openRequests[0].filters.size(), 4u);
    EXPECT_EQ(askers.openRequests[0].filters[0].patterns, L"*.exe;*.msi;*.vbs;*.cmd;*.bat;*.reg");
    EXPECT_EQ(askers.openRequests[0].filters[3].patterns, L"*.reg");
    EXPECT_EQ(f.btndtPre.Text(), L"before.cmd");
    askers.openAnswers.push_back(ctx.paths.SoftwareDir + L"\\Web\\after.reg");
    ClickControl(f.btndtPost.RightButton());
    EXPECT_EQ(f.btndtPost.Text(), L"after.reg");
    // Cancelling removes the file.
    ClickControl(f.btndtPre.RightButton());
    EXPECT_EQ(f.btndtPre.Text(), L"");
    EXPECT_EQ(f.btndtPost.Text(), L"after.reg");
}

class ProfilePage : public BuilderEditor {
protected:
    ProfilePage()
    {
        WriteProfile(L"Home", Section(L"Firefox", L"2") + Section(L"Opera", L"2") +
                                  Section(L"Chrome", L"2") + Section(L"Tool", L"10"));
    }
};

TEST_F(ProfilePage, EntryListShowsTheProfilesCopy)
{
    TFrmEditor& f = OpenOnPage(kProfilePage);
    EXPECT_EQ(f.lstLink.Items(),
              (std::vector<std::wstring>{L"Firefox", L"Opera", L"Chrome", L"Tool"}));
    EXPECT_EQ(f.State.CurrentEntry, L"Firefox");
    // The profile's copy: its caption, not the module's.
    EXPECT_EQ(f.btndtFile.Text(), L"Firefox");
    ClickLine(f.lstLink, 3);
    EXPECT_EQ(f.State.CurrentEntry, L"Tool");
    EXPECT_EQ(f.btndtFile.Text(), L"Tool");
    EXPECT_TRUE(f.btndtExclude.Enabled());
    // Modules without an icon file show theirs without a word.
    EXPECT_TRUE(askers.boxes.empty());
}

TEST_F(ProfilePage, ExclusionGroupWrittenToEveryMember)
{
    TFrmEditor& f = OpenOnPage(kProfilePage);
    ASSERT_EQ(f.State.CurrentEntry, L"Firefox");
    ClickControl(f.btndtExclude.RightButton());
    ASSERT_TRUE(f.crdHelper.Visible());
    EXPECT_EQ(f.crdHelper.ActiveCard(), 2);
    EXPECT_EQ(TopmostOver(f, f.edtVer), f.crdHelper.Handle());
    EXPECT_NE(TopmostOver(f, f.btndtExclude), f.crdHelper.Handle());
    EXPECT_EQ(f.lblpnlExclude.Text(), L"<Browsers>");
    EXPECT_EQ(f.chklstExclude.Items(),
              (std::vector<std::wstring>{L"Chrome", L"Firefox", L"Opera"}));
    // Without an exclusion group nothing is ticked yet.
    EXPECT_TRUE(Ticked(f.chklstExclude).empty());

    // A group of one is refused: nothing written, the candidates unticked.
    TickLine(f.chklstExclude, 1);
    EXPECT_EQ(f.chklstExcludeSelected.Items(), (std::vector<std::wstring>{L"Firefox"}));
    EXPECT_TRUE(Ticked(f.chklstExcludeSelected).empty());
    const std::string before = sys.ReadFileBytes(ProfileFile(L"Home"));
    ClickControl(f.btnExcludeOk);
    EXPECT_EQ(sys.ReadFileBytes(ProfileFile(L"Home")), before);
    EXPECT_TRUE(Ticked(f.chklstExclude).empty());
    EXPECT_EQ(f.chklstExcludeSelected.Count(), 0);
    EXPECT_TRUE(f.crdHelper.Visible());

    // Three members; the first is pre-selected until the author ticks another.
    TickLine(f.chklstExclude, 0);
    TickLine(f.chklstExclude, 1);
    TickLine(f.chklstExclude, 2);
    EXPECT_EQ(f.chklstExcludeSelected.Items(),
              (std::vector<std::wstring>{L"Chrome", L"Firefox", L"Opera"}));
    EXPECT_EQ(Ticked(f.chklstExcludeSelected), (std::vector<std::wstring>{L"Chrome"}));
    TickLine(f.chklstExcludeSelected, 2);
    EXPECT_EQ(Ticked(f.chklstExcludeSelected), (std::vector<std::wstring>{L"Opera"}));
    ClickControl(f.btnExcludeOk);
    EXPECT_FALSE(f.crdHelper.Visible());
    EXPECT_EQ(ProfileValue(L"Firefox", L"ExcludeFile"), L"Chrome,Opera");
    EXPECT_EQ(ProfileValue(L"Opera", L"ExcludeFile"), L"Chrome,Firefox");
    EXPECT_EQ(ProfileValue(L"Chrome", L"ExcludeFile"), L"Firefox,Opera");
    EXPECT_EQ(ProfileValue(L"Opera", L"Selected"), L"2");
    EXPECT_EQ(ProfileValue(L"Firefox", L"Selected"), L"1");
    EXPECT_EQ(ProfileValue(L"Chrome", L"Selected"), L"1");
    EXPECT_EQ(ProfileValue(L"Tool", L"ExcludeFile"), L"");
    // The entry is read again from the profile.
    EXPECT_EQ(f.btndtExclude.Text(), L"Chrome,Opera");
    EXPECT_FALSE(f.chkSelected.Checked());

    // Reopened, the group is ticked; without the current entry OK says "No Checked".
    ClickControl(f.btndtExclude.RightButton());
    EXPECT_EQ(Ticked(f.chklstExclude),
              (std::vector<std::wstring>{L"Chrome", L"Firefox", L"Opera"}));
    TickLine(f.chklstExclude, 1);
    const std::string written = sys.ReadFileBytes(ProfileFile(L"Home"));
    ClickControl(f.btnExcludeOk);
    ASSERT_EQ(sys.boxes.size(), 1u);
    EXPECT_EQ(sys.boxes[0].text, L"No Checked");
    EXPECT_EQ(sys.boxes[0].caption, L"Firefox");
    EXPECT_EQ(sys.boxes[0].icon, MessageIcon::Error);
    EXPECT_TRUE(f.crdHelper.Visible());
    // Cancel writes nothing; Delete dissolves the group and keeps Selected.
    ClickControl(f.btnExcludeCancel);
    EXPECT_FALSE(f.crdHelper.Visible());
    EXPECT_EQ(sys.ReadFileBytes(ProfileFile(L"Home")), written);
    ClickControl(f.btndtExclude.RightButton());
    ClickControl(f.btnExcludeDelete);
    EXPECT_FALSE(f.crdHelper.Visible());
    for (const wchar_t* member : {L"Firefox", L"Opera", L"Chrome"})
        EXPECT_EQ(ProfileValue(member, L"ExcludeFile"), L"") << member;
    EXPECT_EQ(ProfileValue(L"Opera", L"Selected"), L"2");
    EXPECT_EQ(f.btndtExclude.Text(), L"");
}

TEST_F(ProfilePage, RequirementWrittenForTheCurrentEntry)
{
    TFrmEditor& f = OpenOnPage(kProfilePage);
    ClickLine(f.lstLink, 3);
    ASSERT_EQ(f.State.CurrentEntry, L"Tool");
    ClickControl(f.btndtRequires.RightButton());
    ASSERT_TRUE(f.crdHelper.Visible());
    EXPECT_EQ(f.crdHelper.ActiveCard(), 3);
    EXPECT_NE(TopmostOver(f, f.btndtRequires), f.crdHelper.Handle());
    EXPECT_EQ(f.chklstRequires.Items(),
              (std::vector<std::wstring>{L"Firefox", L"Opera", L"Chrome"}));
    TickLine(f.chklstRequires, 0);
    TickLine(f.chklstRequires, 1);
    // One tick at most: the last one clicked.
    EXPECT_EQ(Ticked(f.chklstRequires), (std::vector<std::wstring>{L"Opera"}));
    ClickControl(f.btnRequiresOk);
    EXPECT_FALSE(f.crdHelper.Visible());
    EXPECT_EQ(f.btndtRequires.Text(), L"Opera");
    EXPECT_EQ(ProfileValue(L"Tool", L"RequiresFile"), L"Opera");

    // Reopened it ticks the requirement; with nothing ticked OK writes an empty value.
    ClickControl(f.btndtRequires.RightButton());
    EXPECT_EQ(Ticked(f.chklstRequires), (std::vector<std::wstring>{L"Opera"}));
    TickLine(f.chklstRequires, 1);
    ClickControl(f.btnRequiresOk);
    EXPECT_EQ(f.btndtRequires.Text(), L"");
    EXPECT_EQ(ProfileValue(L"Tool", L"RequiresFile"), L"");
    EXPECT_TRUE(sys.boxes.empty());
}

} // namespace
