#include "dialogs/GroupList.h"
#include "foundation/IniFile.h"
#include "platform/TextCase.h"
#include "unit/DialogContext.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

namespace zlv {

using test::Context;
using test::Names;

TEST(GroupList, OperationsKeepTheListWhenTheyCannotApply)
{
    Names names{L"Drivers", L"Updates", L"Tools"};
    EXPECT_FALSE(InsertGroup(names, 1, L"tools"));  // same name in another case
    EXPECT_FALSE(InsertGroup(names, -1, L"Media")); // no line selected
    EXPECT_FALSE(InsertGroup(names, 0, L""));
    EXPECT_FALSE(RenameGroup(names, 3, L"Media"));
    EXPECT_FALSE(RenameGroup(names, 0, L""));
    EXPECT_FALSE(DeleteGroup(names, -1));
    EXPECT_FALSE(MoveGroup(names, 0, 3)); // dropped below the last line
    EXPECT_EQ(names, (Names{L"Drivers", L"Updates", L"Tools"}));

    EXPECT_TRUE(InsertGroup(names, 1, L"Media"));
    EXPECT_EQ(names, (Names{L"Drivers", L"Media", L"Updates", L"Tools"}));
    EXPECT_TRUE(RenameGroup(names, 0, L"Device drivers"));
    EXPECT_TRUE(MoveGroup(names, 3, 0));
    EXPECT_EQ(names, (Names{L"Tools", L"Device drivers", L"Media", L"Updates"}));
    EXPECT_TRUE(MoveGroup(names, 0, 2));
    EXPECT_EQ(names, (Names{L"Device drivers", L"Media", L"Tools", L"Updates"}));
    EXPECT_TRUE(DeleteGroup(names, 1));
    EXPECT_EQ(names, (Names{L"Device drivers", L"Tools", L"Updates"}));
}

TEST(GroupList, StartingNamesFollowTheLanguage)
{
    Context c;
    c.ctx.ProgramSettings.Language = L"Default";
    EXPECT_EQ(LoadGroupNames(c.ctx), BuiltInGroupNames());

    c.ctx.ProgramSettings.Language = L"Rus";
    c.ctx.paths.LanguageFile = c.ctx.paths.LangDir + L"Rus.lng";
    EXPECT_EQ(LoadGroupNames(c.ctx), BuiltInGroupNames()); // no pack yet
    c.sys.AddFile(c.ctx.paths.LanguageFile, test::Utf16Bom(L"[FrmMain]\r\nlblTitle=T\r\n"));
    EXPECT_TRUE(LoadGroupNames(c.ctx).empty());
    c.sys.AddFile(c.ctx.paths.LanguageFile, test::Utf16Bom(L"[Group]\r\n0=X\r\n2=Z\r\n1=Y\r\n"));
    EXPECT_EQ(LoadGroupNames(c.ctx), (Names{L"X", L"Z", L"Y"})); // file order, not id order

    // DefGroup.txt in every language; the pack names the groups that keep their default name.
    c.sys.AddFile(c.ctx.paths.ConfigDir + L"\\DefGroup.txt",
                  test::Utf16Bom(L"0=A\r\n1=B=C\r\n2=System libraries\r\n"));
    EXPECT_EQ(LoadGroupNames(c.ctx), (Names{L"A", L"B=C", L"Z"}));
    c.ctx.ProgramSettings.Language = L"Default";
    EXPECT_EQ(LoadGroupNames(c.ctx), (Names{L"A", L"B=C", L"System libraries"}));
}

TEST(GroupList, OkWritesDefGroupWholeAndMakesTheFolders)
{
    Context c;
    c.ctx.ProgramSettings.Language = L"Default";
    const std::wstring message = ApplySourceChoice(c.ctx, {true, true, {L"Tools", L"Media"}});
    EXPECT_EQ(message, L"");
    EXPECT_EQ(c.ctx.paths.SoftwareDir, L"D:\\Software");
    EXPECT_EQ(c.sys.Bytes(c.ctx.paths.ConfigDir + L"\\DefGroup.txt"),
              test::Utf16Bom(L"0=Tools\r\n1=Media\r\n"));
    EXPECT_TRUE(c.sys.DirectoryExists(L"D:\\Software\\Tools"));
    EXPECT_TRUE(c.sys.DirectoryExists(L"D:\\Software\\Media"));

    EXPECT_EQ(ApplySourceChoice(c.ctx, {false, false, {L"Only"}}), L"");
    EXPECT_EQ(c.ctx.paths.SoftwareDir, L"D:\\Tools\\Software");
    EXPECT_FALSE(c.sys.DirectoryExists(L"D:\\Tools\\Software\\Only"));
    EXPECT_EQ(c.Text(c.ctx.paths.ConfigDir + L"\\DefGroup.txt"), L"0=Only\r\n");
}

// With a language pack too, OK writes DefGroup.txt and leaves the pack alone; a pack's name that
// stands at its id is stored as the default name it translates.
TEST(GroupList, OkWritesDefGroupInEveryLanguage)
{
    Context c;
    c.ctx.ProgramSettings.Language = L"Rus";
    const std::wstring pack = c.ctx.paths.LangDir + L"Rus.lng";
    const std::string packBytes = test::Utf16Bom(L"[Group]\r\n0=X\r\n2=Z\r\n1=Y\r\n");
    c.sys.AddFile(pack, packBytes);
    EXPECT_EQ(ApplySourceChoice(c.ctx, {false, false, {L"X", L"Y", L"Mine", L"Z"}}), L"");
    EXPECT_EQ(c.Text(c.ctx.paths.ConfigDir + L"\\DefGroup.txt"),
              L"0=Device drivers\r\n1=System updates\r\n2=Mine\r\n3=Z\r\n");
    EXPECT_EQ(c.sys.Bytes(pack), packBytes);
    EXPECT_EQ(LoadGroupNames(c.ctx), (Names{L"X", L"Y", L"Mine", L"Z"}));
}

TEST(GroupList, FailuresLeaveTheGroupStoreWhole)
{
    Context c;
    c.ctx.ProgramSettings.Language = L"Default";
    const std::wstring store = c.ctx.paths.ConfigDir + L"\\DefGroup.txt";
    c.sys.AddFile(store, test::Utf16Bom(L"0=Old\r\n"));
    c.ctx.paths.SoftwareDir = L"D:\\Tools\\Software";

    // A name that cannot be a folder: every group is written, the valid names get folders and
    // the message names the one that can't.
    std::wstring message = ApplySourceChoice(c.ctx, {true, true, {L"Good", L"Bad:Name"}});
    EXPECT_NE(message.find(L"Bad:Name"), std::wstring::npos);
    EXPECT_EQ(message.find(L"Good"), std::wstring::npos);
    EXPECT_EQ(c.Text(store), L"0=Good\r\n1=Bad:Name\r\n");
    EXPECT_TRUE(c.sys.DirectoryExists(L"D:\\Software\\Good"));
    EXPECT_FALSE(c.sys.DirectoryExists(L"D:\\Software\\Bad:Name"));
    c.sys.AddFile(store, test::Utf16Bom(L"0=Old\r\n"));
    c.ctx.paths.SoftwareDir = L"D:\\Software";

    // The applications folder cannot be made: SoftwareDir stays, the groups are not written.
    c.sys.AddFile(L"D:\\Tools\\Software", "a file in the way");
    message = ApplySourceChoice(c.ctx, {false, true, {L"New"}});
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(c.ctx.paths.SoftwareDir, L"D:\\Software");
    EXPECT_EQ(c.Text(store), L"0=Old\r\n");

    // The store cannot be written: its old content stays, the message says so.
    c.sys.failingWrites.insert(FoldCase(store));
    message = ApplySourceChoice(c.ctx, {true, false, {L"New"}});
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(c.Text(store), L"0=Old\r\n");
}

} // namespace zlv
