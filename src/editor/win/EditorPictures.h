#pragma once
// The editor's file pictures (new, save, save as, delete) for its menu and its file buttons.

#include "platform/win/ImageList.h"

#include <windows.h>

namespace zlv {

// Index order of the editor's menu image list.
enum class EditorPicture : int { New, Save, SaveAs, Delete };
inline constexpr int kEditorPictureCount = 4;

// Draws the picture in the largest centred square of the rectangle; grey when disabled.
void DrawEditorPicture(HDC dc, const RECT& rect, EditorPicture picture, bool enabled = true);

// The four pictures, size x size pixels with transparent backgrounds. Throws AppError(kOsError)
// when the list can't be made.
ImageList MakeEditorMenuImages(int size);

} // namespace zlv
