// The editor's windows whole at every DPI and in every language: no text wider or taller than its
// control on any page, card or Tools window, the uninstall GUID whole in its field, the button
// band's two groups apart, and the editor inside a 1920 x 1080 screen at 200 %.

#include "catalogue/ModuleFiles.h"
#include "editor/win/uCheckCatalogue.h"
#include "editor/win/uCreateZip.h"
#include "editor/win/uEditor.h"
#include "editor/win/uNewerInstallers.h"
#include "fakes/FakeAskers.h"
#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "foundation/TextCodec.h"
#include "platform/win/Dpi.h"
#include "platform/win/GdiScope.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "win/EditorTestSupport.h"
#include "win/LayoutCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zlv;
using namespace zlv::wintest;

// The work area of a 1920 x 1080 screen with its task bar.
constexpr int kWorkWidth = 1920;
constexpr int kWorkHeight = 1032;

// What the system does when the window moves to a monitor of another DPI.
void MoveToDpi(Form& form, UINT dpi)
{
    test::ChangeDpi(form, dpi);
    Pump();
}

class EditorLayout : public ::testing::Test {
protected:
    EditorLayout()
    {
        root = MakeEditorMedium(sys, ctx, L"layout");
        sys.WriteFileAtomic(ctx.paths.ConfigDir + L"\\DefGroup.txt",
                            EncodeUtf16LE(L"2=Browsers\r\n10=Tools\r\n", true));
        sys.ForceDirectories(ctx.paths.LangDir);
        WriteDefaultFile(sys, ctx.paths.LangDir + L"Rus.lng", RusPackText(), kUtf16Bom);
        ctx.ProgramSettings.Profile = L"Home";
        ctx.LogToFile = false;
        for (const wchar_t* name : {L"Firefox", L"Opera"}) {
            ModuleData m;
            m.Section = name;
            m.GroupId = L"2";
            m.Items = L"0";
            m.Folder = L"Web";
            m.FileName = std::wstring(name) + L".exe";
            m.Caption = name;
            m.SHA256 = L"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
            WriteModuleFile(sys, ctx.paths.ModuleDir + L"\\" + name + L".txt", m);
        }
        // Opera's installer is missing: its line carries the longest text of the lists.
        sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\Web\\Firefox.exe", "MZ");
        sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Home.pf",
                            EncodeUtf16LE(L"[Firefox]\r\nGroupId=2\r\nFolder=Web\r\nFileName="
                                          L"Firefox.exe\r\nCaption=Firefox\r\nExcludeFile=Opera"
                                          L"\r\n[Opera]\r\nGroupId=2\r\nFolder=Web\r\nFileName="
                                          L"Opera.exe\r\nCaption=Opera\r\n",
                                          true));
    }
    ~EditorLayout() override
    {
        editor.reset();
        sys.DeleteDirectoryTree(root);
    }

    void UseLanguage(const wchar_t* language)
    {
        ctx.ProgramSettings.Language = language;
        ctx.paths.LanguageFile = ctx.paths.LangDir + language + L".lng";
    }

    TFrmEditor& OpenEditor() { return wintest::OpenEditor(editor, ctx, font.Handle(), askers); }

    Win32System sys;
    UiFont font = UiFont::Create(sys.GetWindowsVersion());
    AppContext ctx{sys};
    test::FakeAskers askers;
    std::wstring root;
    std::unique_ptr<TFrmEditor> editor;
};

