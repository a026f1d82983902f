// The editor's catalogue check and newer-installer windows under Wine: opened from the Tools menu
// on a small medium with planted faults, driven with real mouse and key messages, and followed
// back into the editor's pages and the files written.

#include "catalogue/ModuleFiles.h"
#include "editor/CatalogueCheck.h"
#include "editor/ModuleEditor.h"
#include "editor/NewerInstallers.h"
#include "editor/win/uCheckCatalogue.h"
#include "editor/win/uEditor.h"
#include "editor/win/uNewerInstallers.h"
#include "fakes/FakeAskers.h"
#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "foundation/IniFile.h"
#include "foundation/TextCodec.h"
#include "platform/TextCase.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "win/DialogTestSupport.h"
#include "win/EditorTestSupport.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cwctype>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace zlv;
using namespace zlv::wintest;

POINT Middle(const RECT& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Two clicks as the mouse sends them when they come quickly: the second press is a double click.
void DoubleClickAt(HWND window, POINT client)
{
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(client));
    ::PostMessageW(window, WM_LBUTTONUP, 0, At(client));
    ::PostMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, At(client));
    ::PostMessageW(window, WM_LBUTTONUP, 0, At(client));
    Pump();
}

// A key pressed and released, left to the window's own modal loop, which passes it through the
// dialog manager as it does a key typed by the user.
void PostKey(HWND window, UINT key)
{
    ::PostMessageW(window, WM_KEYDOWN, key, 0);
    ::PostMessageW(window, WM_KEYUP, key, 0xC0000000);
}

void PressKey(HWND window, UINT key)
{
    PostKey(window, key);
    Pump();
}

// The status line as English says it.
std::wstring CountsLine(const FindingCounts& counts)
{
    const auto part = [](size_t count, const wchar_t* word) {
        return std::to_wstring(count) + L" " + word + (count == 1 ? L"" : L"s");
    };
    return part(counts.errors, L"error") + L", " + part(counts.warnings, L"warning") + L", " +
           part(counts.notes, L"note");
}

int RowOf(const ListView& list, int column, const std::wstring& text)
{
    for (int row = 0; row < list.RowCount(); ++row)
        if (list.Cell(row, column) == text)
            return row;
    return -1;
}

std::wstring ProfileSectionFile(SystemServices& sys, const std::wstring& profile,
                                const std::wstring& section)
{
    const std::optional<ModuleData> data =
        ModuleFromText(ReadModuleText(sys, profile).text, section);
    return data ? data->FileName : L"(no section)";
}

std::wstring ProfileSection(const std::wstring& name, const std::wstring& file)
{
    return L"[" + name + L"]\r\nGroupId=2\r\nFolder=Web\r\nFileName=" + file + L"\r\nCaption=" +
           name + L"\r\nSelected=2\r\nTypeProcess=1\r\nSilentKey=/S\r\n";
}

// A medium with one fault of each kind the windows lead back from: Ghost's installer is missing,
// the Office profile keeps a section whose module file is gone, app-1.1.exe stands beside App's
// app-1.0.exe, and tool-2.1.exe beside Tool's tool-2.0.exe is not signed by Tool's signer.
class CheckEditor : public ::testing::Test {
protected:
    CheckEditor()
    {
        root = MakeEditorMedium(sys, ctx, L"check");
        web = ctx.paths.SoftwareDir + L"\\Web\\";
        home = ctx.paths.ProfileDir + L"\\Home.pf";
        sys.WriteFileAtomic(ctx.paths.ConfigDir + L"\\DefGroup.txt", Utf16(L"2=Browsers\r\n"));
        ctx.ProgramSettings.Language = L"Default";
        ctx.ProgramSettings.Profile = L"Home";
        ctx.LogToFile = false;
        for (const wchar_t* file :
             {L"alpha.exe", L"app-1.0.exe", L"app-1.1.exe", L"tool-2.0.exe", L"tool-2.1.exe"})
            sys.WriteFileAtomic(web + file, "MZ");
        WriteModule(L"Alpha", L"alpha.exe");
        WriteModule(L"App", L"app-1.0.exe");
        WriteModule(L"Ghost", L"ghost.exe");
        WriteModule(L"Tool", L"tool-2.0.exe", L"Acme Test Vendor");
        sys.WriteFileAtomic(home, Utf16(ProfileSection(L"Alpha", L"alpha.exe") +
                                        ProfileSection(L"App", L"app-1.0.exe") +
                                        ProfileSection(L"Ghost", L"ghost.exe") +
                                        ProfileSection(L"Tool", L"tool-2.0.exe")));
        sys.WriteFileAtomic(
            ctx.paths.ProfileDir + L"\\Office.pf",
            Utf16(ProfileSection(L"Alpha", L"alpha.exe") + ProfileSection(L"Gone", L"gone.exe")));
    }
    ~CheckEditor() override
    {
        form.reset();
        sys.DeleteDirectoryTree(root);
    }

