// The drawn pictures and the image lists made from them, with the real GDI and common controls.

#include "platform/win/Pictures.h"
#include "platform/AppError.h"
#include "platform/win/ImageList.h"
#include "platform/win/PixelSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace zlv {
namespace {

constexpr std::uint32_t kMarker = 0x00FF00FF;

// The pictures' own surface, filled with the marker so that what a picture leaves shows.
class Canvas {
public:
    explicit Canvas(int side) : surface_(side)
    {
        std::fill_n(surface_.Bits(), side * side, kMarker);
    }

    HDC Dc() const { return surface_.Dc(); }
    std::uint32_t At(int x, int y) const
    {
        ::GdiFlush();
        return surface_.Bits()[y * surface_.Side() + x];
    }

private:
    PixelSurface surface_;
};

std::wstring Name(int picture)
{
    return L"picture " + std::to_wstring(picture);
}

TEST(Pictures, EachDrawsInsideItsSquareAndNothingAround)
{
    // The picture takes the largest square centred in the rectangle.
    struct Case {
        RECT rect;
        RECT square;
    };
    const Case cases[] = {
        {{5, 7, 30, 32}, {5, 7, 30, 32}},
        {{4, 10, 52, 26}, {20, 10, 36, 26}},
        {{8, 2, 56, 62}, {8, 8, 56, 56}},
    };
    for (const Case& c : cases) {
        const int size = c.square.right - c.square.left;
        for (int picture = 0; picture < kPictureCount; ++picture) {
            SCOPED_TRACE(testing::Message() << Name(picture) << " at " << size);
            Canvas canvas(64);
            DrawPicture(canvas.Dc(), c.rect, static_cast<PictureId>(picture));
            int changed = 0;
            for (int y = 0; y < 64; ++y) {
                for (int x = 0; x < 64; ++x) {
                    const POINT point{x, y};
                    const bool inside = ::PtInRect(&c.square, point) != FALSE;
                    const bool same = canvas.At(x, y) == kMarker;
                    if (!inside) {
                        ASSERT_TRUE(same) << "drawn outside at " << x << "," << y;
                    }
                    changed += inside && !same;
                }
            }
            EXPECT_GT(changed, size * size / 8);
        }
    }
    // Transparent where the art is not: the corners of a round picture keep the background.
    Canvas canvas(64);
    DrawPicture(canvas.Dc(), {0, 0, 48, 48}, PictureId::Cancel);
    EXPECT_EQ(canvas.At(0, 0), kMarker);
    EXPECT_EQ(canvas.At(47, 47), kMarker);
    EXPECT_NE(canvas.At(24, 24), kMarker);
}

bool HasAlpha(const std::vector<std::uint32_t>& pixels, std::uint32_t alpha)
{
    for (const std::uint32_t pixel : pixels)
        if (pixel >> 24 == alpha)
            return true;
    return false;
}

TEST(Pictures, ListsHaveEveryImageAtTheirSize)
{
    for (const int size : {16, 24}) {
        SCOPED_TRACE(size);
        const ImageList buttons = MakeButtonImages(size);
        const ImageList states = MakeStateImages(size);
        ASSERT_EQ(buttons.Count(), kPictureCount);
        ASSERT_EQ(states.Count(), 4);
        for (const ImageList* list : {&buttons, &states}) {
            EXPECT_EQ(list->ImageSize(), size);
            int width = 0;
            int height = 0;
            ASSERT_TRUE(::ImageList_GetIconSize(list->Get(), &width, &height));
            EXPECT_EQ(width, size);
            EXPECT_EQ(height, size);
        }
        // Every picture has its own look, on a transparent background.
        std::vector<std::vector<std::uint32_t>> seen;
        for (int picture = 0; picture < kPictureCount; ++picture) {
            SCOPED_TRACE(Name(picture));
            const auto pixels = buttons.Pixels(picture);
            ASSERT_EQ(pixels.size(), static_cast<size_t>(size * size));
            EXPECT_TRUE(HasAlpha(pixels, 0));
            EXPECT_TRUE(HasAlpha(pixels, 255));
            for (const auto& other : seen)
                EXPECT_NE(pixels, other);
            seen.push_back(pixels);
        }
        // State 0 stands for "no check box"; the boxes are solid in their middle.
        EXPECT_EQ(states.Pixels(0), std::vector<std::uint32_t>(size * size, 0u));
        for (int state = 1; state < 4; ++state) {
            const auto pixels = states.Pixels(state);
            EXPECT_EQ(pixels[(size / 2) * size + size / 2] >> 24, 255u) << "state " << state;
        }
        EXPECT_NE(states.Pixels(1), states.Pixels(2));
        EXPECT_NE(states.Pixels(2), states.Pixels(3));
    }
    EXPECT_THROW(ImageList::Create(0), AppError);
}

TEST(Pictures, TreeImagesAreCopiesOfTheButtonImages)
{
    const ImageList buttons = MakeButtonImages(16);
    ImageList tree = ImageList::Create(16);
    const std::vector<std::uint32_t> stale(16 * 16, 0xFF123456);
    tree.AddPixels(stale.data(), 16);
    InitTreeImages(tree, buttons);
    InitTreeImages(tree, buttons); // refilled, not appended to
    const int sources[] = {4, 5, 17, 18, 19, 20};
    ASSERT_EQ(tree.Count(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tree.Pixels(i), buttons.Pixels(sources[i])) << "tree image " << i;

    // At 120 DPI the tree's list is larger than the buttons'.
    ImageList larger = ImageList::Create(20);
    InitTreeImages(larger, buttons);
    ASSERT_EQ(larger.Count(), 6);
    EXPECT_EQ(larger.Pixels(0).size(), 20u * 20u);
}

TEST(Pictures, AddPixelsKeepsPixelsAndScalesThem)
{
    // Opaque, half and fully transparent pixels in stripes and a gradient.
    std::vector<std::uint32_t> pattern(16 * 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const std::uint32_t alpha = x % 3 == 0 ? 0 : x % 3 == 1 ? 0x80 : 0xFF;
            pattern[y * 16 + x] = alpha ? alpha << 24 | (x * 16) << 16 | (y * 16) << 8 | 0x40 : 0;
        }
    }
    ImageList same = ImageList::Create(16);
    ASSERT_EQ(same.AddPixels(pattern.data(), 16), 0);
    ASSERT_EQ(same.AddPixels(pattern.data(), 16), 1);
    EXPECT_EQ(same.Pixels(1), pattern);

    // Left half red, right half blue, grown to 20: each side keeps its colour.
    std::vector<std::uint32_t> halves(16 * 16);
    for (int i = 0; i < 16 * 16; ++i)
        halves[i] = i % 16 < 8 ? 0xFFFF0000 : 0xFF0000FF;
    ImageList larger = ImageList::Create(20);
    ASSERT_EQ(larger.AddPixels(halves.data(), 16), 0);
    const auto grown = larger.Pixels(0);
    ASSERT_EQ(grown.size(), 20u * 20u);
    for (int y = 0; y < 20; ++y) {
        EXPECT_EQ(grown[y * 20 + 0], 0xFFFF0000);
        EXPECT_EQ(grown[y * 20 + 8], 0xFFFF0000);
        EXPECT_EQ(grown[y * 20 + 11], 0xFF0000FF);
        EXPECT_EQ(grown[y * 20 + 19], 0xFF0000FF);
    }
    EXPECT_EQ(same.AppendFrom(larger, 0), 2);
    EXPECT_EQ(same.AppendFrom(larger, 5), -1);
    EXPECT_EQ(same.Pixels(2), halves);
}

} // namespace
} // namespace zlv
