/*
 * Builds pop-up menus whose items can carry a picture and a check mark, and runs the chosen item's
 * action. PopupMenu::Create must come first, then AddItem and AddSeparator fill the menu in order.
 * Each MenuItem keeps its own state, and its setters push the whole of it to the system menu
 * through Apply. Popup waits for the user's choice, finds the item by its command id and hands it
 * to Choose.
 */
#include "platform/win/Menu.h"

namespace zlv {

namespace {

// Commands of pop-up menu items; TrackPopupMenu returns them, so they never reach a window.
constexpr UINT kFirstItemId = 100;

} // namespace

// The result points into the text and at the picture, so both must still exist when it is used.
MENUITEMINFOW MenuItemInfo(std::wstring& text, UINT state, const ImageList* images, int image,
                           const MenuPicture& picture)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING | MIIM_STATE | MIIM_BITMAP | MIIM_DATA;
    info.dwTypeData = text.data();
    info.fState = state;
    // With a list and no picture the callback still measures the picture's room: an item
    // without a picture in a menu with pictures is then as wide as its text needs.
    info.hbmpItem = images ? HBMMENU_CALLBACK : nullptr;
    // The system hands this address back with its requests to measure and draw the item.
    info.dwItemData = reinterpret_cast<ULONG_PTR>(&picture);
    return info;
}

void MeasureMenuPicture(const ImageList* images, MEASUREITEMSTRUCT& measure)
{
    const int size = images ? images->ImageSize() : 0;
    measure.itemWidth = static_cast<UINT>(size);
    measure.itemHeight = static_cast<UINT>(size);
}

void DrawMenuPicture(const ImageList* images, int image, bool enabled, const DRAWITEMSTRUCT& draw)
{
    // An item without a picture draws nothing, though its room was measured.
    if (!images || image < 0)
        return;
    const int size = images->ImageSize();
    const int top = draw.rcItem.top + (draw.rcItem.bottom - draw.rcItem.top - size) / 2;
    ::ImageList_Draw(images->Get(), image, draw.hDC, draw.rcItem.left, top,
                     enabled ? ILD_TRANSPARENT : ILD_BLEND50);
}

void MenuItem::SetText(const std::wstring& text)
{
    text_ = text;
    Apply();
}

void MenuItem::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    Apply();
}

void MenuItem::SetChecked(bool checked)
{
    checked_ = checked;
    Apply();
}

void MenuItem::Apply() const
{
    // Until the item has a menu, its setters only store the values.
    if (!menu_ || !menu_->Handle())
        return;
    std::wstring text = text_;
    MENUITEMINFOW info =
        MenuItemInfo(text, (enabled_ ? MFS_ENABLED : MFS_DISABLED) | (checked_ ? MFS_CHECKED : 0),
                     images_, image_, *this);
    // FALSE finds the item by id and not by position, so separators don't matter.
    if (!::SetMenuItemInfoW(menu_->Handle(), id_, FALSE, &info) && menu_->form_)
        menu_->form_->ReportError(L"Cannot change the menu item " + name_ + L": " +
                                  LastErrorText());
}

void MenuItem::Measure(MEASUREITEMSTRUCT& measure) const
{
    MeasureMenuPicture(images_, measure);
}

void MenuItem::Draw(const DRAWITEMSTRUCT& draw) const
{
    DrawMenuPicture(images_, image_, enabled_, draw);
}

bool PopupMenu::Create(Form& form)
{
    form_ = &form;
    menu_.Reset(::CreatePopupMenu());
    if (!menu_) {
        form.ReportError(L"Cannot create a menu: " + LastErrorText());
        return false;
    }
    return true;
}

MenuItem& PopupMenu::AddItem(const std::wstring& name, const std::wstring& text,
                             const ImageList* images, int image, bool autoCheck)
{
    // Held by pointer because the menu and the form keep the item's address, which must not move
    // when items_ grows.
    auto item = std::make_unique<MenuItem>();
    item->menu_ = this;
    item->name_ = name;
    item->text_ = text;
    // Ids follow the order of adding: 100, 101, 102. Separators aren't counted.
    item->id_ = kFirstItemId + static_cast<UINT>(items_.size());
    item->autoCheck_ = autoCheck;
    item->images_ = images;
    item->image_ = image;
    if (menu_ && !::AppendMenuW(menu_.Get(), MF_STRING, item->id_, text.c_str()))
        form_->ReportError(L"Cannot add the menu item " + name + L": " + LastErrorText());
    // The append gave only the text; this adds state and picture, and needs the id to be in the
    // menu already.
    item->Apply();
    form_->AddTranslatable(*item);
    items_.push_back(std::move(item));
    return *items_.back();
}

void PopupMenu::AddSeparator()
{
    if (menu_)
        ::AppendMenuW(menu_.Get(), MF_SEPARATOR, 0, nullptr);
}

void PopupMenu::Popup(POINT screen)
{
    if (!menu_ || !form_)
        return;
    // The owner must be the foreground window, or the menu doesn't close on a click elsewhere.
    ::SetForegroundWindow(form_->Handle());
    // TPM_RETURNCMD gives the chosen id, or 0 when the menu was closed without a choice; ids start
    // at 100, so 0 matches no item.
    const UINT chosen = static_cast<UINT>(
        ::TrackPopupMenu(menu_.Get(), TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN, screen.x,
                         screen.y, 0, form_->Handle(), nullptr));
    ::PostMessageW(form_->Handle(), WM_NULL, 0, 0);
    for (const auto& item : items_) {
        if (item->id_ == chosen) {
            Choose(*item);
            return;
        }
    }
}

void PopupMenu::Choose(MenuItem& item)
{
    if (!item.enabled_)
        return;
    // The mark flips before onClick, so the handler sees the new state.
    if (item.autoCheck_)
        item.SetChecked(!item.checked_);
    if (item.onClick)
        item.onClick();
}

void PopupMenu::PopupAtCursor()
{
    POINT cursor{};
    ::GetCursorPos(&cursor);
    Popup(cursor);
}

} // namespace zlv