    void WriteModule(const std::wstring& name, const std::wstring& file,
                     const std::wstring& signer = L"")
    {
        ModuleData m;
        m.Section = name;
        m.GroupId = L"2";
        m.Folder = L"Web";
        m.FileName = file;
        m.Version = L"1.0";
        m.Caption = name + L" caption";
        m.SilentKey = L"/S";
        m.Signer = signer;
        WriteModuleFile(sys, ModuleFilePath(ctx.paths, name), m);
    }

    TFrmEditor& Open()
    {
        form.reset();
        form = std::make_unique<TFrmEditor>(
            EditorFormArgs{.ctx = ctx, .uiFont = font.Handle(), .askers = &askers});
        form->FormShow();
        Pump();
        return *form;
    }

    // Chooses the Tools item and runs the action on its window once it shows; the action must
    // end the window.
    void WithTool(const MenuBarItem* item, const wchar_t* className,
                  const std::function<void(Form&)>& action)
    {
        static bool shown = false;
        static HWND left = nullptr;
        shown = false;
        left = nullptr;
        test::WhenShown(className, [&action](Form& tool) {
            shown = true;
            action(tool);
            // A window the action failed to close is closed a little later, so that a failing
            // test ends instead of waiting in the window's modal loop.
            left = tool.Handle();
        });
        const UINT_PTR guard = ::SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) {
            if (left && ::IsWindowVisible(left)) {
                ADD_FAILURE() << "the action left the window open";
                ::PostMessageW(left, WM_CLOSE, 0, 0);
            }
        });
        ChooseMenu(*form, item);
        ::KillTimer(nullptr, guard);
        EXPECT_TRUE(shown) << "no window of the class " << testing::PrintToString(className);
        EXPECT_TRUE(::IsWindowEnabled(form->Handle()));
    }

    std::vector<std::wstring> BoxTexts() const
    {
        std::vector<std::wstring> texts;
        for (const auto& box : askers.boxes)
            texts.push_back(box.caption + L": " + box.text);
        return texts;
    }

    Win32System sys;
    UiFont font = UiFont::Create(sys.GetWindowsVersion());
    AppContext ctx{sys};
    test::FakeAskers askers;
    std::wstring root;
    std::wstring web;  // the folder of the modules' installers, with its backslash
    std::wstring home; // the Home profile
    std::unique_ptr<TFrmEditor> form;
};

