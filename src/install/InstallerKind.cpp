#include "install/InstallerKind.h"

#include "install/VersionResource.h"
#include "platform/AppError.h"
#include "platform/FileStreams.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace zlv {

namespace {

using Bytes = std::string;

// Reads pieces of the file, never past its end and never more than the budget in all: a file
// whose offsets point everywhere costs no more than an honest one.
class BoundedReader {
public:
    explicit BoundedReader(InputFile& file) : file_(file), size_(file.Size()) {}

    std::uint64_t Size() const { return size_; }

    // Up to `length` bytes at `offset`; fewer at the end of the file, none past it or once the
    // budget is spent.
    Bytes Read(std::uint64_t offset, size_t length)
    {
        if (offset >= size_ || spent_ >= kInstallerReadBudget)
            return {};
        const std::uint64_t available =
            std::min<std::uint64_t>(size_ - offset, kInstallerReadBudget - spent_);
        Bytes bytes(static_cast<size_t>(std::min<std::uint64_t>(length, available)), '\0');
        spent_ += bytes.size();
        bytes.resize(file_.ReadAt(offset, bytes.data(), bytes.size()));
        return bytes;
    }

private:
    InputFile& file_;
    std::uint64_t size_;
    std::uint64_t spent_ = 0;
};

std::uint16_t U16(const Bytes& b, size_t at)
{
    if (at + 2 > b.size())
        return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t U32(const Bytes& b, size_t at)
{
    if (at + 4 > b.size())
        return 0;
    return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2))
                                                        << 16;
}

bool HasAt(const Bytes& b, size_t at, std::string_view mark)
{
    return at <= b.size() && b.size() - at >= mark.size() && b.compare(at, mark.size(), mark) == 0;
}

bool Holds(const Bytes& b, std::string_view mark)
{
    return b.find(mark) != Bytes::npos;
}

