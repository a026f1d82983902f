#pragma once
// Windows icons to and from the 16 x 16 pixels of the icon store.

#include "platform/Icon16.h"
#include "platform/win/Handles.h"

#include <windows.h>

#include <string>

namespace zlv {

// The icon drawn at 16 x 16 with straight alpha; an icon without an alpha channel takes its
// transparency from its mask. Fully transparent pixels come out as 0. Throws AppError(kOsError)
// when drawing fails.
Icon16 IconToPixels(HICON icon);

// An icon made of the pixels; its mask is transparent where alpha is 0. Throws
// AppError(kOsError) when the icon can't be created.
IconHandle PixelsToIcon(const Icon16& icon);

// The .ico file's 32 x 32 image scaled to 16 x 16; a fully transparent icon when the file can't
// be loaded, so that every module still has its place in the icon store.
Icon16 LoadIconFile16(const std::wstring& icoPath);

} // namespace zlv
