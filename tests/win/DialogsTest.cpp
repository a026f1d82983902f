/*
 * Drives the program's dialogs and main window as real windows on a scratch medium, and checks
 * what they show, store and start. The fixture writes the folders, profiles and Russian pack, and
 * each test adjusts the shared context before it builds a form, because the form takes its values
 * from there. Modal windows block their caller, so a test first registers a WhenShown callback
 * that works the dialog and closes it, then opens the window and checks the results afterwards.
 * Restarts and the restoring of defaults are only recorded, and restore points are stubbed out.
 */
#include "dialogs/win/DirSource.h"
#include "dialogs/win/uAbout.h"
#include "dialogs/win/uSettings.h"
#include "editor/win/uCreateZip.h"
#include "editor/win/uEditor.h"
#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "foundation/IniFile.h"
#include "foundation/TextCodec.h"
#include "install/win/uInstall.h"
#include "mainwindow/win/aMain.h"
#include "platform/AppError.h"
#include "platform/SystemRestore.h"
#include "platform/win/Menu.h"
#include "platform/win/MenuBar.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "win/DialogTestSupport.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <cwctype>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace zlv;
using test::Click;
using test::Notify;
using test::WhenShown;
using Names = std::vector<std::wstring>;

// Reports 0 from both calls and touches nothing, so a main window built by these tests leaves the
// machine's System Restore alone.
struct NoRestorePoints : SystemRestoreProvider {
    int Enable(const std::wstring&) override { return 0; }
    int CreateRestorePoint(const std::wstring&, int, int) override { return 0; }
};

// Empties the thread's message queue and tells whether a quit was among the messages. PeekMessageW
// hands out WM_QUIT like any other message, so the loop goes on behind it, and the quit is used
// up: a later modal loop or the next round of a test does not meet it.
bool PumpQuit()
{
    bool quit = false;
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        quit = quit || message.message == WM_QUIT;
        ::DispatchMessageW(&message);
    }
    return quit;
}

