#include "editor/ZipTool.h"
#include "fakes/FakeSystem.h"

#include <gtest/gtest.h>

namespace zlv {

// The steps of the tool with the paths of an example: a program D:\Apps\Tool\Tool.exe and the
// target folder D:\Software\Portable.
TEST(ZipTool, StepsFromIdleToPackedAndBack)
{
    test::FakeSystem sys;
    sys.AddFile(L"D:\\Software\\Portable\\Tool\\Tool.zip", "an older archive");
    ZipToolState state;
    EXPECT_FALSE(state.TargetEnabled());
    EXPECT_FALSE(state.OkEnabled());
    EXPECT_FALSE(CanPack(state));

    ChooseZipProgram(state, L"D:\\Apps\\Tool\\Tool.exe");
    EXPECT_EQ(state.sourceText, L"Tool.exe");
    EXPECT_EQ(state.ZipSourceDir, L"D:\\Apps\\Tool");
    EXPECT_TRUE(state.TargetEnabled());
    EXPECT_FALSE(state.OkEnabled());
    EXPECT_FALSE(state.saveModuleVisible);
    EXPECT_FALSE(CanPack(state));

    ChooseZipTarget(state, L"D:\\Software\\Portable", sys);
    EXPECT_EQ(state.sourceText, L"Tool.zip");
    EXPECT_EQ(state.ZipTargetDir, L"D:\\Software\\Portable\\Tool");
    EXPECT_EQ(state.targetText, L"D:\\Software\\Portable\\Tool\\Tool.zip");
    EXPECT_FALSE(sys.FileExists(state.targetText)); // the older archive is deleted
    EXPECT_TRUE(state.saveModuleVisible);
    EXPECT_TRUE(state.OkEnabled());
    EXPECT_TRUE(CanPack(state));
    EXPECT_EQ(ZipIconFile(state, true, L"D:\\Tools\\AppZLV\\Module"),
              L"D:\\Tools\\AppZLV\\Module\\Tool.ico");
    EXPECT_EQ(ZipIconFile(state, false, L"D:\\Tools\\AppZLV\\Module"),
              L"D:\\Software\\Portable\\Tool\\Tool.ico");

    BeginPacking(state);
    EXPECT_FALSE(state.SourceEnabled() || state.TargetEnabled() || state.OkEnabled() ||
                 state.ExitEnabled());
    EXPECT_TRUE(state.ProgressVisible());

    PackingFailed(state); // the choices stay for another try
    EXPECT_TRUE(state.OkEnabled() && state.ExitEnabled() && CanPack(state));

    ResetZipTool(state);
    EXPECT_EQ(state.step, ZipToolStep::Idle);
    EXPECT_TRUE(state.sourceText.empty() && state.targetText.empty());
    EXPECT_FALSE(state.OkEnabled() || state.TargetEnabled() || state.saveModuleVisible);
    EXPECT_TRUE(state.SourceEnabled() && state.ExitEnabled());
}

// Another program after a target: the target named after the first program goes, and OK waits
// for a target again.
TEST(ZipTool, AnotherProgramDropsTheTarget)
{
    test::FakeSystem sys;
    ZipToolState state;
    ChooseZipProgram(state, L"D:\\Apps\\Tool\\Tool.exe");
    ChooseZipTarget(state, L"D:\\Software\\Portable", sys);
    ChooseZipProgram(state, L"D:\\Apps\\Other\\Other.exe");
    EXPECT_EQ(state.sourceText, L"Other.exe");
    EXPECT_TRUE(state.targetText.empty() && state.ZipTargetDir.empty());
    EXPECT_FALSE(state.OkEnabled() || state.saveModuleVisible || CanPack(state));
    EXPECT_TRUE(state.TargetEnabled());
}

TEST(ZipTool, ProgressPercent)
{
    const struct {
        std::uint64_t position, size;
        int percent;
    } cases[] = {{0, 0, 0},   {5, 0, 0},     {0, 10, 0},
                 {5, 10, 50}, {10, 10, 100}, {3'000'000'000ull, 6'000'000'000ull, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(ZipProgressPercent(c.position, c.size), c.percent) << c.position << "/" << c.size;
}

TEST(ZipTool, IcoFileLayout)
{
    Icon16 icon;
    icon.pixels[0] = 0xFF102030;   // top left, opaque
    icon.pixels[255] = 0x00000000; // bottom right, transparent
    const std::string ico = EncodeIcoFile(icon);
    ASSERT_EQ(ico.size(), 6u + 16u + 40u + 16u * 16u * 4u + 16u * 4u);
    EXPECT_EQ(ico.substr(0, 6), std::string("\0\0\1\0\1\0", 6));
    // The top row is stored last: its first pixel starts 15 rows into the colour image.
    const size_t top = 6 + 16 + 40 + 15 * 16 * 4;
    EXPECT_EQ(ico.substr(top, 4), std::string("\x30\x20\x10\xFF", 4));
    // The mask's first row (the bottom one) marks its last pixel transparent.
    const size_t mask = 6 + 16 + 40 + 16 * 16 * 4;
    EXPECT_EQ(static_cast<unsigned char>(ico[mask + 1]) & 0x01, 0x01);
}

} // namespace zlv
