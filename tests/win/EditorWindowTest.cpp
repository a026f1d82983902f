// The editor's window as a whole: every page fits its window at each DPI and language, the Tools
// menu holds its texts, Tab and the modal loop, the archive tool opened from the menu, and the
// main window's Editor button.

#include "catalogue/ModuleFiles.h"
#include "editor/win/uCreateZip.h"
#include "editor/win/uEditor.h"
#include "foundation/DefaultFiles.h"
#include "mainwindow/win/aMain.h"
#include "platform/SystemRestore.h"
#include "win/DialogTestSupport.h"
#include "win/EditorTestSupport.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace zlv;
using namespace zlv::wintest;

// Each box of a row is wide enough for its check mark and whole text in its own font, and
// ends before the next begins.
void ExpectWholeTextsInARow(const TFrmEditor& f, std::initializer_list<const CheckBox*> row)
{
    int previousRight = std::numeric_limits<int>::min();
    for (const CheckBox* box : row) {
        SCOPED_TRACE(testing::PrintToString(box->Text()));
        RECT r{};
        ::GetWindowRect(box->Handle(), &r);
        const HDC dc = ::GetDC(box->Handle());
        const HGDIOBJ old = ::SelectObject(
            dc, reinterpret_cast<HFONT>(::SendMessageW(box->Handle(), WM_GETFONT, 0, 0)));
        const std::wstring text = box->Text();
        SIZE size{};
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        ::SelectObject(dc, old);
        ::ReleaseDC(box->Handle(), dc);
        EXPECT_GE(r.right - r.left, size.cx + f.Scale(13) + f.Scale(4));
        EXPECT_LE(previousRight, r.left);
        previousRight = r.right;
    }
}

// Every page is whole at 96, 144 and 192 DPI, in English and Russian: the window's client area
// has its size below the menu bar, the bar has its height from the first show, and every shown
// control lies inside the client area.
TEST_F(Editor, EveryPageFitsItsWindowAtEachDpiAndLanguage)
{
    sys.ForceDirectories(ctx.paths.LangDir);
    WriteDefaultFile(sys, ctx.paths.LangDir + L"Rus.lng", RusPackText(), kUtf16Bom);
    for (const wchar_t* language : {L"Default", L"Rus"}) {
        for (const UINT dpi : {96u, 144u, 192u}) {
            SCOPED_TRACE(testing::Message() << language << " at " << dpi);
            form.reset();
            ctx.ProgramSettings.Language = language;
            ctx.paths.LanguageFile = ctx.paths.LangDir + language + L".lng";
            TFrmEditor& f = Open();
            MENUBARINFO bar{};
            bar.cbSize = sizeof(bar);
            ASSERT_TRUE(::GetMenuBarInfo(f.Handle(), OBJID_MENU, 0, &bar));
            EXPECT_GT(bar.rcBar.bottom - bar.rcBar.top, 10);
            if (dpi != 96) {
                RECT window{};
                ::GetWindowRect(f.Handle(), &window);
                RECT suggested{
                    window.left, window.top,
                    window.left + ::MulDiv(window.right - window.left, static_cast<int>(dpi), 96),
                    window.top + ::MulDiv(window.bottom - window.top, static_cast<int>(dpi), 96)};
                ::SendMessageW(f.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                               reinterpret_cast<LPARAM>(&suggested));
                Pump();
            }
            for (int page = kModulePage; page <= kProfilePage; ++page) {
                SCOPED_TRACE(testing::Message() << "page " << page);
                if (page != kModulePage)
                    ClickControl(f.btnNext);
                ASSERT_EQ(f.State.EditorPage, page);
                RECT client{};
                ::GetClientRect(f.Handle(), &client);
                EXPECT_EQ(client.right, f.Scale(TFrmEditor::kClientWidth));
                EXPECT_EQ(client.bottom, f.Scale(TFrmEditor::kClientHeight));
                struct Walk {
                    HWND form;
                    RECT client;
                    std::vector<std::wstring> outside;
                } walk{f.Handle(), client, {}};
                ::EnumChildWindows(
                    f.Handle(),
                    [](HWND child, LPARAM data) -> BOOL {
                        auto& w = *reinterpret_cast<Walk*>(data);
                        if (!::IsWindowVisible(child))
                            return TRUE;
                        RECT r{};
                        ::GetWindowRect(child, &r);
                        ::MapWindowPoints(nullptr, w.form, reinterpret_cast<POINT*>(&r), 2);
                        if (r.left < 0 || r.top < 0 || r.right > w.client.right ||
                            r.bottom > w.client.bottom) {
                            wchar_t name[64]{};
                            ::GetClassNameW(child, name, 64);
                            w.outside.push_back(
                                std::wstring(name) + L" " + std::to_wstring(r.left) + L"," +
                                std::to_wstring(r.top) + L"-" + std::to_wstring(r.right) + L"," +
                                std::to_wstring(r.bottom));
                        }
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&walk));
                EXPECT_TRUE(walk.outside.empty()) << testing::PrintToString(walk.outside);
                if (page == kModulePage) {
                    ExpectWholeTextsInARow(f,
                                           {&f.rbInstall, &f.rbCopy, &f.chkReboot, &f.chkShortcut});
                    // A picker card over the fields hides the row whole: none of it peeks out.
                    RECT row{}, card{};
                    ::GetWindowRect(f.chkShortcut.Handle(), &row);
                    ::GetWindowRect(f.crdHelper.Handle(), &card);
                    EXPECT_LE(row.right, card.right);
                }
            }
        }
    }
}

