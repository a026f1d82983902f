#pragma once
// A square 32-bit top-down DIB section selected into its own memory DC: the one surface that
// pictures are drawn on and icons are read back from.

#include "platform/win/Handles.h"

#include <cstdint>
#include <windows.h>

namespace zlv {

class PixelSurface {
public:
    // Cleared to transparent black; throws AppError when GDI cannot make it.
    explicit PixelSurface(int side);
    // The bitmap must leave the DC before either is deleted.
    ~PixelSurface() { ::SelectObject(dc_.Get(), old_); }
    PixelSurface(const PixelSurface&) = delete;
    PixelSurface& operator=(const PixelSurface&) = delete;

    HDC Dc() const { return dc_.Get(); }
    std::uint32_t* Bits() const { return bits_; }
    int Side() const { return side_; }

private:
    int side_;
    MemoryDc dc_;
    Bitmap bitmap_;
    std::uint32_t* bits_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

} // namespace zlv
