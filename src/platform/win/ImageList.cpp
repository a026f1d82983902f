/*
 * Converts between plain arrays of 32-bit pixels and the images of a Win32 image list. Adding
 * scales the pixels to the list's size, derives a one-bit mask from their alpha and hands both
 * bitmaps to the list. Reading goes the other way, cutting one image out of the bitmap the list
 * shares among its images. Copying between lists is a read followed by an add, so it also
 * rescales. Only Create makes a usable list; on a default-constructed one, adding returns -1 and
 * reading returns nothing.
 */
#include "platform/win/ImageList.h"

#include "platform/AppError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace zlv {

BITMAPINFO TopDownBitmapInfo(int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first in memory. Rows of 32-bit pixels need no padding,
    // so pixel (x, y) is at y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

namespace {

// For each target index, the source indexes it covers and how much of it each one makes up.
struct Tap {
    int index;
    double weight;
};

// Target index d covers the source span from d * step to (d + 1) * step, and each weight is the
// covered share of that span, so the weights add up to 1. For 16 to 20 the step is 0.8: target 1
// covers 0.8 to 1.6, giving source 0 a weight of 0.2 / 0.8 = 0.25 and source 1 a weight of 0.75.
std::vector<std::vector<Tap>> AreaTaps(int from, int to)
{
    std::vector<std::vector<Tap>> taps(to);
    const double step = static_cast<double>(from) / to;
    for (int d = 0; d < to; ++d) {
        const double low = d * step;
        const double high = low + step;
        for (int s = static_cast<int>(low); s < from && s < high; ++s) {
            const double part = std::min(high, s + 1.0) - std::max(low, static_cast<double>(s));
            // Rounding can leave a sliver of a neighbouring pixel at the edge of the span; it is
            // dropped.
            if (part > 1e-9)
                taps[d].push_back({s, part / step});
        }
    }
    return taps;
}

} // namespace

std::vector<std::uint32_t> ScalePixels(const std::uint32_t* argb, int from, int to)
{
    if (from == to)
        return {argb, argb + from * from};
    const auto taps = AreaTaps(from, to);
    std::vector<std::uint32_t> out(static_cast<size_t>(to) * to);
    for (int y = 0; y < to; ++y) {
        for (int x = 0; x < to; ++x) {
            // Averaged with premultiplied colours, so transparent pixels add no dark fringe.
            double sum[4] = {};
            for (const Tap& row : taps[y]) {
                for (const Tap& column : taps[x]) {
                    const std::uint32_t pixel = argb[row.index * from + column.index];
                    const double weight = row.weight * column.weight;
                    const double alpha = (pixel >> 24) * weight;
                    // Colours are summed times alpha and divided by the summed alpha below.
                    // Shrinking 2 to 1 with two opaque red and two transparent pixels sums alpha
                    // to 127.5, stored as 128, while red stays 255.
                    sum[3] += alpha;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += ((pixel >> (8 * c)) & 0xFF) * alpha;
                }
            }
            const auto alpha = static_cast<std::uint32_t>(std::lround(sum[3]));
            std::uint32_t pixel = 0;
            // A rounded alpha of 0 leaves the whole pixel 0, which also keeps the division away
            // from a zero sum.
            if (alpha != 0) {
                pixel = alpha << 24;
                for (int c = 0; c < 3; ++c) {
                    const long channel = std::lround(sum[c] / sum[3]);
                    pixel |= static_cast<std::uint32_t>(std::clamp(channel, 0L, 255L)) << (8 * c);
                }
            }
            out[static_cast<size_t>(y) * to + x] = pixel;
        }
    }
    return out;
}

ImageList ImageList::Create(int size)
{
    ImageList result;
    // The mask keeps images without any alpha (an empty picture) transparent when drawn.
    if (size > 0)
        result.list_.Reset(::ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 0, 8));
    // A size of zero or less skips the creation above and ends here too.
    if (!result.list_)
        throw AppError(kOsError,
                       L"Cannot create an image list of " + std::to_wstring(size) + L" pixels");
    result.size_ = size;
    return result;
}

