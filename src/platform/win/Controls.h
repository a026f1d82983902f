#pragma once
// The standard controls of the dialogs: buttons with text, check boxes, radio buttons, combo
// boxes, edits (also with side buttons), track bars, up-downs, list boxes, the rich edit and a
// set of pages shown one at a time. Each takes its ControlKind, so language packs reach it.

#include "platform/win/Window.h"

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

// A push button with a text.
class Button : public Control {
public:
    bool Create(Form& form, const ControlArgs& args);
    std::function<void()> onClick;

protected:
    void OnCommand(WORD code) override;
};

// A check box or, with radio set, a radio button; both report clicks by the user.
class CheckBox : public Control {
public:
    bool Create(Form& form, const ControlArgs& args);
    bool Checked() const;
    void SetChecked(bool checked);
    // The width the box, its gap and its whole text take at the form's DPI, in 96-DPI pixels:
    // a translated text or a large DPI can need more than the width it was laid out with.
    int TextWidth96() const;
    std::function<void()> onClick;

protected:
    void OnCommand(WORD code) override;
};

class RadioButton : public CheckBox {
public:
    // The first button of a group carries WS_GROUP in its style.
    bool Create(Form& form, const ControlArgs& args);
};

// A drop-down list without typing. The language packs give its items as a list.
struct ComboBoxOptions {
    bool sorted = false; // items take their place in the list's order, whatever order they come in
};

class ComboBox : public Control, public ItemList {
public:
    bool Create(Form& form, const ControlArgs& args, const ComboBoxOptions& options = {});
    void Clear() override;
    void Add(const std::wstring& item) override;
    void SetItems(const std::vector<std::wstring>& items) override;
    std::vector<std::wstring> Items() const;
    int Count() const;
    // -1 when nothing is selected.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The selected item's text; nothing when no item is selected.
    std::optional<std::wstring> SelectedText() const;
    // How many rows the open list shows before it scrolls.
    void SetVisibleRows(int rows);
    // The user chose another item.
    std::function<void()> onChange;

protected:
    void OnCommand(WORD code) override;
    // The window also holds the open list: its height is the box's and the rows' together.
    void ApplyLayout(UINT dpi) override;

private:
    int visibleRows_ = 8;
};

// A one-line edit.
class Edit : public Control {
public:
    bool Create(Form& form, const ControlArgs& args);
    void SetReadOnly(bool readOnly);
    // The grey text an empty edit shows until something is typed.
    void SetCueBanner(const std::wstring& text);
    std::function<void()> onChange;

protected:
    void OnCommand(WORD code) override;
};

// An edit with a small button at its right edge (and, when asked, its left edge); the bounds
// hold the edit and its buttons together.
struct ButtonedEditOptions {
    bool leftButton = false; // a second button at the left edge
};

// The side buttons follow the edit's enabled state: a button that picks a value for a disabled
// edit would fill it behind the window's back.
class ButtonedEdit : public Edit {
public:
    bool Create(Form& form, const ControlArgs& args, const ButtonedEditOptions& options = {});
    void SetLeftButtonHint(const std::wstring& hint) override;
    void SetRightButtonHint(const std::wstring& hint) override;
    const PictureButton& LeftButton() const { return left_; }
    const PictureButton& RightButton() const { return right_; }
    std::function<void()> onRightButtonClick;
    std::function<void()> onLeftButtonClick;

protected:
    void ApplyLayout(UINT dpi) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    bool MakeSideButton(Form& form, const ControlArgs& args, PictureButton& button);

    PictureButton right_;
    PictureButton left_;
};

// A horizontal track bar without tick marks.
class TrackBar : public Control {
public:
    bool Create(Form& form, const ControlArgs& args);
    void SetRange(int minimum, int maximum);
    void SetSteps(int line, int page);
    int Position() const;
    void SetPosition(int position);
    // The position changed, by the user or by SetPosition.
    std::function<void()> onChange;

protected:
    void OnScroll(WORD code) override;
};

// An up-down button that shows its number in a buddy edit.
class UpDown : public Control {
public:
    bool Create(Form& form, const ControlArgs& args, Edit& buddy);
    void SetRange(int minimum, int maximum);
    int Position() const;
    void SetPosition(int position);
};

// A list of lines with one selected. With dragging on, a line dragged onto another line asks
// onDragDrop to move it there.
class ListBox : public Control {
public:
    bool Create(Form& form, const ControlArgs& args);
    void SetItems(const std::vector<std::wstring>& items);
    std::vector<std::wstring> Items() const;
    int Count() const;
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The line at a point of the client area; nothing below the last line.
    std::optional<int> ItemAt(POINT client) const;
    void SetDragging(bool dragging) { dragging_ = dragging; }

    std::function<void()> onClick;
    std::function<void()> onDoubleClick;
    std::function<void(int from, int to)> onDragDrop;

protected:
    void OnCommand(WORD code) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    bool dragging_ = false;
    std::optional<int> dragFrom_;
};

// The rich edit control of Msftedit.dll, read-only, for help texts.
class RichEdit : public Control {
public:
    bool Create(Form& form, const ControlArgs& args);
    // Loads RTF (bytes that begin with "{\rtf") or plain text (UTF-16 or UTF-8 by its byte-order
    // mark, else the ANSI code page); false when the control refused it.
    bool LoadBytes(const std::string& bytes);
    std::wstring PlainText() const;

protected:
    // Tab, Esc and Enter belong to the dialog: the text is only read.
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

// Panels of which one is shown at a time.
class Pages {
public:
    void Add(Panel& page) { pages_.push_back(&page); }
    // Shows the page and hides the others; an index out of range changes nothing.
    void Show(int index);
    int Index() const { return index_; }
    int Count() const { return static_cast<int>(pages_.size()); }

private:
    std::vector<Panel*> pages_;
    int index_ = -1;
};

} // namespace zlv