// The text as UTF-16LE bytes, for marks in wide strings; ASCII only.
Bytes Wide(std::string_view ascii)
{
    Bytes wide;
    for (char c : ascii) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

Bytes LowerAscii(Bytes b)
{
    std::transform(b.begin(), b.end(), b.begin(), [](char c) { return LowerAscii(c); });
    return b;
}

// The window of the appended data that the marks of the self-extracting kinds lie in.
constexpr size_t kOverlayWindow = 64 * 1024;
// The loader refuses more sections than this.
constexpr std::uint16_t kMaxSections = 96;
// Entries looked at in one directory of the resource tree.
constexpr std::uint16_t kMaxResourceEntries = 256;
// Resource data read to look for a mark in it or to parse it (the version resource).
constexpr std::uint32_t kMaxResourceData = 64 * 1024;

// Program files ----------------------------------------------------------------------------

struct Section {
    Bytes name; // up to 8 bytes, without the padding
    std::uint32_t virtualSize = 0;
    std::uint32_t virtualAddress = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawPointer = 0;
};

struct ProgramFile {
    InstallerMachine machine = InstallerMachine::Unknown;
    std::vector<Section> sections;
    std::uint64_t overlayStart = 0; // where the last section's raw data ends
    std::uint32_t resourceRva = 0;
};

InstallerMachine MachineOf(std::uint16_t machine)
{
    switch (machine) {
    case 0x014C:
        return InstallerMachine::X86;
    case 0x8664:
        return InstallerMachine::X64;
    default:
        return InstallerMachine::Other;
    }
}

std::optional<ProgramFile> ReadProgramFile(BoundedReader& reader)
{
    const Bytes dos = reader.Read(0, 64);
    if (dos.size() < 64 || !HasAt(dos, 0, "MZ"))
        return std::nullopt;
    const std::uint32_t peOffset = U32(dos, 0x3C);
    // The signature, the file header and the largest optional header there is.
    constexpr size_t kHeaders = 4 + 20 + 240;
    const Bytes nt = reader.Read(peOffset, kHeaders);
    if (nt.size() < 24 || !HasAt(nt, 0, std::string_view("PE\0\0", 4)))
        return std::nullopt;
    ProgramFile pe;
    pe.machine = MachineOf(U16(nt, 4));
    const std::uint16_t sectionCount = U16(nt, 6);
    const std::uint16_t optionalSize = U16(nt, 20);
    if (sectionCount == 0 || sectionCount > kMaxSections)
        return std::nullopt;

    // The resource table's address, the third of the data directories.
    const Bytes optional = nt.substr(24, optionalSize);
    const std::uint16_t magic = U16(optional, 0);
    const size_t directories = magic == 0x20B ? 112 : magic == 0x10B ? 96 : 0;
    constexpr size_t kResourceDirectory = 2;
    if (directories && U32(optional, directories - 4) > kResourceDirectory)
        pe.resourceRva = U32(optional, directories + 8 * kResourceDirectory);

    const std::uint64_t table = std::uint64_t{peOffset} + 24 + optionalSize;
    const Bytes rows = reader.Read(table, size_t{sectionCount} * 40);
    if (rows.size() != size_t{sectionCount} * 40)
        return std::nullopt;
    for (size_t i = 0; i < sectionCount; ++i) {
        const size_t at = i * 40;
        Section s;
        s.name = rows.substr(at, 8);
        s.name.resize(std::min(s.name.find('\0'), s.name.size()));
        s.virtualSize = U32(rows, at + 8);
        s.virtualAddress = U32(rows, at + 12);
        s.rawSize = U32(rows, at + 16);
        s.rawPointer = U32(rows, at + 20);
        if (s.rawSize > 0)
            pe.overlayStart = std::max(pe.overlayStart, std::uint64_t{s.rawPointer} + s.rawSize);
        pe.sections.push_back(std::move(s));
    }
    return pe;
}

// The file offset of an address of the loaded image; nothing when no section's data holds it.
std::optional<std::uint64_t> FileOffset(const ProgramFile& pe, std::uint32_t rva)
{
    for (const Section& s : pe.sections) {
        if (rva >= s.virtualAddress && rva - s.virtualAddress < s.rawSize)
            return std::uint64_t{s.rawPointer} + (rva - s.virtualAddress);
    }
    return std::nullopt;
}

// A resource is asked for by number, by name (upper case, as the resource compiler stores names)
// or, with neither, as the first entry of its directory.
struct ResourceKey {
    std::optional<std::uint16_t> id;
    std::string_view name;
};

// Named entries whose names are read in one directory: they come before the numbered ones.
constexpr std::uint16_t kMaxNamedEntries = 32;
// Longest resource name compared.
constexpr size_t kMaxResourceName = 64;

// Whether the entry's name field, an offset of a counted UTF-16 string in the resource section
// when its top bit is set, names `name`, letter case not counting.
bool NamedEntryIs(BoundedReader& reader, std::uint64_t base, std::uint32_t field,
                  std::string_view name)
{
    if ((field & 0x80000000u) == 0 || name.size() > kMaxResourceName)
        return false;
    const Bytes text = reader.Read(base + (field & ~0x80000000u), 2 + 2 * name.size());
    return U16(text, 0) == name.size() && LowerAscii(text.substr(2)) == LowerAscii(Wide(name));
}

// One step down the resource tree: the entry of the key from the directory at `directory` (an
// offset in the resource section). Gives the entry's offset field; nothing when the directory
// holds no such entry.
std::optional<std::uint32_t> ResourceEntry(BoundedReader& reader, std::uint64_t base,
                                           std::uint32_t directory, const ResourceKey& key)
{
    const Bytes head = reader.Read(base + directory, 16);
    if (head.size() < 16)
        return std::nullopt;
    const std::uint16_t named = U16(head, 12);
    const std::uint16_t ids = U16(head, 14);
    const std::uint16_t count = std::min<std::uint16_t>(
        static_cast<std::uint16_t>(std::min(named + ids, 65535)), kMaxResourceEntries);
    const Bytes entries = reader.Read(base + directory + 16, size_t{count} * 8);
    for (size_t i = 0; i + 8 <= entries.size(); i += 8) {
        const std::uint32_t name = U32(entries, i);
        bool found = true;
        if (key.id)
            found = (name & 0x80000000u) == 0 && name == *key.id;
        else if (!key.name.empty())
            found = i / 8 < kMaxNamedEntries && NamedEntryIs(reader, base, name, key.name);
        if (found)
            return U32(entries, i + 4);
    }
    return std::nullopt;
}

// The start of the data of the resource of that type and name (any name when the key has none),
// in its first language, at most kMaxResourceData bytes.
Bytes ResourceData(BoundedReader& reader, const ProgramFile& pe, std::uint16_t type,
                   const ResourceKey& name)
{
    if (pe.resourceRva == 0)
        return {};
    const std::optional<std::uint64_t> base = FileOffset(pe, pe.resourceRva);
    if (!base)
        return {};
    constexpr std::uint32_t kSubdirectory = 0x80000000u;
    std::uint32_t at = 0;
    const ResourceKey path[] = {{type, {}}, name, {}};
    for (size_t level = 0; level < 3; ++level) {
        const std::optional<std::uint32_t> entry = ResourceEntry(reader, *base, at, path[level]);
        // The first two levels lead to directories, the language level to the data entry.
        if (!entry || ((*entry & kSubdirectory) != 0) != (level < 2))
            return {};
        at = *entry & ~kSubdirectory;
    }
    const Bytes data = reader.Read(*base + at, 8);
    const std::optional<std::uint64_t> offset = FileOffset(pe, U32(data, 0));
    if (data.size() < 8 || !offset)
        return {};
    return reader.Read(*offset, std::min(U32(data, 4), kMaxResourceData));
}

constexpr std::uint16_t kRtRcData = 10;
constexpr std::uint16_t kRtVersion = 16;

bool IsNsis(const Bytes& overlay)
{
    // The installer's first header: flags, a signature, "NullsoftInst", two lengths. Its stub
    // looks for it at every 512-byte step of the appended data.
    for (size_t at = 0; at + 28 <= overlay.size(); at += 512) {
        const std::uint32_t signature = U32(overlay, at + 4);
        if ((signature == 0xDEADBEEFu || signature == 0xDEADBEEDu) &&
            HasAt(overlay, at + 8, "NullsoftInst"))
            return true;
    }
    return false;
}

bool IsInnoLoaderTable(const Bytes& table)
{
    return HasAt(table, 0, "rDlPtS") || HasAt(table, 0, "nS5W7dT") || HasAt(table, 0, "i1.2.10--");
}

bool IsInnoSetup(BoundedReader& reader, const ProgramFile& pe, const Bytes& overlay)
{
    // Newer loaders keep their offset table in resource 11111, older ones name its place at 0x30.
    if (IsInnoLoaderTable(ResourceData(reader, pe, kRtRcData, {11111, {}})))
        return true;
    const Bytes legacy = reader.Read(0x30, 12);
    if (HasAt(legacy, 0, "Inno") && U32(legacy, 4) == ~U32(legacy, 8) &&
        IsInnoLoaderTable(reader.Read(U32(legacy, 4), 12)))
        return true;
    return Holds(overlay, "Inno Setup Setup Data (");
}

// `version` is the data of the program's version resource.
std::optional<InstallerKind> InstallShieldKind(const Bytes& version, const Bytes& overlay)
{
    const bool streams = HasAt(overlay, 0, "InstallShield") || HasAt(overlay, 0, "ISSetupStream");
    if (!streams && !Holds(version, Wide("InstallShield")))
        return std::nullopt;
    // The launcher's streamed files are named in its appended data; a package among them makes it
    // a launcher of Windows Installer.
    const Bytes lower = LowerAscii(overlay);
    if (Holds(lower, std::string_view(".msi\0", 5)) || Holds(lower, Wide(".msi") + Bytes(2, '\0')))
        return InstallerKind::InstallShieldMsi;
    return InstallerKind::InstallShield;
}

// IExpress keeps the files of its package as a cabinet in the resource named CABINET.
bool IsIExpress(BoundedReader& reader, const ProgramFile& pe)
{
    return HasAt(ResourceData(reader, pe, kRtRcData, {std::nullopt, "CABINET"}), 0, "MSCF");
}

// A RAR archive (versions 1.5 to 4 and 5 on) after the self-extracting module.
bool IsRarArchive(const Bytes& overlay)
{
    return Holds(overlay, std::string_view("Rar!\x1A\x07\x00", 7)) ||
           Holds(overlay, std::string_view("Rar!\x1A\x07\x01\x00", 8));
}

// A zip archive's first local file header right after the self-extracting program.
bool IsZipArchive(const Bytes& overlay)
{
    return HasAt(overlay, 0, "PK\x03\x04");
}

InstallerFacts RecogniseProgram(BoundedReader& reader, const ProgramFile& pe)
{
    InstallerFacts facts;
    facts.machine = pe.machine;
    // The version resource names the product whatever the kind; InstallShield's launcher is
    // also told by it.
    const Bytes version = ResourceData(reader, pe, kRtVersion, {});
    facts.version = ParseVersionResource(version);
    for (const Section& s : pe.sections)
        if (s.name == ".wixburn") {
            facts.kind = InstallerKind::WixBundle;
            return facts;
        }
    const Bytes overlay = reader.Read(pe.overlayStart, kOverlayWindow);
    if (IsNsis(overlay))
        facts.kind = InstallerKind::Nsis;
    else if (IsInnoSetup(reader, pe, overlay))
        facts.kind = InstallerKind::InnoSetup;
    else if (const auto shield = InstallShieldKind(version, overlay))
        facts.kind = *shield;
    else if (IsIExpress(reader, pe))
        facts.kind = InstallerKind::IExpress;
    else if (Holds(overlay, std::string_view("7z\xBC\xAF\x27\x1C", 6)))
        facts.kind = InstallerKind::SevenZipSfx;
    else if (IsRarArchive(overlay))
        facts.kind = InstallerKind::WinRarSfx;
    else if (IsZipArchive(overlay))
        facts.kind = InstallerKind::ZipSfx;
    return facts;
}

// Compound files (.msi, .msp) ----------------------------------------------------------------

InstallerKind CompoundFileKind(BoundedReader& reader, const Bytes& header)
{
    // The root entry's class id tells a package from a patch.
    constexpr std::string_view kPackage("\x84\x10\x0C\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00"
                                        "\x00\x46",
                                        16);
    constexpr std::string_view kPatch("\x86\x10\x0C\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00"
                                      "\x00\x46",
                                      16);
    const std::uint16_t shift = U16(header, 0x1E);
    if (header.size() < 0x4C || U16(header, 0x1C) != 0xFFFE || (shift != 9 && shift != 12))
        return InstallerKind::Unknown;
    const std::uint64_t directory = (std::uint64_t{U32(header, 0x30)} + 1) << shift;
    const Bytes root = reader.Read(directory, 128);
    if (root.size() < 128 || !HasAt(root, 0, Wide("Root Entry")) || root[0x42] != 5)
        return InstallerKind::Unknown;
    if (HasAt(root, 0x50, kPackage))
        return InstallerKind::WindowsInstaller;
    if (HasAt(root, 0x50, kPatch))
        return InstallerKind::WindowsPatch;
    return InstallerKind::Unknown;
}

// Cabinets (.msu) -----------------------------------------------------------------------------

InstallerKind CabinetKind(BoundedReader& reader, const Bytes& header)
{
    // An update package is a cabinet holding the update's metadata and properties beside its own
    // cabinets; a plain cabinet is no installer.
    constexpr size_t kMaxFiles = 64;
    const std::uint32_t filesAt = U32(header, 16);
    const size_t files = std::min<size_t>(U16(header, 28), kMaxFiles);
    const Bytes list = reader.Read(filesAt, files * (16 + 256));
    size_t at = 0;
    for (size_t i = 0; i < files && at + 16 < list.size(); ++i) {
        const size_t end = list.find('\0', at + 16);
        if (end == Bytes::npos)
            break;
        const Bytes name = LowerAscii(list.substr(at + 16, end - at - 16));
        if (name == "wsusscan.cab" ||
            (name.size() >= 17 && name.compare(name.size() - 17, 17, "pkgproperties.txt") == 0))
            return InstallerKind::WindowsUpdate;
        at = end + 1;
    }
    return InstallerKind::Unknown;
}

// Zip archives (.msix, .appx) -------------------------------------------------------------------

// The central directory's place and size, from the end record (or its Zip64 form) among the
// last bytes of the file; nothing without one.
std::optional<std::pair<std::uint64_t, std::uint64_t>> CentralDirectory(BoundedReader& reader)
{
    // The end record: 22 bytes and a comment of at most 65535.
    constexpr size_t kEndWindow = 22 + 65535;
    const std::uint64_t start = reader.Size() - std::min<std::uint64_t>(reader.Size(), kEndWindow);
    const Bytes tail = reader.Read(start, kEndWindow);
    const size_t end = tail.size() >= 22 ? tail.rfind("PK\x05\x06", tail.size() - 22) : Bytes::npos;
    if (end == Bytes::npos)
        return std::nullopt;
    std::uint64_t size = U32(tail, end + 12);
    std::uint64_t offset = U32(tail, end + 16);
    if (offset == 0xFFFFFFFFu || size == 0xFFFFFFFFu) {
        // The Zip64 locator just before the end record names the Zip64 end record.
        if (end < 20 || !HasAt(tail, end - 20, "PK\x06\x07"))
            return std::nullopt;
        const std::uint64_t record =
            std::uint64_t{U32(tail, end - 12)} | std::uint64_t{U32(tail, end - 8)} << 32;
        const Bytes zip64 = reader.Read(record, 56);
        if (zip64.size() < 56 || !HasAt(zip64, 0, "PK\x06\x06"))
            return std::nullopt;
        size = std::uint64_t{U32(zip64, 40)} | std::uint64_t{U32(zip64, 44)} << 32;
        offset = std::uint64_t{U32(zip64, 48)} | std::uint64_t{U32(zip64, 52)} << 32;
    }
    return std::pair{offset, size};
}

// A package holds AppxManifest.xml, a bundle AppxMetadata/AppxBundleManifest.xml; their entries
// are looked for at the start and the end of the central directory, where packaging tools put
// them, so a directory of many thousand files costs no more than a small one.
InstallerKind ZipKind(BoundedReader& reader)
{
    const auto directory = CentralDirectory(reader);
    if (!directory)
        return InstallerKind::Unknown;
    const auto [offset, size] = *directory;
    constexpr size_t kPart = 128 * 1024;
    Bytes entries = reader.Read(offset, static_cast<size_t>(std::min<std::uint64_t>(size, kPart)));
    if (size > kPart)
        entries += reader.Read(offset + size - std::min<std::uint64_t>(size - kPart, kPart), kPart);
    constexpr std::string_view kManifests[] = {"appxmanifest.xml",
                                               "appxmetadata/appxbundlemanifest.xml"};
    for (size_t at = entries.find("PK\x01\x02"); at != Bytes::npos;
         at = entries.find("PK\x01\x02", at + 4)) {
        // The entry's name follows its 46 fixed bytes; one cut by the end of the read is no name.
        const size_t length = U16(entries, at + 28);
        if (at + 46 + length > entries.size())
            continue;
        const Bytes name = LowerAscii(entries.substr(at + 46, length));
        if (std::find(std::begin(kManifests), std::end(kManifests), name) != std::end(kManifests))
            return InstallerKind::AppPackage;
    }
    return InstallerKind::Unknown;
}

} // namespace

