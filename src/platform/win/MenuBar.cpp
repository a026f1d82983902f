#include "platform/win/MenuBar.h"

namespace zlv {

namespace {

// Menu commands of the bar: above the ids of controls and the dialog commands.
constexpr UINT kFirstBarId = 1000;

} // namespace

void MenuBarItem::SetText(const std::wstring& text)
{
    text_ = text;
    Apply();
}

void MenuBarItem::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    Apply();
}

void MenuBarItem::Apply() const
{
    if (!bar_ || !parent_)
        return;
    std::wstring text = text_;
    MENUITEMINFOW info =
        MenuItemInfo(text, enabled_ ? MFS_ENABLED : MFS_DISABLED, images_, image_, *this);
    if (!::SetMenuItemInfoW(parent_, static_cast<UINT>(position_), TRUE, &info) && bar_->form_)
        bar_->form_->ReportError(L"Cannot change the menu item " + name_ + L": " + LastErrorText());
    if (parent_ == bar_->menu_)
        bar_->Redraw();
}

void MenuBarItem::Measure(MEASUREITEMSTRUCT& measure) const
{
    MeasureMenuPicture(images_, measure);
}

void MenuBarItem::Draw(const DRAWITEMSTRUCT& draw) const
{
    DrawMenuPicture(images_, image_, enabled_, draw);
}

bool MenuBar::Create(Form& form)
{
    form_ = &form;
    menu_ = ::CreateMenu();
    if (!menu_) {
        form.ReportError(L"Cannot create the menu bar: " + LastErrorText());
        return false;
    }
    if (!::SetMenu(form.Handle(), menu_)) {
        form.ReportError(L"Cannot attach the menu bar: " + LastErrorText());
        ::DestroyMenu(menu_);
        menu_ = nullptr;
        return false;
    }
    return true;
}

MenuBarItem& MenuBar::AddMenu(const std::wstring& name, const std::wstring& text, bool withItems)
{
    auto item = std::make_unique<MenuBarItem>();
    item->bar_ = this;
    item->parent_ = menu_;
    item->name_ = name;
    item->text_ = text;
    item->id_ = kFirstBarId + static_cast<UINT>(items_.size());
    item->position_ = menu_ ? ::GetMenuItemCount(menu_) : 0;
    bool added = false;
    if (menu_ && withItems) {
        item->submenu_ = ::CreatePopupMenu();
        added = item->submenu_ &&
                ::AppendMenuW(menu_, MF_POPUP, reinterpret_cast<UINT_PTR>(item->submenu_),
                              text.c_str());
    } else if (menu_) {
        added = ::AppendMenuW(menu_, MF_STRING, item->id_, text.c_str());
    }
    if (!added && form_)
        form_->ReportError(L"Cannot add the menu " + name + L": " + LastErrorText());
    form_->AddTranslatable(*item);
    items_.push_back(std::move(item));
    Redraw();
    return *items_.back();
}

MenuBarItem& MenuBar::AddItem(MenuBarItem& menu, const std::wstring& name, const std::wstring& text,
                              const ImageList* images, int image)
{
    auto item = std::make_unique<MenuBarItem>();
    item->bar_ = this;
    item->parent_ = menu.submenu_;
    item->menu_ = &menu;
    item->name_ = name;
    item->text_ = text;
    item->id_ = kFirstBarId + static_cast<UINT>(items_.size());
    item->images_ = images;
    item->image_ = image;
    item->position_ = menu.submenu_ ? ::GetMenuItemCount(menu.submenu_) : 0;
    if (!menu.submenu_ || !::AppendMenuW(menu.submenu_, MF_STRING, item->id_, text.c_str()))
        form_->ReportError(L"Cannot add the menu item " + name + L": " + LastErrorText());
    // Every item of a drop-down with pictures holds the picture column: a menu renderer that
    // places all texts after the column but counts it only in the items with a picture cuts the
    // longest text without one (Wine does).
    if (!images) {
        for (const auto& other : items_)
            if (other->menu_ == &menu && other->images_)
                item->images_ = other->images_;
    } else {
        for (const auto& other : items_)
            if (other->menu_ == &menu && !other->images_) {
                other->images_ = images;
                other->Apply();
            }
    }
    item->Apply();
    form_->AddTranslatable(*item);
    items_.push_back(std::move(item));
    return *items_.back();
}

void MenuBar::AddSeparator(MenuBarItem& menu)
{
    if (menu.submenu_)
        ::AppendMenuW(menu.submenu_, MF_SEPARATOR, 0, nullptr);
}

MenuBarItem* MenuBar::ItemById(UINT id)
{
    for (const auto& item : items_)
        if (item->id_ == id)
            return item.get();
    return nullptr;
}

bool MenuBar::HandleCommand(UINT id)
{
    MenuBarItem* item = ItemById(id);
    if (!item)
        return false;
    // A command of a disabled menu (posted by hand) does nothing, as a click could not reach it.
    const bool reachable = item->enabled_ && (!item->menu_ || item->menu_->enabled_);
    if (reachable && item->onClick)
        item->onClick();
    return true;
}

void MenuBar::Redraw() const
{
    // Also while the window is hidden: the bar's height is counted again only when it is drawn,
    // and a window shown with a bar that was empty when attached would show none.
    if (form_ && form_->Handle())
        ::DrawMenuBar(form_->Handle());
}

} // namespace zlv
