#include "platform/win/IconPixels.h"

#include "platform/AppError.h"
#include "platform/win/ImageList.h"
#include "platform/win/PixelSurface.h"
#include "platform/win/Win32System.h"

#include <algorithm>
#include <cstring>

namespace zlv {

namespace {

constexpr int kSide = Icon16::kSize;

[[noreturn]] void Fail(const wchar_t* call)
{
    const DWORD error = ::GetLastError();
    // GDI often fails without setting an error code.
    const std::wstring reason = error ? SystemErrorMessage(error) : L"failed";
    throw AppError(kOsError, std::wstring(call) + L": " + reason);
}

// A 16 x 16 top-down 32-bit DIB section, as the icon store lays its pixels out.
Bitmap CreatePixelBitmap(HDC dc, std::uint32_t*& bits)
{
    const BITMAPINFO info = TopDownBitmapInfo(kSide, kSide);
    void* memory = nullptr;
    Bitmap bitmap(::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &memory, nullptr, 0));
    if (!bitmap || !memory)
        Fail(L"CreateDIBSection");
    bits = static_cast<std::uint32_t*>(memory);
    return bitmap;
}

// The icon drawn into a cleared 16 x 16 surface.
void DrawIcon16(const PixelSurface& surface, HICON icon, UINT flags)
{
    if (!::DrawIconEx(surface.Dc(), 0, 0, icon, kSide, kSide, 0, nullptr, flags))
        Fail(L"DrawIconEx");
    ::GdiFlush();
}

// Drawing blends the icon onto transparent black, which leaves its colours multiplied by alpha.
std::uint32_t Unpremultiply(std::uint32_t pixel)
{
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 0)
        return 0;
    if (alpha == 255)
        return pixel;
    std::uint32_t out = alpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t channel = (pixel >> shift) & 0xFF;
        out |= std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha) << shift;
    }
    return out;
}

} // namespace

Icon16 IconToPixels(HICON icon)
{
    const PixelSurface colourSurface(kSide);
    DrawIcon16(colourSurface, icon, DI_NORMAL);
    const std::uint32_t* colour = colourSurface.Bits();
    Icon16 out;
    bool hasAlpha = false;
    for (int i = 0; i < kSide * kSide; ++i)
        hasAlpha = hasAlpha || (colour[i] >> 24) != 0;
    if (hasAlpha) {
        for (int i = 0; i < kSide * kSide; ++i)
            out.pixels[i] = Unpremultiply(colour[i]);
        return out;
    }
    // No alpha channel: the mask says which pixels are opaque (black in the mask).
    const PixelSurface maskSurface(kSide);
    DrawIcon16(maskSurface, icon, DI_MASK);
    const std::uint32_t* mask = maskSurface.Bits();
    for (int i = 0; i < kSide * kSide; ++i) {
        const bool opaque = (mask[i] & 0xFFFFFF) == 0;
        out.pixels[i] = opaque ? 0xFF000000u | (colour[i] & 0xFFFFFF) : 0;
    }
    return out;
}

IconHandle PixelsToIcon(const Icon16& icon)
{
    std::uint32_t* bits = nullptr;
    Bitmap colour = CreatePixelBitmap(nullptr, bits);
    std::memcpy(bits, icon.pixels.data(), sizeof(icon.pixels));
    ::GdiFlush();

    // One bit a pixel, rows of two bytes (already word-aligned); 1 marks a transparent pixel.
    std::uint8_t maskBits[kSide * kSide / 8] = {};
    for (int i = 0; i < kSide * kSide; ++i)
        if ((icon.pixels[i] >> 24) == 0)
            maskBits[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    Bitmap mask(::CreateBitmap(kSide, kSide, 1, 1, maskBits));
    if (!mask)
        Fail(L"CreateBitmap");

    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask.Get();
    info.hbmColor = colour.Get();
    IconHandle result(::CreateIconIndirect(&info));
    if (!result)
        Fail(L"CreateIconIndirect");
    return result;
}

Icon16 LoadIconFile16(const std::wstring& icoPath)
{
    IconHandle icon(static_cast<HICON>(
        ::LoadImageW(nullptr, icoPath.c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE)));
    if (!icon)
        return {};
    return IconToPixels(icon.Get());
}

} // namespace zlv