InstallerFacts RecogniseInstaller(InputFile& file)
{
    InstallerFacts facts;
    try {
        BoundedReader reader(file);
        const Bytes header = reader.Read(0, 512);
        if (HasAt(header, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
            facts.kind = CompoundFileKind(reader, header);
        else if (HasAt(header, 0, "MSCF") && header.size() >= 36)
            facts.kind = CabinetKind(reader, header);
        else if (HasAt(header, 0, "PK\x03\x04"))
            facts.kind = ZipKind(reader);
        else if (const std::optional<ProgramFile> pe = ReadProgramFile(reader))
            facts = RecogniseProgram(reader, *pe);
    } catch (const AppError&) {
        // A file that can't be read to the end of what was asked is not recognised.
    }
    return facts;
}

std::wstring_view SilentKeyListName(InstallerKind kind)
{
    switch (kind) {
    case InstallerKind::Nsis:
        return L"NSIS";
    case InstallerKind::InnoSetup:
        return L"Inno Setup";
    case InstallerKind::InstallShield:
        return L"InstallShield";
    case InstallerKind::InstallShieldMsi:
        return L"InstallShield MSI";
    case InstallerKind::WixBundle:
        return L"WiX Bundle";
    case InstallerKind::SevenZipSfx:
        return L"SFX 7-Zip";
    case InstallerKind::WindowsInstaller:
        return L"Windows MSI";
    case InstallerKind::WindowsPatch:
        return L"Windows MSP";
    case InstallerKind::WindowsUpdate:
        return L"Windows Update";
    case InstallerKind::IExpress:
        return L"IExpress";
    case InstallerKind::WinRarSfx:
        return L"SFX WinRAR";
    case InstallerKind::ZipSfx:
        return L"SFX Zip";
    case InstallerKind::AppPackage:
        return L"MSIX";
    case InstallerKind::Unknown:
        break;
    }
    return {};
}

} // namespace zlv
