/*
 * Wraps the system's button, combo box and edit classes as controls of a Form. Each Create passes
 * a window class, style bits and a ControlKind to CreateControl; after that the window itself
 * holds the check state, the items and the selection, and the methods read or change them by
 * messages. User actions come back through the form's WM_COMMAND handling to OnCommand, which
 * calls the matching callback if one is set. ComboBox and ButtonedEdit also override ApplyLayout,
 * because their window's rectangle is not the bounds they were given.
 */
#include "platform/win/Controls.h"

#include "platform/win/Dpi.h"
#include "platform/win/GdiScope.h"

#include <commctrl.h>

namespace zlv {

namespace {

// In 96-DPI pixels: ApplyLayout takes it off the edit's width before scaling.
constexpr int kSideButtonWidth = 22;

// The text of one row; an index the list refuses gives an empty string, just as an empty row does.
std::wstring ComboItem(HWND combo, int index)
{
    const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == CB_ERR)
        return {};
    // CB_GETLBTEXTLEN leaves out the terminating null that CB_GETLBTEXT writes: "abc" reports 3
    // and needs room for 4. The resize below cuts the text back to the characters copied.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT got = ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index),
                                       reinterpret_cast<LPARAM>(text.data()));
    text.resize(got == CB_ERR ? 0 : static_cast<size_t>(got));
    return text;
}

} // namespace

// Button, CheckBox, RadioButton ------------------------------------------------------------------

bool Button::Create(Form& form, const ControlArgs& args)
{
    return CreateControl(form, args, L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON,
                         ControlKind::PushButton);
}

void Button::OnCommand(WORD code)
{
    if (code == BN_CLICKED && onClick)
        onClick();
}

bool CheckBox::Create(Form& form, const ControlArgs& args)
{
    // The automatic style flips the box before BN_CLICKED arrives, so an onClick handler already
    // reads the new state from Checked().
    return CreateControl(form, args, L"BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX,
                         ControlKind::CheckBox);
}

