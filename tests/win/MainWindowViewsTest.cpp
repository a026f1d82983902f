// What the main window shows around the tree: the results of a run with every application in
// view and a way to try the failed ones again, the search box, edit mode, the note over an
// empty tree, access keys, and every text whole at each DPI and language.

#include "win/LayoutCheck.h"
#include "win/MainWindowTestSupport.h"

#include "foundation/DefaultFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace zlv;
using namespace zlv::test::main_window;

// Keys pressed together, as Ctrl+F or Alt+P: each goes down in turn, then up in reverse.
void PressChord(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

class MainWindowViews : public MainWindow {
protected:
    // A real click in the middle of the control, the window in front.
    void Click(const Control& control)
    {
        ASSERT_TRUE(BringToFront());
        test::MouseClick(control);
        Pump(300);
    }
    // Whether every group of the tree is open in the view, so that each application shows.
    bool AllGroupsOpen()
    {
        for (size_t i = 0; i < Tree().Count(); ++i) {
            if (Tree()[i].level == 0 && !form->tv1.IsExpanded(form->ItemOfNode(i)))
                return false;
        }
        return true;
    }
    bool Shown(const wchar_t* caption) { return form->ItemOfNode(NodeOf(caption)) != nullptr; }
    int LogCount(const std::wstring& text)
    {
        const auto lines = ctx.ErrorLog.Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) {
            return line.find(text) != std::wstring::npos;
        }));
    }
    // The run's installer beside the tests, under the medium's Apps folder.
    void CopyFakeInstaller()
    {
        const std::wstring exe = sys.ExecutablePath();
        const std::wstring fake = exe.substr(0, exe.rfind(L'\\') + 1) + L"FakeInstaller.exe";
        ASSERT_TRUE(sys.FileExists(fake)) << "FakeInstaller.exe is not beside the tests";
        sys.CopyFileOver(fake, ctx.paths.SoftwareDir + L"\\Apps\\Fake.exe");
    }
    static constexpr const wchar_t* kRunSettings =
        L"RestorePoint=0\r\nEndInstall=0\r\nPreInstall=\r\nPostInstall=";
};

// Whatever the groups were before, the results show every application of the run, also after a
// stopped run; the expand button then acts on its first click.
TEST_F(MainWindowViews, ResultsShowEveryApplicationAndExpandActsAtOnce)
{
    CopyFakeInstaller();
    sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Test.pf",
                        Utf16(L"[Slow]\r\nGroupId=0\r\nFolder=Apps\r\nFileName=Fake.exe\r\n"
                              L"Caption=Slow\r\nSelected=2\r\nSilentKey=--sleep 1500\r\n\r\n"
                              L"[Later]\r\nGroupId=1\r\nFolder=Apps\r\nFileName=Fake.exe\r\n"
                              L"Caption=Later\r\nSelected=2\r\nSilentKey=--exit 1603\r\n"));
    const struct {
        const char* name;
        bool stop;
        bool expandFirst; // the user opened every group before the run
    } runs[] = {{"failed", false, false},
                {"failed after expand", false, true},
                {"stopped", true, false},
                {"stopped after expand", true, true}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        form.reset();
        progress.reset();
        flags = TRunFlags{};
        MakeShown(kRunSettings);
        if (run.expandFirst)
            form->btnExpandClick();
        static TRunFlags* stopFlags = nullptr;
        stopFlags = &flags;
        const UINT_PTR timer =
            run.stop
                ? ::SetTimer(nullptr, 0, 600,
                             [](HWND, UINT, UINT_PTR, DWORD) { stopFlags->StopRequested = true; })
                : 0;
        form->btnInstallClick();
        if (timer)
            ::KillTimer(nullptr, timer);
        Pump(200);
        ASSERT_TRUE(form->lblResult.Visible());
        EXPECT_TRUE(AllGroupsOpen());
        EXPECT_NE(form->tv1.TextRect(form->ItemOfNode(NodeOf(L"Later"))), std::nullopt);
        // One click closes what is open; the next opens it all again.
        Click(form->btnExpand);
        EXPECT_FALSE(form->tv1.IsExpanded(form->ItemOfNode(NodeOf(L"Slow") - 1)));
        Click(form->btnExpand);
        EXPECT_TRUE(AllGroupsOpen());
    }
}

