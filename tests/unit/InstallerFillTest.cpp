/*
 * Checks how the facts found in a picked installer become values of an editor module, and the
 * texts shown about them. A pick carries a kind, a machine and, for a package, a product; the kind
 * selects a silent key from the rows of the configuration, while the machine or the product's
 * platform decides Bit. Most tests build the pick by hand and call one function on it, with a
 * table of inputs and expected results. One test goes the whole way, from a file in a fake system
 * through examination to the filled module. Each test makes its own fakes and modules, so they can
 * run in any order.
 */
#include "editor/InstallerFill.h"

#include "editor/ModuleEditor.h"
#include "fakes/FakeSystem.h"
#include "foundation/DefaultFiles.h"
#include "foundation/Paths.h"
#include "unit/InstallerFixtures.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace zlv {

namespace {

// The rows of the default Config.ini's [SilentInstallKey], as the editor loads them.
std::vector<KeyRow> DefaultKeys()
{
    // The default text goes through a fake file and LoadKey instead of being copied here, so an
    // edit of the defaults reaches the expectations below and can make them fail.
    test::FakeSystem sys;
    sys.AddFile(L"D:\\Config.ini", test::Utf16Bom(std::wstring(DefaultConfigText())));
    std::vector<KeyRow> keys;
    LoadKey(sys, keys, L"D:\\Config.ini");
    return keys;
}

// Gives an equal product at each call, so a test can take one, change a single field and still
// compare the rest. Its machine is X64, which is why package rows expect Bit 2 even where the
// pick's own machine is Unknown.
MsiProduct ProbeProduct()
{
    MsiProduct product;
    product.productCode = L"{30E07363-2C80-40C2-A2E6-74EBF126151D}";
    product.version = L"1.2.3";
    product.name = L"Zelvarin Version Probe";
    product.machine = InstallerMachine::X64;
    return product;
}

// Builds a pick directly, without ExamineInstaller, so that a test can pair any kind with any
// machine. Without a third argument the product stays empty, as for a program that is no package.
PickedInstaller Picked(InstallerKind kind, InstallerMachine machine,
                       std::optional<MsiProduct> product = std::nullopt)
{
    PickedInstaller picked;
    picked.facts.kind = kind;
    picked.facts.machine = machine;
    picked.product = std::move(product);
    return picked;
}

// Answers any path with the same product and opens no file, so a product in a result tells nothing
// of the file's content. The record of paths is what shows whether, and for which file, the reader
// was asked.
class FakeMsi : public MsiProductReader {
public:
    std::optional<MsiProduct> ReadProduct(const std::wstring& path) override
    {
        asked.push_back(path);
        return ProbeProduct();
    }
    std::vector<std::wstring> asked;
};

} // namespace