int ImageList::Count() const
{
    return list_ ? ::ImageList_GetImageCount(list_.Get()) : 0;
}

int ImageList::AddPixels(const std::uint32_t* argb, int size)
{
    if (!list_ || !argb || size <= 0)
        return -1;
    std::vector<std::uint32_t> pixels = ScalePixels(argb, size, size_);
    // Clears leftover colour under zero alpha, so the mask loop can test the whole pixel against
    // 0.
    for (std::uint32_t& pixel : pixels)
        if ((pixel >> 24) == 0)
            pixel = 0;

    const BITMAPINFO info = TopDownBitmapInfo(size_, size_);
    void* bits = nullptr;
    Bitmap colour(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!colour || !bits)
        return -1;
    std::memcpy(bits, pixels.data(), pixels.size() * sizeof(std::uint32_t));
    ::GdiFlush();

    // One bit a pixel, rows padded to 16 bits; 1 marks a transparent pixel.
    const int rowBytes = (size_ + 15) / 16 * 2;
    // At size 20 a row takes (20 + 15) / 16 * 2 = 4 bytes, and the pixel at x = 10 is bit 0x20 of
    // byte 1.
    std::vector<std::uint8_t> maskBits(static_cast<size_t>(rowBytes) * size_);
    for (int y = 0; y < size_; ++y)
        for (int x = 0; x < size_; ++x)
            if (pixels[static_cast<size_t>(y) * size_ + x] == 0)
                maskBits[static_cast<size_t>(y) * rowBytes + x / 8] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
    Bitmap mask(::CreateBitmap(size_, size_, 1, 1, maskBits.data()));
    if (!mask)
        return -1;
    // The list copies both bitmaps, so the local owners may delete them on return.
    return ::ImageList_Add(list_.Get(), colour.Get(), mask.Get());
}

int ImageList::AppendFrom(const ImageList& other, int index)
{
    // The pixels are copied out before anything is added, so a list can append one of its own
    // images.
    const std::vector<std::uint32_t> pixels = other.Pixels(index);
    if (pixels.empty())
        return -1;
    return AddPixels(pixels.data(), other.size_);
}

std::vector<std::uint32_t> ImageList::Pixels(int index) const
{
    IMAGEINFO image{};
    if (!list_ || index < 0 || index >= Count() ||
        !::ImageList_GetImageInfo(list_.Get(), index, &image) || !image.hbmImage)
        return {};
    BITMAP whole{};
    // The 32-bit check and the bounds check come first because the copy loop below indexes the
    // array without further tests.
    if (!::GetObjectW(image.hbmImage, sizeof(whole), &whole) || whole.bmBitsPixel != 32 ||
        image.rcImage.left < 0 || image.rcImage.top < 0 ||
        image.rcImage.left + size_ > whole.bmWidth || image.rcImage.top + size_ > whole.bmHeight)
        return {};
    // The list keeps all its images in one bitmap; read it whole, then cut this one out.
    BITMAPINFO info = TopDownBitmapInfo(whole.bmWidth, whole.bmHeight);
    std::vector<std::uint32_t> all(static_cast<size_t>(whole.bmWidth) * whole.bmHeight);
    const HDC screen = ::GetDC(nullptr);
    const int lines =
        ::GetDIBits(screen, image.hbmImage, 0, whole.bmHeight, all.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (lines != whole.bmHeight)
        return {};
    std::vector<std::uint32_t> out;
    out.reserve(static_cast<size_t>(size_) * size_);
    for (int y = 0; y < size_; ++y) {
        const size_t row = static_cast<size_t>(image.rcImage.top + y) * whole.bmWidth;
        for (int x = 0; x < size_; ++x)
            out.push_back(all[row + image.rcImage.left + x]);
    }
    return out;
}

void ImageList::Clear()
{
    // Index -1 removes all images; the list and its size remain, so it can be filled again.
    if (list_)
        ::ImageList_Remove(list_.Get(), -1);
}

} // namespace zlv
