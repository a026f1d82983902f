#include "editor/CatalogueCheck.h"
#include "editor/CatalogueScan.h"
#include "editor/NewerInstallers.h"
#include "mainwindow/CheckStart.h"

#include "catalogue/ModuleFiles.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "install/RunOutcome.h"
#include "platform/TextCase.h"
#include "unit/InstallerFixtures.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace zlv {

namespace {

// Packages known by path, as the Windows Installer database would read them.
class FakeMsi : public MsiProductReader {
public:
    std::optional<MsiProduct> ReadProduct(const std::wstring& path) override
    {
        const auto found = products.find(FoldCase(path));
        if (found == products.end())
            return std::nullopt;
        return found->second;
    }
    std::map<std::wstring, MsiProduct> products;
};

MsiProduct Product(std::wstring code, std::wstring version, std::wstring upgrade,
                   InstallerMachine machine = InstallerMachine::X86)
{
    MsiProduct product;
    product.productCode = std::move(code);
    product.version = std::move(version);
    product.name = L"Package";
    product.machine = machine;
    product.upgradeCode = std::move(upgrade);
    return product;
}

// An NSIS installer for x64 with the version resource of a product.
std::string NsisProgram(const std::string& product, std::uint32_t high, std::uint32_t low)
{
    using namespace test;
    const std::string version = VersionResource(
        FixedFileInfo(high, low),
        {{VersionString("ProductName", product), VersionString("CompanyName", "Example")}});
    return MakeProgram(Spec(NsisFirstHeader(), {Resource(16, 1, version)}));
}

constexpr const wchar_t* kPkgCode = L"{11111111-2222-3333-4444-555555555555}";
constexpr const wchar_t* kPkgUpgrade = L"{AAAAAAAA-2222-3333-4444-555555555555}";

// A medium of three modules (an NSIS installer, a package, a portable archive) and one profile
// that copies them, with nothing wrong; each case then breaks one thing.
struct Medium {
    test::FakeSystem sys;
    AppContext ctx{sys};
    FakeMsi msi;
    std::map<std::wstring, ModuleData> modules;
    std::vector<ModuleData> sections; // the profile's, in order

    Medium()
    {
        ctx.paths = ComputePaths(sys, sys.executablePath);
        sys.AddDirectory(ctx.paths.ModuleDir);
        sys.AddDirectory(ctx.paths.ProfileDir);
        sys.AddFile(ctx.paths.ConfigDir + L"\\DefGroup.txt",
                    test::Utf16Bom(L"0=Tools\r\n1=Office\r\n"));
        ModuleData& nsis = Add(L"Tool", L"tool-1.0.exe", NsisProgram("Tool", 0x10000, 0));
        nsis.Version = L"1.0";
        nsis.SilentKey = L"/S";
        ModuleData& pkg = Add(L"Pkg", L"pkg-1.0.msi", test::CompoundFile(0x84));
        pkg.GroupId = L"1";
        pkg.Version = L"1.0.0";
        pkg.UnInsallGUID = kPkgCode;
        pkg.SilentKey = L"/qn";
        msi.products[FoldCase(Installer(pkg))] = Product(kPkgCode, L"1.0.0", kPkgUpgrade);
        ModuleData& port = Add(L"Port", L"port.zip", test::ZipArchive({"port.exe"}));
        port.TypeProcess = false;
        for (const auto& [name, module] : modules)
            sections.push_back(module);
    }

