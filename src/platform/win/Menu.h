#pragma once
// Pop-up menus whose items are named for the language packs, with pictures and check items.

#include "platform/win/Handles.h"
#include "platform/win/ImageList.h"
#include "platform/win/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zlv {

struct MenuTraits {
    using Type = HMENU;
    static Type Invalid() { return nullptr; }
    static void Close(HMENU menu) { ::DestroyMenu(menu); }
};
using MenuHandle = UniqueHandle<MenuTraits>;

class PopupMenu;

// What menu items with pictures share: the item's text, state and picture callback as
// SetMenuItemInfo takes them (`text` must live until the call), and the picture drawn when the
// menu asks (WM_MEASUREITEM and WM_DRAWITEM): a bitmap's alpha is not honoured by every menu
// renderer.
MENUITEMINFOW MenuItemInfo(std::wstring& text, UINT state, const ImageList* images, int image,
                           const MenuPicture& picture);
void MeasureMenuPicture(const ImageList* images, MEASUREITEMSTRUCT& measure);
void DrawMenuPicture(const ImageList* images, int image, bool enabled, const DRAWITEMSTRUCT& draw);

class MenuItem : public TranslatableControl, public MenuPicture {
public:
    std::wstring Name() const override { return name_; }
    ControlKind Kind() const override { return ControlKind::MenuItem; }
    void SetText(const std::wstring& text) override;
    std::wstring Text() const { return text_; }
    std::wstring Hint() const override { return {}; }
    void SetHint(const std::wstring&) override {}

    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void SetChecked(bool checked);
    bool Checked() const { return checked_; }
    UINT Id() const { return id_; }

    std::function<void()> onClick;

    void Measure(MEASUREITEMSTRUCT& measure) const override;
    void Draw(const DRAWITEMSTRUCT& draw) const override;

private:
    friend class PopupMenu;
    void Apply() const;

    PopupMenu* menu_ = nullptr;
    std::wstring name_;
    std::wstring text_;
    UINT id_ = 0;
    bool enabled_ = true;
    bool checked_ = false;
    bool autoCheck_ = false;
    const ImageList* images_ = nullptr;
    int image_ = -1;
};

class PopupMenu {
public:
    PopupMenu() = default;
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // Creates the empty menu; false (reported) on failure.
    bool Create(Form& form);
    // A named item registered with the form for translation, with a picture from the list when
    // given. An auto-check item toggles its check mark before its click handler runs.
    MenuItem& AddItem(const std::wstring& name, const std::wstring& text,
                      const ImageList* images = nullptr, int image = -1, bool autoCheck = false);
    void AddSeparator();
    // Shows the menu at a screen point and runs the chosen item's click handler.
    void Popup(POINT screen);
    // What choosing the item does: an auto-check item toggles, then its handler runs.
    static void Choose(MenuItem& item);
    // The same at the mouse cursor.
    void PopupAtCursor();
    HMENU Handle() const { return menu_.Get(); }

private:
    friend class MenuItem;

    Form* form_ = nullptr;
    MenuHandle menu_;
    std::vector<std::unique_ptr<MenuItem>> items_;
};

} // namespace zlv