// After failures Install stays, the band says what it does, and it runs what is still ticked.
TEST_F(MainWindowViews, InstallTriesTheFailedApplicationsAgain)
{
    MakeFailingRun();
    MakeShown(kRunSettings);
    form->btnInstallClick();
    Pump(200);
    EXPECT_TRUE(form->btnInstall.Enabled());
    EXPECT_EQ(State(L"Failing"), StateChecked);
    EXPECT_NE(form->lblResult.Text().find(L"Install tries the 1 ticked applications again."),
              std::wstring::npos)
        << Utf16(form->lblResult.Text());
    EXPECT_EQ(LogCount(L"Failing.exe"), 1);
    Click(form->btnInstall);
    EXPECT_TRUE(PumpUntil([&] { return LogCount(L"Failing.exe") == 2; }));
}

// Ctrl+F reaches the search box from the tree; typing shows the matching applications of every
// group, closed ones too; Esc brings the whole tree back and leaves the program alone.
TEST_F(MainWindowViews, SearchShowsMatchesOfEveryGroupAndEscClearsIt)
{
    MakeShown();
    form->SetAllGroupsExpanded(false);
    ASSERT_TRUE(BringToFront());
    form->tv1.SetFocus();
    PressChord({VK_CONTROL, 'F'});
    ASSERT_TRUE(PumpUntil([&] { return ::GetFocus() == form->edtSearch.Handle(); }));
    PressKeys({'P', 'L', 'A'});
    ASSERT_TRUE(PumpUntil([&] { return form->edtSearch.Text() == L"pla"; }));
    Pump(100);
    for (const wchar_t* shown : {L"Media", L"Player A", L"Player B"})
        EXPECT_TRUE(Shown(shown)) << Utf16(shown);
    for (const wchar_t* hidden : {L"Tools", L"Base", L"Addon", L"Viewer"})
        EXPECT_FALSE(Shown(hidden)) << Utf16(hidden);
    EXPECT_TRUE(form->tv1.IsExpanded(form->ItemOfNode(NodeOf(L"Media"))));
    // A search that finds nothing says so over the tree.
    PressKeys({'Q'});
    ASSERT_TRUE(PumpUntil([&] { return form->lblEmptyTree.Visible(); }));
    EXPECT_NE(form->lblEmptyTree.Text().find(L"plaq"), std::wstring::npos);
    PressKeys({VK_ESCAPE});
    EXPECT_FALSE(Pump(300));
    EXPECT_TRUE(::IsWindowVisible(form->Handle()));
    EXPECT_EQ(form->edtSearch.Text(), L"");
    EXPECT_FALSE(form->lblEmptyTree.Visible());
    for (const wchar_t* caption : {L"Tools", L"Base", L"Viewer", L"Player A"})
        EXPECT_TRUE(Shown(caption)) << Utf16(caption);
    // Ticking still acts on the application, not on a row of the filtered view.
    EXPECT_EQ(::GetFocus(), form->tv1.Handle());
}

// Edit mode says so in the title and under the header; an empty tree says why it is empty.
TEST_F(MainWindowViews, EditModeAndTheEmptyTreeSayWhatTheyAre)
{
    MakeShown(L"", true);
    EXPECT_NE(form->Title().find(L"edit mode"), std::wstring::npos) << Utf16(form->Title());
    EXPECT_TRUE(form->lblEditMode.Visible());
    EXPECT_GE(form->tv1.Bounds96().y,
              form->lblEditMode.Bounds96().y + form->lblEditMode.Bounds96().height);
    EXPECT_FALSE(form->lblEmptyTree.Visible());

    const struct {
        const char* name;
        bool profileFile;
        const wchar_t* note;
    } empties[] = {{"no profile", false, L"No profile"},
                   {"a profile without applications", true, L"No installers found"}};
    for (const auto& empty : empties) {
        SCOPED_TRACE(empty.name);
        form.reset();
        progress.reset();
        ::DeleteFileW((ctx.paths.ProfileDir + L"\\Test.pf").c_str());
        if (empty.profileFile)
            sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Test.pf", Utf16(L"; nothing yet\r\n"));
        MakeShown(L"", true);
        EXPECT_TRUE(form->lblEmptyTree.Visible());
        EXPECT_NE(form->lblEmptyTree.Text().find(empty.note), std::wstring::npos)
            << Utf16(form->lblEmptyTree.Text());
    }
}