    ModuleData& Add(const std::wstring& name, const std::wstring& file, const std::string& bytes)
    {
        ModuleData m;
        m.Section = name;
        m.GroupId = L"0";
        m.Folder = name;
        m.FileName = file;
        m.Caption = name;
        sys.AddFile(ctx.paths.SoftwareDir + L"\\" + name + L"\\" + file, bytes);
        return modules[name] = m;
    }
    std::wstring Installer(const ModuleData& m) const
    {
        return ctx.paths.SoftwareDir + L"\\" + m.Folder + L"\\" + m.FileName;
    }
    ModuleData& Section(const std::wstring& name)
    {
        for (ModuleData& section : sections)
            if (section.Section == name)
                return section;
        throw std::logic_error("no such section");
    }
    std::wstring ProfileText() const
    {
        std::wstring text;
        for (const ModuleData& section : sections)
            text += JoinLinesCrLf(ProfileSectionLines(ModuleFileLines(section), {}, 0));
        return text;
    }
    // Writes the modules and the profile (UTF-16 unless told otherwise).
    void Write(FileEncoding profileEncoding = kUtf16Bom)
    {
        for (const auto& [name, module] : modules)
            WriteModuleFile(sys, ctx.paths.ModuleDir + L"\\" + name + L".txt", module);
        sys.AddFile(ctx.paths.ProfileDir + L"\\Main.pf",
                    EncodeText(ProfileText(), profileEncoding, sys));
    }
    std::vector<Finding> Check(bool hash = false)
    {
        ScanOptions options;
        options.hash = hash;
        const CatalogueScan scan = ScanCatalogue(ctx, &msi, options);
        std::vector<Finding> findings = CheckCatalogue(scan, {false, hash});
        for (Finding& f : NewerInstallerFindings(PlanNewerInstallers(sys, scan, false)))
            findings.push_back(std::move(f));
        return findings;
    }
};

std::wstring Lines(const std::vector<Finding>& findings)
{
    std::wstring text;
    for (const Finding& finding : findings)
        text += FindingLine(finding) + L"\n";
    return text;
}

} // namespace

TEST(CatalogueCheck, AGoodMediumHasNoFinding)
{
    Medium m;
    m.Write();
    EXPECT_EQ(Lines(m.Check(true)), L"");
}

