#pragma once
// A window's menu bar: top menus and their items, named for the language packs, items with
// pictures drawn on request. The form passes its menu commands (WM_COMMAND without a control)
// to HandleCommand.

#include "platform/win/ImageList.h"
#include "platform/win/Menu.h"
#include "platform/win/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zlv {

class MenuBar;

// An item of a drop-down menu, or a top menu itself (which has its items below it).
class MenuBarItem : public TranslatableControl, public MenuPicture {
public:
    std::wstring Name() const override { return name_; }
    ControlKind Kind() const override { return ControlKind::MenuItem; }
    void SetText(const std::wstring& text) override;
    std::wstring Text() const { return text_; }
    std::wstring Hint() const override { return {}; }
    void SetHint(const std::wstring&) override {}

    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    UINT Id() const { return id_; }
    // The item's drop-down menu; a top menu only.
    HMENU Submenu() const { return submenu_; }

    std::function<void()> onClick;

    void Measure(MEASUREITEMSTRUCT& measure) const override;
    void Draw(const DRAWITEMSTRUCT& draw) const override;

private:
    friend class MenuBar;
    void Apply() const;

    MenuBar* bar_ = nullptr;
    const MenuBarItem* menu_ = nullptr; // the top menu of an item
    HMENU parent_ = nullptr;            // the menu that holds the item
    HMENU submenu_ = nullptr;           // owned by the bar's menu
    int position_ = 0;                  // within parent_
    std::wstring name_;
    std::wstring text_;
    UINT id_ = 0;
    bool enabled_ = true;
    const ImageList* images_ = nullptr;
    int image_ = -1;
};

class MenuBar {
public:
    MenuBar() = default;
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // Makes the empty bar and gives it to the form's window; false (reported) on failure.
    bool Create(Form& form);
    // A top menu with a drop-down, or (withItems false) one that acts on its own click.
    MenuBarItem& AddMenu(const std::wstring& name, const std::wstring& text, bool withItems = true);
    MenuBarItem& AddItem(MenuBarItem& menu, const std::wstring& name, const std::wstring& text,
                         const ImageList* images = nullptr, int image = -1);
    void AddSeparator(MenuBarItem& menu);
    // Runs the item's click handler when it is enabled; false when the id is none of the bar's.
    bool HandleCommand(UINT id);
    MenuBarItem* ItemById(UINT id);
    HMENU Handle() const { return menu_; }

private:
    friend class MenuBarItem;
    void Redraw() const;

    Form* form_ = nullptr;
    HMENU menu_ = nullptr; // destroyed with the form's window
    std::vector<std::unique_ptr<MenuBarItem>> items_;
};

} // namespace zlv
