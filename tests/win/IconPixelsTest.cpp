// Icons drawn to pixels and made from pixels with the real GDI.

#include "platform/win/IconPixels.h"
#include "platform/win/Win32System.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace zlv {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;

void PutLe(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A one-image 32 x 32 .ico of the given depth (24 or 32 bits); pixel(x, y) with y from the top
// gives 0xAARRGGBB, and alpha 0 marks a transparent pixel in the mask too.
std::string IcoFile(int bitCount, const std::function<std::uint32_t(int, int)>& pixel)
{
    const int side = 32;
    const int rowBytes = (side * bitCount / 8 + 3) / 4 * 4;
    const int maskRowBytes = 4;
    const int imageBytes = 40 + side * rowBytes + side * maskRowBytes;
    std::string out;
    PutLe(out, 0, 2); // ICONDIR
    PutLe(out, 1, 2);
    PutLe(out, 1, 2);
    PutLe(out, side, 1); // ICONDIRENTRY
    PutLe(out, side, 1);
    PutLe(out, 0, 2);
    PutLe(out, 1, 2);
    PutLe(out, bitCount, 2);
    PutLe(out, imageBytes, 4);
    PutLe(out, 22, 4);
    PutLe(out, 40, 4); // BITMAPINFOHEADER: the height counts colour and mask
    PutLe(out, side, 4);
    PutLe(out, 2 * side, 4);
    PutLe(out, 1, 2);
    PutLe(out, bitCount, 2);
    for (int i = 0; i < 6; ++i)
        PutLe(out, 0, 4);
    for (int y = side - 1; y >= 0; --y) { // rows bottom-up
        std::string row;
        for (int x = 0; x < side; ++x)
            PutLe(row, bitCount == 32 ? pixel(x, y) : pixel(x, y) & 0xFFFFFF, bitCount / 8);
        row.resize(rowBytes, '\0');
        out += row;
    }
    for (int y = side - 1; y >= 0; --y) {
        std::uint32_t bits = 0; // the leftmost pixel is the highest bit of the first byte
        for (int x = 0; x < side; ++x)
            if ((pixel(x, y) >> 24) == 0)
                bits |= 0x80000000u >> x;
        for (int shift = 24; shift >= 0; shift -= 8)
            out += static_cast<char>((bits >> shift) & 0xFF);
    }
    return out;
}

// Top left quarter red, top right transparent, bottom half blue.
std::uint32_t Quarters(int x, int y, int side)
{
    if (y >= side / 2)
        return kBlue;
    return x < side / 2 ? kRed : 0;
}

class IconPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH];
        const DWORD length = ::GetTempPathW(MAX_PATH, temp);
        ASSERT_GT(length, 0u);
        path_ = std::wstring(temp, length) + L"zlv-icon-" +
                std::to_wstring(::GetCurrentProcessId()) + L".ico";
    }
    void TearDown() override { ::DeleteFileW(path_.c_str()); }
    std::wstring path_;
};

TEST_F(IconPixels, PixelsSurviveTheWayThroughAnIcon)
{
    Icon16 in;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            in.pixels[y * 16 + x] = Quarters(x, y, 16);
    in.pixels[16 * 12 + 3] = 0xFF123456;
    in.pixels[0] = 0xFF000000; // opaque black is not transparent

    const IconHandle icon = PixelsToIcon(in);
    ASSERT_TRUE(icon);
    EXPECT_EQ(IconToPixels(icon.Get()), in);

    Icon16 clear; // no alpha at all: the mask makes every pixel transparent
    EXPECT_EQ(IconToPixels(PixelsToIcon(clear).Get()), clear);
}

TEST_F(IconPixels, HalfTransparentPixelsKeepTheirColour)
{
    Icon16 in;
    in.pixels.fill(0x80FF8000);
    const Icon16 out = IconToPixels(PixelsToIcon(in).Get());
    for (int shift = 0; shift < 32; shift += 8) {
        const int expected = (in.pixels[5] >> shift) & 0xFF;
        const int actual = (out.pixels[5] >> shift) & 0xFF;
        EXPECT_NEAR(actual, expected, 2) << "shift " << shift;
    }
}

TEST_F(IconPixels, IcoFileIsScaledToSixteenPixels)
{
    for (const int bitCount : {32, 24}) {
        SCOPED_TRACE(bitCount);
        ASSERT_NO_THROW(Win32System().WriteFileAtomic(
            path_, IcoFile(bitCount, [](int x, int y) { return Quarters(x, y, 32); })));
        const Icon16 icon = LoadIconFile16(path_);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                EXPECT_EQ(icon.pixels[y * 16 + x], Quarters(x, y, 16)) << x << "," << y;
    }
}

TEST_F(IconPixels, UnreadableIcoFileGivesATransparentIcon)
{
    EXPECT_EQ(LoadIconFile16(path_), Icon16{}); // missing
    Win32System().WriteFileAtomic(path_, "not an icon");
    EXPECT_EQ(LoadIconFile16(path_), Icon16{});
}

} // namespace
} // namespace zlv