// The Tools menu open: every item holds its picture column, its text in the menu font and the
// menu's margins, the longest one (without a picture) too.
TEST_F(Editor, ToolsMenuItemsHoldTheirTexts)
{
    TFrmEditor& f = Open();
    static HWND owner = nullptr;
    static std::vector<std::wstring> cut;
    owner = f.Handle();
    cut.clear();
    const HMENU tools = ::GetSubMenu(::GetMenu(f.Handle()), 3);
    ASSERT_NE(tools, nullptr);
    ::SetTimer(nullptr, 0, 500, [](HWND, UINT, UINT_PTR timer, DWORD) {
        ::KillTimer(nullptr, timer);
        const HMENU menu = ::GetSubMenu(::GetMenu(owner), 3);
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof(metrics);
        ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
        const HFONT font = ::CreateFontIndirectW(&metrics.lfMenuFont);
        const HDC dc = ::GetDC(owner);
        const HGDIOBJ old = ::SelectObject(dc, font);
        for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
            wchar_t text[128]{};
            ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
            // As the menu draws it: the access key's "&" underlines its letter, it takes no room.
            RECT drawn{};
            ::DrawTextW(dc, text, -1, &drawn, DT_SINGLELINE | DT_CALCRECT);
            const SIZE size{drawn.right - drawn.left, drawn.bottom - drawn.top};
            RECT item{};
            ::GetMenuItemRect(owner, menu, static_cast<UINT>(i), &item);
            // The picture column before the text and the margins around both, each at least a
            // picture wide (16 pixels at the test's 96 DPI).
            if (item.right - item.left < size.cx + 3 * 16)
                cut.push_back(text);
        }
        ::SelectObject(dc, old);
        ::ReleaseDC(owner, dc);
        ::DeleteObject(font);
        ::EndMenu();
    });
    RECT bar{};
    ::GetMenuItemRect(f.Handle(), ::GetMenu(f.Handle()), 3, &bar);
    ::TrackPopupMenu(tools, TPM_LEFTALIGN | TPM_TOPALIGN, bar.left, bar.bottom, 0, f.Handle(),
                     nullptr);
    EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
}

