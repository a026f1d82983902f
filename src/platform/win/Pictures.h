#pragma once
// The program's own artwork, drawn as shapes on a 16-unit grid so that it is crisp at 16 pixels
// and smooth at any other size (drawn oversampled with GDI and averaged down).

#include "platform/win/Handles.h"
#include "platform/win/ImageList.h"

#include <windows.h>

namespace zlv {

// The main window's button pictures; each value is the picture's index in MakeButtonImages.
// (Not named Picture: that is the window layer's picture control.)
enum class PictureId : int {
    Editor,
    Options,
    Install,
    Exit,
    GroupCollapsed,
    GroupExpanded,
    ExpertMode,
    Cancel,
    Application,
    Filter,
    ExpandCollapse,
    Information,
    Apply,
    AllCategories,
    ZipArchive,
    Help,
    About,
    Freeware,
    Shareware,
    Commercial,
    NoCheckBox,
    ProgramLogo,
    Countdown,
    Ok,     // a tick: a dialog's OK, where Apply's arrow would read as "start"
    Rename, // a text field with its cursor: a name is changed in place
};
inline constexpr int kPictureCount = 25;

// Draws the picture in the largest square centred in the rectangle, blended over what is there.
// Never throws: a picture that cannot be drawn is left out, as fits a paint handler.
void DrawPicture(HDC dc, const RECT& rect, PictureId picture);

// The kPictureCount pictures in index order, size x size pixels with transparent backgrounds.
// Throws AppError(kOsError) when the list cannot be made.
ImageList MakeButtonImages(int size);

// A tree view's state images: 0 none (transparent), 1 unchecked box, 2 checked box, 3 mixed box.
// Throws AppError(kOsError) when the list cannot be made.
ImageList MakeStateImages(int size);

// Refills the tree's list with the button images GroupCollapsed, GroupExpanded, Freeware,
// Shareware, Commercial and NoCheckBox, which become tree images 0 to 5. Throws
// AppError(kOsError) when an image cannot be copied.
void InitTreeImages(ImageList& tree, const ImageList& buttons);

} // namespace zlv