TEST(CatalogueCheck, EachFaultIsNamedOnceWhereItIs)
{
    const struct {
        const char* name;
        std::function<void(Medium&)> breakIt;
        CheckRule rule;
        Severity severity;
        const wchar_t* where;
        bool hash = false;
    } cases[] = {
        {"installer gone", [](Medium& m) { m.sys.RemoveFile(m.Installer(m.modules[L"Tool"])); },
         CheckRule::InstallerMissing, Severity::Error, L"Module\\Tool.txt"},
        {"profile copy names another file",
         [](Medium& m) { m.Section(L"Tool").FileName = L"gone.exe"; }, CheckRule::InstallerMissing,
         Severity::Error, L"Profile\\Main.pf [Tool]"},
        {"requirement of no section",
         [](Medium& m) { m.Section(L"Tool").RequiresFile = L"Pkg, Nothing"; },
         CheckRule::UnknownRelation, Severity::Error, L"Profile\\Main.pf [Tool]"},
        {"exclusion of no module", [](Medium& m) { m.modules[L"Pkg"].ExcludeFile = L"Nothing"; },
         CheckRule::UnknownRelation, Severity::Error, L"Module\\Pkg.txt"},
        {"requirements round",
         [](Medium& m) {
             m.Section(L"Tool").RequiresFile = L"Pkg";
             m.Section(L"Pkg").RequiresFile = L"Port";
             m.Section(L"Port").RequiresFile = L"tool";
         },
         CheckRule::RequirementCycle, Severity::Error, L"Profile\\Main.pf [Pkg]"},
        {"section twice", [](Medium& m) { m.sections.push_back(m.Section(L"Port")); },
         CheckRule::RepeatedSection, Severity::Error, L"Profile\\Main.pf [Port]"},
        {"group not listed", [](Medium& m) { m.modules[L"Port"].GroupId = L"7"; },
         CheckRule::UnknownGroup, Severity::Error, L"Module\\Port.txt"},
        {"portable file no archive",
         [](Medium& m) { m.sys.AddFile(m.Installer(m.modules[L"Port"]), "MZ not a zip"); },
         CheckRule::NotZip, Severity::Error, L"Module\\Port.txt"},
        {"x64 package marked x86",
         [](Medium& m) {
             m.modules[L"Pkg"].Bit = 1;
             m.msi.products.begin()->second.machine = InstallerMachine::X64;
         },
         CheckRule::PlatformMismatch, Severity::Error, L"Module\\Pkg.txt"},
        {"SHA-256 of another file", [](Medium& m) { m.modules[L"Tool"].SHA256 = L"00ff"; },
         CheckRule::Sha256Mismatch, Severity::Error, L"Module\\Tool.txt", true},
        {"unsigned file with a signer", [](Medium& m) { m.modules[L"Tool"].Signer = L"Example"; },
         CheckRule::SignerMismatch, Severity::Error, L"Module\\Tool.txt", true},
        {"no silent key", [](Medium& m) { m.modules[L"Tool"].SilentKey = L""; },
         CheckRule::EmptySilentKey, Severity::Warning, L"Module\\Tool.txt"},
        {"uninstall GUID of another product",
         [](Medium& m) {
             m.modules[L"Pkg"].UnInsallGUID = L"{99999999-2222-3333-4444-555555555555}";
         },
         CheckRule::ProductCodeMismatch, Severity::Warning, L"Module\\Pkg.txt"},
        {"version not the installer's", [](Medium& m) { m.modules[L"Tool"].Version = L"0.9"; },
         CheckRule::VersionMismatch, Severity::Warning, L"Module\\Tool.txt"},
        {"module of no profile",
         [](Medium& m) {
             m.Add(L"Lone", L"lone.exe", NsisProgram("Lone", 1, 0)).SilentKey = L"/S";
         },
         CheckRule::UnusedModule, Severity::Warning, L"Module\\Lone.txt"},
        {"caption empty", [](Medium& m) { m.Section(L"Port").Caption = L""; },
         CheckRule::MissingValue, Severity::Error, L"Profile\\Main.pf [Port]"},
        {"newer installer beside",
         [](Medium& m) {
             m.sys.AddFile(m.ctx.paths.SoftwareDir + L"\\Tool\\tool-1.1.exe",
                           NsisProgram("Tool", 0x10001, 0));
         },
         CheckRule::NewerInstaller, Severity::Note, L"Module\\Tool.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Medium m;
        c.breakIt(m);
        // A module's fault shows in the profile's copy too: it is named once, at the module.
        for (auto& [name, module] : m.modules)
            for (ModuleData& section : m.sections)
                if (section.Section == name &&
                    std::wstring(c.where).find(L"Profile") == std::wstring::npos)
                    section = module;
        m.Write();
        const std::vector<Finding> findings = m.Check(c.hash);
        std::vector<const Finding*> found;
        for (const Finding& f : findings)
            if (f.rule == c.rule)
                found.push_back(&f);
        ASSERT_EQ(found.size(), 1u) << Lines(findings);
        EXPECT_EQ(found[0]->severity, c.severity);
        EXPECT_EQ(FindingWhere(*found[0]), c.where);
        EXPECT_FALSE(found[0]->mend.empty());
    }
}

TEST(CatalogueCheck, FilesOfOtherEncodingsAndWithoutSectionsAndGroups)
{
    // A profile saved as UTF-8 without a byte-order mark is read as such: its sections are
    // checked, a fault in it is found.
    Medium m;
    m.Section(L"Tool").Caption = L"Werkzeug – Übersicht";
    m.Section(L"Pkg").RequiresFile = L"Nothing";
    m.Write(kUtf8NoBom);
    std::vector<Finding> findings = m.Check();
    ASSERT_EQ(findings.size(), 1u) << Lines(findings);
    EXPECT_EQ(findings[0].rule, CheckRule::UnknownRelation);

    // A module file whose section is not named after it, a profile section without a module and
    // a missing list of groups.
    m.sys.AddFile(m.ctx.paths.ModuleDir + L"\\Odd.txt",
                  test::Utf16Bom(L"[Other]\r\nGroupId=0\r\n"));
    m.sys.RemoveFile(m.ctx.paths.ModuleDir + L"\\Port.txt");
    m.sys.RemoveFile(m.ctx.paths.ConfigDir + L"\\DefGroup.txt");
    findings = m.Check();
    const std::wstring lines = Lines(findings);
    EXPECT_NE(lines.find(L"error: Module\\Odd.txt: holds no section [Odd]"), std::wstring::npos)
        << lines;
    EXPECT_NE(lines.find(L"warning: Profile\\Main.pf [Port]: its module file"), std::wstring::npos)
        << lines;
    EXPECT_NE(lines.find(L"error: Config\\DefGroup.txt: the list of groups is missing"),
              std::wstring::npos)
        << lines;
}

TEST(NewerInstallers, VersionsAndNames)
{
    const struct {
        const wchar_t* a;
        const wchar_t* b;
        int order;
    } versions[] = {
        {L"24.8", L"24.08.0.0", 0}, {L"1.10", L"1.9", 1}, {L"2", L"10", -1},
        {L"1.0b", L"1.0a", 1},      {L"", L"0", 0},       {L"3.0.20", L"3.0.3", 1},
    };
    for (const auto& v : versions)
        EXPECT_EQ(CompareVersionNumbers(v.a, v.b), v.order) << v.a << L" " << v.b;

    const struct {
        const wchar_t* name;
        const wchar_t* stem;
        const wchar_t* version;
        const wchar_t* machine;
    } names[] = {
        {L"vlc-3.0.20-win64.exe", L"vlc", L"3.0.20", L"x64"},
        {L"7z2408-x64.exe", L"7z", L"2408", L"x64"},
        {L"npp.8.6.9.Installer.exe", L"npp-installer", L"8.6.9", L""},
        {L"Firefox Setup 121.0.msi", L"firefox-setup", L"121.0", L""},
        {L"python-3.12.1-amd64.exe", L"python", L"3.12.1", L"x64"},
        {L"tool_v2_x86_64.exe", L"tool", L"2", L"x64"},
        {L"App-Win32-1.5.exe", L"app", L"1.5", L"x86"},
        {L"setup.exe", L"setup", L"", L""},
    };
    for (const auto& n : names) {
        const NameParts parts = SplitInstallerName(n.name);
        EXPECT_EQ(parts.stem, n.stem) << n.name;
        EXPECT_EQ(parts.version, n.version) << n.name;
        EXPECT_EQ(parts.machine, n.machine) << n.name;
    }
}

namespace {

InstallerIdentity Program(const wchar_t* file, InstallerMachine machine = InstallerMachine::X86,
                          ProgramVersion version = {})
{
    InstallerIdentity id;
    id.fileName = file;
    id.facts.kind = InstallerKind::InnoSetup;
    id.facts.machine = machine;
    id.facts.version = std::move(version);
    return id;
}

InstallerIdentity Package(const wchar_t* file, const wchar_t* version, const wchar_t* upgrade)
{
    InstallerIdentity id;
    id.fileName = file;
    id.facts.kind = InstallerKind::WindowsInstaller;
    id.msi = Product(L"{code}", version, upgrade);
    return id;
}

} // namespace

TEST(NewerInstallers, WhichFileEachModuleTakes)
{
    using Ids = std::vector<InstallerIdentity>;
    using Taken = std::vector<std::optional<size_t>>;
    const ProgramVersion tool10{L"Tool", L"Example", L"1.0.0.0"};
    const ProgramVersion tool20{L"Tool", L"Example", L"2.0.0.0"};
    const ProgramVersion other20{L"Tool", L"Someone else", L"2.0.0.0"};
    const struct {
        const char* name;
        Ids modules;
        Ids files;
        Taken taken;
    } cases[] = {
        {"an x86 and an x64 module of 32-bit programs take the file of their words",
         {Program(L"app-1.0-x86.exe"), Program(L"app-1.0-x64.exe")},
         {Program(L"app-1.1-x64.exe"), Program(L"app-1.1-x86.exe")},
         {1, 0}},
        {"a package of the same UpgradeCode and higher version",
         {Package(L"pkg.msi", L"1.0.0", L"{U}")},
         {Package(L"pkg-new.msi", L"1.2.0", L"{u}"), Package(L"other.msi", L"9.0", L"{V}")},
         {0}},
        {"a package not higher",
         {Package(L"pkg-2.msi", L"2.0", L"{U}")},
         {Package(L"pkg-3.msi", L"1.5", L"{U}")},
         {std::nullopt}},
        {"a program by its product and company",
         {Program(L"setup.exe", InstallerMachine::X86, tool10)},
         {Program(L"tool-latest.exe", InstallerMachine::X86, tool20),
          Program(L"tool-9.exe", InstallerMachine::X86, other20)},
         {0}},
        {"by name alone, numbers compared as numbers",
         {Program(L"tool-1.2.exe")},
         {Program(L"tool-1.10.exe"), Program(L"tool-1.9.exe"), Program(L"other-5.exe")},
         {0}},
        {"a name without a version takes nothing",
         {Program(L"setup.exe")},
         {Program(L"setup-new.exe")},
         {std::nullopt}},
        {"of two newer files the newest",
         {Program(L"tool-1.0.exe")},
         {Program(L"tool-1.1.exe"), Program(L"tool-1.3.exe"), Program(L"tool-1.2.exe")},
         {1}},
        {"another machine or kind is another product",
         {Program(L"tool-1.0.exe")},
         {Program(L"tool-1.1.exe", InstallerMachine::X64), Package(L"tool-1.2.msi", L"", L"")},
         {std::nullopt}},
        {"one file two modules can't tell apart goes to neither",
         {Program(L"tool-1.0.exe"), Program(L"tool-1.0.1.exe")},
         {Program(L"tool-2.0.exe")},
         {std::nullopt, std::nullopt}},
        {"an older module does not take the other module's file",
         {Program(L"tool-1.0.exe"), Program(L"tool-2.0-x64.exe", InstallerMachine::X64)},
         {Program(L"tool-2.0-x64.exe", InstallerMachine::X64)},
         {std::nullopt, std::nullopt}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchNewerInstallers(c.modules, c.files), c.taken);
    }
}

TEST(NewerInstallers, SetSectionValueChangesOnlyTheValue)
{
    const struct {
        const wchar_t* text;
        const wchar_t* key;
        const wchar_t* result;
    } cases[] = {
        {L"[A]\r\nFileName=a\r\n[B]\r\nFileName=b\r\n", L"filename",
         L"[A]\r\nFileName=a\r\n[B]\r\nFileName=new\r\n"},
        {L"[B]\nVersion=1\nFileName = b \nFileName=c\n", L"FileName",
         L"[B]\nVersion=1\nFileName =new\nFileName=c\n"},
        {L"[B]\r\nVersion=1\r\n\r\n[C]\r\n", L"SHA256",
         L"[B]\r\nVersion=1\r\nSHA256=new\r\n\r\n[C]\r\n"},
        {L"[B]\nVersion=1", L"SHA256", L"[B]\nVersion=1\nSHA256=new\n"},
        {L"[A]\r\nB=1\r\n", L"FileName", L"[A]\r\nB=1\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SetSectionValue(c.text, L"b", c.key, L"new"), c.result) << c.text;
}

TEST(NewerInstallers, UpdateWritesModulesAndProfileCopiesInTheirEncodings)
{
    Medium m;
    m.modules[L"Tool"].SHA256 = L"to be replaced";
    m.Section(L"Tool") = m.modules[L"Tool"];
    m.Section(L"Tool").Description = L"Кириллица";
    m.Write(kUtf8NoBom);
    // A second profile in UTF-16 with Windows line ends holds a copy without SHA256.
    const std::wstring other =
        L"; hand-written\r\n[tool]\r\nFileName=tool-1.0.exe\r\n"
        L"Folder=Tool\r\nVersion=1.0\r\n\r\n[Pkg]\r\nFileName=pkg-1.0.msi\r\n";
    m.sys.AddFile(m.ctx.paths.ProfileDir + L"\\Other.pf", test::Utf16Bom(other));
    const std::string newTool = NsisProgram("Tool", 0x20000, 0);
    m.sys.AddFile(m.ctx.paths.SoftwareDir + L"\\Tool\\tool-2.0.exe", newTool);
    m.sys.AddFile(m.ctx.paths.SoftwareDir + L"\\Pkg\\pkg-2.0.msi", test::CompoundFile(0x84));
    m.msi.products[FoldCase(m.ctx.paths.SoftwareDir + L"\\Pkg\\pkg-2.0.msi")] =
        Product(L"{22222222-2222-3333-4444-555555555555}", L"2.0.0", kPkgUpgrade);

    const std::wstring moduleFile = m.ctx.paths.ModuleDir + L"\\Tool.txt";
    const std::wstring mainFile = m.ctx.paths.ProfileDir + L"\\Main.pf";
    const std::wstring otherFile = m.ctx.paths.ProfileDir + L"\\Other.pf";
    const std::string moduleBefore = m.sys.Bytes(moduleFile);
    const std::string mainBefore = m.sys.Bytes(mainFile);

    const CatalogueScan scan = ScanCatalogue(m.ctx, &m.msi, {});
    const std::vector<PlannedUpdate> updates = PlanNewerInstallers(m.sys, scan, true);
    ASSERT_EQ(updates.size(), 2u);
    std::vector<std::wstring> lines;
    for (const PlannedUpdate& update : updates)
        for (const SectionChange& section : update.sections)
            for (const KeyChange& change : section.changes)
                lines.push_back(ChangeLine(section, change));
    const std::wstring sha = m.sys.FileSha256(m.ctx.paths.SoftwareDir + L"\\Tool\\tool-2.0.exe");
    EXPECT_EQ(lines, (std::vector<std::wstring>{
                         L"Module\\Pkg.txt: FileName: pkg-1.0.msi -> pkg-2.0.msi",
                         L"Module\\Pkg.txt: Version: 1.0.0 -> 2.0.0",
                         L"Module\\Pkg.txt: UnInsallGUID: " + std::wstring(kPkgCode) +
                             L" -> {22222222-2222-3333-4444-555555555555}",
                         L"Profile\\Main.pf [Pkg]: FileName: pkg-1.0.msi -> pkg-2.0.msi",
                         L"Profile\\Main.pf [Pkg]: Version: 1.0.0 -> 2.0.0",
                         L"Profile\\Main.pf [Pkg]: UnInsallGUID: " + std::wstring(kPkgCode) +
                             L" -> {22222222-2222-3333-4444-555555555555}",
                         L"Profile\\Other.pf [Pkg]: FileName: pkg-1.0.msi -> pkg-2.0.msi",
                         L"Profile\\Other.pf [Pkg]: Version: (none) -> 2.0.0",
                         L"Profile\\Other.pf [Pkg]: UnInsallGUID: (none) -> "
                         L"{22222222-2222-3333-4444-555555555555}",
                         L"Module\\Tool.txt: FileName: tool-1.0.exe -> tool-2.0.exe",
                         L"Module\\Tool.txt: Version: 1.0 -> 2.0.0.0",
                         L"Module\\Tool.txt: SHA256: to be replaced -> " + sha,
                         L"Profile\\Main.pf [Tool]: FileName: tool-1.0.exe -> tool-2.0.exe",
                         L"Profile\\Main.pf [Tool]: Version: 1.0 -> 2.0.0.0",
                         L"Profile\\Main.pf [Tool]: SHA256: to be replaced -> " + sha,
                         L"Profile\\Other.pf [tool]: FileName: tool-1.0.exe -> tool-2.0.exe",
                         L"Profile\\Other.pf [tool]: Version: 1.0 -> 2.0.0.0",
                     }));

    // Planning wrote nothing; writing changes the values and not one byte more.
    EXPECT_EQ(m.sys.Bytes(moduleFile), moduleBefore);
    WriteNewerInstallers(m.sys, scan, updates);
    const auto replaced = [](std::wstring text,
                             const std::vector<std::pair<std::wstring, std::wstring>>& edits) {
        for (const auto& [from, to] : edits)
            text = ReplaceAll(text, from, to);
        return text;
    };
    EXPECT_EQ(m.sys.Bytes(moduleFile),
              test::Utf16Bom(replaced(DecodeUtf16LE(moduleBefore),
                                      {{L"FileName=tool-1.0.exe", L"FileName=tool-2.0.exe"},
                                       {L"Version=1.0\r\n", L"Version=2.0.0.0\r\n"},
                                       {L"SHA256=to be replaced", L"SHA256=" + sha}})));
    EXPECT_EQ(
        FromUtf8(m.sys.Bytes(mainFile)),
        replaced(FromUtf8(mainBefore), {{L"FileName=tool-1.0.exe", L"FileName=tool-2.0.exe"},
                                        {L"Version=1.0\r\n", L"Version=2.0.0.0\r\n"},
                                        {L"SHA256=to be replaced", L"SHA256=" + sha},
                                        {L"FileName=pkg-1.0.msi", L"FileName=pkg-2.0.msi"},
                                        {L"Version=1.0.0\r\n", L"Version=2.0.0\r\n"},
                                        {kPkgCode, L"{22222222-2222-3333-4444-555555555555}"}}));
    EXPECT_NE(m.sys.Bytes(mainFile).substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(m.sys.Bytes(otherFile),
              test::Utf16Bom(L"; hand-written\r\n[tool]\r\nFileName=tool-2.0.exe\r\n"
                             L"Folder=Tool\r\nVersion=2.0.0.0\r\n\r\n[Pkg]\r\n"
                             L"FileName=pkg-2.0.msi\r\nVersion=2.0.0\r\n"
                             L"UnInsallGUID={22222222-2222-3333-4444-555555555555}\r\n"));
}

TEST(NewerInstallers, ASignerThatDoesNotMatchBlocksTheUpdate)
{
    Medium m;
    m.modules[L"Tool"].Signer = L"Example Ltd";
    m.Write();
    const std::wstring newer = m.ctx.paths.SoftwareDir + L"\\Tool\\tool-2.0.exe";
    m.sys.AddFile(newer, NsisProgram("Tool", 0x20000, 0));
    m.sys.signatures[newer] = {SignatureCheck::Status::Valid, L"Someone Else", 0};
    const CatalogueScan scan = ScanCatalogue(m.ctx, &m.msi, {});
    const std::vector<PlannedUpdate> updates = PlanNewerInstallers(m.sys, scan, true);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_NE(updates[0].blocked.find(L"signed by \"Someone Else\""), std::wstring::npos);
    const std::string before = m.sys.Bytes(m.ctx.paths.ModuleDir + L"\\Tool.txt");
    EXPECT_TRUE(WriteNewerInstallers(m.sys, scan, updates).empty());
    EXPECT_EQ(m.sys.Bytes(m.ctx.paths.ModuleDir + L"\\Tool.txt"), before);
    const std::vector<Finding> findings = NewerInstallerFindings(updates);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].severity, Severity::Warning);
}

TEST(CheckStart, SwitchesExitCodesAndWhatIsWritten)
{
    const struct {
        std::vector<std::wstring> arguments;
        const wchar_t* error; // part of the refusal; empty: taken
    } switches[] = {
        {{L"/check"}, L""},
        {{L"-CHECK", L"/Profile=Main", L"/hash", L"/update", L"/report=D:\\r.json"}, L""},
        {{L"/check", L"/hash=1"}, L"takes no value"},
        {{L"/check", L"/update", L"/update"}, L"given twice"},
        {{L"/check", L"/profile=..\\Main"}, L"file name"},
        {{L"/check", L"/apps=Tool"}, L"unknown switch"},
        {{L"/check", L"Main"}, L"\"Main\""},
    };
    for (const auto& s : switches) {
        const CheckSwitches parsed = ParseCheckSwitches(s.arguments);
        EXPECT_NE(parsed.error.find(s.error), std::wstring::npos) << parsed.error;
        EXPECT_EQ(parsed.error.empty(), std::wstring(s.error).empty()) << parsed.error;
    }

    Medium m;
    m.modules[L"Tool"].ExcludeFile = L"Nothing";
    m.Write();
    m.sys.AddFile(m.ctx.paths.SoftwareDir + L"\\Tool\\tool-2.0.exe",
                  NsisProgram("Tool", 0x20000, 0));
    const std::wstring module = m.ctx.paths.ModuleDir + L"\\Tool.txt";
    const std::string before = m.sys.Bytes(module);
    const auto run = [&](std::vector<std::wstring> arguments, std::vector<std::wstring>& printed) {
        printed.clear();
        AppContext ctx(m.sys);
        return RunCheckStart(ctx, arguments, &m.msi,
                             [&](std::wstring_view line) { printed.emplace_back(line); });
    };
    std::vector<std::wstring> printed;
    EXPECT_EQ(run({L"/check", L"/report=D:\\Tools\\check.json"}, printed), kExitCheckErrors);
    EXPECT_EQ(printed.back(), L"1 error, 0 warnings, 1 note");
    EXPECT_TRUE(test::AnyLineHas(printed, L"error: Module\\Tool.txt: ExcludeFile names"));
    EXPECT_TRUE(test::AnyLineHas(printed, L"note: Module\\Tool.txt: a newer installer"));
    EXPECT_EQ(m.sys.Bytes(module), before);
    const std::string json = m.sys.Bytes(L"D:\\Tools\\check.json");
    EXPECT_NE(json.find("\"errors\": 1"), std::string::npos) << json;
    EXPECT_NE(json.find("\"rule\": \"unknown-relation\""), std::string::npos) << json;

    EXPECT_EQ(run({L"/check", L"/profile=Nope"}, printed), kExitStartError);
    EXPECT_TRUE(test::AnyLineHas(printed, L"Start refused: the profile Nope does not exist"));

    EXPECT_EQ(run({L"/check", L"/update"}, printed), kExitCheckErrors);
    EXPECT_TRUE(
        test::AnyLineHas(printed, L"Module\\Tool.txt: FileName: tool-1.0.exe -> tool-2.0.exe"));
    EXPECT_NE(m.sys.Bytes(module), before);
    EXPECT_EQ(ModuleFromText(ReadModuleText(m.sys, module).text, L"Tool")->FileName,
              L"tool-2.0.exe");

    // A profile's check leaves the modules it does not use alone, and a medium without a
    // catalogue is refused.
    m.Add(L"Lone", L"lone.exe", "MZ");
    WriteModuleFile(m.sys, m.ctx.paths.ModuleDir + L"\\Lone.txt", m.modules[L"Lone"]);
    EXPECT_EQ(run({L"/check", L"/profile=main"}, printed), kExitCheckErrors);
    EXPECT_FALSE(test::AnyLineHas(printed, L"Lone"));
    m.sys.DeleteDirectoryTree(m.ctx.paths.ModuleDir);
    m.sys.DeleteDirectoryTree(m.ctx.paths.ProfileDir);
    EXPECT_EQ(run({L"/check"}, printed), kExitStartError);
}

} // namespace zlv
