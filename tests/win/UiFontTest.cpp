/*
 * Checks that UiFont creates a usable GDI font for old and new Windows versions, and that exactly
 * one object owns it: moving passes on handle and face name and empties the source, and the last
 * owner's destructor deletes the font.
 */
#include "platform/win/UiFont.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using zlv::UiFont;
using zlv::WindowsVersion;

// Both structure sizes must be accepted: the one before Windows 6.0 and the later one.
TEST(UiFont, CreatesTheMessageFontForEveryVersion)
{
    for (const WindowsVersion version : {WindowsVersion{5, 1}, WindowsVersion{10, 0}}) {
        SCOPED_TRACE(version.major);
        const UiFont font = UiFont::Create(version);
        EXPECT_NE(font.Handle(), nullptr);
        EXPECT_FALSE(font.FaceName().empty());
        EXPECT_NE(font.Height(), 0);
        EXPECT_NE(font.Handle(), GetStockObject(DEFAULT_GUI_FONT));
    }
}

TEST(UiFont, MoveHandsOverTheFontAndDestructionFreesIt)
{
    UiFont source = UiFont::Create({10, 0});
    // The raw handle outlives its owners, so GDI can be asked about it afterwards: GetObjectType
    // gives OBJ_FONT while the font exists and 0 once it is deleted.
    const HFONT handle = source.Handle();
    const std::wstring face = source.FaceName();
    {
        UiFont moved(std::move(source));
        EXPECT_EQ(source.Handle(), nullptr);
        EXPECT_TRUE(source.FaceName().empty());
        EXPECT_EQ(moved.Handle(), handle);

        UiFont assigned;
        assigned = std::move(moved);
        EXPECT_EQ(moved.Handle(), nullptr);
        EXPECT_EQ(assigned.FaceName(), face);
        EXPECT_EQ(GetObjectType(handle), static_cast<DWORD>(OBJ_FONT));
    }
    EXPECT_EQ(GetObjectType(handle), 0u);
}

} // namespace
