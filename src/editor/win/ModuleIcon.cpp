/*
 * Holds the module page's icon, paints it and turns it into the pixels of an .ico file. An icon
 * handle and a built-in picture exclude each other: setting one drops the other, so Paint draws
 * whichever is there. Saving runs Paint through RenderWithAlpha, because plain GDI drawing gives
 * no dependable alpha.
 */
#include "editor/win/ModuleIcon.h"

#include "editor/IcoFile.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/win/ImageList.h"
#include "platform/win/PixelSurface.h"
#include "platform/win/Win32System.h"

#include <shellapi.h>

#include <algorithm>

namespace zlv {

namespace {

constexpr int kIcoSide = 32;

} // namespace

// Calls the painter twice, so it must draw the same thing both times; any difference between the
// layers is read as transparency.
std::vector<std::uint32_t> RenderWithAlpha(int size,
                                           const std::function<void(HDC, const RECT&)>& draw)
{
    const PixelSurface surface(size);
    std::vector<std::uint32_t> layers[2];
    for (int layer = 0; layer < 2; ++layer) {
        const RECT rect{0, 0, size, size};
        ::FillRect(surface.Dc(), &rect,
                   static_cast<HBRUSH>(::GetStockObject(layer ? WHITE_BRUSH : BLACK_BRUSH)));
        draw(surface.Dc(), rect);
        ::GdiFlush();
        // Read only after GdiFlush, since GDI may still hold drawing calls in its batch.
        layers[layer].assign(surface.Bits(), surface.Bits() + size * size);
    }
    std::vector<std::uint32_t> argb(static_cast<size_t>(size) * size);
    for (size_t p = 0; p < argb.size(); ++p) {
        const std::uint32_t black = layers[0][p] & 0xFFFFFF;
        const std::uint32_t white = layers[1][p] & 0xFFFFFF;
        // Opaque pixels look the same on both layers, which gives 255. A green of 64 on black and
        // 191 on white gives 255 - 191 + 64 = 128.
        const int alpha = std::clamp(255 - static_cast<int>((white >> 8) & 0xFF) +
                                         static_cast<int>((black >> 8) & 0xFF),
                                     0, 255);
        // Skipping clear pixels also keeps the division below from dividing by zero.
        if (alpha == 0) {
            argb[p] = 0;
            continue;
        }
        // On black the colour came out multiplied by its alpha.
        std::uint32_t pixel = static_cast<std::uint32_t>(alpha) << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const int channel = static_cast<int>((black >> shift) & 0xFF);
            // Undoes the multiplication: 64 * 255 / 128 = 127. Alpha comes from green alone, so
            // another channel could pass 255 without the limit.
            pixel |= static_cast<std::uint32_t>(std::min(255, channel * 255 / alpha)) << shift;
        }
        argb[p] = pixel;
    }
    return argb;
}

void ModuleIcon::Clear()
{
    icon_.Reset();
    picture_.reset();
}

void ModuleIcon::SetIcon(IconHandle icon)
{
    icon_ = std::move(icon);
    picture_.reset();
}

void ModuleIcon::SetPicture(PictureId picture)
{
    icon_.Reset();
    picture_ = picture;
}

void ModuleIcon::Paint(HDC dc, const RECT& rect) const
{
    const int side = std::min(rect.right - rect.left, rect.bottom - rect.top);
    const RECT square{rect.left + (rect.right - rect.left - side) / 2,
                      rect.top + (rect.bottom - rect.top - side) / 2,
                      rect.left + (rect.right - rect.left + side) / 2,
                      rect.top + (rect.bottom - rect.top + side) / 2};
    // The icon is stretched to the square; with neither icon nor picture nothing is drawn.
    if (icon_)
        ::DrawIconEx(dc, square.left, square.top, icon_.Get(), side, side, 0, nullptr, DI_NORMAL);
    else if (picture_)
        DrawPicture(dc, square, *picture_);
}

std::vector<std::uint32_t> ModuleIcon::Pixels(int size) const
{
    return RenderWithAlpha(size, [this](HDC dc, const RECT& rect) { Paint(dc, rect); });
}

void ModuleIcon::SaveIco(SystemServices& sys, const std::wstring& path) const
{
    if (Empty())
        return;
    sys.WriteFileAtomic(path, EncodeIcoFile(Pixels(kIcoSide), kIcoSide));
}

IconHandle LoadIcoFile(const std::wstring& path)
{
    IconHandle icon(static_cast<HICON>(
        ::LoadImageW(nullptr, path.c_str(), IMAGE_ICON, kIcoSide, kIcoSide, LR_LOADFROMFILE)));
    if (!icon)
        throw AppError(kFileOpenError, L"Cannot load the icon \"" + path + L"\". " +
                                           SystemErrorMessage(::GetLastError()));
    return icon;
}

IconHandle LoadFileIcon(const std::wstring& path)
{
    SHFILEINFOW info{};
    if (!::SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON))
        return {};
    // Whoever calls SHGetFileInfoW must destroy the icon it hands out, so it goes straight into an
    // owning handle.
    return IconHandle(info.hIcon);
}

} // namespace zlv
