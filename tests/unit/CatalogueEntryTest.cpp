/*
 * Turns one INI section into a TMyObject and compares what its accessors return with the raw text
 * or with defaults. Parse builds an IniFile from a literal, its first section goes to
 * TMyObject::Create, and the result is read back. One test covers a filled section, the other what
 * is left when a mandatory key has no value.
 */
#include "catalogue/Catalogue.h"
#include "foundation/IniFile.h"
#include "foundation/Text.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

using test::Parse;

TEST(CatalogueEntry, ReadsKeysWithDefaults)
{
    // The key groupid is in lower case and still fills GroupId, so key names match in any case.
    // Nothing here sets TypeProcess, Reboot or Shortcut, which makes their checks below checks of
    // the defaults 1, 0 and 0.
    const IniFile ini = Parse(L"[7-Zip]\r\ngroupid=4\r\nFolder=Arch\\7z\r\nFileName=7z.exe\r\n"
                              L"Caption=7-Zip\r\nCaption=ignored\r\nSelected=\r\nBit=abc\r\n"
                              L"RequiresFile=A,,B, C\r\nExcludeFile=\r\nURL=https://x\r\n"
                              L"Version=19.00\r\nImageIndex=3\r\n");
    const TMyObject e = TMyObject::Create(ini.Sections()[0]);
    EXPECT_EQ(e.Section(), L"7-Zip");
    EXPECT_EQ(e.GroupId(), L"4");
    EXPECT_EQ(e.Folder(), L"Arch\\7z");
    EXPECT_EQ(e.Caption(), L"7-Zip"); // the first key wins
    EXPECT_EQ(e.Selected(), 2);       // empty value: the default, checked
    EXPECT_EQ(e.TypeProcess(), 1);
    EXPECT_EQ(e.Bit(), 0); // no number: the default
    EXPECT_EQ(e.Reboot(), 0);
    EXPECT_EQ(e.Shortcut(), 0);
    EXPECT_EQ(e.URLName(), L"https://x");
    EXPECT_EQ(e.ImgIndex(), 3);
    EXPECT_EQ(e.ObjIndex, -1);
    EXPECT_EQ(e.ItemIndex, -1);
    // Parts are not trimmed; two commas give an empty part.
    EXPECT_EQ(e.RequiresLst(), (std::vector<std::wstring_view>{L"A", L"", L"B", L" C"}));
    EXPECT_TRUE(e.ExcludesLst().empty());

    // Moving keeps the lists pointing into the moved text.
    TMyObject moved = TMyObject::Create(ini.Sections()[0]);
    // RequiresLst holds views, not strings, so a move that left them aimed at the old object's
    // text would break them. The last part is read because it lies deepest in the list.
    TMyObject target = std::move(moved);
    EXPECT_EQ(target.RequiresLst()[3], L" C");
}

TEST(CatalogueEntry, MandatoryKeysAllOrNothing)
{
    for (const wchar_t* missing : {L"GroupId", L"Folder", L"FileName", L"Caption"}) {
        std::wstring text = L"[App]\r\nSelected=0\r\nRequiresFile=X\r\n";
        for (const wchar_t* key : {L"GroupId", L"Folder", L"FileName", L"Caption"})
            text += std::wstring(key) + (key == missing ? L"=\r\n" : L"=v\r\n");
        const IniFile ini = Parse(text);
        const TMyObject e = TMyObject::Create(ini.Sections()[0]);
        // Even the valid section name App and RequiresFile=X are dropped. ItemIndex is 0 here,
        // whereas a filled entry starts at -1.
        EXPECT_EQ(e.Section(), L"") << ToUtf8(missing);
        EXPECT_EQ(e.Selected(), 0);
        EXPECT_EQ(e.ItemIndex, 0);
        EXPECT_TRUE(e.RequiresLst().empty());
    }
    const IniFile ini = Parse(L"[App]\r\nGroupId=1\r\nFolder=f\r\nFileName=x\r\nCaption=A\r\n"
                              L"Selected=0\r\n");
    EXPECT_EQ(TMyObject::Create(ini.Sections()[0]).Selected(), 0); // no check box
}

} // namespace zlv
