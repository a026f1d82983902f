/*
 * Builds small installer-like files in memory with the fixtures, runs the recogniser over them and
 * checks the kind, machine and version it reports and how many bytes it read. The table from
 * Cases() feeds two tests, once whole and once cut short; the other tests spoil chosen fields, cut
 * files after their marks, enlarge a file to 1 GiB, or make reads fail. Recognise() is the usual
 * path: it wraps the bytes in a counting file, so a test can hold the reads to the budget as well
 * as check the answer. Version resources are tested both inside a made program and by handing
 * their bytes straight to the parser.
 */
#include "install/InstallerKind.h"

#include "install/VersionResource.h"
#include "unit/InstallerFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace zlv {

namespace {

using test::MakeProgram;
using test::ProgramLayout;
using test::ProgramSpec;
using test::Put16;
using test::Put32;
using test::PutBytes;

// One made file and the answer expected of it. `what` goes into the trace, so a failure inside the
// loop over the table names its case.
struct KindCase {
    const char* what;
    std::string bytes;
    InstallerKind kind;
    // Unknown for compound files, cabinets, zip archives and text: they have no PE header to take
    // a machine from.
    InstallerMachine machine;
    // Where the kind's mark begins: the file cut there is of unknown kind. 0: no such place.
    size_t markAt = 0;
};

// The lengths are written out because both RAR signatures end in a NUL, which a plain literal
// would drop. The two share their first six bytes; the seventh, 0 or 1, tells RAR 4 from RAR 5.
constexpr std::string_view kSevenZip("7z\xBC\xAF\x27\x1C", 6);
constexpr std::string_view kRar4("Rar!\x1A\x07\x00", 7);
constexpr std::string_view kRar5("Rar!\x1A\x07\x01\x00", 8);

// A cabinet in the resource IExpress keeps its files in.
test::Resource IExpressCabinet(std::string name = "CABINET")
{
    // The resource is found by its text name, so the number 0 is not written into the section
    // while `name` is not empty.
    return {10, 0, test::Cabinet({"setup.inf", "tool.dll"}), std::move(name)};
}

// Where a zip archive's central directory begins.
size_t CentralDirectoryAt(const std::string& zip)
{
    // The first match is the directory's first row: the local headers before it start with another
    // signature, and the made files are empty, so no content can match earlier.
    return zip.find("PK\x01\x02");
}

// Builds the table anew on every call. Most programs go through the `program` helper; files with
// another machine, or that are no program, are added directly.
std::vector<KindCase> Cases()
{
    std::vector<KindCase> cases;
    // Overwritten by each program made, so a mark must be worked out before the next one is built.
    ProgramLayout at;
    // Makes the file first, which fills `at`, and only then asks `mark` for the offset. The
    // machine is fixed at X64, the default of Spec().
    const auto program = [&](const char* what, ProgramSpec spec, InstallerKind kind,
                             std::function<size_t(const ProgramLayout&)> mark) {
        std::string bytes = MakeProgram(spec, &at);
        cases.push_back({what, std::move(bytes), kind, InstallerMachine::X64, mark(at)});
    };
    // With the one .text section the headers fill 512 bytes and the section another 512, so the
    // appended data begins at 1024.
    const auto overlayMark = [](const ProgramLayout& l) { return l.overlayStart; };

    program("NSIS", test::Spec(test::NsisFirstHeader()), InstallerKind::Nsis, overlayMark);
    // The filler is 1024 bytes, two file alignments of 0x200, so the header lies at 2048 and is
    // still on an aligned offset.
    program("NSIS a step after the sections",
            test::Spec(std::string(1024, '\x33') + test::NsisFirstHeader()), InstallerKind::Nsis,
            [](const ProgramLayout& l) { return l.overlayStart + 1024; });
    // The mark is in the resource, so the appended bytes are mere filler. Cut at the start of the
    // .rsrc data, the section table still lists the section but the loader table is gone.
    program("Inno Setup, loader table in resource 11111",
            test::Spec(
                std::string(2048, '\x21'),
                {{10, 11111, std::string("rDlPtS\xCD\xE6\xD7{\x0B*", 12) + std::string(40, '\0')}}),
            InstallerKind::InnoSetup, [](const ProgramLayout& l) { return l.resourceStart; });
    {
        // The literal is split after \x87 because a hex escape takes every hex digit that follows:
        // the `e` of "eVx" would become part of it.
        std::string older = MakeProgram(test::Spec("rDlPtS02\x87"
                                                   "eVx" +
                                                   std::string(64, '\0')),
                                        &at);
        // The DOS header names the loader table: the text at 0x30, the table's offset at 0x34 and
        // the complement of that offset at 0x38 as a check. Cutting at the table leaves these
        // three fields in place, so they alone must not give the kind.
        PutBytes(older, 0x30, "Inno");
        Put32(older, 0x34, at.overlayStart);
        Put32(older, 0x38, ~at.overlayStart);
        cases.push_back({"Inno Setup, older loader named at 0x30", older, InstallerKind::InnoSetup,
                         InstallerMachine::X64, at.overlayStart});
    }
    program("Inno Setup, setup data after the sections",
            test::Spec("Inno Setup Setup Data (6.2.0) (u)" + std::string(64, '\0')),
            InstallerKind::InnoSetup, overlayMark);
    // The length 14 keeps the NUL after the 13 letters of the name.
    program("InstallShield",
            test::Spec(std::string("InstallShield\0", 14) + test::WideBytes("Setup.ini") +
                       std::string(32, '\0')),
            InstallerKind::InstallShield, overlayMark);
    // The UTF-16 file name ending in .MSI is what sets this case apart from the plain
    // InstallShield one; its letter case differs from the usual extension.
    program("InstallShield with a package",
            test::Spec("ISSetupStream" + std::string(20, '\0') + test::WideBytes("Product.MSI") +
                       std::string(32, '\0')),
            InstallerKind::InstallShieldMsi, overlayMark);
    // The resource of type 16 holds bare UTF-16 text and not a version block, so the kind has to
    // come from the text itself.
    program("InstallShield by its version record",
            test::Spec("", {{16, 1, test::WideBytes("InstallShield (R) Setup Launcher")}}),
            InstallerKind::InstallShield, [](const ProgramLayout& l) { return l.resourceStart; });
    // The mark is a section name, so the cut falls before the section table. ".wixburn" has
    // exactly 8 characters and fills the name field with no NUL after it.
    program("WiX bundle", test::Spec("", {}, {".text", ".wixburn"}), InstallerKind::WixBundle,
            [](const ProgramLayout& l) { return l.sectionTable; });
    // The configuration text comes before the archive signature, so the signature is not at the
    // start of the appended data.
    program("7-Zip self-extractor",
            test::Spec(";!@Install@!UTF-8!\r\nTitle=\"Tool\"\r\n;!@InstallEnd@!\r\n" +
                       std::string(kSevenZip) + std::string(64, '\x01')),
            InstallerKind::SevenZipSfx, overlayMark);
    program("IExpress", test::Spec("", {IExpressCabinet()}), InstallerKind::IExpress,
            [](const ProgramLayout& l) { return l.resourceStart; });
    program("IExpress, name in other letter case", test::Spec("", {IExpressCabinet("Cabinet")}),
            InstallerKind::IExpress, [](const ProgramLayout& l) { return l.resourceStart; });
    // This case and the next each meet half of the IExpress rule: first the right name over data
    // that is no cabinet, then a real cabinet under a name that merely begins with the right one.
    program("resource CABINET without a cabinet",
            test::Spec("", {{10, 0, std::string(64, 'c'), "CABINET"}}), InstallerKind::Unknown,
            [](const ProgramLayout&) { return size_t{0}; });
    program("cabinet in a resource of another name", test::Spec("", {IExpressCabinet("CABINET2")}),
            InstallerKind::Unknown, [](const ProgramLayout&) { return size_t{0}; });
    program("WinRAR self-extractor, RAR 5",
            test::Spec(std::string(kRar5) + std::string(64, '\x01')), InstallerKind::WinRarSfx,
            overlayMark);
    // 300 is no multiple of the file alignment, so the signature has to be found behind zero
    // padding at an uneven offset.
    program("WinRAR self-extractor, RAR 4, after padding",
            test::Spec(std::string(300, '\0') + std::string(kRar4) + std::string(64, '\x01')),
            InstallerKind::WinRarSfx, [](const ProgramLayout& l) { return l.overlayStart + 300; });
    program("zip self-extractor", test::Spec(test::ZipArchive({"setup.exe", "readme.txt"})),
            InstallerKind::ZipSfx, overlayMark);
    // The same kind of archive as above, but 64 other bytes stand before it; a zip counts only at
    // the start of the appended data.
    program("zip archive later in the appended data",
            test::Spec(std::string(64, '\x42') + test::ZipArchive({"setup.exe"})),
            InstallerKind::Unknown, [](const ProgramLayout&) { return size_t{0}; });
    program("program without marks", test::Spec(std::string(4096, '\x42')), InstallerKind::Unknown,
            [](const ProgramLayout&) { return size_t{0}; });
    // 0x014C with the 32-bit optional header, which is 224 bytes instead of 240, so the section
    // table starts 16 bytes earlier. The case has no mark, and markAt stays 0.
    cases.push_back({"32-bit program", MakeProgram(test::Spec("", {}, {".text"}, 0x014C, false)),
                     InstallerKind::Unknown, InstallerMachine::X86});
    // A machine that is neither x86 nor x64 is reported as Other and does not hinder finding the
    // kind.
    cases.push_back({"ARM64 NSIS",
                     MakeProgram(test::Spec(test::NsisFirstHeader(), {}, {".text"}, 0xAA64)),
                     InstallerKind::Nsis, InstallerMachine::Other});

    // The root entry is at 512 and its class id 0x50 bytes into it, at 592. A file cut there keeps
    // its compound signature but has no class id.
    constexpr size_t kRootClass = 512 + 0x50;
    cases.push_back({"Windows Installer package", test::CompoundFile(0x84),
                     InstallerKind::WindowsInstaller, InstallerMachine::Unknown, kRootClass});
    cases.push_back({"Windows Installer patch", test::CompoundFile(0x86),
                     InstallerKind::WindowsPatch, InstallerMachine::Unknown, kRootClass});
    // Differs from the package and the patch only in the first byte of the class id, so the
    // container format alone must not give a kind.
    cases.push_back({"other compound file", test::CompoundFile(0x06), InstallerKind::Unknown,
                     InstallerMachine::Unknown});
    // The mark is at 52: the 36-byte cabinet header and the 16 bytes that precede the first file's
    // name. Cut there, no name is left.
    cases.push_back({"update package",
                     test::Cabinet({"WSUSSCAN.cab", "Windows6.1-KB1-x64.cab", "Windows6.1-KB1.xml",
                                    "Windows6.1-KB1-x64-pkgProperties.txt"}),
                     InstallerKind::WindowsUpdate, InstallerMachine::Unknown, 36 + 16});
    // Has no WSUSSCAN.cab, so the properties file's name must be enough by itself.
    cases.push_back(
        {"update package named by its properties",
         test::Cabinet({"Windows10.0-KB5-x64.cab", "Windows10.0-KB5-pkgProperties.txt"}),
         InstallerKind::WindowsUpdate, InstallerMachine::Unknown});
    cases.push_back({"plain cabinet", test::Cabinet({"readme.txt", "tool.exe"}),
                     InstallerKind::Unknown, InstallerMachine::Unknown});
    const std::string package =
        test::ZipArchive({"Assets/Logo.png", "Tool.exe", "AppxManifest.xml", "AppxBlockMap.xml",
                          "[Content_Types].xml", "AppxSignature.p7x"});
    cases.push_back({"app package", package, InstallerKind::AppPackage, InstallerMachine::Unknown,
                     CentralDirectoryAt(package)});
    // With the Zip64 end the plain end record holds only 0xFFFF and 0xFFFFFFFF, so the directory
    // can be reached only through the locator and the Zip64 record.
    const std::string bundle =
        test::ZipArchive({"Tool_x64.msix", "AppxMetadata/AppxBundleManifest.xml"}, true);
    cases.push_back({"app bundle with a Zip64 end", bundle, InstallerKind::AppPackage,
                     InstallerMachine::Unknown, CentralDirectoryAt(bundle)});
    // The second name holds the manifest's name with a suffix: names must match as a whole, not by
    // how they begin.
    cases.push_back({"plain zip archive", test::ZipArchive({"readme.txt", "appxmanifest.xml.bak"}),
                     InstallerKind::Unknown, InstallerMachine::Unknown});
    // Starts with the program signature but is 24 bytes long, too short to hold the PE header
    // offset at 0x3C.
    cases.push_back(
        {"text", "MZ is how programs begin", InstallerKind::Unknown, InstallerMachine::Unknown});
    cases.push_back({"empty", "", InstallerKind::Unknown, InstallerMachine::Unknown});
    return cases;
}

InstallerFacts Recognise(const std::string& bytes, std::uint64_t* read = nullptr)
{
    // A read at an offset beyond the size throws AppError here; one that starts inside but asks
    // for too much gets only the bytes there are.
    test::CountingFile file(bytes);
    const InstallerFacts facts = RecogniseInstaller(file);
    if (read)
        *read = file.bytesRead;
    return facts;
}

} // namespace

