// The editor from the keyboard and the medium's gaps: access keys press the band's buttons and
// open the menus in the real modal loop, and a module or profile entry whose installer is
// missing is marked on the Builder and Profile pages, its expected place named.

#include "catalogue/ModuleFiles.h"
#include "editor/ModuleEditor.h"
#include "editor/win/uEditor.h"
#include "fakes/FakeAskers.h"
#include "foundation/AppContext.h"
#include "foundation/TextCodec.h"
#include "platform/TextCase.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "win/DialogTestSupport.h"
#include "win/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace zlv;
using namespace zlv::wintest;

// Counts the folder listings, by folder, letter case folded.
class ListingSystem : public Win32System {
public:
    std::map<std::wstring, int> listings;
    std::optional<std::vector<FolderEntry>> ListFolder(const std::wstring& folder) override
    {
        ++listings[FoldCase(folder)];
        return Win32System::ListFolder(folder);
    }
};

// Alt and a letter as the keyboard gives them, to the window in front.
void PressAlt(WORD letter)
{
    INPUT inputs[4]{};
    const WORD keys[4] = {VK_MENU, letter, letter, VK_MENU};
    for (int i = 0; i < 4; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = keys[i];
        inputs[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
    }
    ::SendInput(4, inputs, sizeof(INPUT));
}

void PressKey(WORD key)
{
    INPUT inputs[2]{};
    for (int i = 0; i < 2; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wVk = key;
        inputs[i].ki.dwFlags = i == 0 ? 0 : KEYEVENTF_KEYUP;
    }
    ::SendInput(2, inputs, sizeof(INPUT));
}

// Runs the steps one after another from the thread's message loop, each some time after the
// one before, so that what a step pressed has reached the window when the next one looks.
void RunSteps(std::vector<std::function<void()>> steps)
{
    static std::vector<std::function<void()>> queue;
    static size_t next = 0;
    queue = std::move(steps);
    next = 0;
    ::SetTimer(nullptr, 0, 400, [](HWND, UINT, UINT_PTR id, DWORD) {
        if (next >= queue.size()) {
            ::KillTimer(nullptr, id);
            return;
        }
        const std::function<void()> step = queue[next++];
        step();
    });
}

class EditorKeys : public ::testing::Test {
protected:
    EditorKeys()
    {
        root = MakeEditorMedium(sys, ctx, L"keys");
        sys.WriteFileAtomic(ctx.paths.ConfigDir + L"\\DefGroup.txt",
                            EncodeUtf16LE(L"2=Browsers\r\n", true));
        ctx.ProgramSettings.Language = L"Default";
        ctx.ProgramSettings.Profile = L"Home";
        ctx.LogToFile = false;
        for (const wchar_t* name : {L"Chrome", L"Firefox", L"Opera"}) {
            ModuleData m;
            m.Section = name;
            m.GroupId = L"2";
            m.Items = L"0";
            m.Folder = L"Web";
            m.FileName = std::wstring(name) + L".exe";
            m.Caption = std::wstring(name) + L" browser";
            WriteModuleFile(sys, ModuleFilePath(ctx.paths, name), m);
            profile += L"[" + m.Section + L"]\r\nGroupId=2\r\nFolder=Web\r\nFileName=" +
                       m.FileName + L"\r\nCaption=" + m.Caption + L"\r\n";
        }
        // Opera's installer is not on the medium.
        sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\Web\\Chrome.exe", "MZ");
        sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\Web\\Firefox.exe", "MZ");
        sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Home.pf", EncodeUtf16LE(profile, true));
    }
    ~EditorKeys() override
    {
        form.reset();
        sys.DeleteDirectoryTree(root);
    }

    TFrmEditor& Open() { return OpenEditor(form, ctx, font.Handle(), askers); }

    ListingSystem sys;
    UiFont font = UiFont::Create(sys.GetWindowsVersion());
    AppContext ctx{sys};
    test::FakeAskers askers;
    std::wstring root;
    std::wstring profile;
    std::unique_ptr<TFrmEditor> form;
};

// In the editor's modal loop: Alt and a button's letter presses that button, Alt+T opens the
// Tools menu, Alt+C closes the editor.
TEST_F(EditorKeys, AccessKeysPressTheButtonsAndOpenTheMenus)
{
    form = std::make_unique<TFrmEditor>(
        EditorFormArgs{.ctx = ctx, .uiFont = font.Handle(), .askers = &askers});
    TFrmEditor& f = *form;
    struct Press {
        const char* what;
        WORD letter;
        std::function<bool()> done;
    };
    const Press presses[] = {
        {"Alt+N: Next", 'N', [&] { return f.State.EditorPage == kBuilderPage; }},
        {"Alt+N: Next again", 'N', [&] { return f.State.EditorPage == kProfilePage; }},
        {"Alt+B: Back", 'B', [&] { return f.State.EditorPage == kBuilderPage; }},
        {"Alt+B: Back again", 'B', [&] { return f.State.EditorPage == kModulePage; }},
        {"Alt+W: New", 'W',
         [&] { return f.lstModule.ItemIndex() == -1 && f.btndtFile.Text().empty(); }},
    };
    std::vector<std::string> missed;
    std::atomic<bool> toolsShown{false};
    std::thread watcher;
    std::vector<std::function<void()>> steps;
    steps.push_back([&] { ::SetForegroundWindow(f.Handle()); });
    for (size_t i = 0; i < std::size(presses); ++i) {
        steps.push_back([&, i] {
            if (i > 0 && !presses[i - 1].done())
                missed.push_back(presses[i - 1].what);
            PressAlt(presses[i].letter);
        });
    }
    steps.push_back([&] {
        if (!presses[std::size(presses) - 1].done())
            missed.push_back(presses[std::size(presses) - 1].what);
        const HMENU tools = ::GetSubMenu(::GetMenu(f.Handle()), 3);
        // The menu's own loop runs while it is open: another thread looks and closes it.
        watcher = std::thread([&toolsShown, tools] {
            for (int i = 0; i < 40 && !toolsShown; ++i) {
                ::Sleep(50);
                const HWND popup = ::FindWindowW(L"#32768", nullptr);
                if (popup && ::IsWindowVisible(popup) &&
                    reinterpret_cast<HMENU>(::SendMessageW(popup, MN_GETHMENU, 0, 0)) == tools)
                    toolsShown = true;
            }
            PressKey(VK_ESCAPE);
            ::Sleep(100);
            PressKey(VK_ESCAPE);
        });
        PressAlt('T');
    });
    steps.push_back([] {});
    steps.push_back([&] { PressAlt('C'); });
    RunSteps(std::move(steps));
    EXPECT_EQ(f.Execute(), ModalResult::Cancel);
    if (watcher.joinable())
        watcher.join();
    EXPECT_TRUE(missed.empty()) << testing::PrintToString(missed);
    EXPECT_TRUE(toolsShown);
    EXPECT_FALSE(::IsWindowVisible(f.Handle()));
    EXPECT_TRUE(askers.questions.empty());
}

// Every button and menu item of the editor has an access key, and no two buttons shown together
// share one.
TEST_F(EditorKeys, EveryButtonAndMenuItemHasItsOwnAccessKey)
{
    TFrmEditor& f = Open();
    const auto key = [](const std::wstring& text) {
        const size_t amp = text.find(L'&');
        return amp == std::wstring::npos || amp + 1 >= text.size() ? L'\0'
                                                                   : ::towupper(text[amp + 1]);
    };
    std::map<wchar_t, std::wstring> band;
    for (const PictureButton* b : {&f.btnNew, &f.btnSave, &f.btnSaveAs, &f.btnDelete,
                                   &f.btnPrevious, &f.btnNext, &f.btnExit}) {
        SCOPED_TRACE(testing::PrintToString(b->Text()));
        EXPECT_TRUE(b->Captioned());
        const wchar_t k = key(b->Text());
        ASSERT_NE(k, L'\0');
        EXPECT_TRUE(band.emplace(k, b->Text()).second)
            << "shared with " << testing::PrintToString(band[k]);
    }
    const HMENU bar = ::GetMenu(f.Handle());
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
        wchar_t text[128]{};
        ::GetMenuStringW(bar, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        SCOPED_TRACE(testing::PrintToString(std::wstring(text)));
        const wchar_t k = key(text);
        ASSERT_NE(k, L'\0');
        EXPECT_FALSE(band.contains(k));
        const HMENU sub = ::GetSubMenu(bar, i);
        for (int j = 0; sub && j < ::GetMenuItemCount(sub); ++j) {
            if (::GetMenuItemID(sub, j) == 0)
                continue; // a separator
            wchar_t item[128]{};
            ::GetMenuStringW(sub, static_cast<UINT>(j), item, 128, MF_BYPOSITION);
            EXPECT_NE(key(item), L'\0') << testing::PrintToString(std::wstring(item));
        }
    }
}

// The Builder and Profile pages mark the application whose installer is missing and name the
// place it is expected at; the installers' folder is listed once for the whole list.
TEST_F(EditorKeys, MissingInstallerIsMarkedOnTheBuilderAndProfilePages)
{
    TFrmEditor& f = Open();
    const std::wstring web = FoldCase(ctx.paths.SoftwareDir + L"\\Web");
    sys.listings.clear();
    ClickControl(f.btnNext);
    ASSERT_EQ(f.State.EditorPage, kBuilderPage);
    EXPECT_EQ(f.chklstListFile.Items(),
              (std::vector<std::wstring>{L"Chrome browser", L"Firefox browser",
                                         L"Opera browser \u2014 installer missing"}));
    EXPECT_EQ(sys.listings[web], 1);
    ClickLine(f.chklstListFile, 2);
    ASSERT_EQ(f.State.CurrentEntry, L"Opera");
    EXPECT_EQ(f.lblLongFileName.Text(), L"Installer missing: Software\\Web\\Opera.exe");
    ClickLine(f.chklstListFile, 0);
    EXPECT_EQ(f.lblLongFileName.Text(), L"File: Software\\Web\\Chrome.exe");

    sys.listings.clear();
    ClickControl(f.btnNext);
    ASSERT_EQ(f.State.EditorPage, kProfilePage);
    EXPECT_EQ(sys.listings[web], 1);
    const std::vector<ProfileEntry>& entries = f.Builder().EntryDetails;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_FALSE(entries[0].installerMissing);
    EXPECT_FALSE(entries[1].installerMissing);
    EXPECT_TRUE(entries[2].installerMissing);
    EXPECT_EQ(entries[2].installer, ctx.paths.SoftwareDir + L"\\Web\\Opera.exe");
    ClickLine(f.lstLink, 2);
    EXPECT_EQ(f.State.CurrentEntry, L"Opera");
    EXPECT_EQ(f.lblLongFileName.Text(), L"Installer missing: Software\\Web\\Opera.exe");

    // The missing one's row is drawn greyed: its pixels hold the grey text colour, the others'
    // do not.
    const auto rowHasGrey = [&](int index) {
        RECT row = LineRect(f.lstLink, index);
        const HDC dc = ::GetDC(f.lstLink.Handle());
        bool grey = false;
        const COLORREF wanted = ::GetSysColor(COLOR_GRAYTEXT);
        for (int x = row.left + f.Scale(22); x < row.right && !grey; ++x)
            for (int y = row.top; y < row.bottom && !grey; ++y)
                grey = ::GetPixel(dc, x, y) == wanted;
        ::ReleaseDC(f.lstLink.Handle(), dc);
        return grey;
    };
    ClickLine(f.lstLink, 0);
    ::RedrawWindow(f.lstLink.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(rowHasGrey(2));
    EXPECT_FALSE(rowHasGrey(1));
}

} // namespace