TEST(InstallerFill, KeyRowsBelongToAKindByName)
{
    // Blanks around the name and its case don't count, so " nsis " belongs to Nsis, but the whole
    // name must match: "InstallShield MSI" is not a row of plain InstallShield. Unknown owns no
    // row, not even one with an empty name; otherwise an unrecognised file could pick up a stray
    // key.
    const struct {
        KeyRow row;
        InstallerKind kind;
        bool of;
    } cases[] = {
        {{L"NSIS", L"/S"}, InstallerKind::Nsis, true},
        {{L" nsis ", L"/S"}, InstallerKind::Nsis, true},
        {{L"InstallShield MSI", L"/s"}, InstallerKind::InstallShield, false},
        {{L"InstallShield MSI", L"/s"}, InstallerKind::InstallShieldMsi, true},
        {{L"Inno Setup", L"/SP-"}, InstallerKind::InnoSetup, true},
        {{L"", L"/S"}, InstallerKind::Unknown, false},
        {{L"WISE Installer", L"/S"}, InstallerKind::Unknown, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyRowOfKind(c.row, c.kind), c.of) << testing::PrintToString(c.row.name);
}

// Empty values are filled from the file; what the page holds stays.
TEST(InstallerFill, FillsOnlyEmptyValues)
{
    const std::vector<KeyRow> keys = DefaultKeys();
    // Each of the four values differs from what the picks would fill in. Bit is 1 because the x64
    // picks would give 2, so an overwrite can't go unnoticed.
    ModuleData typed;
    typed.SilentKey = L"/S /D=C:\\Tools";
    typed.Bit = 1;
    typed.UnInsallGUID = L"Own key";
    typed.Caption = L"Own caption";
    // The module in "shown" is the state before the fill, and the four values after it are the
    // state expected afterwards. In the "package" row the file's machine is Unknown, yet Bit
    // becomes 2, because the product says X64. A kind with several rows, such as Inno Setup, takes
    // the first, so the order of rows in the configuration matters.
    const struct {
        const char* what;
        PickedInstaller picked;
        ModuleData shown;
        std::wstring silentKey;
        int bit;
        std::wstring guid;
        std::wstring caption;
    } cases[] = {
        {"NSIS, x64", Picked(InstallerKind::Nsis, InstallerMachine::X64), {}, L"/S", 2, L"", L""},
        {"Inno Setup, x86: the first of its lines",
         Picked(InstallerKind::InnoSetup, InstallerMachine::X86),
         {},
         L"/VERYSILENT /SUPPRESSMSGBOXES /NOCANCEL /NORESTART /SP-",
         0,
         L"",
         L""},
        {"InstallShield with a package",
         Picked(InstallerKind::InstallShieldMsi, InstallerMachine::X86),
         {},
         L"/s /v\"/qn REBOOT=ReallySuppress\"",
         0,
         L"",
         L""},
        {"WiX bundle",
         Picked(InstallerKind::WixBundle, InstallerMachine::X86),
         {},
         L"/quiet /norestart",
         0,
         L"",
         L""},
        {"a kind without a line",
         Picked(InstallerKind::WindowsPatch, InstallerMachine::Unknown),
         {},
         L"",
         0,
         L"",
         L""},
        {"unknown ARM64",
         Picked(InstallerKind::Unknown, InstallerMachine::Other),
         {},
         L"",
         0,
         L"",
         L""},
        {"package",
         Picked(InstallerKind::WindowsInstaller, InstallerMachine::Unknown, ProbeProduct()),
         {},
         L"\"/qn REBOOT=ReallySuppress\"",
         2,
         ProbeProduct().productCode,
         L"Zelvarin Version Probe"},
        {"package, values typed",
         Picked(InstallerKind::WindowsInstaller, InstallerMachine::Unknown, ProbeProduct()), typed,
         typed.SilentKey, 1, L"Own key", L"Own caption"},
        {"NSIS, values typed", Picked(InstallerKind::Nsis, InstallerMachine::X64), typed,
         typed.SilentKey, 1, L"Own key", L"Own caption"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fill changes the module in place, so each case works on a copy of its starting
        // state.
        ModuleData m = c.shown;
        FillFromInstaller(c.picked, keys, m);
        EXPECT_EQ(m.SilentKey, c.silentKey);
        EXPECT_EQ(m.Bit, c.bit);
        EXPECT_EQ(m.UnInsallGUID, c.guid);
        EXPECT_EQ(m.Caption, c.caption);
    }
    // The author's list without a line of the kind fills nothing.
    ModuleData m;
    // Only the key depends on the list. Bit comes from the machine even when the list is empty, as
    // the next test shows, so just the key is checked here.
    FillFromInstaller(Picked(InstallerKind::Nsis, InstallerMachine::X64),
                      {{L"Inno Setup", L"/SP-"}}, m);
    EXPECT_EQ(m.SilentKey, L"");
}

// Bit says which Windows the application is for: a 64-bit installer makes it x64, but a 32-bit
// one says nothing of the application (64-bit applications mostly come with 32-bit installers),
// so Bit stays "All"; a package's platform goes before the machine of the file.
TEST(InstallerFill, BitOnlyFromA64BitInstaller)
{
    MsiProduct x86Package = ProbeProduct();
    x86Package.machine = InstallerMachine::X86;
    MsiProduct unknownPlatform = ProbeProduct();
    unknownPlatform.machine = InstallerMachine::Unknown;
    // "shown" is Bit before the fill: 0 is "All", 1 is x86 and 2 is x64. Only 0 counts as empty,
    // so the last two rows keep the choice even where the installer's machine disagrees with it.
    const struct {
        const char* what;
        PickedInstaller picked;
        int shown;
        int bit;
    } cases[] = {
        {"64-bit program", Picked(InstallerKind::Nsis, InstallerMachine::X64), 0, 2},
        {"32-bit program", Picked(InstallerKind::Nsis, InstallerMachine::X86), 0, 0},
        {"32-bit program of no known kind", Picked(InstallerKind::Unknown, InstallerMachine::X86),
         0, 0},
        {"ARM64 program", Picked(InstallerKind::Nsis, InstallerMachine::Other), 0, 0},
        {"x64 package", Picked(InstallerKind::WindowsInstaller, {}, ProbeProduct()), 0, 2},
        {"Intel package", Picked(InstallerKind::WindowsInstaller, {}, x86Package), 0, 0},
        {"package of unread platform",
         Picked(InstallerKind::WindowsInstaller, InstallerMachine::Unknown, unknownPlatform), 0, 0},
        {"64-bit program, x86 chosen", Picked(InstallerKind::Nsis, InstallerMachine::X64), 1, 1},
        {"32-bit program, x64 chosen", Picked(InstallerKind::Nsis, InstallerMachine::X86), 2, 2},
    };
    for (const auto& c : cases) {
        ModuleData m;
        m.Bit = c.shown;
        // No key rows are needed, since Bit is worked out without them.
        FillFromInstaller(c.picked, {}, m);
        EXPECT_EQ(m.Bit, c.bit) << c.what;
    }
}

// A package's summary Template names its platform before its languages.
TEST(InstallerFill, PackagePlatformFromTheTemplate)
{
    // The platform is the text before the first semicolon, compared whole, without its outer
    // blanks and regardless of case. So "Intel ;1033,2046" gives X86, while "Intel64" and "x64x"
    // give Other, which a comparison of the beginning alone would get wrong. An empty platform
    // before a semicolon counts as X86, but a wholly empty text is Unknown.
    const struct {
        const wchar_t* text;
        InstallerMachine machine;
    } cases[] = {
        {L"x64;1033", InstallerMachine::X64},     {L"AMD64;1033", InstallerMachine::X64},
        {L"x64 ;1033", InstallerMachine::X64},    {L" X64", InstallerMachine::X64},
        {L"Intel;1033", InstallerMachine::X86},   {L"Intel ;1033,2046", InstallerMachine::X86},
        {L";1033", InstallerMachine::X86},        {L"Intel64;1033", InstallerMachine::Other},
        {L"Intel64 ;0", InstallerMachine::Other}, {L"Arm64;1033", InstallerMachine::Other},
        {L"Arm;0", InstallerMachine::Other},      {L"x64x;1033", InstallerMachine::Other},
        {L"", InstallerMachine::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TemplateMachine(c.text), c.machine) << testing::PrintToString(c.text);

    // Itanium is no x64: the module's Bit stays "All".
    MsiProduct itanium = ProbeProduct();
    itanium.machine = TemplateMachine(L"Intel64;1033");
    ModuleData m;
    FillFromInstaller(Picked(InstallerKind::WindowsInstaller, {}, itanium), {}, m);
    EXPECT_EQ(m.Bit, 0);
}

// The default Config.ini has a line for every kind; the kinds that no switch makes silent have
// an empty one, which the author fills or leaves.
TEST(InstallerFill, DefaultListHasALineForEachKind)
{
    const std::vector<KeyRow> keys = DefaultKeys();
    const struct {
        InstallerKind kind;
        std::wstring value;
    } cases[] = {
        {InstallerKind::Nsis, L"/S"},     {InstallerKind::IExpress, L"/Q"},
        {InstallerKind::WinRarSfx, L""},  {InstallerKind::ZipSfx, L""},
        {InstallerKind::AppPackage, L""}, {InstallerKind::WixBundle, L"/quiet /norestart"},
    };
    for (const auto& c : cases) {
        // Takes the first matching row, as the fill does, so the value checked is the one a module
        // would receive.
        const auto row = std::find_if(keys.begin(), keys.end(),
                                      [&](const KeyRow& key) { return KeyRowOfKind(key, c.kind); });
        // This must stop the test instead of only recording a failure, because the next line reads
        // through the iterator and the end of the list can't be read.
        ASSERT_NE(row, keys.end()) << testing::PrintToString(SilentKeyListName(c.kind));
        EXPECT_EQ(row->value, c.value) << testing::PrintToString(row->name);
    }
    ModuleData m;
    // Takes one kind through the fill as well, to tie the row found above to the value a module
    // gets.
    FillFromInstaller(Picked(InstallerKind::IExpress, InstallerMachine::X86), keys, m);
    EXPECT_EQ(m.SilentKey, L"/Q");
}

// The picker's steps with a package: its name is the caption (and the memo's line), its product
// version the version, its product code the uninstall key.
TEST(InstallerFill, PickedPackageFillsTheModule)
{
    test::FakeSystem sys;
    Paths paths;
    paths.SoftwareDir = L"D:\\Software";
    paths.ModuleDir = L"D:\\AppZLV\\Module";
    const std::wstring path = L"D:\\Software\\Tools\\probe.msi";
    // The file only has to be recognised as a package by its content; the product's values come
    // from the fake reader.
    sys.AddFile(path, test::CompoundFile(0x84));
    FakeMsi msi;
    const PickedInstaller picked = ExamineInstaller(sys, &msi, path);
    EXPECT_EQ(picked.facts.kind, InstallerKind::WindowsInstaller);
    // The reader is asked exactly once, with the full path as it was picked.
    EXPECT_EQ(msi.asked, std::vector<std::wstring>{path});

    ModuleData m;
    // The module starts empty, so every value below comes from the pick, the path or the key rows.
    // Examination must come first, since its result is passed in here.
    ApplyInstallerFile(sys, paths, path, m, picked, DefaultKeys());
    EXPECT_EQ(m.Caption, L"Zelvarin Version Probe");
    EXPECT_EQ(m.Description, L"Zelvarin Version Probe");
    EXPECT_EQ(m.Version, L"1.2.3");
    EXPECT_EQ(m.UnInsallGUID, L"{30E07363-2C80-40C2-A2E6-74EBF126151D}");
    EXPECT_EQ(m.SilentKey, L"\"/qn REBOOT=ReallySuppress\"");
    EXPECT_EQ(m.Bit, 2);

    // A program is not read as a package; a missing file is of no kind.
    sys.AddFile(L"D:\\Software\\Tools\\setup.exe",
                test::MakeProgram(test::Spec(test::NsisFirstHeader())));
    EXPECT_EQ(ExamineInstaller(sys, &msi, L"D:\\Software\\Tools\\setup.exe").facts.kind,
              InstallerKind::Nsis);
    // The count is still 1 from the package. FakeMsi would have answered for the program too, so
    // only the count shows that it wasn't asked.
    EXPECT_EQ(msi.asked.size(), 1u);
    const PickedInstaller missing = ExamineInstaller(sys, &msi, L"D:\\Software\\gone.exe");
    EXPECT_EQ(missing.facts.kind, InstallerKind::Unknown);
    // FakeMsi has a product for any path, so an empty one here shows that a missing file takes
    // nothing from it.
    EXPECT_FALSE(missing.product);
}

TEST(InstallerFill, WarningBeforeAnEmptySilentKey)
{
    // Sets just the three module values that the rows vary; the others keep their defaults.
    const auto module = [](std::wstring fileName, std::wstring key, bool install) {
        ModuleData m;
        m.FileName = std::move(fileName);
        m.SilentKey = std::move(key);
        m.TypeProcess = install;
        return m;
    };
    // A warning needs four things at once: an installer picked on the page, a module that
    // installs, a file name ending in exe or msi in any case, and a key that is empty or only
    // blanks. Each row without a warning breaks one of them. The kind doesn't matter, so a
    // recognised NSIS file whose key stayed empty is warned of too.
    const struct {
        const char* what;
        ModuleData m;
        std::optional<InstallerKind> picked;
        bool warned;
    } cases[] = {
        {"unknown program", module(L"setup.exe", L"", true), InstallerKind::Unknown, true},
        {"unknown program, blanks only", module(L"setup.EXE", L"  ", true), InstallerKind::Unknown,
         true},
        {"NSIS without its line", module(L"setup.exe", L"", true), InstallerKind::Nsis, true},
        {"damaged package", module(L"tool.msi", L"", true), InstallerKind::Unknown, true},
        {"with a key", module(L"setup.exe", L"/S", true), InstallerKind::Unknown, false},
        {"a script", module(L"tweak.hta", L"", true), InstallerKind::Unknown, false},
        {"a copy", module(L"tool.exe", L"", false), InstallerKind::Unknown, false},
        {"not picked on the page", module(L"setup.exe", L"", true), std::nullopt, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SilentKeyWarning(c.m, c.picked).has_value(), c.warned) << c.what;
    // The arguments are those of the first row, which expects a warning, so there is a text to
    // read. Only two fragments are looked for, which leaves the rest of the wording free to
    // change.
    const std::wstring text =
        *SilentKeyWarning(module(L"setup.exe", L"", true), InstallerKind::Unknown);
    EXPECT_NE(text.find(L"setup.exe"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"wizard"), std::wstring::npos) << text;
}

TEST(InstallerFill, KindTextInThePacksWords)
{
    // Made without a language file, so it gives the built-in English texts.
    const PackTexts english;
    EXPECT_EQ(InstallerKindText(english, Picked(InstallerKind::Nsis, InstallerMachine::X64)),
              L"Installer: NSIS, x64");
    // A machine of Other adds nothing after the kind. It is the machine that leaves the part out,
    // not the unknown kind: the Russian check below has an unknown kind and still ends in "x86".
    EXPECT_EQ(InstallerKindText(english, Picked(InstallerKind::Unknown, InstallerMachine::Other)),
              L"Installer: not recognised");
    // The file's machine is Unknown here, so "x64" comes from the product's platform.
    EXPECT_EQ(InstallerKindText(english, Picked(InstallerKind::WindowsInstaller,
                                                InstallerMachine::Unknown, ProbeProduct())),
              L"Installer: Windows MSI, x64");

    test::FakeSystem sys;
    sys.AddFile(L"D:\\Lang\\Rus.lng", test::Utf16Bom(std::wstring(RusPackText())));
    // The same function takes its words from the pack's section named here, while the machine's
    // name stays as it is.
    const PackTexts russian(sys, L"D:\\Lang\\Rus.lng", L"FrmEditor");
    EXPECT_EQ(InstallerKindText(russian, Picked(InstallerKind::Unknown, InstallerMachine::X86)),
              L"Установщик: не распознан, x86");
}

} // namespace zlv
