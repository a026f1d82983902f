#pragma once
// The faces of the windows' picture buttons: the program's pictures and a few shapes of their
// own (arrows, plus, minus). A disabled button shows its face faded, so it reads as disabled.

#include "platform/win/Pictures.h"
#include "platform/win/Window.h"

#include <vector>

namespace zlv {

enum class ButtonShape { Picture, ArrowLeft, ArrowRight, Plus, Minus };

// Sets the button's painter; `picture` counts for ButtonShape::Picture only.
void PaintDialogButton(PictureButton& button, ButtonShape shape,
                       PictureId picture = PictureId::Apply);

// Captioned buttons side by side, each as wide as its picture and text need in the current
// language and DPI (at least minWidth), in 96-DPI pixels.
struct ButtonRow {
    std::vector<PictureButton*> buttons;
    int height = 25;
    int minWidth = 0;
    int gap = 6;

    int Width96() const;
    // From the left edge rightwards, or leftwards so that the last one ends at the right edge.
    void PlaceFrom(int left, int top) const;
    void PlaceTo(int right, int top) const;
};

// Gives the form's client area the size, in 96-DPI pixels at the form's DPI; false when the
// window could not be sized.
bool SetClientSize96(Form& form, SIZE size96);

} // namespace zlv