// Tab leaves the description box as it leaves every other field (the dialog manager asks the
// box whether it wants the key).
TEST_F(Editor, TabLeavesTheDescription)
{
    TFrmEditor& f = Open();
    f.mmoDiscription.SetFocus();
    ASSERT_EQ(::GetFocus(), f.mmoDiscription.Handle());
    MSG tab{f.mmoDiscription.Handle(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(::IsDialogMessageW(f.Handle(), &tab));
    Pump();
    EXPECT_NE(::GetFocus(), f.mmoDiscription.Handle());
    EXPECT_EQ(f.mmoDiscription.Text().find(L'\t'), std::wstring::npos);
}

TEST_F(Editor, ModalUntilExit)
{
    form = std::make_unique<TFrmEditor>(
        EditorFormArgs{.ctx = ctx, .uiFont = font.Handle(), .askers = &askers});
    test::WhenShown(TFrmEditor::kClassName, [](Form& shown) {
        auto& editor = static_cast<TFrmEditor&>(shown);
        RECT rect{};
        ::GetClientRect(editor.btnExit.Handle(), &rect);
        const LPARAM at = MAKELPARAM(rect.right / 2, rect.bottom / 2);
        ::PostMessageW(editor.btnExit.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(editor.btnExit.Handle(), WM_LBUTTONUP, 0, at);
    });
    EXPECT_EQ(form->Execute(), ModalResult::Cancel);
    EXPECT_FALSE(::IsWindowVisible(form->Handle()));
}

} // namespace

namespace {

struct NoRestorePoints : SystemRestoreProvider {
    int Enable(const std::wstring&) override { return 0; }
    int CreateRestorePoint(const std::wstring&, int, int) override { return 0; }
};

TEST_F(Editor, ToolsMenuOpensTheArchiveToolModally)
{
    const std::wstring tool = root + L"\\Apps\\Tool";
    sys.ForceDirectories(tool);
    ASSERT_TRUE(sys.CopyFileOver(sys.ExecutablePath(), tool + L"\\Tool.exe"));
    sys.ForceDirectories(ctx.paths.SoftwareDir + L"\\Portable");
    askers.openAnswers.push_back(tool + L"\\Tool.exe");
    askers.folderAnswers.push_back(ctx.paths.SoftwareDir + L"\\Portable");
    TFrmEditor& f = Open();
    // The item's id as the menu bar holds it: Tools is the fourth top menu, the archive its first.
    const HMENU tools = ::GetSubMenu(::GetMenu(f.Handle()), 3);
    ASSERT_NE(tools, nullptr);
    const UINT id = ::GetMenuItemID(tools, 0);
    ASSERT_EQ(id, f.mmCreateZip->Id());

    static bool zipShown = false;
    zipShown = false;
    test::WhenShown(L"TFrmZip", [&](Form& shown) {
        zipShown = true;
        auto& zip = static_cast<TFrmZip&>(shown);
        // Modal over the editor: the editor is its owner and takes no input meanwhile.
        EXPECT_EQ(::GetWindow(zip.Handle(), GW_OWNER), f.Handle());
        EXPECT_FALSE(::IsWindowEnabled(f.Handle()));
        test::Click(zip.edbtnSource.RightButton());
        EXPECT_EQ(zip.edbtnSource.Text(), L"Tool.exe");
        test::Click(zip.edbtnTarget.RightButton());
        test::Click(zip.btnOk);
        test::Click(zip.btnExit);
    });
    ::PostMessageW(f.Handle(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
    EXPECT_TRUE(zipShown);
    EXPECT_TRUE(::IsWindowEnabled(f.Handle()));
    EXPECT_TRUE(sys.FileExists(ctx.paths.SoftwareDir + L"\\Portable\\Tool\\Tool.zip"));
    EXPECT_TRUE(sys.FileExists(ctx.paths.ModuleDir + L"\\Tool.ico"));
    // The program asker started in the program's folder; the done box went through the askers.
    ASSERT_EQ(askers.openRequests.size(), 1u);
    EXPECT_EQ(askers.openRequests[0].folder, ctx.paths.ProgramDir);
    ASSERT_EQ(askers.boxes.size(), 1u);
    EXPECT_EQ(askers.boxes[0].caption, L"Create a ZIP File");
    EXPECT_NE(askers.boxes[0].text.find(L"Tool.zip is made."), std::wstring::npos);
    // Tools stays usable on every page.
    ClickControl(f.btnNext);
    EXPECT_FALSE(MenuGreyed(f, 3));
    EXPECT_FALSE(MenuGreyed(f, 4));
}

TEST_F(Editor, EditorButtonOpensItAndRebuildsTheTree)
{
    sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\Web\\alpha.exe", "MZ");
    sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\Web\\beta.exe", "MZ");
    const std::wstring profile = ctx.paths.ProfileDir + L"\\Home.pf";
    sys.WriteFileAtomic(profile, Utf16(L"[Alpha]\r\nGroupId=2\r\nFolder=Web\r\nFileName=alpha.exe"
                                       L"\r\nCaption=Alpha\r\n"));
    sys.ForceDirectories(ctx.paths.LocalSetDir);
    test::WriteScratchSettings(sys, ctx.paths, L"", L"Home");
    TRunFlags flags;
    NoRestorePoints restore;
    TFrmMain main(MainFormArgs{ctx, font.Handle(), flags, restore, true, nullptr});
    const HWND tree = main.tv1.Handle();
    ASSERT_EQ(TreeView_GetCount(tree), 2u); // the group and Alpha
    static bool editorShown = false;
    editorShown = false;
    test::WhenShown(TFrmEditor::kClassName, [profile, this](Form& shown) {
        editorShown = true;
        // What a profile saved in the editor does to the file.
        sys.WriteFileAtomic(profile, Utf16(L"[Alpha]\r\nGroupId=2\r\nFolder=Web\r\nFileName="
                                           L"alpha.exe\r\nCaption=Alpha\r\n[Beta]\r\nGroupId=2"
                                           L"\r\nFolder=Web\r\nFileName=beta.exe\r\n"
                                           L"Caption=Beta\r\n"));
        ::PostMessageW(static_cast<TFrmEditor&>(shown).lstModule.Handle(), WM_KEYDOWN, VK_ESCAPE,
                       0);
    });
    ClickControl(main.btnEditor);
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(TreeView_GetCount(tree), 3u);
    EXPECT_TRUE(::IsWindowEnabled(main.Handle()));
}

} // namespace