// Each planted fault is listed with its severity's word and icon, the status line counts the
// rows, and a double click or Enter on the finding closes the check on the module or profile
// section at fault, from whichever page the editor was on.
TEST_F(CheckEditor, CheckListsAFindingAndOpensItsPlace)
{
    struct Case {
        const char* name;
        CheckRule rule;
        const wchar_t* file;
        const wchar_t* section;
        Severity severity;
        const wchar_t* severityWord;
        int startPage;
        bool byEnter;
        int page;               // where the editor shows it
        const wchar_t* profile; // the profile chosen then; nullptr: not looked at
        const wchar_t* shown;   // the module or the profile's entry selected
    };
    const Case cases[] = {
        {"a module's missing installer", CheckRule::InstallerMissing, L"Module\\Ghost.txt", L"",
         Severity::Error, L"error", kProfilePage, false, kModulePage, nullptr, L"Ghost"},
        {"a section of another profile whose module is gone", CheckRule::ModuleGone,
         L"Profile\\Office.pf", L"Gone", Severity::Warning, L"warning", kModulePage, true,
         kProfilePage, L"Office", L"Gone"},
        {"a newer installer beside the module's", CheckRule::NewerInstaller, L"Module\\App.txt",
         L"", Severity::Note, L"note", kBuilderPage, false, kModulePage, nullptr, L"App"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrmEditor& f = Open();
        for (int page = kModulePage; page < c.startPage; ++page)
            ClickControl(f.btnNext);
        ASSERT_EQ(f.State.EditorPage, c.startPage);
        WithTool(f.mmCheckCatalogue, TFrmCheckCatalogue::kClassName, [&](Form& shown) {
            auto& check = static_cast<TFrmCheckCatalogue&>(shown);
            EXPECT_EQ(::GetWindow(check.Handle(), GW_OWNER), f.Handle());
            EXPECT_FALSE(::IsWindowEnabled(f.Handle()));
            const std::vector<Finding>& findings = check.Findings();
            const auto found = std::find_if(findings.begin(), findings.end(), [&](const auto& x) {
                return x.rule == c.rule && x.file == c.file && x.section == c.section;
            });
            if (found == findings.end()) {
                ADD_FAILURE() << "not found among " << findings.size() << " findings; "
                              << testing::PrintToString(BoxTexts());
                check.EndModal(ModalResult::Cancel);
                return;
            }
            const int row = static_cast<int>(found - findings.begin());
            const ListView& list = check.lvFindings;
            EXPECT_EQ(list.RowCount(), static_cast<int>(findings.size()));
            EXPECT_EQ(found->severity, c.severity);
            EXPECT_EQ(list.Cell(row, 0), c.severityWord);
            EXPECT_EQ(list.Cell(row, 1), FindingWhere(*found));
            EXPECT_EQ(list.Cell(row, 2), found->what);
            EXPECT_EQ(list.Cell(row, 3), found->mend);
            EXPECT_EQ(list.RowImage(row), static_cast<int>(c.severity));
            FindingCounts shownCounts;
            for (int r = 0; r < list.RowCount(); ++r)
                ++(list.RowImage(r) == 0   ? shownCounts.errors
                   : list.RowImage(r) == 1 ? shownCounts.warnings
                                           : shownCounts.notes);
            EXPECT_EQ(check.lblCount.Text(), CountsLine(shownCounts));
            EXPECT_TRUE(check.lblCount.Visible());
            EXPECT_FALSE(check.pbCheck.Visible());
            const POINT at = Middle(list.RowRect(row));
            if (c.byEnter) {
                ClickAt(list.Handle(), at);
                EXPECT_EQ(list.CurrentRow(), row);
                PostKey(list.Handle(), VK_RETURN);
            } else {
                DoubleClickAt(list.Handle(), at);
            }
        });
        EXPECT_EQ(f.State.EditorPage, c.page);
        EXPECT_EQ(f.State.CurrentEntry, c.shown);
        if (c.page == kModulePage) {
            EXPECT_EQ(f.SelectedModule(), std::optional<std::wstring>(c.shown));
            EXPECT_EQ(f.btndtFile.Text(), std::wstring(c.shown) + L" caption");
        } else {
            EXPECT_EQ(f.cbbProfile.SelectedText(), std::optional<std::wstring>(c.profile));
            ASSERT_GE(f.lstLink.ItemIndex(), 0);
            EXPECT_EQ(f.lstLink.ItemText(f.lstLink.ItemIndex()), c.shown);
        }
    }
    EXPECT_TRUE(askers.boxes.empty());
}

// Close (or Esc) leaves the editor as it was; Refresh reads the medium again and lists what
// changed on it meanwhile.
TEST_F(CheckEditor, RefreshReadsTheMediumAgainAndCloseLeavesTheEditor)
{
    TFrmEditor& f = Open();
    ClickLine(f.lstModule, 1);
    ASSERT_EQ(f.State.CurrentEntry, L"App");
    const auto ghostMissing = [](const std::vector<Finding>& findings) {
        return std::count_if(findings.begin(), findings.end(), [](const Finding& x) {
            return x.rule == CheckRule::InstallerMissing && x.file == L"Module\\Ghost.txt";
        });
    };
    for (const UINT closeKey : {0u, static_cast<UINT>(VK_ESCAPE)}) {
        SCOPED_TRACE(closeKey ? "Esc" : "Close");
        sys.RemoveFile(web + L"ghost.exe");
        WithTool(f.mmCheckCatalogue, TFrmCheckCatalogue::kClassName, [&](Form& shown) {
            auto& check = static_cast<TFrmCheckCatalogue&>(shown);
            EXPECT_EQ(ghostMissing(check.Findings()), 1);
            const int rows = check.lvFindings.RowCount();
            sys.WriteFileAtomic(web + L"ghost.exe", "MZ");
            ClickControl(check.btnRefresh);
            EXPECT_EQ(ghostMissing(check.Findings()), 0);
            EXPECT_EQ(check.lvFindings.RowCount(), rows - 1);
            EXPECT_EQ(check.lvFindings.RowCount(), static_cast<int>(check.Findings().size()));
            if (closeKey)
                PostKey(check.lvFindings.Handle(), closeKey);
            else
                ClickControl(check.btnClose);
        });
        EXPECT_EQ(f.State.EditorPage, kModulePage);
        EXPECT_EQ(f.State.CurrentEntry, L"App");
    }
}

// Newer installers lists App's newer file ticked and Tool's unsigned one unticked for good; OK
// writes App's FileName into its module and, as the author answers, into the profile that
// copies it; the written values are shown and the editor shows the module as written.
TEST_F(CheckEditor, NewerInstallersWritesTheTickedFile)
{
    struct Case {
        const char* name;
        Answer answer;
        const wchar_t* moduleFile;  // App's FileName afterwards
        const wchar_t* profileFile; // the FileName of Home.pf's [App] afterwards
        size_t filesWritten;
    };
    const Case cases[] = {
        {"Yes rewrites the profile too", Answer::Yes, L"app-1.1.exe", L"app-1.1.exe", 2},
        {"No writes the module file only", Answer::No, L"app-1.1.exe", L"app-1.0.exe", 1},
        {"Cancel writes nothing", Answer::Cancel, L"app-1.0.exe", L"app-1.0.exe", 0},
    };
    const std::wstring app = ModuleFilePath(ctx.paths, L"App");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteModule(L"App", L"app-1.0.exe");
        sys.WriteFileAtomic(home, Utf16(ProfileSection(L"Alpha", L"alpha.exe") +
                                        ProfileSection(L"App", L"app-1.0.exe")));
        askers.questions.clear();
        TFrmEditor& f = Open();
        ClickLine(f.lstModule, 1);
        ASSERT_EQ(f.State.CurrentEntry, L"App");
        std::vector<std::wstring> expectedLines;
        WithTool(f.mmNewerInstallers, TFrmNewerInstallers::kClassName, [&](Form& shown) {
            auto& newer = static_cast<TFrmNewerInstallers&>(shown);
            ListView& list = newer.lvUpdates;
            const int appRow = RowOf(list, 0, L"App");
            const int toolRow = RowOf(list, 0, L"Tool");
            if (appRow < 0 || toolRow < 0) {
                ADD_FAILURE() << "App or Tool is not listed";
                newer.EndModal(ModalResult::Cancel);
                return;
            }
            EXPECT_EQ(list.Cell(appRow, 1), L"app-1.0.exe -> app-1.1.exe");
            EXPECT_EQ(list.Cell(appRow, 2), L"1.1");
            EXPECT_EQ(list.Cell(appRow, 3), L"1");
            EXPECT_EQ(list.Cell(appRow, 4), L"");
            EXPECT_TRUE(list.Checked(appRow));
            EXPECT_FALSE(list.Checked(toolRow));
            EXPECT_FALSE(list.RowEnabled(toolRow));
            EXPECT_NE(list.Cell(toolRow, 4), L"");
            EXPECT_EQ(newer.lblNewer.Text(), L"Newer installers: 2");
            // The mouse on the boxes: Tool's stays unticked; App's goes off and on again, and
            // OK follows it.
            ClickAt(list.Handle(), Middle(list.CheckBoxRect(toolRow)));
            EXPECT_FALSE(list.Checked(toolRow));
            ClickAt(list.Handle(), Middle(list.CheckBoxRect(appRow)));
            EXPECT_FALSE(list.Checked(appRow));
            EXPECT_FALSE(newer.btnOk.Enabled());
            PressKey(list.Handle(), VK_SPACE);
            EXPECT_TRUE(list.Checked(appRow));
            EXPECT_TRUE(newer.btnOk.Enabled());

            for (const PlannedUpdate& update : newer.Updates())
                if (update.module == L"App")
                    for (const SectionChange& section : update.sections)
                        if (!section.profile || c.answer == Answer::Yes)
                            for (const KeyChange& change : section.changes)
                                expectedLines.push_back(ChangeLine(section, change));
            askers.answers.push_back(c.answer);
            ClickControl(newer.btnOk);
            if (c.answer == Answer::Cancel) {
                EXPECT_TRUE(list.Visible());
                EXPECT_FALSE(newer.mmoWritten.Visible());
                ClickControl(newer.btnCancel);
                return;
            }
            EXPECT_FALSE(list.Visible());
            EXPECT_TRUE(newer.mmoWritten.Visible());
            std::wstring text;
            for (const std::wstring& line : expectedLines)
                text += (text.empty() ? L"" : L"\r\n") + line;
            EXPECT_EQ(newer.mmoWritten.Text(), text);
            EXPECT_NE(text.find(L"Module\\App.txt: FileName: app-1.0.exe -> app-1.1.exe"),
                      std::wstring::npos);
            EXPECT_EQ(newer.lblNewer.Text(), L"Files written: " + std::to_wstring(c.filesWritten));
            EXPECT_FALSE(newer.btnOk.Visible());
            ClickControl(newer.btnClose);
        });
        ASSERT_EQ(askers.questions.size(), 1u);
        EXPECT_EQ(askers.questions[0].caption, L"Newer installers");
        const std::optional<ModuleRead> read = zlv::ReadSection(sys, app, L"App");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->data.FileName, c.moduleFile);
        EXPECT_EQ(ProfileSectionFile(sys, home, L"App"), c.profileFile);
        // Tool's module was not touched, whatever the answer.
        EXPECT_EQ(zlv::ReadSection(sys, ModuleFilePath(ctx.paths, L"Tool"), L"Tool")->data.FileName,
                  L"tool-2.0.exe");
        // The editor shows App as its file now says.
        EXPECT_EQ(f.State.CurrentEntry, L"App");
        EXPECT_EQ(f.State.EditBuffer.FileName, c.moduleFile);
        EXPECT_FALSE(f.ModuleChanged());
        EXPECT_TRUE(askers.boxes.empty());
    }
}