// Every page and card of the editor, the archive tool and the two Tools windows, at 96, 144 and
// 192 DPI in English and Russian: each shown text fits its control.
TEST_F(EditorLayout, EveryTextIsWholeInEveryEditorWindow)
{
    struct EditorView {
        const char* name;
        int page;
        std::function<void(TFrmEditor&)> show; // opens a card; nothing for the page alone
    };
    const EditorView views[] = {
        {"module page", kModulePage, nullptr},
        {"GUID card", kModulePage, [](TFrmEditor& f) { ClickControl(f.btndtGUID.RightButton()); }},
        {"silent key card", kModulePage,
         [](TFrmEditor& f) { ClickControl(f.btndtKeyApp.RightButton()); }},
        {"builder page", kBuilderPage, nullptr},
        {"profile page", kProfilePage, nullptr},
        {"exclusion card", kProfilePage,
         [](TFrmEditor& f) { ClickControl(f.btndtExclude.RightButton()); }},
        {"requirement card", kProfilePage,
         [](TFrmEditor& f) { ClickControl(f.btndtRequires.RightButton()); }},
    };
    struct ToolWindow {
        const char* name;
        std::function<std::unique_ptr<Form>(HWND owner)> open;
    };
    const ToolWindow tools[] = {
        {"archive tool",
         [this](HWND owner) {
             auto zip = std::make_unique<TFrmZip>(ZipFormArgs{ctx, font.Handle(), owner});
             ::ShowWindow(zip->Handle(), SW_SHOWNA);
             return std::unique_ptr<Form>(std::move(zip));
         }},
        {"check catalogue",
         [this](HWND owner) {
             auto check = std::make_unique<TFrmCheckCatalogue>(
                 CheckFormArgs{ctx, font.Handle(), owner, nullptr, askers});
             ::ShowWindow(check->Handle(), SW_SHOWNA);
             check->btnRefreshClick();
             return std::unique_ptr<Form>(std::move(check));
         }},
        {"newer installers",
         [this](HWND owner) {
             auto newer = std::make_unique<TFrmNewerInstallers>(
                 NewerFormArgs{ctx, font.Handle(), owner, nullptr, askers});
             ::ShowWindow(newer->Handle(), SW_SHOWNA);
             newer->Search();
             return std::unique_ptr<Form>(std::move(newer));
         }},
    };
    for (const wchar_t* language : {L"Default", L"Rus"}) {
        UseLanguage(language);
        for (const UINT dpi : {96u, 144u, 192u}) {
            for (const EditorView& view : views) {
                SCOPED_TRACE(testing::Message() << view.name << ", " << language << " at " << dpi);
                TFrmEditor& f = OpenEditor();
                MoveToDpi(f, dpi);
                for (int page = kModulePage; page < view.page; ++page)
                    ClickControl(f.btnNext);
                ASSERT_EQ(f.State.EditorPage, view.page);
                if (view.show) {
                    view.show(f);
                    ASSERT_TRUE(f.crdHelper.Visible());
                }
                const std::vector<std::wstring> cut = test::CutTexts(f);
                EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
            }
            for (const ToolWindow& tool : tools) {
                SCOPED_TRACE(testing::Message() << tool.name << ", " << language << " at " << dpi);
                TFrmEditor& f = OpenEditor();
                const std::unique_ptr<Form> window = tool.open(f.Handle());
                MoveToDpi(*window, dpi);
                const std::vector<std::wstring> cut = test::CutTexts(*window);
                EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
            }
        }
    }
}

// The editor with its title and menu bars fits the work area of a 1920 x 1080 screen at each
// DPI up to 200 %; the field of the uninstall GUID shows a whole GUID; the file buttons and the
// page buttons of the band stay apart.
TEST_F(EditorLayout, EditorFitsAFullHdScreenAndItsFieldsHoldTheirValues)
{
    const std::wstring guid = L"{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
    for (const wchar_t* language : {L"Default", L"Rus"}) {
        UseLanguage(language);
        for (const UINT dpi : {96u, 144u, 192u}) {
            SCOPED_TRACE(testing::Message() << language << " at " << dpi);
            TFrmEditor& f = OpenEditor();
            MoveToDpi(f, dpi);
            RECT client{};
            ::GetClientRect(f.Handle(), &client);
            MENUBARINFO bar{};
            bar.cbSize = sizeof(bar);
            ASSERT_TRUE(::GetMenuBarInfo(f.Handle(), OBJID_MENU, 0, &bar));
            // Title bar and frame as the system draws them at that DPI; the menu bar at least
            // as high as the system's at that DPI, whatever this test system draws.
            RECT frame{0, 0, 0, 0};
            const DWORD style = static_cast<DWORD>(::GetWindowLongW(f.Handle(), GWL_STYLE));
            const DWORD exStyle = static_cast<DWORD>(::GetWindowLongW(f.Handle(), GWL_EXSTYLE));
            ASSERT_TRUE(AdjustWindowRectForDpi(frame, style, exStyle, dpi));
            RECT frame96{0, 0, 0, 0};
            ASSERT_TRUE(AdjustWindowRectForDpi(frame96, style, exStyle, 96));
            const int frameHeight =
                std::max(static_cast<int>(frame.bottom - frame.top),
                         ScaleForDpi(static_cast<int>(frame96.bottom - frame96.top), dpi));
            const int menuHeight =
                std::max(static_cast<int>(bar.rcBar.bottom - bar.rcBar.top),
                         ::MulDiv(::GetSystemMetrics(SM_CYMENU), static_cast<int>(dpi),
                                  static_cast<int>(SystemDpi())));
            const int frameWidth =
                std::max(static_cast<int>(frame.right - frame.left),
                         ScaleForDpi(static_cast<int>(frame96.right - frame96.left), dpi));
            EXPECT_LE(client.bottom + menuHeight + frameHeight, kWorkHeight);
            EXPECT_LE(client.right + frameWidth, kWorkWidth);

            // The GUID in the edit's own font inside the edit's text room.
            RECT room{};
            ::SendMessageW(f.btndtGUID.Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&room));
            WindowDc dc(f.btndtGUID.Handle());
            SelectIn selected(dc.Get(), reinterpret_cast<HFONT>(::SendMessageW(f.btndtGUID.Handle(),
                                                                               WM_GETFONT, 0, 0)));
            SIZE size{};
            ::GetTextExtentPoint32W(dc.Get(), guid.c_str(), static_cast<int>(guid.size()), &size);
            EXPECT_LE(size.cx, room.right - room.left);

            RECT files{}, pages{};
            ::GetWindowRect(f.btnDelete.Handle(), &files);
            ::GetWindowRect(f.btnPrevious.Handle(), &pages);
            EXPECT_LT(files.right + f.Scale(4), pages.left);
        }
    }
}

} // namespace