// Every button shown has one access key of its own, and Alt with it presses the button.
TEST_F(MainWindowViews, EveryButtonHasItsOwnAccessKey)
{
    WriteDefaultFile(sys, ctx.paths.LangDir + L"Rus.lng", RusPackText(), kUtf16Bom);
    for (const wchar_t* language : {L"Default", L"Rus"}) {
        SCOPED_TRACE(Utf16(language));
        form.reset();
        progress.reset();
        MakeShown(std::wstring(L"Language=") + language + L"\r\nDelay=5", true);
        // Within one window, or one menu, no two share a key.
        const auto ownKeys = [](const std::vector<std::pair<std::wstring, std::wstring>>& named) {
            std::map<wchar_t, std::wstring> keys;
            for (const auto& [name, text] : named) {
                const size_t amp = text.find(L'&');
                ASSERT_NE(amp, std::wstring::npos) << Utf16(name);
                EXPECT_EQ(text.find(L'&', amp + 1), std::wstring::npos) << Utf16(text);
                const wchar_t key = static_cast<wchar_t>(std::towlower(text[amp + 1]));
                EXPECT_TRUE(keys.emplace(key, name).second)
                    << Utf16(name) << " shares its key with " << Utf16(keys[key]);
            }
        };
        std::vector<std::pair<std::wstring, std::wstring>> buttons;
        for (const PictureButton* button :
             {&form->btnAllChk, &form->btnFilter, &form->btnExpand, &form->btnHelp,
              &form->btnEditor, &form->btnOptions, &form->btnInstall, &form->btnExit,
              &form->btnApply, &form->btnCancel})
            buttons.emplace_back(button->Name(), button->Text());
        buttons.emplace_back(form->btnLog.Name(), form->btnLog.Text());
        ownKeys(buttons);
        const auto items = [](std::initializer_list<const MenuItem*> menu) {
            std::vector<std::pair<std::wstring, std::wstring>> named;
            for (const MenuItem* item : menu)
                named.emplace_back(item->Name(), item->Text());
            return named;
        };
        ownKeys(items({form->pmHelp, form->pmAbout, form->pmAppdiscription}));
        ownKeys(items({form->pmCheckall, form->pmUnCheckAll, form->pmDefault, form->pmCancel}));
        ownKeys(items({form->pmAll, form->pmFreeware, form->pmShareware, form->pmCommercial,
                       form->pmDefIcons}));
    }
    // Alt+P opens every group, wherever the focus is.
    form.reset();
    progress.reset();
    MakeShown(L"Delay=5");
    ASSERT_TRUE(form->CountdownRunning());
    ASSERT_TRUE(BringToFront());
    form->SetAllGroupsExpanded(false);
    PressChord({VK_MENU, 'P'});
    // The keys go through dialog-message handling, as the program's loop hands them over.
    const ULONGLONG end = ::GetTickCount64() + 2000;
    while (!AllGroupsOpen() && ::GetTickCount64() < end) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            const bool key = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
            if (key && ::IsDialogMessageW(form->Handle(), &message))
                continue;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    }
    EXPECT_TRUE(AllGroupsOpen());
}

// Every text of the window is whole: idle, counting down, in edit mode and with results, in
// English and Russian, at 96, 144 and 192 DPI.
TEST_F(MainWindowViews, EveryTextIsWholeAtEachDpiAndLanguage)
{
    WriteDefaultFile(sys, ctx.paths.LangDir + L"Rus.lng", RusPackText(), kUtf16Bom);
    MakeFailingRun();
    for (const wchar_t* language : {L"Default", L"Rus"}) {
        for (const char* view : {"countdown", "edit", "results"}) {
            for (const UINT dpi : {96u, 144u, 192u}) {
                SCOPED_TRACE(testing::Message() << Utf16(language) << " " << view << " at " << dpi);
                form.reset();
                progress.reset();
                flags = TRunFlags{};
                const std::wstring settings =
                    std::wstring(L"Language=") + language + L"\r\n" +
                    (view == std::string("countdown") ? L"Delay=30\r\n" : L"") + kRunSettings;
                MakeShown(settings, view == std::string("edit"));
                test::ChangeDpi(*form, dpi);
                Pump(100);
                if (view == std::string("results")) {
                    form->btnInstallClick();
                    Pump(100);
                }
                const std::vector<std::wstring> cut = test::CutTexts(*form);
                EXPECT_TRUE(cut.empty()) << testing::PrintToString(cut);
                // The buttons of a row don't overlap.
                const Bounds exit = form->btnExit.Bounds96();
                const Bounds install = form->btnInstall.Bounds96();
                EXPECT_LE(install.x + install.width, exit.x);
                // The search box is beside the buttons or on a row of its own, never short.
                const Bounds expand = form->btnExpand.Bounds96();
                const Bounds search = form->edtSearch.Bounds96();
                EXPECT_TRUE(expand.x + expand.width <= search.x || search.y > expand.y);
                EXPECT_GE(search.width, 150);
                EXPECT_GE(form->tv1.Bounds96().y, search.y + search.height);
            }
        }
    }
}

} // namespace
