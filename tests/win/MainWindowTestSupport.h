#pragma once
// The main window under test: a scratch medium with a profile of five applications, the window
// made as the program makes it, and the real input the tests give it.

#include "mainwindow/win/aMain.h"

#include "catalogue/StateFiles.h"
#include "dialogs/win/uAbout.h"
#include "dialogs/win/uSettings.h"
#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "foundation/TextCodec.h"
#include "install/win/uInstall.h"
#include "mainwindow/win/SingleInstance.h"
#include "platform/SystemRestore.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "win/DialogTestSupport.h"
#include "win/ScratchFolder.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zlv::test::main_window {

using test::MouseClickAt;
using test::WhenShown;

struct NoRestorePoints : SystemRestoreProvider {
    int Enable(const std::wstring&) override { return 0; }
    int CreateRestorePoint(const std::wstring&, int, int) override { return 0; }
};

// Handles the thread's messages for a while; true when a quit request came.
inline bool Pump(DWORD milliseconds)
{
    bool quit = false;
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    do {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            quit = quit || message.message == WM_QUIT;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    } while (::GetTickCount64() < end);
    return quit;
}

inline std::string Utf16(const std::wstring& text)
{
    return EncodeUtf16LE(text, true);
}

// Handles messages until the condition holds (true) or two seconds have passed (false): the
// system may deliver an activation a while after it was asked for.
inline bool PumpUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 100; ++i) {
        if (condition())
            return true;
        Pump(50);
    }
    return condition();
}

// Another program's window in front: a plain top-level window of its own.
class OtherWindow {
public:
    OtherWindow()
        : hwnd_(::CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                                  300, 200, nullptr, nullptr, nullptr, nullptr))
    {
    }
    ~OtherWindow() { ::DestroyWindow(hwnd_); }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    HWND Handle() const { return hwnd_; }
    void ToFront() const
    {
        ::SetForegroundWindow(hwnd_);
        ::SetActiveWindow(hwnd_);
        Pump(100);
    }

private:
    HWND hwnd_;
};

inline bool LogHas(const AppContext& ctx, const std::wstring& text)
{
    const std::vector<std::wstring> log = ctx.ErrorLog.Lines();
    return std::any_of(log.begin(), log.end(), [&](const std::wstring& line) {
        return line.find(text) != std::wstring::npos;
    });
}

// Keys as the keyboard gives them, to the window in front, each pressed and released in turn.
inline void PressKeys(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        for (const DWORD flags : {DWORD{0}, DWORD{KEYEVENTF_KEYUP}}) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = key;
            input.ki.dwFlags = flags;
            inputs.push_back(input);
        }
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Tools: Base, Addon (requires Base); Media: PlayerA and PlayerB (exclude each other), Viewer
// (no check box), freeware, shareware and of no category.
inline constexpr const wchar_t* kProfile = LR"([Base]
GroupId=0
Folder=Apps
FileName=base.exe
Caption=Base
Selected=1
License=0
Description=The base library
URL=http://example.com/base

[Addon]
GroupId=0
Folder=Apps
FileName=addon.exe
Caption=Addon
Selected=1
License=0
RequiresFile=Base

[PlayerA]
GroupId=1
Folder=Apps
FileName=playera.exe
Caption=Player A
Selected=2
License=1
ExcludeFile=PlayerB

[PlayerB]
GroupId=1
Folder=Apps
FileName=playerb.exe
Caption=Player B
Selected=1
License=0
ExcludeFile=PlayerA

[Viewer]
GroupId=1
Folder=Apps
FileName=viewer.exe
Caption=Viewer
Selected=0
License=3
)";

class MainWindow : public ::testing::Test {
protected:
    MainWindow()
    {
        root = test::MakeScratchFolder(sys, L"main");
        ctx.paths = test::ScratchMediumPaths(sys, root);
        for (const std::wstring& folder :
             {ctx.paths.ConfigDir, ctx.paths.ProfileDir, ctx.paths.LocalSetDir,
              ctx.paths.SoftwareDir + L"\\Apps", ctx.paths.LangDir})
            sys.ForceDirectories(folder);
        for (const wchar_t* file :
             {L"base.exe", L"addon.exe", L"playera.exe", L"playerb.exe", L"viewer.exe"})
            sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\Apps\\" + file, "MZ");
        sys.WriteFileAtomic(ctx.paths.ConfigDir + L"\\DefGroup.txt",
                            Utf16(L"0=Tools\r\n1=Media\r\n"));
        sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Test.pf", Utf16(kProfile));
    }
    ~MainWindow() override
    {
        form.reset();
        progress.reset();
        sys.DeleteDirectoryTree(root);
    }

