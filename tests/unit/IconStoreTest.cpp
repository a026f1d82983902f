/*
 * Checks the byte format of the icon store and how damaged data is read. A store is an 8-byte
 * magic, a 4-byte little-endian count, then 1024 bytes per icon; the tests build icons from seeds
 * so that a swapped or shifted pixel shows. Encoding and decoding are tested in memory first, then
 * through files.
 */
#include "catalogue/IconStore.h"
#include "fakes/FakeSystem.h"

#include <gtest/gtest.h>

namespace zlv {

namespace {

// An icon whose every pixel differs from the others and from the same pixel of other seeds.
Icon16 Pattern(std::uint32_t seed)
{
    Icon16 icon;
    // The seed goes into the top byte and the low part: seed 1 gives pixel 0 as 0x01000000 ^ 1 =
    // 0x01000001 and pixel 1 as 0x01000000 ^ 0x010204 = 0x01010204.
    for (size_t i = 0; i < icon.pixels.size(); ++i)
        icon.pixels[i] = (seed << 24) ^ static_cast<std::uint32_t>(i * 0x010203u + seed);
    return icon;
}

} // namespace

TEST(IconStore, RoundTripKeepsOrderAndPixels)
{
    const std::vector<Icon16> icons = {Pattern(1), Pattern(2), Pattern(0xFF)};
    const std::string bytes = EncodeIconStore(icons);
    ASSERT_EQ(bytes.size(), 12u + 3 * 1024);
    // The length is given because the text holds NULs, and without it the string would end at the
    // first one.
    EXPECT_EQ(bytes.substr(0, 12), std::string("ZLVICO16\x03\0\0\0", 12));
    // Pixel 0 of icon 0 is 0x01000001: bytes B, G, R, A.
    EXPECT_EQ(bytes.substr(12, 4), std::string("\x01\0\0\x01", 4));
    EXPECT_EQ(DecodeIconStore(bytes), icons);

    const std::string empty = EncodeIconStore({});
    EXPECT_EQ(empty, std::string("ZLVICO16\0\0\0\0", 12));
    EXPECT_TRUE(DecodeIconStore(empty).empty());
}

TEST(IconStore, DamagedDataGivesOnlyWholeIcons)
{
    const std::string two = EncodeIconStore({Pattern(1), Pattern(2)});
    std::string countsThree = two;
    // Byte 8 is the low byte of the count, right after the magic.
    countsThree[8] = 3;
    std::string countsOne = two;
    countsOne[8] = 1;
    std::string hugeCount = two;
    hugeCount.replace(8, 4, "\xFF\xFF\xFF\xFF");
    std::string foreign = two;
    foreign[0] = 'X';
    // The number of icons returned is the smaller of the count and the whole icons present: 1024 +
    // 512 bytes after the header give 1.
    struct Case {
        const char* name;
        std::string bytes;
        size_t icons;
    } cases[] = {
        {"nothing", "", 0},
        {"half a magic", two.substr(0, 5), 0},
        {"no count", two.substr(0, 11), 0},
        {"header only", two.substr(0, 12), 0},
        {"one pixel short of an icon", two.substr(0, 12 + 1023), 0},
        {"one and a half icons", two.substr(0, 12 + 1024 + 512), 1},
        {"count above the data", countsThree, 2},
        {"count of 2^32-1", hugeCount, 2},
        {"count below the data", countsOne, 1},
        {"foreign magic", foreign, 0},
        {"other file", std::string(4096, '\0'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Icon16> icons = DecodeIconStore(c.bytes);
        ASSERT_EQ(icons.size(), c.icons);
        for (size_t i = 0; i < icons.size(); ++i)
            EXPECT_EQ(icons[i], Pattern(static_cast<std::uint32_t>(i + 1)));
    }
}

TEST(IconStore, FileRoundTripAndMissingFile)
{
    test::FakeSystem sys;
    sys.AddDirectory(L"D:\\AppZLV\\Profiles");
    const std::wstring path = L"D:\\AppZLV\\Profiles\\Main.dat";
    EXPECT_TRUE(ReadIconStore(sys, path).empty());

    WriteIconStore(sys, path, {Pattern(7), Pattern(8)});
    EXPECT_EQ(ReadIconStore(sys, path), (std::vector<Icon16>{Pattern(7), Pattern(8)}));
    // An empty list still writes a file, though reading cannot tell it from a missing one.
    WriteIconStore(sys, path, {});
    EXPECT_TRUE(sys.FileExists(path));
    EXPECT_TRUE(ReadIconStore(sys, path).empty());
}

} // namespace zlv
