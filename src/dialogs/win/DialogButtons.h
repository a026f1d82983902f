#pragma once
// The faces of the windows' picture buttons: the program's pictures and a few shapes of their
// own (arrows, plus, minus). A disabled button shows its face faded, so it reads as disabled.

#include "platform/win/Pictures.h"
#include "platform/win/Window.h"

namespace zlv {

enum class ButtonShape { Picture, ArrowLeft, ArrowRight, ArrowDown, Plus, Minus };

// Sets the button's painter; `picture` counts for ButtonShape::Picture only.
void PaintDialogButton(PictureButton& button, ButtonShape shape,
                       PictureId picture = PictureId::Apply);

} // namespace zlv
