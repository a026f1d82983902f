#pragma once
// What the editor's window tests share: the message pump, mouse clicks posted to a control's
// window as the mouse sends them, lines of list boxes, the menu bar's items, a one-shot timer,
// and the fixture of an editor on a scratch medium with two modules.

#include "catalogue/ModuleFiles.h"
#include "editor/ModuleEditor.h"
#include "editor/win/uEditor.h"
#include "fakes/FakeAskers.h"
#include "foundation/AppContext.h"
#include "foundation/TextCodec.h"
#include "platform/win/Controls.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

namespace zlv::wintest {

// A scratch medium for an editor: its paths in `ctx`, the Default language, and the folders of
// the configuration, profiles, modules and Software\Web. Gives the scratch folder.
inline std::wstring MakeEditorMedium(Win32System& sys, AppContext& ctx, const wchar_t* tag)
{
    const std::wstring root = test::MakeScratchFolder(sys, tag);
    ctx.paths = test::ScratchMediumPaths(sys, root);
    ctx.paths.LanguageFile = ctx.paths.LangDir + L"Default.lng";
    for (const std::wstring& folder : {ctx.paths.ConfigDir, ctx.paths.ProfileDir,
                                       ctx.paths.ModuleDir, ctx.paths.SoftwareDir + L"\\Web"})
        sys.ForceDirectories(folder);
    return root;
}

inline void Pump()
{
    MSG message;
    for (int round = 0; round < 3; ++round) {
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(5);
    }
}

inline LPARAM At(POINT point)
{
    return MAKELPARAM(point.x, point.y);
}

// A press and release of the left button over the window, as the mouse sends them.
inline void ClickAt(HWND window, POINT client)
{
    ::PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(client));
    ::PostMessageW(window, WM_LBUTTONUP, 0, At(client));
    Pump();
}

inline void ClickControl(const Control& control)
{
    RECT rect{};
    ::GetClientRect(control.Handle(), &rect);
    ClickAt(control.Handle(), {rect.right / 2, rect.bottom / 2});
}

inline RECT LineRect(const ListBox& list, int index)
{
    RECT rect{};
    ::SendMessageW(list.Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index),
                   reinterpret_cast<LPARAM>(&rect));
    return rect;
}

// A point on a line's text, clear of a check list's box.
inline POINT OnText(const ListBox& list, int index)
{
    const RECT rect = LineRect(list, index);
    return {rect.left + 60, (rect.top + rect.bottom) / 2};
}

// A click on a line of a list box.
inline void ClickLine(const ListBox& list, int index)
{
    ClickAt(list.Handle(), OnText(list, index));
}

// What choosing the menu item sends the window.
inline void ChooseMenu(const TFrmEditor& form, const MenuBarItem* item)
{
    ::PostMessageW(form.Handle(), WM_COMMAND, MAKEWPARAM(item->Id(), 0), 0);
    Pump();
}

// A one-shot timer of the thread: `action` runs once from the message loop after `ms`. A timer
// armed before and not yet fired is dropped: its action would otherwise run the new one early.
inline void Later(UINT ms, std::function<void()> action)
{
    static std::function<void()> pending;
    static UINT_PTR armed = 0;
    if (armed)
        ::KillTimer(nullptr, armed);
    pending = std::move(action);
    armed = ::SetTimer(nullptr, 0, ms, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        if (id != armed)
            return;
        armed = 0;
        auto run = std::move(pending);
        pending = nullptr;
        if (run)
            run();
    });
}

inline bool MenuGreyed(const TFrmEditor& form, int position)
{
    const UINT state =
        ::GetMenuState(::GetMenu(form.Handle()), static_cast<UINT>(position), MF_BYPOSITION);
    return (state & (MF_GRAYED | MF_DISABLED)) != 0;
}

inline std::string Utf16(const std::wstring& text)
{
    return EncodeUtf16LE(text, true);
}

// The editor as the main window opens it, its first show done.
inline TFrmEditor& OpenEditor(std::unique_ptr<TFrmEditor>& form, AppContext& ctx, HFONT font,
                              Askers& askers)
{
    form.reset();
    form =
        std::make_unique<TFrmEditor>(EditorFormArgs{.ctx = ctx, .uiFont = font, .askers = &askers});
    form->FormShow();
    Pump();
    return *form;
}

class Editor : public ::testing::Test {
protected:
    Editor()
    {
        root = MakeEditorMedium(sys, ctx, L"editor");
        sys.WriteFileAtomic(ctx.paths.ConfigDir + L"\\DefGroup.txt",
                            Utf16(L"10=Tools\r\n2=Browsers\r\n1=Drivers\r\n"));
        sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Home.pf", Utf16(L"[A]\r\n"));
        ctx.ProgramSettings.Language = L"Default";
        ctx.ProgramSettings.Profile = L"Home";
        ctx.LogToFile = false;
        WriteModule(L"Alpha", L"2", L"Web", L"alpha.exe", true);
        WriteModule(L"Beta", L"10", L"Tools", L"beta.zip", false);
    }
    ~Editor() override
    {
        form.reset();
        sys.DeleteDirectoryTree(root);
    }

    void WriteModule(const std::wstring& name, const std::wstring& group,
                     const std::wstring& folder, const std::wstring& file, bool install)
    {
        ModuleData m;
        m.Section = name;
        m.GroupId = group;
        m.Items = L"4";
        m.Folder = folder;
        m.FileName = file;
        m.Size = L"1.00 Mb";
        m.Version = L"1.2";
        m.Caption = name + L" caption";
        m.TypeProcess = install;
        m.Reboot = install;
        m.Shortcut = !install;
        m.Description = name + L" description";
        m.UnInsallGUID = install ? L"{GUID-" + name + L"}" : L"";
        m.SilentKey = install ? L"/S" : L"";
        m.URL = L"https://" + name + L".example";
        WriteModuleFile(sys, ModuleFilePath(ctx.paths, name), m);
    }

    TFrmEditor& Open() { return OpenEditor(form, ctx, font.Handle(), askers); }

    std::string Bytes(const std::wstring& path) { return sys.ReadFileBytes(path); }

    Win32System sys;
    UiFont font = UiFont::Create(sys.GetWindowsVersion());
    AppContext ctx{sys};
    test::FakeAskers askers;
    std::wstring root;
    std::unique_ptr<TFrmEditor> form;
};

} // namespace zlv::wintest
