#pragma once
// What the editor's window tests share: the message pump, mouse clicks posted to a control's
// window as the mouse sends them, lines of list boxes, and the menu bar's items.

#include "editor/win/uEditor.h"
#include "foundation/AppContext.h"
#include "platform/win/Controls.h"
#include "platform/win/Win32System.h"
#include "win/ScratchFolder.h"

#include <windows.h>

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

} // namespace zlv::wintest
