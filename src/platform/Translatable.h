#pragma once
// What translation needs of a window: its named controls by kind, its title, and lists to fill.
// The window layer implements these; the language packs (foundation/LanguagePacks) use them.

#include <string>
#include <vector>

namespace zlv {

// The kinds of control a pack can address; each kind takes the values of its row in
// TranslateForm (a derived kind, such as an edit with buttons, takes its base kind's too).
enum class ControlKind {
    PushButton,
    ButtonedEdit,
    ComboBox,
    CheckBox,
    Edit,
    Picture,
    Panel,
    Label,
    ListBox,
    CheckListBox,
    MenuItem,
    Memo,
    RadioButton,
    UpDown,
    OtherVisual, // any other visible control: only the "@" rule of its tool tip applies
};

// A named control of a window, as the window layer exposes it to translation.
class TranslatableControl {
public:
    virtual ~TranslatableControl() = default;
    virtual std::wstring Name() const = 0;
    virtual ControlKind Kind() const = 0;
    virtual void SetText(const std::wstring& text) = 0; // caption or text
    virtual std::wstring Hint() const = 0;
    virtual void SetHint(const std::wstring& hint) = 0;
    virtual void SetItems(const std::vector<std::wstring>&) {}
    virtual void SetLeftButtonHint(const std::wstring&) {}
    virtual void SetRightButtonHint(const std::wstring&) {}
};

class TranslatableForm {
public:
    virtual ~TranslatableForm() = default;
    virtual void SetTitle(const std::wstring& title) = 0;
    // The window's controls and menu items in the order they were created.
    virtual std::vector<TranslatableControl*> Controls() = 0;
};

// Where the pack's names are listed (a combo box of the settings dialog or the editor).
class ItemList {
public:
    virtual ~ItemList() = default;
    virtual void Clear() = 0;
    virtual void Add(const std::wstring& item) = 0;
};

} // namespace zlv