// The result is in the parent's client coordinates, so the rectangles of two children of the same
// parent can be compared edge by edge.
RECT ChildRect(HWND child)
{
    RECT rect{};
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Gives the bytes for packs, profiles and group lists, as WriteFileAtomic takes bytes and no text.
std::string Utf16(const std::wstring& text)
{
    return EncodeUtf16LE(text, true);
}

// Picks an item as a user would. Setting the index from code makes a combo box send no
// CBN_SELCHANGE, so the notification is sent by hand; without it the dialog's handler would not
// run. The item has to match exactly, including case. A missing item ends only this helper, and
// the calling test goes on with the failure recorded.
void Choose(ComboBox& box, const std::wstring& item)
{
    const Names items = box.Items();
    const auto found = std::find(items.begin(), items.end(), item);
    ASSERT_NE(found, items.end()) << item;
    box.SetItemIndex(static_cast<int>(found - items.begin()));
    Notify(box, CBN_SELCHANGE);
}

// Holds one medium and one context for each test. The order of the members matters: sys comes
// first because the font and the context are built from it, and main comes after the flags, the
// restore stub and the context that it is given.
class Dialogs : public ::testing::Test {
protected:
    Dialogs()
    {
        root = test::MakeScratchFolder(sys, L"dialogs");
        ctx.paths = test::ScratchMediumPaths(sys, root);
        // LangDir and ProgramDir already end in a separator and are joined directly, while
        // ConfigDir, ProfileDir and SoftwareDir need a backslash before the name. Only Rus.lng is
        // written by this constructor; "Default" is offered without a pack written here.
        ctx.paths.LanguageFile = ctx.paths.LangDir + L"Default.lng";
        for (const std::wstring& folder : {ctx.paths.ConfigDir, ctx.paths.ProfileDir + L"\\old",
                                           ctx.paths.LocalSetDir, ctx.paths.LangDir})
            sys.ForceDirectories(folder);
        WriteDefaultFile(sys, ctx.paths.LangDir + L"Rus.lng", RusPackText(), kUtf16Bom);
        // Garage lies in a subfolder so that the tests can follow a profile name with a path in
        // it, old\Garage, through the list, the settings and the loading.
        for (const wchar_t* profile : {L"\\Home.pf", L"\\Office.pf", L"\\old\\Garage.pf"})
            sys.WriteFileAtomic(ctx.paths.ProfileDir + profile, Utf16(L"[A]\r\nGroupId=0\r\n"));
        ctx.ProgramSettings.Language = L"Default";
    }
    ~Dialogs() override
    {
        // The window goes before its files do; left to the member order, it would outlive the
        // deleted folder.
        main.reset();
        sys.DeleteDirectoryTree(root);
    }

    std::unique_ptr<TFrmSettings> MakeSettings()
    {
        // The last argument is called when the dialog wants the tree's default marks back. Here it
        // only counts, and the tests read the count in restoredDefaults.
        return std::make_unique<TFrmSettings>(
            SettingsFormArgs{ctx, font.Handle(), nullptr, [this] { ++restoredDefaults; }});
    }

    // A medium with two profiles of one application each, and the main window on it.
    void MakeMain(bool edit, const std::wstring& settings = L"")
    {
        sys.ForceDirectories(ctx.paths.SoftwareDir);
        sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\a.exe", "MZ");
        sys.WriteFileAtomic(ctx.paths.ConfigDir + L"\\DefGroup.txt", Utf16(L"0=Tools\r\n"));
        // Replaces the two profiles from the constructor, which name no file, with ones that point
        // to the a.exe written above.
        for (const wchar_t* profile : {L"\\Home.pf", L"\\Office.pf"})
            sys.WriteFileAtomic(ctx.paths.ProfileDir + profile,
                                Utf16(L"[A]\r\nGroupId=0\r\nFileName=a.exe\r\nCaption=A\r\n"
                                      L"Selected=1\r\n"));
        // Puts the settings back to the profile Home each time, so a test that calls MakeMain in a
        // loop does not start from what the round before stored.
        test::WriteScratchSettings(sys, ctx.paths, settings, L"Home");
        // The settings dialog is given no edit flag of its own. It tells the modes apart through
        // the context, where LogToFile is off in edit mode, so this has to agree with the edit
        // argument passed below.
        ctx.LogToFile = !edit;
        // The new window is built before the old one in main is destroyed. A test that must not
        // have both alive at once calls main.reset() first.
        main = std::make_unique<TFrmMain>(
            MainFormArgs{ctx, font.Handle(), flags, restore, edit,
                         [this](const std::wstring& arguments) { restarts.push_back(arguments); }});
    }

    // Opens the file anew on each call, so it sees what is on disk and not what the program holds
    // in memory. A missing key comes back as "?", which no test expects, so it shows up as a
    // failure.
    std::wstring Stored(const std::wstring& file, const wchar_t* key)
    {
        return IniFile::Open(sys, file, IniOpenMode::Utf16).ReadString(L"Setting", key, L"?");
    }

    Win32System sys;
    UiFont font = UiFont::Create(sys.GetWindowsVersion());
    AppContext ctx{sys};
    TRunFlags flags;
    NoRestorePoints restore;
    std::wstring root;
    std::unique_ptr<TFrmMain> main;
    // One entry for each restart the main window asked for, holding its arguments. An empty string
    // is still an entry: a restart without arguments.
    std::vector<std::wstring> restarts;
    int restoredDefaults = 0;
};

// Settings dialog ---------------------------------------------------------------------------

TEST_F(Dialogs, SettingsShowTheSettings)
{
    // The first fields are what the settings hold, the ones from shownLanguage on are what the
    // dialog must make of them.
    struct Case {
        const wchar_t* language;
        const wchar_t* minVersion;
        int delay;
        const wchar_t* profile;
        bool edit;
        const wchar_t* shownLanguage;
        int minVersionIndex;
        int position;
        const wchar_t* delayText;
        const wchar_t* shownProfile;
    };
    // One step of the slider is five seconds: a delay of 32 gives position 6 and "30 sec", and 500
    // is held at the last position, 18, which is 90 seconds. Names are found in any case, and
    // "off" is enough to find Office. The language Deu has no pack and falls back to Default,
    // while the version 5.0 is not in the list and leaves it without a selection, index -1.
    const Case cases[] = {
        {L"rus", L"6", 32, L"", false, L"Rus", 2, 6, L"30 sec", nullptr},
        {L"Deu", L"5.0", 0, L"off", true, L"Default", -1, 0, L"0 sec", L"Office"},
        {L"Default", L"10.0", 500, L"old\\garage", false, L"Default", 6, 18, L"90 sec",
         L"old\\Garage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        TProgramSettings& s = ctx.ProgramSettings;
        s.Language = c.language;
        s.MinVerOS = c.minVersion;
        s.Delay = c.delay;
        s.Profile = c.profile;
        s.TypeInstall = 1;
        s.EndInstall = 2;
        s.SkipReboot = 3;
        s.PreInstall = L"Pre.cmd";
        // This is what switches the dialog between its normal and edit states, checked by the
        // Enabled lines below.
        ctx.LogToFile = !c.edit;
        const auto form = MakeSettings();
        EXPECT_EQ(form->Title(), L"Settings");
        EXPECT_EQ(form->cbblLanguage.Items(), (Names{L"Default", L"Rus"}));
        EXPECT_EQ(form->cbbProfile.Items(), (Names{L"Home", L"Office", L"old\\Garage"}));
        EXPECT_EQ(form->cbblLanguage.SelectedText().value_or(L"-"), c.shownLanguage);
        EXPECT_EQ(form->cbbMinVersion.ItemIndex(), c.minVersionIndex);
        EXPECT_EQ(form->trckbr1.Position(), c.position);
        EXPECT_EQ(form->lblDelay.Text(), c.delayText);
        // A null shownProfile stands for a box with nothing selected, which is different from one
        // showing an empty name.
        EXPECT_EQ(form->cbbProfile.SelectedText(),
                  c.shownProfile ? std::optional<std::wstring>(c.shownProfile) : std::nullopt);
        EXPECT_EQ(form->cbbTypeInstall.ItemIndex(), 1);
        EXPECT_EQ(form->cbbCompleteInstall.ItemIndex(), 2);
        EXPECT_EQ(form->edtSkipReboot.Text(), L"3");
        EXPECT_EQ(form->btndtPreInstall.Text(), L"Pre.cmd");
        EXPECT_EQ(form->cbbStyle.SelectedText().value_or(L"-"), L"Windows");
        // OK needs a profile in normal use; the autoinstall frame is the author's.
        EXPECT_EQ(form->btnApply.Enabled(), c.edit || c.shownProfile);
        EXPECT_EQ(form->cbbMinVersion.Enabled(), c.edit);
        EXPECT_EQ(form->trckbr1.Enabled(), c.edit);
        EXPECT_EQ(form->chkFrmPosition.Enabled(), c.edit);
        // The language stays open to choice in both modes, unlike the version, the delay and the
        // window position above.
        EXPECT_TRUE(form->cbblLanguage.Enabled());
    }
}

TEST_F(Dialogs, SettingsPagesProfileAndLanguageChoices)
{
    // Without a profile the dialog opens with OK disabled, which lets the test see it become
    // enabled once Home is chosen.
    ctx.ProgramSettings.Profile = L"";
    ctx.ProgramSettings.AutoLanguage = true;
    ctx.ProgramSettings.TypeInstall = 1;
    const auto form = MakeSettings();
    EXPECT_TRUE(form->crdInstall.Visible());
    EXPECT_FALSE(form->crdAppearance.Visible());
    EXPECT_FALSE(form->btnPrevious.Enabled());
    EXPECT_TRUE(form->btnNext.Enabled());
    Click(form->btnNext);
    EXPECT_FALSE(form->crdInstall.Visible());
    EXPECT_TRUE(form->crdAppearance.Visible());
    EXPECT_TRUE(form->btnPrevious.Enabled());
    EXPECT_FALSE(form->btnNext.Enabled());
    // True steps forward. Next is disabled on this page, so the handler is called directly to show
    // that it stops at the end by itself.
    form->btnPreviousClick(true); // no wrap-around
    EXPECT_TRUE(form->crdAppearance.Visible());
    Click(form->btnPrevious);
    EXPECT_TRUE(form->crdInstall.Visible());
    EXPECT_FALSE(form->btnPrevious.Enabled());

    EXPECT_FALSE(form->btnApply.Enabled());
    Choose(form->cbbProfile, L"Home");
    EXPECT_TRUE(form->btnApply.Enabled());

    EXPECT_TRUE(form->chkAutoLang.Checked());
    // Picking a pack leaves automatic language choice on, but going back to Default switches it
    // off.
    Choose(form->cbblLanguage, L"Rus");
    EXPECT_TRUE(form->chkAutoLang.Checked());
    EXPECT_TRUE(form->LanguageChanged);
    Choose(form->cbblLanguage, L"Default");
    EXPECT_FALSE(form->chkAutoLang.Checked());

    // Leaving free choice puts the tree's default marks back at once.
    Choose(form->cbbTypeInstall, L"Default");
    // Exactly one call: neither turning the pages nor choosing a profile or language above may
    // trigger it.
    EXPECT_EQ(restoredDefaults, 1);
}

// Next disables itself on the last page: the focus moves on first, so the keys still reach the
// dialog and Esc closes it.
TEST_F(Dialogs, AButtonThatDisablesItselfHandsTheFocusOn)
{
    const auto form = MakeSettings();
    // The starting values are the ones that would fail, so a callback that never ran cannot pass
    // for a success.
    bool nextEnabled = true;
    HWND focus = nullptr;
    // Runs while Execute below is in its modal loop, so it must be registered first. What it sees
    // is copied into the locals and checked after the dialog has closed.
    WhenShown(L"TFrmSettings", [&](Form& dialog) {
        auto& settings = static_cast<TFrmSettings&>(dialog);
        ::SetFocus(settings.btnNext.Handle());
        ::SendMessageW(settings.btnNext.Handle(), WM_KEYDOWN, VK_SPACE, 0);
        ::SendMessageW(settings.btnNext.Handle(), WM_KEYUP, VK_SPACE, 0);
        // Pressing and releasing Space has clicked Next, which leads to the last page, so the
        // button should be disabled by now.
        nextEnabled = settings.btnNext.Enabled();
        // Escape is posted and not sent, so that it passes through the dialog's message loop like
        // a real key. If the focus was lost it goes to the dialog itself, and the checks below
        // report the loss.
        focus = ::GetFocus();
        ::PostMessageW(focus ? focus : dialog.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_EQ(form->Execute(), ModalResult::Cancel);
    EXPECT_FALSE(nextEnabled);
    EXPECT_TRUE(focus && ::IsChild(form->Handle(), focus));
    EXPECT_NE(focus, form->btnNext.Handle());
}

// "Default" comes first whatever the packs are called, and what is listed loads, from
// subfolders too.
TEST_F(Dialogs, LanguageListStartsWithDefaultAndListedFilesLoad)
{
    sys.ForceDirectories(ctx.paths.LangDir + L"Old");
    // Arm and belarus both sort before Default, so a plainly sorted list would fail. The expected
    // order also shows that case is ignored and that a pack in a subfolder is listed with its
    // path.
    for (const wchar_t* pack : {L"Arm.lng", L"belarus.lng", L"Old\\Ukr.lng"})
        sys.WriteFileAtomic(ctx.paths.LangDir + pack,
                            Utf16(L"[FrmMain]\r\nlblTitle=Pack title\r\n[Group]\r\n0=Tools\r\n"));
    ctx.ProgramSettings.Language = L"Default";
    {
        const auto form = MakeSettings();
        EXPECT_EQ(form->cbblLanguage.Items(),
                  (Names{L"Default", L"Arm", L"belarus", L"Old\\Ukr", L"Rus"}));
        EXPECT_EQ(form->cbblLanguage.ItemIndex(), 0);
        EXPECT_EQ(form->Values().language, L"Default");
        EXPECT_EQ(form->cbbProfile.Items(), (Names{L"Home", L"Office", L"old\\Garage"}));
    }

    // The pack and the profile chosen from a subfolder are the ones loaded.
    sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\old\\Garage.pf",
                        Utf16(L"[G]\r\nGroupId=0\r\nFolder=G\r\nFileName=g.exe\r\n"
                              L"Caption=Garage app\r\nSelected=1\r\n"));
    sys.ForceDirectories(ctx.paths.SoftwareDir + L"\\G");
    sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\G\\g.exe", "MZ");
    // The extra lines choose a pack and a profile that both lie in subfolders, in place of the
    // profile Home.
    MakeMain(false, L"Language=Old\\Ukr\r\nProfile=old\\Garage");
    EXPECT_EQ(ctx.paths.LanguageFile, ctx.paths.LangDir + L"Old\\Ukr.lng");
    EXPECT_EQ(main->lblTitle.Text(), L"Pack title");
    // The tree has two lines, the group and the one application under it. ASSERT keeps the next
    // line from reading an entry that is not there.
    ASSERT_EQ(main->Session().tree.Count(), 2u);
    EXPECT_EQ(main->Session().tree[1].text, L"Garage app");
}

// The script picker: a failure is reported and changes nothing, a cancel empties the field,
// a file from elsewhere is copied where the run looks for it.
TEST_F(Dialogs, ScriptPickerOutcomes)
{
    ctx.ProgramSettings.PreInstall = L"PreInstall.cmd";
    // Lies directly in the scratch root and not in ConfigDir, so that picking it calls for a copy.
    const std::wstring elsewhere = root + L"\\Setup.cmd";
    sys.WriteFileAtomic(elsewhere, "@echo setup");
    // The field and the setting part ways on a cancel: the field is emptied, but the stored name
    // stays. A picked file changes both at once, without OK being pressed.
    const struct {
        const char* outcome;
        ScriptPick pick;
        const wchar_t* field;
        const wchar_t* setting;
        size_t logLines;
    } cases[] = {
        {"failed",
         {ScriptPick::Outcome::Failed, L"The script file dialog failed (show, 80004005)"},
         L"PreInstall.cmd",
         L"PreInstall.cmd",
         1},
        {"cancelled", {ScriptPick::Outcome::Cancelled, L""}, L"", L"PreInstall.cmd", 0},
        {"picked elsewhere",
         {ScriptPick::Outcome::Picked, elsewhere},
         L"Setup.cmd",
         L"Setup.cmd",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        ctx.ErrorLog.Clear();
        // Set anew in each round, because a pick writes straight into the shared settings.
        ctx.ProgramSettings.PreInstall = L"PreInstall.cmd";
        const auto form = MakeSettings();
        // Takes the place of the system's file dialog, which would otherwise open and wait for a
        // person. It has to be set before the click.
        form->pickScript = [&](HWND, const std::wstring&, const wchar_t*) { return c.pick; };
        Click(form->btndtPreInstall.RightButton());
        EXPECT_EQ(form->btndtPreInstall.Text(), c.field);
        EXPECT_EQ(ctx.ProgramSettings.PreInstall, c.setting);
        EXPECT_EQ(ctx.ErrorLog.Lines().size(), c.logLines);
    }
    // Read after the loop, as only the last case picks a file. The contents show that the file was
    // copied and not just named.
    EXPECT_EQ(sys.ReadFileBytes(ctx.paths.ConfigDir + L"\\Setup.cmd"), "@echo setup");
}

TEST_F(Dialogs, ScriptFieldsHaveTheirPickerButtonAtTheRight)
{
    // The form reads its texts from this path when it is built, so it is set before MakeSettings.
    ctx.paths.LanguageFile = ctx.paths.LangDir + L"Rus.lng";
    const auto form = MakeSettings();
    const PictureButton& button = form->btndtPreInstall.RightButton();
    ASSERT_NE(button.Handle(), nullptr);
    EXPECT_EQ(button.Hint(), L"Выбрать файл сценария");
    const RECT edit = ChildRect(form->btndtPreInstall.Handle());
    const RECT side = ChildRect(button.Handle());
    // The button starts on the very pixel where the field ends, without gap or overlap. Together
    // they take up 315 units at the form's scale.
    EXPECT_EQ(side.left, edit.right);
    EXPECT_EQ(side.top, edit.top);
    EXPECT_EQ(side.bottom, edit.bottom);
    EXPECT_EQ(side.right - edit.left, form->Scale(315));
}

TEST_F(Dialogs, SettingsInRussian)
{
    ctx.paths.LanguageFile = ctx.paths.LangDir + L"Rus.lng";
    // The value serves as the index in the list: 2 selects the last of the three entries.
    ctx.ProgramSettings.TypeInstall = 2;
    const auto form = MakeSettings();
    EXPECT_EQ(form->Title(), L"Настройки");
    EXPECT_EQ(form->lblProfile.Text(), L"Профиль");
    ASSERT_EQ(form->cbbTypeInstall.Count(), 3);
    EXPECT_EQ(form->cbbTypeInstall.SelectedText().value_or(L""),
              L"без файлов настроек (Pre/PostInstall)");
    EXPECT_EQ(form->btnNext.Text(), L"&Далее");
    EXPECT_EQ(form->btnNext.Hint(), L"Следующая страница");
    EXPECT_EQ(form->lblAutoinstall.Text(), L"Автоматическая установка");
}

// The settings button: what each mode stores after OK, and nothing after Cancel.
TEST_F(Dialogs, SettingsRoundTripThroughTheMainWindow)
{
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "edit mode" : "normal mode");
        MakeMain(edit);
        // Cancel goes first, while the file still holds Home, so the check after it shows that
        // nothing was written.
        WhenShown(L"TFrmSettings",
                  [](Form& form) { Click(static_cast<TFrmSettings&>(form).btnCancel); });
        main->btnOptionsClick();
        EXPECT_EQ(Stored(ctx.paths.LocalSettingsFile, L"Profile"), L"Home");

        WhenShown(L"TFrmSettings", [](Form& form) {
            auto& dialog = static_cast<TFrmSettings&>(form);
            Choose(dialog.cbbProfile, L"Office");
            // Position 6 is 6 x 5 = 30 seconds, the Delay read back from the files below.
            dialog.trckbr1.SetPosition(6);
            Click(dialog.btnApply);
        });
        main->btnOptionsClick();
        EXPECT_EQ(ctx.ProgramSettings.Profile, L"Office");
        EXPECT_EQ(Stored(ctx.paths.LocalSettingsFile, L"Profile"), L"Office");
        EXPECT_EQ(Stored(ctx.paths.LocalSettingsFile, L"Delay"), L"30");
        // Local settings are written in both modes. The medium's defaults change only in edit
        // mode; in normal mode they keep Home and a delay of 0.
        EXPECT_EQ(Stored(ctx.paths.DefaultSettingsFile, L"Profile"), edit ? L"Office" : L"Home");
        EXPECT_EQ(Stored(ctx.paths.DefaultSettingsFile, L"Delay"), edit ? L"30" : L"0");
        EXPECT_TRUE(restarts.empty());
        // A new profile or delay takes effect in the running program, with no restart and no quit.
        // A changed language needs both, as the next test shows.
        EXPECT_FALSE(PumpQuit());
    }
}

TEST_F(Dialogs, SettingsLanguageChangeStartsTheProgramAgain)
{
    for (const bool edit : {false, true}) {
        MakeMain(edit);
        restarts.clear();
        WhenShown(L"TFrmSettings", [](Form& form) {
            auto& dialog = static_cast<TFrmSettings&>(form);
            Choose(dialog.cbblLanguage, L"Rus");
            Click(dialog.btnApply);
        });
        main->btnOptionsClick();
        // One restart, in the mode the program was in: with /edit from edit mode, with empty
        // arguments otherwise.
        EXPECT_EQ(restarts, (Names{edit ? L"/edit" : L""}));
        // Also takes the quit out of the queue, so the dialog of the next round is not ended by
        // it.
        EXPECT_TRUE(PumpQuit());
        EXPECT_EQ(Stored(ctx.paths.LocalSettingsFile, L"Language"), L"Rus");
    }
}

// Folders and groups ------------------------------------------------------------------------

TEST_F(Dialogs, GroupListEditingAndWhatOkWrites)
{
    // Removed so that the folders found at the end can only have been made by OK.
    sys.DeleteDirectoryTree(ctx.paths.ProgramDir + L"Software");
    TFrmSource form({ctx, font.Handle(), nullptr});
    EXPECT_EQ(form.Title(), L"Folders and groups");
    EXPECT_EQ(form.lstGroup.Count(), 12);
    EXPECT_TRUE(form.rbProgramm.Checked());
    EXPECT_FALSE(form.lstGroup.Enabled());
    EXPECT_FALSE(form.btnInsert.Enabled());
    // The check mark alone does not open the list for editing; the click that follows runs the
    // handler which enables it.
    form.chkGroup.SetChecked(true);
    Click(form.chkGroup);
    EXPECT_TRUE(form.lstGroup.Enabled());
    EXPECT_TRUE(form.edt1.Enabled());

    // Selecting a line copies its text into the edit field, ready to be changed.
    form.lstGroup.SetItemIndex(1);
    Notify(form.lstGroup, LBN_SELCHANGE);
    EXPECT_EQ(form.edt1.Text(), L"System updates");
    form.edt1.SetText(L"SYSTEM LIBRARIES");
    Click(form.btnInsert); // already there in another case
    EXPECT_EQ(form.lstGroup.Count(), 12);
    form.edt1.SetText(L"Fonts");
    Click(form.btnInsert);
    EXPECT_EQ(form.lstGroup.Items()[1], L"Fonts");
    EXPECT_EQ(form.edt1.Text(), L"");
    form.lstGroup.SetItemIndex(0);
    // Add writes to the selected line and does not lengthen the list.
    form.edt1.SetText(L"Drivers");
    Click(form.btnAdd);
    form.lstGroup.SetItemIndex(2);
    Click(form.btnDelete);
    ASSERT_EQ(form.lstGroup.Count(), 12);

    // Dragging line 0 onto line 2 with the mouse.
    RECT first{};
    // The list reports its lines in its own client coordinates, the same ones mouse messages
    // carry. The small offsets put the points inside a line and not on its edge, and pressing and
    // releasing are enough without a move between them.
    RECT third{};
    ::SendMessageW(form.lstGroup.Handle(), LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    ::SendMessageW(form.lstGroup.Handle(), LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&third));
    ::SendMessageW(form.lstGroup.Handle(), WM_LBUTTONDOWN, MK_LBUTTON,
                   MAKELPARAM(first.left + 4, first.top + 2));
    ::SendMessageW(form.lstGroup.Handle(), WM_LBUTTONUP, 0,
                   MAKELPARAM(third.left + 4, third.top + 2));
    const Names expected{L"Fonts", L"System libraries", L"Drivers", L"Antivirus and security"};
    const Names items = form.lstGroup.Items();
    EXPECT_EQ(Names(items.begin(), items.begin() + 4), expected);
    // The selection goes along with the dragged line.
    EXPECT_EQ(form.lstGroup.ItemIndex(), 2);

    Click(form.btnOk);
    const std::wstring written =
        DecodeUtf16LE(sys.ReadFileBytes(ctx.paths.ConfigDir + L"\\DefGroup.txt"));
    // Numbers follow the position in the list after editing, starting at 0, so twelve groups end
    // at 11.
    const std::wstring start = L"0=Fonts\r\n1=System libraries\r\n2=Drivers\r\n3=Antivirus";
    EXPECT_EQ(written.substr(0, start.size()), start);
    // The last line is 20 characters long with its line break, and comparing exactly the end shows
    // that nothing follows it.
    EXPECT_EQ(written.substr(written.size() - 20), L"11=Other utilities\r\n");
    EXPECT_EQ(ctx.paths.SoftwareDir, ctx.paths.ProgramDir + L"Software");
    // A folder for each group is made because chkCreateFolderGroup is on by default; the next test
    // switches it off.
    EXPECT_TRUE(sys.DirectoryExists(ctx.paths.SoftwareDir + L"\\Drivers"));
    EXPECT_TRUE(sys.DirectoryExists(ctx.paths.SoftwareDir + L"\\Other utilities"));
}

TEST_F(Dialogs, PackGroupsAreShownInFileOrderAndRenumbered)
{
    ctx.ProgramSettings.Language = L"Rus";
    ctx.paths.LanguageFile = ctx.paths.LangDir + L"Rus.lng";
    TFrmSource form({ctx, font.Handle(), nullptr});
    EXPECT_EQ(form.Title(), L"Папки и группы");
    EXPECT_EQ(form.rbRoot.Text(), L"В корне диска");
    ASSERT_EQ(form.lstGroup.Count(), 12);
    EXPECT_EQ(form.lstGroup.Items()[1], L"Системные обновления");
    form.chkCreateFolderGroup.SetChecked(false);
    Click(form.btnOk);
    // With a pack in use the groups are read back from its [Group] section and not from
    // DefGroup.txt. Opening the file after OK shows what was written, and the rbRoot line shows
    // that the pack's other sections are kept.
    const IniFile pack = IniFile::Open(sys, ctx.paths.LanguageFile, IniOpenMode::Utf16);
    EXPECT_EQ(pack.ReadString(L"Group", L"1", L""), L"Системные обновления");
    EXPECT_EQ(pack.ReadString(L"Group", L"2", L""), L"Системные библиотеки");
    EXPECT_EQ(pack.ReadString(L"FrmSource", L"rbRoot", L""), L"В корне диска");
    EXPECT_FALSE(sys.DirectoryExists(ctx.paths.SoftwareDir + L"\\Мультимедиа"));
}

// OK creates the folder and hands over to a copy in edit mode. Cancel creates nothing and starts
// nothing: without its folder the start ends as it does for any medium without one.
TEST_F(Dialogs, MissingSoftwareFolderAsksForItAndStartsEditMode)
{
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Used only to lay out the medium. The window is dropped again and the software folder
        // removed, which leaves a medium complete but for that folder.
        MakeMain(false);
        main.reset();
        restarts.clear();
        sys.DeleteDirectoryTree(ctx.paths.SoftwareDir);
        WhenShown(L"TFrmSource", [ok](Form& form) {
            auto& source = static_cast<TFrmSource&>(form);
            Click(ok ? source.btnOk : source.btnCancel);
        });
        // The folder dialog comes up inside the main window's constructor. MakeMain cannot be used
        // for this start, since it would create the missing folder first.
        const auto start = [this] {
            main = std::make_unique<TFrmMain>(MainFormArgs{
                ctx, font.Handle(), flags, restore, false,
                [this](const std::wstring& arguments) { restarts.push_back(arguments); }});
        };
        if (ok) {
            start();
            EXPECT_TRUE(main->EndRequested());
        } else {
            // The exception leaves the constructor, so main stays empty.
            EXPECT_THROW(start(), AppError);
        }
        EXPECT_EQ(sys.DirectoryExists(ctx.paths.ProgramDir + L"Software"), ok);
        EXPECT_EQ(restarts, ok ? Names{L"/edit"} : Names{});
    }
}

// About window ------------------------------------------------------------------------------

TEST_F(Dialogs, AboutFollowsTheMainWindowAndShowsTheHelpText)
{
    // At 900 by 700 the main window is big enough to push About to its limit: 783 is 87 percent of
    // 900 and 511 is 73 percent of 700, both above the 720 by 450 expected below.
    MakeMain(false);
    ::SetWindowPos(main->Handle(), nullptr, 0, 0, main->Scale(900), main->Scale(700),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    sys.ForceDirectories(ctx.paths.ProgramDir + L"Help");
    // Both help files exist with different words, so the text shown tells which one was taken: the
    // rich one comes first.
    sys.WriteFileAtomic(ctx.paths.ProgramDir + L"Help\\About.txt", "Plain help");
    sys.WriteFileAtomic(ctx.paths.ProgramDir + L"Help\\About.rtf",
                        "{\\rtf1\\ansi Rich {\\b help}}");
    RECT shown{};
    std::wstring title = L"?";
    std::wstring text;
    // Title, size and text are copied out here because the window is closed by the time
    // pmHelpClick returns.
    WhenShown(L"TFrmAbout", [&](Form& form) {
        auto& about = static_cast<TFrmAbout&>(form);
        ::GetWindowRect(about.Handle(), &shown);
        title = about.Title();
        text = about.redt1.PlainText();
        ::SendMessageW(about.redt1.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    main->pmHelpClick(*main->pmHelp);
    // 783 x 511 held at the largest size.
    EXPECT_EQ(shown.right - shown.left, main->Scale(720));
    EXPECT_EQ(shown.bottom - shown.top, main->Scale(450));
    EXPECT_EQ(title, L"About Zelvarin");
    // Only the first nine characters are compared, so a line end added by the rich edit control
    // does not matter.
    EXPECT_EQ(text.substr(0, 9), L"Rich help");
}

// About is titled "About Zelvarin", or as the pack's [FrmAbout] Caption words it, and tells the
// person at the keyboard what the program does for them.
TEST_F(Dialogs, AboutIsTitledAndWordedForItsUser)
{
    sys.WriteFileAtomic(ctx.paths.LangDir + L"Own.lng",
                        Utf16(L"[FrmAbout]\r\nCaption=Own about\r\nAboutText=Own words\r\n"));
    const struct {
        const wchar_t* language;
        const wchar_t* title;
        const wchar_t* text;
    } cases[] = {
        {L"Default", L"About Zelvarin", L"Zelvarin installs the applications you tick"},
        {L"Own", L"Own about", L"Own words"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language);
        // Closes the window of the round before, so that the new one does not start beside it.
        main.reset();
        MakeMain(false, std::wstring(L"Language=") + c.language);
        std::wstring title = L"?";
        std::wstring text;
        WhenShown(L"TFrmAbout", [&](Form& form) {
            auto& about = static_cast<TFrmAbout&>(form);
            title = about.Title();
            text = about.redt1.PlainText();
            ::SendMessageW(about.redt1.Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
        });
        PopupMenu::Choose(*main->pmAbout);
        EXPECT_EQ(title, c.title);
        // Compares as many characters as the expected text has, as the built-in text goes on after
        // its opening words.
        EXPECT_EQ(text.substr(0, std::wcslen(c.text)), c.text);
        EXPECT_EQ(text.find(L"AppZLV"), std::wstring::npos); // nothing for the catalogue's author
    }
}

// Translation ------------------------------------------------------------------------------

// Every word a window shows has its line in the Russian pack: the caption of each label,
// button, check box, panel and menu item, and each tool tip.
TEST_F(Dialogs, EveryShownTextHasARussianLine)
{
    IniFile pack;
    // The same text the fixture writes as Rus.lng, parsed directly, so no file is involved in the
    // lookups.
    pack.Parse(std::wstring(RusPackText()));
    // Controls that show values (numbers, names, paths) filled in while the window runs.
    const std::set<std::wstring> values = {
        L"FrmMain/lblURL", L"FrmMain/lblResult", L"FrmMain/lblOS", L"FrmMain/lblMainInstaller",
        L"FrmAbout/lblURL", L"FrmAbout/lblMainInstaller", L"FrmInstall/lblFree",
        L"FrmInstall/lblTotal", L"FrmEditor/lblLongFileName",
        // the note over an empty tree: one of several texts of the pack, chosen by why
        L"FrmMain/lblEmptyTree"};
    // One letter is enough to need a translation. Texts made up of digits or signs, and empty
    // ones, are passed over.
    const auto hasWords = [](const std::wstring& text) {
        return std::any_of(text.begin(), text.end(), [](wchar_t c) { return std::iswalpha(c); });
    };
    const auto check = [&](Form& form, const wchar_t* section) {
        SCOPED_TRACE(testing::Message() << section);
        // Failures are recorded with EXPECT, so one run names every missing line and not just the
        // first.
        for (TranslatableControl* c : form.Controls()) {
            const std::wstring name = c->Name();
            // A control without a name has no key to look up in the pack. The values are listed
            // with their section, because a name such as lblURL occurs in more than one window.
            if (name.empty() || values.contains(std::wstring(section) + L"/" + name))
                continue;
            std::wstring text;
            // A picture button without a caption shows no text: its tool tip is what it says.
            if (const auto* button = dynamic_cast<const PictureButton*>(c);
                button && !button->Captioned())
                text.clear();
            else if (const auto* control = dynamic_cast<const Control*>(c))
                text = control->Text();
            else if (const auto* item = dynamic_cast<const MenuItem*>(c))
                text = item->Text();
            else if (const auto* bar = dynamic_cast<const MenuBarItem*>(c))
                text = bar->Text();
            // Only these kinds carry fixed wording. For the others, such as lists and edit fields,
            // the text is data, but their tool tips are still checked below.
            switch (c->Kind()) {
            case ControlKind::Label:
            case ControlKind::CheckBox:
            case ControlKind::RadioButton:
            case ControlKind::PushButton:
            case ControlKind::Panel:
            case ControlKind::MenuItem:
                if (hasWords(text)) {
                    EXPECT_TRUE(pack.Find(section, name).has_value()) << name << ": " << text;
                }
                break;
            default:
                break;
            }
            // A tool tip has its own key, the control's name with Hint added: btnNext looks for
            // btnNextHint.
            if (hasWords(c->Hint())) {
                EXPECT_TRUE(pack.Find(section, name + L"Hint").has_value())
                    << name << "Hint: " << c->Hint();
            }
        }
    };

    // Stays open to the end, as About below takes its handle as owner.
    MakeMain(false);
    check(*main, L"FrmMain");
    check(*MakeSettings(), L"FrmSettings");
    {
        TFrmSource source({ctx, font.Handle(), nullptr});
        check(source, L"FrmSource");
    }
    {
        TFrmAbout about({ctx, font.Handle(), main->Handle()});
        check(about, L"FrmAbout");
    }
    {
        // Declared before the window that is handed it, so that it is destroyed after it.
        bool stop = false;
        TFrmInstall install(
            InstallFormArgs{sys, font.Handle(), ctx.paths.LanguageFile, stop, nullptr});
        check(install, L"FrmInstall");
    }
    {
        TFrmEditor editor(EditorFormArgs{.ctx = ctx, .uiFont = font.Handle()});
        check(editor, L"FrmEditor");
    }
    {
        // The blocks close each window before the next is built, so only the main window stays
        // open beside the one being checked.
        TFrmZip zip({ctx, font.Handle(), nullptr, {}});
        check(zip, L"FrmZip");
    }
}

} // namespace
