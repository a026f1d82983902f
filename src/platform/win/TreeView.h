#pragma once
// The tree view control: items with images and state images, a selection-change notification
// that fires a while after the selection settles, and per-item caption styles.

#include "platform/win/Window.h"

#include <commctrl.h>

#include <functional>
#include <optional>

namespace zlv {

class TreeView : public Control {
public:
    // The selection notification waits this long for the selection to settle.
    static constexpr UINT kChangeDelayMilliseconds = 250;

    struct ItemStyle {
        bool bold = false;
        std::optional<COLORREF> color;
    };

    // Read-only captions, whole-row selection, hot tracking, no buttons or lines.
    bool Create(Form& form, const ControlArgs& args);
    void SetImageLists(HIMAGELIST images, HIMAGELIST states);
    // The indent of the second level, in 96-DPI pixels.
    void SetIndent96(int indent);

    void Clear();
    HTREEITEM Add(HTREEITEM parent, const std::wstring& text, int image, int selectedImage,
                  int stateImage, LPARAM data);
    void SetItemText(HTREEITEM item, const std::wstring& text);
    void SetStateImage(HTREEITEM item, int stateImage);
    int StateImage(HTREEITEM item) const;
    void SetImages(HTREEITEM item, int image, int selectedImage);
    std::pair<int, int> Images(HTREEITEM item) const;
    void Expand(HTREEITEM item, bool expand);
    bool IsExpanded(HTREEITEM item) const;
    HTREEITEM Selected() const;
    void Select(HTREEITEM item);
    LPARAM ItemData(HTREEITEM item) const;
    // The rectangle of the item's caption in client coordinates.
    std::optional<RECT> TextRect(HTREEITEM item) const;
    HTREEITEM ItemAt(POINT client) const;
    int Count() const;

    // Selecting a node expands it and collapses the node that loses the selection.
    void SetAutoExpand(bool on);
    bool AutoExpand() const;
    void ScrollToTop();
    void EnsureVisible(HTREEITEM item);
    void SetRedraw(bool on);
    bool HasVerticalScrollBar() const;

    std::function<void(HTREEITEM)> onChange; // after the delay; nullptr for no selection
    std::function<void(HTREEITEM)> onSelect; // at once
    std::function<void(HTREEITEM, bool expanded)> onExpandedChanged;
    std::function<void(POINT)> onMouseDown;  // after the tree has handled the click
    std::function<bool(UINT key)> onKeyDown; // true: the key was used
    std::function<ItemStyle(HTREEITEM)> onItemStyle;

protected:
    void ApplyLayout(UINT dpi) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    bool OnNotify(const NMHDR& header, LRESULT& result) override;

private:
    LRESULT CustomDraw(NMTVCUSTOMDRAW& draw);

    int indent96_ = 17;
    Font boldFont_;
    bool spaceHandled_ = false;
};

} // namespace zlv
