#pragma once
// An owned image list of square 32-bit images with per-pixel alpha, filled from pixel arrays
// rather than from bitmaps so that drawn pictures and the icon store's icons go in the same way.

#include "platform/win/Handles.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <vector>

namespace zlv {

struct ImageListTraits {
    using Type = HIMAGELIST;
    static Type Invalid() { return nullptr; }
    static void Close(Type h) { ::ImageList_Destroy(h); }
};

class ImageList {
public:
    ImageList() = default;

    // An empty list of size x size device pixels; throws AppError(kOsError) on failure.
    static ImageList Create(int size);

    HIMAGELIST Get() const { return list_.Get(); }
    int Count() const;
    int ImageSize() const { return size_; }

    // Appends size x size straight-alpha 0xAARRGGBB pixels, top row first, scaled to the list's
    // size when they differ. The new image's index, or -1.
    int AddPixels(const std::uint32_t* argb, int size);
    // Appends a copy of another list's image, scaled when the sizes differ; -1 on failure.
    int AppendFrom(const ImageList& other, int index);
    // The image's pixels as AddPixels takes them; empty when the index or reading fails.
    std::vector<std::uint32_t> Pixels(int index) const;
    void Clear();

private:
    UniqueHandle<ImageListTraits> list_;
    int size_ = 0;
};

// The header of a top-down 32-bit DIB of the size, the layout of every pixel array here.
BITMAPINFO TopDownBitmapInfo(int width, int height);

// Straight-alpha pixels of side `from` scaled to side `to` by area averaging, which keeps thin
// lines when shrinking and softens little when growing by a fraction (16 -> 20 at 120 DPI).
std::vector<std::uint32_t> ScalePixels(const std::uint32_t* argb, int from, int to);

} // namespace zlv