bool CheckBox::Checked() const
{
    return ::SendMessageW(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// BM_SETCHECK sends no BN_CLICKED, so onClick stays silent. On a radio button it leaves the rest
// of the group as it was; only a click clears the others.
void CheckBox::SetChecked(bool checked)
{
    ::SendMessageW(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

int CheckBox::TextWidth96() const
{
    if (!Handle() || !OwnerForm())
        return Bounds96().width;
    const UINT dpi = OwnerForm()->Dpi();
    const std::optional<SIZE> text = TextExtent(Text(), DT_SINGLELINE | DT_NOPREFIX);
    if (!text)
        return Bounds96().width;
    // The box is 13 pixels at 96 DPI; the gap after it and a glyph's overhang past its
    // advance are a few pixels each. Rounded up, so the scaled width never falls short.
    const int box = ScaleForDpi(13, dpi);
    // At 144 DPI with a text 100 pixels wide: 20 + 15 + 100 = 135 pixels, which is 90 at 96 DPI,
    // and 91 is returned.
    const int pixels = box + ScaleForDpi(10, dpi) + text->cx;
    return UnscaleForDpi(pixels, dpi) + 1;
}

void CheckBox::OnCommand(WORD code)
{
    if (code == BN_CLICKED && onClick)
        onClick();
}

bool RadioButton::Create(Form& form, const ControlArgs& args)
{
    return CreateControl(form, args, L"BUTTON", WS_TABSTOP | BS_AUTORADIOBUTTON,
                         ControlKind::RadioButton);
}

// ComboBox ---------------------------------------------------------------------------------------

bool ComboBox::Create(Form& form, const ControlArgs& args, const ComboBoxOptions& options)
{
    // The height is that of the closed box; the list opens below it.
    return CreateControl(form, args, WC_COMBOBOXW,
                         WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST |
                             (options.sorted ? CBS_SORT : 0),
                         ControlKind::ComboBox);
}

// This drops the selection along with the items, which is why SetItems reads the index first.
void ComboBox::Clear()
{
    ::SendMessageW(Handle(), CB_RESETCONTENT, 0, 0);
}

// A refused item is reported to the form and skipped; SetItems goes on with the next one.
void ComboBox::Add(const std::wstring& item)
{
    const LRESULT added =
        ::SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
    if ((added == CB_ERR || added == CB_ERRSPACE) && OwnerForm())
        OwnerForm()->ReportError(L"Cannot add an item to " + Name());
}

void ComboBox::SetItems(const std::vector<std::wstring>& items)
{
    // The selection is kept by position, not by text: with row 2 selected, a new list of three
    // rows selects its row 2, and a list of two rows leaves nothing selected.
    const int index = ItemIndex();
    Clear();
    for (const auto& item : items)
        Add(item);
    if (index >= 0 && index < Count())
        SetItemIndex(index);
}

std::vector<std::wstring> ComboBox::Items() const
{
    std::vector<std::wstring> items;
    const int count = Count();
    for (int i = 0; i < count; ++i)
        items.push_back(ComboItem(Handle(), i));
    return items;
}

int ComboBox::Count() const
{
    const LRESULT count = ::SendMessageW(Handle(), CB_GETCOUNT, 0, 0);
    return count == CB_ERR ? 0 : static_cast<int>(count);
}

int ComboBox::ItemIndex() const
{
    // CB_ERR is -1, so the message's own answer for "no selection" is passed on as it is.
    return static_cast<int>(::SendMessageW(Handle(), CB_GETCURSEL, 0, 0));
}

// -1 clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so onChange is not called.
void ComboBox::SetItemIndex(int index)
{
    ::SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::optional<std::wstring> ComboBox::SelectedText() const
{
    const int index = ItemIndex();
    if (index < 0)
        return std::nullopt;
    return ComboItem(Handle(), index);
}

void ComboBox::SetVisibleRows(int rows)
{
    // Stored before ApplyLayout, which works out the window's height from it.
    visibleRows_ = rows;
    ::SendMessageW(Handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(rows), 0);
    if (OwnerForm())
        ApplyLayout(OwnerForm()->Dpi());
}

void ComboBox::ApplyLayout(UINT dpi)
{
    Control::ApplyLayout(dpi);
    if (!Handle())
        return;
    // The row height comes back in real pixels and is not scaled again; only the fallback of 16
    // is. A box 24 high with 8 rows of 16 at 96 DPI gets 24 + 128 + 2 = 154 pixels.
    const LRESULT row = ::SendMessageW(Handle(), CB_GETITEMHEIGHT, 0, 0);
    const int rowHeight = row > 0 ? static_cast<int>(row) : ScaleForDpi(16, dpi);
    ::SetWindowPos(Handle(), nullptr, 0, 0, ScaleForDpi(Bounds96().width, dpi),
                   ScaleForDpi(Bounds96().height, dpi) + rowHeight * visibleRows_ + 2,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ComboBox::OnCommand(WORD code)
{
    if (code == CBN_SELCHANGE && onChange)
        onChange();
}

// Edit, ButtonedEdit -----------------------------------------------------------------------------

bool Edit::Create(Form& form, const ControlArgs& args)
{
    return CreateControl(form, args, WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, ControlKind::Edit,
                         WS_EX_CLIENTEDGE);
}

void Edit::SetCueBanner(const std::wstring& text)
{
    // TRUE: the cue stays while the edit has the focus, until something is typed.
    ::SendMessageW(Handle(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void Edit::SetReadOnly(bool readOnly)
{
    ::SendMessageW(Handle(), EM_SETREADONLY, readOnly ? TRUE : FALSE, 0);
}

// A one-line edit sends EN_CHANGE for text set by the program too, so a handler that sets the text
// is called again.
void Edit::OnCommand(WORD code)
{
    if (code == EN_CHANGE && onChange)
        onChange();
}

bool ButtonedEdit::Create(Form& form, const ControlArgs& args, const ButtonedEditOptions& options)
{
    // Edit::Create names ControlKind::Edit, so the kind is filled in beforehand; one chosen by the
    // caller is kept.
    ControlArgs own = args;
    own.kind = args.kind.value_or(ControlKind::ButtonedEdit);
    if (!Edit::Create(form, own))
        return false;
    if (!MakeSideButton(form, args, right_))
        return false;
    // The callback is looked up at the click, so it can be set after Create.
    right_.onClick = [this] {
        if (onRightButtonClick)
            onRightButtonClick();
    };
    if (options.leftButton) {
        if (!MakeSideButton(form, args, left_))
            return false;
        left_.onClick = [this] {
            if (onLeftButtonClick)
                onLeftButtonClick();
        };
    }
    // An edit created disabled sends no WM_ENABLE once the buttons exist, so the message is played
    // to the handler here.
    if (!Enabled()) {
        LRESULT unused = 0;
        OnMessage(WM_ENABLE, FALSE, 0, unused);
    }
    // The buttons were created with no size; this pass places them and narrows the edit.
    ApplyLayout(form.Dpi());
    return true;
}

bool ButtonedEdit::MakeSideButton(Form& form, const ControlArgs& args, PictureButton& button)
{
    // No name of its own: the pack reaches its hint through the edit's LBHint and RBHint.
    if (!button.Create(form,
                       {.parent = args.parent, .bounds = {args.bounds.x, args.bounds.y, 0, 0}}))
        return false;
    // The reference stays valid because the button is a member of the ButtonedEdit and owns this
    // callback.
    button.onPaintPicture = [&button](HDC dc, const RECT& rect) {
        const HGDIOBJ old = ::SelectObject(dc, button.CurrentFont());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(
            dc, ::GetSysColor(::IsWindowEnabled(button.Handle()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        RECT text = rect;
        ::DrawTextW(dc, L"...", 3, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ::SelectObject(dc, old);
    };
    return true;
}

bool ButtonedEdit::OnMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT&)
{
    // WM_ENABLE comes however the edit was enabled, through SetEnabled or EnableWindow.
    if (msg == WM_ENABLE) {
        // The left button has a window only when the options asked for it.
        for (PictureButton* button : {&right_, &left_})
            if (button->Handle())
                button->SetEnabled(wParam != FALSE);
    }
    return false;
}

void ButtonedEdit::SetLeftButtonHint(const std::wstring& hint)
{
    left_.SetHint(hint);
}

void ButtonedEdit::SetRightButtonHint(const std::wstring& hint)
{
    right_.SetHint(hint);
}

// Splits the bounds between edit and buttons. With x 10, width 200 and both buttons, the left one
// covers 10 to 32, the edit 32 to 188 and the right one 188 to 210.
void ButtonedEdit::ApplyLayout(UINT dpi)
{
    Edit::ApplyLayout(dpi);
    if (!Handle())
        return;
    const Bounds all = Bounds96();
    const int side = right_.Handle() ? kSideButtonWidth : 0;
    const int leftSide = left_.Handle() ? kSideButtonWidth : 0;
    ::SetWindowPos(Handle(), nullptr, ScaleForDpi(all.x + leftSide, dpi), ScaleForDpi(all.y, dpi),
                   ScaleForDpi(all.width - side - leftSide, dpi), ScaleForDpi(all.height, dpi),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // The buttons take 96-DPI bounds, unlike SetWindowPos above, which needs scaled pixels.
    if (right_.Handle())
        right_.SetBounds96({all.x + all.width - side, all.y, side, all.height});
    if (left_.Handle())
        left_.SetBounds96({all.x, all.y, leftSide, all.height});
}

} // namespace zlv