    // Settings for both files; the window reads the local one.
    void Make(const std::wstring& settings = L"", bool edit = false)
    {
        // A finished run deletes the local folder; the next window of a test finds it again.
        sys.ForceDirectories(ctx.paths.LocalSetDir);
        test::WriteScratchSettings(sys, ctx.paths, settings, L"Test");
        ctx.LogToFile = !edit;
        form = std::make_unique<TFrmMain>(
            MainFormArgs{ctx, font.Handle(), flags, restore, edit,
                         [this](const std::wstring& arguments) { restarts.push_back(arguments); }});
    }
    // The window as the program shows it, with its progress window.
    void MakeShown(const std::wstring& settings = L"", bool edit = false)
    {
        Make(settings, edit);
        progress = std::make_unique<TFrmInstall>(InstallFormArgs{
            sys, font.Handle(), ctx.paths.LanguageFile, flags.StopRequested, nullptr});
        form->AttachProgressWindow(*progress);
        form->Show();
        Pump(200);
    }
    // A profile of one application whose installer fails with 1603: a run ends on the
    // results view.
    void MakeFailingRun()
    {
        const std::wstring exe = sys.ExecutablePath();
        const std::wstring fake = exe.substr(0, exe.rfind(L'\\') + 1) + L"FakeInstaller.exe";
        ASSERT_TRUE(sys.FileExists(fake)) << "FakeInstaller.exe is not beside the tests";
        sys.CopyFileOver(fake, ctx.paths.SoftwareDir + L"\\Apps\\Failing.exe");
        sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Test.pf",
                            Utf16(L"[Failing]\r\nGroupId=0\r\nFolder=Apps\r\n"
                                  L"FileName=Failing.exe\r\nCaption=Failing\r\nSelected=2\r\n"
                                  L"SilentKey=--exit 1603\r\n"));
    }
    // The window in front and active, as the user has it before pressing a key. Wine may drop
    // an activation request while an earlier one is still being delivered: it is asked again.
    bool BringToFront()
    {
        return PumpUntil([&] {
            if (::GetForegroundWindow() == form->Handle() && ::GetActiveWindow() == form->Handle())
                return true;
            ::SetForegroundWindow(form->Handle());
            return false;
        });
    }
    // Handles messages until a quit request comes, for two seconds at most.
    bool PumpUntilQuit()
    {
        for (int i = 0; i < 40; ++i) {
            if (Pump(50))
                return true;
        }
        return false;
    }
    // The middle of a node's check box, on the screen.
    POINT CheckBoxOnScreen(const wchar_t* caption)
    {
        const RECT text = *form->tv1.TextRect(form->ItemOfNode(NodeOf(caption)));
        POINT point{text.left - form->Scale(28), (text.top + text.bottom) / 2};
        ::ClientToScreen(form->tv1.Handle(), &point);
        return point;
    }

    TreeModel& Tree() { return form->Session().tree; }
    size_t NodeOf(const wchar_t* caption)
    {
        for (size_t i = 0; i < Tree().Count(); ++i) {
            if (Tree()[i].text == caption)
                return i;
        }
        ADD_FAILURE() << "no node " << caption;
        return 0;
    }
    int State(const wchar_t* caption) { return Tree()[NodeOf(caption)].state; }
    // The state image the view shows, as a node state.
    int ShownState(const wchar_t* caption)
    {
        return form->tv1.StateImage(form->ItemOfNode(NodeOf(caption))) - 1;
    }
    void Select(const wchar_t* caption)
    {
        form->tv1.Select(form->ItemOfNode(NodeOf(caption)));
        ASSERT_EQ(Tree().selected, NodeOf(caption));
    }

    Win32System sys;
    UiFont font = UiFont::Create(sys.GetWindowsVersion());
    AppContext ctx{sys};
    TRunFlags flags;
    NoRestorePoints restore;
    std::wstring root;
    std::vector<std::wstring> restarts;
    std::unique_ptr<TFrmMain> form;
    std::unique_ptr<TFrmInstall> progress;
};

} // namespace zlv::test::main_window