// The menu items and both windows in the words of each pack: every text a control shows,
// every column title and the window's title come from the pack's section, in Russian too.
TEST_F(CheckEditor, WindowsSpeakTheChosenPack)
{
    sys.ForceDirectories(ctx.paths.LangDir);
    WriteDefaultFile(sys, ctx.paths.LangDir + L"Rus.lng", RusPackText(), kUtf16Bom);
    IniFile pack;
    pack.Parse(std::wstring(RusPackText()));
    struct Case {
        const wchar_t* language;
        const wchar_t* checkTitle;
        const wchar_t* newerTitle;
        const wchar_t* menuItem;
        const wchar_t* firstColumn;
    };
    const Case cases[] = {
        {L"Default", L"Check the catalogue", L"Newer installers", L"&Check the catalogue",
         L"Severity"},
        {L"Rus", L"Проверка каталога", L"Новые версии установщиков", L"&Проверка каталога",
         L"Важность"},
    };
    const auto hasWords = [](const std::wstring& text) {
        return std::any_of(text.begin(), text.end(), [](wchar_t ch) { return std::iswalpha(ch); });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.language)));
        ctx.ProgramSettings.Language = c.language;
        ctx.paths.LanguageFile = ctx.paths.LangDir + c.language + L".lng";
        TFrmEditor& f = Open();
        EXPECT_EQ(f.mmCheckCatalogue->Text(), c.menuItem);
        TFrmCheckCatalogue check({ctx, font.Handle(), f.Handle(), nullptr, askers});
        TFrmNewerInstallers newer({ctx, font.Handle(), f.Handle(), nullptr, askers});
        EXPECT_EQ(check.Title(), c.checkTitle);
        EXPECT_EQ(newer.Title(), c.newerTitle);
        EXPECT_EQ(check.lvFindings.ColumnTitle(0), c.firstColumn);
        if (std::wstring(c.language) != L"Rus")
            continue;
        EXPECT_EQ(f.mmNewerInstallers->Text(), L"&Новые версии установщиков");
        const auto everyText = [&](Form& window, const wchar_t* section) {
            for (TranslatableControl* control : window.Controls()) {
                const auto* shown = dynamic_cast<const Control*>(control);
                if (shown && hasWords(shown->Text())) {
                    EXPECT_TRUE(pack.Find(section, control->Name()).has_value()) << control->Name();
                }
            }
        };
        everyText(check, L"FrmCheckCatalogue");
        everyText(newer, L"FrmNewerInstallers");
        for (const auto& [list, section, columns] :
             {std::tuple{&check.lvFindings, L"FrmCheckCatalogue", 4},
              std::tuple{&newer.lvUpdates, L"FrmNewerInstallers", 5}})
            for (int column = 0; column < columns; ++column) {
                const std::wstring title = list->ColumnTitle(column);
                EXPECT_FALSE(title.empty());
                EXPECT_FALSE(std::any_of(title.begin(), title.end(),
                                         [](wchar_t ch) { return ch >= L'A' && ch <= L'z'; }))
                    << section << " " << column;
            }
    }
}

} // namespace