TEST(InstallerKind, EachKindByItsMarks)
{
    for (const KindCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        std::uint64_t read = 0;
        const InstallerFacts facts = Recognise(c.bytes, &read);
        EXPECT_EQ(facts.kind, c.kind);
        EXPECT_EQ(facts.machine, c.machine);
        EXPECT_LE(read, kInstallerReadBudget);
    }
}

// A file cut anywhere is read without a read past its end; cut where its mark begins, it is of
// no known kind.
TEST(InstallerKind, TruncatedFilesLoseTheirKind)
{
    // The step of 7 shares no factor with the 2, 4 and 512-byte units of the formats, so the cuts
    // also fall inside fields. The results are dropped: these runs only have to return.
    for (const KindCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        for (size_t length = 0; length < c.bytes.size(); length += 7)
            Recognise(c.bytes.substr(0, length));
        if (c.markAt > 0) {
            EXPECT_EQ(Recognise(c.bytes.substr(0, c.markAt)).kind, InstallerKind::Unknown);
        }
    }
}

// Offsets and counts that point anywhere give no kind and no read past the budget.
TEST(InstallerKind, HostileFieldsGiveUnknown)
{
    ProgramLayout nsisAt;
    const std::string nsis = MakeProgram(test::Spec(test::NsisFirstHeader()), &nsisAt);
    ProgramLayout innoAt;
    const std::string inno = MakeProgram(
        test::Spec("", {{10, 11111, std::string("rDlPtS\xCD\xE6\xD7{\x0B*", 12)}}), &innoAt);
    ProgramLayout plainAt;
    const std::string plain = MakeProgram(test::Spec("rDlPtS02\x87"
                                                     "eVx" +
                                                     std::string(64, '\0')),
                                          &plainAt);
    const std::string package = test::CompoundFile(0x84);
    const std::string update = test::Cabinet({"a.cab", "WSUSSCAN.cab"});
    // A row of the section table holds the raw size at 16 and the raw offset at 20. The root
    // directory has its entry counts at 12 and 14 and its first entry at 16.
    const std::uint32_t firstRow = nsisAt.sectionTable;
    const std::uint32_t root = innoAt.resourceStart;
    ProgramLayout iexpressAt;
    const std::string iexpress = MakeProgram(test::Spec("", {IExpressCabinet()}), &iexpressAt);
    // The named entry of the only type's directory, and the name's counted string.
    const std::uint32_t namedEntry = iexpressAt.resourceStart + 16 + 8 + 16;
    // Steps back 2 bytes from the UTF-16 letters to the count before them. A count of 6 there
    // makes the name "CABINE", which must not pass for "CABINET".
    const auto nameText = static_cast<std::uint32_t>(iexpress.find(test::WideBytes("CABINET")) - 2);
    const std::string app = test::ZipArchive({"AppxManifest.xml"});
    const std::string bundle = test::ZipArchive({"AppxMetadata/AppxBundleManifest.xml"}, true);
    // Both offsets are counted from the end: the end record is 22 bytes and the Zip64 locator
    // before it 20. The locator's 64-bit record offset starts at 8, so 0x10 written at 12 goes
    // into its upper half and means 64 GiB.
    const size_t appEnd = app.size() - 22;
    const size_t bundleLocator = bundle.size() - 22 - 20;

    // `file` is a reference, so the strings above must outlive the table; `spoil` changes a copy.
    // In the program cases 0x46 is the section count, 6 bytes into the PE header at 0x40.
    const struct {
        const char* what;
        const std::string& file;
        std::function<void(std::string&)> spoil;
    } cases[] = {
        {"PE header far past the end", nsis, [](std::string& b) { Put32(b, 0x3C, 0xFFFFFFF0u); }},
        {"PE header inside the DOS header", nsis, [](std::string& b) { Put32(b, 0x3C, 2); }},
        {"no sections", nsis, [](std::string& b) { Put16(b, 0x46, 0); }},
        {"65535 sections", nsis, [](std::string& b) { Put16(b, 0x46, 0xFFFF); }},
        {"a section's data past the end", nsis,
         [&](std::string& b) {
             // Size and offset are both near 4 GiB, so their 32-bit sum wraps to 0xFFFFFFFE; the
             // end of the section must not be trusted as the start of the appended data.
             Put32(b, firstRow + 16, 0xFFFFFFFFu);
             Put32(b, firstRow + 20, 0xFFFFFFFFu);
         }},
        {"optional header larger than the file", nsis,
         [](std::string& b) { Put16(b, 0x40 + 20, 0xFFFF); }},
        {"resource directory leading to itself", inno,
         [&](std::string& b) { Put32(b, root + 16 + 4, 0x80000000u); }},
        {"resource directory of 65535 entries", inno,
         [&](std::string& b) {
             // Two counts of 65535 claim 131070 entries of 8 bytes, about 1 MiB, in a far smaller
             // file. The first entry's type becomes a text name at a far offset, so type 10 is no
             // longer there.
             Put16(b, root + 12, 0xFFFF);
             Put16(b, root + 14, 0xFFFF);
             Put32(b, root + 16, 0xFFFFFFFFu);
         }},
        {"resource data of 4 GiB at no address", inno,
         [&](std::string& b) {
             // The single resource's data entry: 16 for the root header, 8 for its entry, then two
             // directories of 24 bytes, which is 72. Address and size both lie near 4 GiB, and no
             // section covers that address.
             const std::uint32_t entry = root + 16 + 8 + 48;
             Put32(b, entry, 0xFFFFFFF0u);
             Put32(b, entry + 4, 0xFFFFFFFFu);
         }},
        {"older loader with a wrong check", plain,
         [&](std::string& b) {
             // The text and the offset are right; only the check fails, as 0x38 repeats the offset
             // instead of its complement.
             PutBytes(b, 0x30, "Inno");
             Put32(b, 0x34, plainAt.overlayStart);
             Put32(b, 0x38, plainAt.overlayStart);
         }},
        {"compound file with 2^30-byte sectors", package,
         [](std::string& b) { Put16(b, 0x1E, 30); }},
        {"compound file directory past the end", package,
         [](std::string& b) { Put32(b, 0x30, 0xFFFFFFFEu); }},
        {"cabinet file list past the end", update,
         [](std::string& b) { Put32(b, 16, 0xFFFFFFFFu); }},
        {"resource name of 65535 letters", iexpress,
         [&](std::string& b) { Put16(b, nameText, 0xFFFF); }},
        {"resource name far past the end", iexpress,
         [&](std::string& b) { Put32(b, namedEntry, 0xFFFFFFF0u); }},
        {"resource name counted one short", iexpress,
         [&](std::string& b) { Put16(b, nameText, 6); }},
        {"zip directory past the end", app,
         [&](std::string& b) { Put32(b, appEnd + 16, 0x7FFFFFF0u); }},
        {"zip directory of 4 GiB", app,
         [&](std::string& b) {
             // The directory claims to start at the end record, offset 108, with 0xFFFFFFF0 bytes.
             // In 32 bits that end would wrap to 92, which looks like a place inside the file.
             Put32(b, appEnd + 12, 0xFFFFFFF0u);
             Put32(b, appEnd + 16, static_cast<std::uint32_t>(appEnd));
         }},
        {"zip entry name longer than the directory", app,
         [&](std::string& b) { Put16(b, CentralDirectoryAt(b) + 28, 0xFFFF); }},
        {"zip without an end record", app, [](std::string& b) { b.resize(b.size() - 22); }},
        {"Zip64 end record past the end", bundle,
         [&](std::string& b) { Put32(b, bundleLocator + 12, 0x10); }},
        {"Zip64 end without its locator", bundle,
         [&](std::string& b) { PutBytes(b, bundleLocator, std::string(4, '\0')); }},
        {"cabinet names without an end", update,
         [](std::string& b) {
             // Claims 65535 files, keeps one byte of the first entry and fills the rest with
             // letters. No NUL follows, so the search for a name's end has to stop by itself.
             Put16(b, 28, 0xFFFF);
             b.resize(37);
             b += std::string(4096, 'n');
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copied because several cases share one source file, and a change to it would carry over
        // into the next case.
        std::string bytes = c.file;
        c.spoil(bytes);
        std::uint64_t read = 0;
        EXPECT_EQ(Recognise(bytes, &read).kind, InstallerKind::Unknown);
        EXPECT_LE(read, kInstallerReadBudget);
    }
}

// A file cut after its marks, as an interrupted copy leaves it, keeps its kind.
TEST(InstallerKind, CutAfterItsMarksKeepsItsKind)
{
    ProgramLayout at;
    // Keeps `pastOverlay` bytes of the appended data. The data must be at least that long, since
    // resize would otherwise lengthen the file with NULs. With 0 all appended data goes, and the
    // IExpress resource before it remains.
    const auto cut = [&](ProgramSpec spec, size_t pastOverlay) {
        std::string bytes = MakeProgram(spec, &at);
        bytes.resize(at.overlayStart + pastOverlay);
        return bytes;
    };
    // The zip case keeps 8 bytes, only the start of the first local header, so this kind cannot
    // depend on the central directory. The package is cut at 640, right after its 128-byte root
    // entry.
    const struct {
        const char* what;
        std::string bytes;
        InstallerKind kind;
    } cases[] = {
        {"NSIS", cut(test::Spec(test::NsisFirstHeader() + std::string(8192, '\x5A')), 64),
         InstallerKind::Nsis},
        {"7-Zip", cut(test::Spec(std::string(kSevenZip) + std::string(8192, '\x01')), 16),
         InstallerKind::SevenZipSfx},
        {"WinRAR", cut(test::Spec(std::string(kRar5) + std::string(8192, '\x01')), 16),
         InstallerKind::WinRarSfx},
        {"zip", cut(test::Spec(test::ZipArchive({"setup.exe", "data.bin"})), 8),
         InstallerKind::ZipSfx},
        {"IExpress", cut(test::Spec(std::string(8192, '\x33'), {IExpressCabinet()}), 0),
         InstallerKind::IExpress},
        {"Windows Installer package", test::CompoundFile(0x84).substr(0, 512 + 128),
         InstallerKind::WindowsInstaller},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Recognise(c.bytes).kind, c.kind) << c.what;
}

// A 1 GiB installer is told by a few reads at its start; one whose reads fail is unknown.
TEST(InstallerKind, LargeAndUnreadableFiles)
{
    constexpr std::uint64_t kGiB = 1024ull * 1024 * 1024;
    // The second program carries no mark, so the search runs through to its end without a hit; the
    // limits must hold for that too.
    for (const std::string& start :
         {MakeProgram(test::Spec(test::NsisFirstHeader())), MakeProgram(ProgramSpec())}) {
        // Beyond the small start the file reads as zeros, so the 1 GiB exists only as a size.
        test::CountingFile file(start, kGiB);
        RecogniseInstaller(file);
        EXPECT_LE(file.bytesRead, 128u * 1024);
        EXPECT_LE(file.calls, 16u);
    }

    // Keeps the size and bytes of a sound NSIS program but throws from each read, so the unknown
    // kind below can come only from the failed reads. The error must not leave RecogniseInstaller.
    class FailingFile : public test::CountingFile {
    public:
        using CountingFile::CountingFile;
        size_t ReadAt(std::uint64_t, char*, size_t) override
        {
            throw AppError(kFileOpenError, L"The device is not ready");
        }
    };
    FailingFile failing(MakeProgram(test::Spec(test::NsisFirstHeader())));
    const InstallerFacts facts = RecogniseInstaller(failing);
    EXPECT_EQ(facts.kind, InstallerKind::Unknown);
    EXPECT_EQ(facts.machine, InstallerMachine::Unknown);
}

// The product a program's version resource names, whatever the program's kind: the fixed part's
// version before the ProductVersion string, texts trimmed, and of a hostile resource what lies
// before the fault.
TEST(InstallerKind, ProgramVersionFromTheVersionResource)
{
    using test::FixedFileInfo;
    using test::VersionBlock;
    using test::VersionResource;
    using test::VersionString;
    // Each 32-bit value packs two numbers, the upper 16 bits first: 0x0018 is 24 and 0x0008 is 8.
    // The ProductVersion string below says 24.08, so the result shows which of the two sources was
    // used.
    const std::string fixed = FixedFileInfo(0x00180008, 0x00000001); // 24.8.0.1
    const auto withStrings = [&](std::vector<std::string> strings) {
        return VersionResource(fixed, {std::move(strings)});
    };
    const std::string good = withStrings({VersionString("CompanyName", " Igor Pavlov\t"),
                                          VersionString("FileDescription", "7-Zip Setup"),
                                          VersionString("ProductName", "7-Zip"),
                                          VersionString("ProductVersion", "24.08")});
    std::string wrongSignature = good;
    // The four bytes read as 0xFEEF04BE, one more than the real signature. The strings stay
    // intact, so the version must then come from ProductVersion.
    PutBytes(wrongSignature, good.find(fixed), "\xBE\x04\xEF\xFE");
    std::string rootPastTheEnd = good;
    // Claims 4 bytes more than the resource has; the root is then refused whole, and not even its
    // sound strings are read.
    Put16(rootPastTheEnd, 0, static_cast<std::uint16_t>(good.size() + 4));
    std::string rootOfZero = good;
    Put16(rootOfZero, 0, 0);
    std::string otherKey = good;
    // The key starts after the three 16-bit fields. The new one also has 15 characters, so nothing
    // behind it moves and only the key differs.
    PutBytes(otherKey, 6, test::WideBytes("VS_VERSION_DATA"));
    std::string keyWithoutEnd(6, '\0');
    keyWithoutEnd += test::WideBytes("VS_VERSION_INFO");
    // The length is the true 36 bytes, 6 for the fields and 30 for the key, so the missing NUL is
    // the only fault.
    Put16(keyWithoutEnd, 0, static_cast<std::uint16_t>(keyWithoutEnd.size()));
    // A string whose value has an odd number of bytes, so its block ends between two characters.
    const auto oddString = [](std::string_view key, std::string_view text) {
        // For "CompanyName" and "Maker" the value starts at 32 and has 11 bytes, so the block ends
        // at 43 and the next starts at 44. The value length of 6 characters asks for 12 bytes, one
        // more than the block holds.
        return VersionBlock(key, 1, test::WideBytes(text) + std::string(1, '\0'),
                            static_cast<std::uint16_t>(text.size() + 1));
    };

    // A string with a bad length ends its table: those before it count, those after it do not. The
    // zero-length case has no fixed part, so its empty version shows that the "9" behind the fault
    // was not read. A value length that is too large is only cut to its block.
    const struct {
        const char* what;
        std::vector<test::Resource> resources;
        ProgramVersion version;
        InstallerKind kind = InstallerKind::Unknown;
        std::vector<std::string> sections = {".text"};
    } cases[] = {
        {"names and the fixed version", {{16, 1, good}}, {L"7-Zip", L"Igor Pavlov", L"24.8.0.1"}},
        {"fixed part only",
         {{16, 1, VersionResource(FixedFileInfo(0x00010002, 0x00030004), {})}},
         {L"", L"", L"1.2.3.4"}},
        {"strings only",
         {{16, 1,
           VersionResource("", {{VersionString("ProductName", "Tool"),
                                 VersionString("ProductVersion", " 3.1 beta ")}})}},
         {L"Tool", L"", L"3.1 beta"}},
        {"fixed part of a wrong signature",
         {{16, 1, wrongSignature}},
         {L"7-Zip", L"Igor Pavlov", L"24.08"}},
        {"only the first string table",
         {{16, 1,
           VersionResource(fixed, {{VersionString("ProductName", "First")},
                                   {VersionString("ProductName", "Second"),
                                    VersionString("CompanyName", "Second")}})}},
         {L"First", L"", L"24.8.0.1"}},
        {"keys in other letter case",
         {{16, 1,
           withStrings(
               {VersionString("productname", "Tool"), VersionString("COMPANYNAME", "Maker")})}},
         {L"Tool", L"Maker", L"24.8.0.1"}},
        {"WiX bundle",
         {{16, 1, good}},
         {L"7-Zip", L"Igor Pavlov", L"24.8.0.1"},
         InstallerKind::WixBundle,
         {".text", ".wixburn"}},
        {"InstallShield launcher told by its version resource",
         {{16, 1,
           withStrings({VersionString("ProductName", "InstallShield (R) Setup Launcher"),
                        VersionString("CompanyName", "Flexera")})}},
         {L"InstallShield (R) Setup Launcher", L"Flexera", L"24.8.0.1"},
         InstallerKind::InstallShield},
        {"beside another resource",
         {IExpressCabinet(), {16, 1, good}},
         {L"7-Zip", L"Igor Pavlov", L"24.8.0.1"},
         InstallerKind::IExpress},
        {"root longer than the resource", {{16, 1, rootPastTheEnd}}, {}},
        {"root of length zero", {{16, 1, rootOfZero}}, {}},
        {"root of another key", {{16, 1, otherKey}}, {}},
        {"root key without an end", {{16, 1, keyWithoutEnd}}, {}},
        {"string running past its table",
         {{16, 1,
           withStrings({VersionString("ProductName", "Tool"),
                        VersionString("CompanyName", "Maker", 0x7FFF),
                        VersionString("ProductVersion", "9")})}},
         {L"Tool", L"", L"24.8.0.1"}},
        {"string of length zero ends the table",
         {{16, 1,
           VersionResource(
               "", {{VersionString("ProductName", "Tool"), VersionString("CompanyName", "Maker", 0),
                     VersionString("ProductVersion", "9")}})}},
         {L"Tool", L"", L""}},
        {"strings of odd lengths",
         {{16, 1,
           withStrings({oddString("CompanyName", "Maker"), oddString("ProductName", "Tool"),
                        oddString("Comments", "x")})}},
         {L"Tool", L"Maker", L"24.8.0.1"}},
        {"value longer than its string",
         {{16, 1,
           withStrings({VersionBlock("ProductName", 1, test::WideBytes("Tool"), 0x7FFF),
                        VersionString("CompanyName", "Maker")})}},
         {L"Tool", L"Maker", L"24.8.0.1"}},
        {"version resource of other data",
         {{16, 1, test::WideBytes("InstallShield (R) Setup Launcher")}},
         {},
         InstallerKind::InstallShield},
        {"no version resource", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint64_t read = 0;
        const InstallerFacts facts =
            Recognise(MakeProgram(test::Spec("", c.resources, c.sections)), &read);
        EXPECT_EQ(facts.version.productName, c.version.productName);
        EXPECT_EQ(facts.version.companyName, c.version.companyName);
        EXPECT_EQ(facts.version.productVersion, c.version.productVersion);
        EXPECT_EQ(facts.kind, c.kind);
        EXPECT_LE(read, kInstallerReadBudget);
    }
}

// A resource whose root ends anywhere is read inside those bytes, and each value is whole or not
// there at all.
TEST(InstallerKind, VersionResourceCutAnywhere)
{
    const std::string good = test::VersionResource(test::FixedFileInfo(0x00010002, 0x00030004),
                                                   {{test::VersionString("ProductName", "Tool"),
                                                     test::VersionString("CompanyName", "Maker")}});
    // Goes byte by byte and up to the full size, so the cuts fall at every place inside lengths,
    // keys, values and padding.
    for (size_t length = 0; length <= good.size(); ++length) {
        SCOPED_TRACE(length);
        std::string cut = good.substr(0, length);
        // The root's length is set to the cut size; otherwise the root would be refused at once
        // and the inner blocks never tried. Below 2 bytes there is no room for the field, and
        // Put16 would lengthen the string.
        if (length >= 2)
            Put16(cut, 0, static_cast<std::uint16_t>(length));
        const ProgramVersion version = ParseVersionResource(cut);
        EXPECT_TRUE(version.productName.empty() || version.productName == L"Tool");
        EXPECT_TRUE(version.companyName.empty() || version.companyName == L"Maker");
        EXPECT_TRUE(version.productVersion.empty() || version.productVersion == L"1.2.3.4");
    }
    // The loop also accepts empty values, so a parser that found nothing would pass it; the uncut
    // resource must give the names.
    const ProgramVersion whole = ParseVersionResource(good);
    EXPECT_EQ(whole.productName, L"Tool");
    EXPECT_EQ(whole.companyName, L"Maker");
}

// The installers the tests build with the real tools, when those are installed.
TEST(InstallerKind, RealInstallers)
{
    const std::filesystem::path folder = ZLV_REAL_INSTALLERS;
    const struct {
        const char* file;
        InstallerKind kind;
        InstallerMachine machine;
    } cases[] = {
        {"NsisProbe.exe", InstallerKind::Nsis, InstallerMachine::X64},
        {"VersionProbe.msi", InstallerKind::WindowsInstaller, InstallerMachine::Unknown},
    };
    // Counts the files that could be opened. A missing one is passed over, and the test is skipped
    // only when none is there.
    int found = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(folder / c.file, std::ios::binary);
        if (!in)
            continue;
        ++found;
        // The empty braces are the end-of-stream iterator, so the whole file is read.
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        const InstallerFacts facts = Recognise(bytes);
        EXPECT_EQ(facts.kind, c.kind);
        EXPECT_EQ(facts.machine, c.machine);
        // Cut to its headers, or with its start overwritten, it is no installer.
        EXPECT_EQ(Recognise(bytes.substr(0, 512)).kind, InstallerKind::Unknown);
        std::string spoiled = bytes;
        // 16 zero bytes wipe out both the "MZ" of the program and the 8-byte signature of the
        // compound file.
        PutBytes(spoiled, 0, std::string(16, '\0'));
        EXPECT_EQ(Recognise(spoiled).kind, InstallerKind::Unknown);
        // Makes at most 97 cuts whatever the size: 100000 bytes give a step of 1031. The added 1
        // keeps the step above 0 for a file shorter than 97 bytes, where the loop would not end.
        for (size_t length = 0; length < bytes.size(); length += bytes.size() / 97 + 1)
            Recognise(bytes.substr(0, length));
    }
    if (found == 0)
        GTEST_SKIP() << "makensis and wixl are not installed: no real installer in " << folder;
}

// The names are compared letter for letter because some do not follow from the kind's own name,
// such as "Windows MSI" and "MSIX". An unknown kind gives an empty name.
TEST(InstallerKind, ListNamesOfTheKinds)
{
    EXPECT_EQ(SilentKeyListName(InstallerKind::Nsis), L"NSIS");
    EXPECT_EQ(SilentKeyListName(InstallerKind::InnoSetup), L"Inno Setup");
    EXPECT_EQ(SilentKeyListName(InstallerKind::InstallShieldMsi), L"InstallShield MSI");
    EXPECT_EQ(SilentKeyListName(InstallerKind::WindowsInstaller), L"Windows MSI");
    EXPECT_EQ(SilentKeyListName(InstallerKind::WindowsUpdate), L"Windows Update");
    EXPECT_EQ(SilentKeyListName(InstallerKind::IExpress), L"IExpress");
    EXPECT_EQ(SilentKeyListName(InstallerKind::AppPackage), L"MSIX");
    EXPECT_EQ(SilentKeyListName(InstallerKind::Unknown), L"");
}

} // namespace zlv
