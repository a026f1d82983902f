#pragma once
// The icon the module page shows in imgFile: an icon loaded from a file or the shell, or one of
// the program's pictures. It can be saved as the module's .ico file.

#include "platform/win/Handles.h"
#include "platform/win/Pictures.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zlv {

class SystemServices;

class ModuleIcon {
public:
    void Clear();
    void SetIcon(IconHandle icon);
    void SetPicture(PictureId picture);
    bool Empty() const { return !icon_ && !picture_; }
    std::optional<PictureId> Picture() const { return picture_; }
    bool HasIcon() const { return static_cast<bool>(icon_); }
    void Paint(HDC dc, const RECT& rect) const;
    // The icon at size x size, straight alpha; throws AppError(kOsError) when drawing fails.
    std::vector<std::uint32_t> Pixels(int size) const;
    // Writes the icon as a 32 x 32 .ico file through the atomic writer; nothing when empty.
    void SaveIco(SystemServices& sys, const std::wstring& path) const;

private:
    IconHandle icon_;
    std::optional<PictureId> picture_;
};

// An .ico file loaded at 32 x 32; throws AppError(kFileOpenError) when it can't be loaded.
IconHandle LoadIcoFile(const std::wstring& path);
// The shell's small icon of a file; nothing when the shell gives none.
IconHandle LoadFileIcon(const std::wstring& path);

// Pixels of what the painter draws, with the alpha found by drawing on black and on white.
std::vector<std::uint32_t> RenderWithAlpha(int size,
                                           const std::function<void(HDC, const RECT&)>& draw);

} // namespace zlv
