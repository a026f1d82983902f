#pragma once
// Small installer-like files made in memory: a program file (DOS header, PE header, sections,
// a resource tree, appended data) carrying the marks of one kind, a version resource, compound
// files, cabinets and zip archives; and InputFile over bytes that counts what it is asked to read.

#include "platform/AppError.h"
#include "platform/FileStreams.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zlv::test {

inline void Put16(std::string& b, size_t at, std::uint16_t v)
{
    if (b.size() < at + 2)
        b.resize(at + 2, '\0');
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

inline void Put32(std::string& b, size_t at, std::uint32_t v)
{
    Put16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

inline void PutBytes(std::string& b, size_t at, std::string_view bytes)
{
    if (b.size() < at + bytes.size())
        b.resize(at + bytes.size(), '\0');
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

inline std::string WideBytes(std::string_view ascii)
{
    std::string wide;
    for (char c : ascii) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

struct Resource {
    Resource(std::uint16_t type, std::uint16_t name, std::string data, std::string nameText = {})
        : type(type), name(name), data(std::move(data)), nameText(std::move(nameText))
    {
    }
    std::uint16_t type; // 10: RT_RCDATA
    std::uint16_t name;
    std::string data;
    std::string nameText; // when given, the resource is named by it instead of `name`
};

struct ProgramSpec {
    std::uint16_t machine = 0x8664;
    bool pe32plus = true;
    std::vector<std::string> sectionNames = {".text"};
    std::vector<Resource> resources; // one per type, in ascending type order
    std::string overlay;             // appended after the last section
};

inline ProgramSpec Spec(std::string overlay, std::vector<Resource> resources = {},
                        std::vector<std::string> sectionNames = {".text"},
                        std::uint16_t machine = 0x8664, bool pe32plus = true)
{
    ProgramSpec spec;
    spec.overlay = std::move(overlay);
    spec.resources = std::move(resources);
    spec.sectionNames = std::move(sectionNames);
    spec.machine = machine;
    spec.pe32plus = pe32plus;
    return spec;
}

constexpr std::uint32_t kFileAlign = 0x200;
constexpr std::uint32_t kSectionAlign = 0x1000;

inline std::uint32_t AlignUp(std::uint32_t v, std::uint32_t a)
{
    return (v + a - 1) / a * a;
}

// A resource section at `rva`: a root of types, each with one name and one language; names
// given as text are counted UTF-16 strings after the data.
inline std::string ResourceSection(const std::vector<Resource>& resources, std::uint32_t rva)
{
    const auto n = static_cast<std::uint32_t>(resources.size());
    std::uint32_t at = 16 + 8 * n;
    std::vector<std::uint32_t> nameDir(n), langDir(n), entry(n), data(n), text(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        nameDir[i] = at;
        langDir[i] = at + 24;
        entry[i] = at + 48;
        at += 64;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        data[i] = at;
        at = AlignUp(at + static_cast<std::uint32_t>(resources[i].data.size()), 4);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        text[i] = at;
        at = AlignUp(at + 2 + 2 * static_cast<std::uint32_t>(resources[i].nameText.size()), 4);
    }
    std::string s(at, '\0');
    Put16(s, 14, static_cast<std::uint16_t>(n));
    for (std::uint32_t i = 0; i < n; ++i) {
        Put32(s, 16 + 8 * i, resources[i].type);
        Put32(s, 16 + 8 * i + 4, 0x80000000u | nameDir[i]);
        if (resources[i].nameText.empty()) {
            Put16(s, nameDir[i] + 14, 1);
            Put32(s, nameDir[i] + 16, resources[i].name);
        } else {
            Put16(s, nameDir[i] + 12, 1);
            Put32(s, nameDir[i] + 16, 0x80000000u | text[i]);
            Put16(s, text[i], static_cast<std::uint16_t>(resources[i].nameText.size()));
            PutBytes(s, text[i] + 2, WideBytes(resources[i].nameText));
        }
        Put32(s, nameDir[i] + 20, 0x80000000u | langDir[i]);
        Put16(s, langDir[i] + 14, 1);
        Put32(s, langDir[i] + 16, 1033);
        Put32(s, langDir[i] + 20, entry[i]);
        Put32(s, entry[i], rva + data[i]);
        Put32(s, entry[i] + 4, static_cast<std::uint32_t>(resources[i].data.size()));
        PutBytes(s, data[i], resources[i].data);
    }
    return s;
}

// The offsets where the parts of a made program file begin.
struct ProgramLayout {
    std::uint32_t peHeader = 0x40;
    std::uint32_t sectionTable = 0;
    std::uint32_t resourceStart = 0; // 0 without resources
    std::uint32_t overlayStart = 0;
};

inline std::string MakeProgram(const ProgramSpec& spec, ProgramLayout* layout = nullptr)
{
    ProgramLayout where;
    std::string b(0x40, '\0');
    PutBytes(b, 0, "MZ");
    Put32(b, 0x3C, where.peHeader);
    const std::uint16_t optionalSize = spec.pe32plus ? 240 : 224;
    std::vector<std::string> names = spec.sectionNames;
    if (!spec.resources.empty())
        names.push_back(".rsrc");
    const auto count = static_cast<std::uint16_t>(names.size());
    PutBytes(b, where.peHeader, std::string_view("PE\0\0", 4));
    Put16(b, where.peHeader + 4, spec.machine);
    Put16(b, where.peHeader + 6, count);
    Put16(b, where.peHeader + 20, optionalSize);
    const std::uint32_t optional = where.peHeader + 24;
    Put16(b, optional, spec.pe32plus ? 0x20B : 0x10B);
    const std::uint32_t directories = optional + (spec.pe32plus ? 112 : 96);
    Put32(b, directories - 4, 16);
    b.resize(optional + optionalSize, '\0');
    where.sectionTable = optional + optionalSize;
    std::uint32_t raw = AlignUp(where.sectionTable + 40u * count, kFileAlign);
    std::string body;
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::uint32_t rva = kSectionAlign * (i + 1u);
        std::string data = std::string(64, '\x90');
        if (names[i] == ".rsrc") {
            data = ResourceSection(spec.resources, rva);
            where.resourceStart = raw;
            Put32(b, directories + 16, rva);
            Put32(b, directories + 20, static_cast<std::uint32_t>(data.size()));
        }
        const std::uint32_t size = AlignUp(static_cast<std::uint32_t>(data.size()), kFileAlign);
        data.resize(size, '\0');
        const std::uint32_t row = where.sectionTable + 40u * i;
        PutBytes(b, row, names[i].substr(0, 8));
        Put32(b, row + 8, size);
        Put32(b, row + 12, rva);
        Put32(b, row + 16, size);
        Put32(b, row + 20, raw);
        body += data;
        raw += size;
    }
    b.resize(AlignUp(where.sectionTable + 40u * count, kFileAlign), '\0');
    b += body;
    where.overlayStart = static_cast<std::uint32_t>(b.size());
    b += spec.overlay;
    if (layout)
        *layout = where;
    return b;
}

// A block of a version resource: length, value length, type, the NUL-ended UTF-16 key, then the
// value and the children, each at a 32-bit boundary. A `length` below 0 is the block's true one.
inline std::string VersionBlock(std::string_view key, std::uint16_t type, std::string_view value,
                                std::uint16_t valueLength,
                                const std::vector<std::string>& children = {}, int length = -1)
{
    std::string b(6, '\0');
    b += WideBytes(key) + std::string(2, '\0');
    b.resize(AlignUp(static_cast<std::uint32_t>(b.size()), 4), '\0');
    b += value;
    for (const std::string& child : children) {
        b.resize(AlignUp(static_cast<std::uint32_t>(b.size()), 4), '\0');
        b += child;
    }
    Put16(b, 0, static_cast<std::uint16_t>(length < 0 ? b.size() : static_cast<size_t>(length)));
    Put16(b, 2, valueLength);
    Put16(b, 4, type);
    return b;
}

// A string of a string table: its text and NUL, the value length counted in characters.
inline std::string VersionString(std::string_view key, std::string_view text, int length = -1)
{
    return VersionBlock(key, 1, WideBytes(text) + std::string(2, '\0'),
                        static_cast<std::uint16_t>(text.size() + 1), {}, length);
}

// The fixed part (VS_FIXEDFILEINFO) with this product version, also as the file version.
inline std::string FixedFileInfo(std::uint32_t versionHigh, std::uint32_t versionLow)
{
    std::string b(52, '\0');
    Put32(b, 0, 0xFEEF04BDu);
    Put32(b, 4, 0x00010000u);
    for (size_t at : {8, 16}) {
        Put32(b, at, versionHigh);
        Put32(b, at + 4, versionLow);
    }
    return b;
}

// A version resource: the fixed part (none when empty), a StringFileInfo of one table per list
// of strings (none without tables), then the VarFileInfo that names the tables' language.
inline std::string VersionResource(const std::string& fixed,
                                   const std::vector<std::vector<std::string>>& tables)
{
    std::vector<std::string> children;
    if (!tables.empty()) {
        std::vector<std::string> blocks;
        for (const std::vector<std::string>& strings : tables)
            blocks.push_back(VersionBlock("040904B0", 1, {}, 0, strings));
        children.push_back(VersionBlock("StringFileInfo", 1, {}, 0, blocks));
    }
    children.push_back(
        VersionBlock("VarFileInfo", 1, {}, 0,
                     {VersionBlock("Translation", 0, std::string_view("\x09\x04\xB0\x04", 4), 4)}));
    return VersionBlock("VS_VERSION_INFO", 0, fixed, static_cast<std::uint16_t>(fixed.size()),
                        children);
}

// NSIS's first header: flags, signature, "NullsoftInst", header and data lengths.
inline std::string NsisFirstHeader()
{
    std::string h;
    Put32(h, 0, 0);
    Put32(h, 4, 0xDEADBEEFu);
    PutBytes(h, 8, "NullsoftInst");
    Put32(h, 20, 4096);
    Put32(h, 24, 65536);
    return h + std::string(100, '\x5A');
}

// A compound file whose root entry carries the class id's first byte (0x84 package, 0x86 patch).
inline std::string CompoundFile(unsigned char classByte)
{
    std::string b(1024, '\0');
    PutBytes(b, 0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1");
    Put16(b, 0x1A, 3);
    Put16(b, 0x1C, 0xFFFE);
    Put16(b, 0x1E, 9);
    Put32(b, 0x30, 0); // the directory's first sector: the root entry at 512
    PutBytes(b, 512, WideBytes("Root Entry"));
    Put16(b, 512 + 0x40, 22);
    b[512 + 0x42] = 5;
    PutBytes(b, 512 + 0x50,
             std::string("\x10\x0C\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 15)
                 .insert(0, 1, static_cast<char>(classByte)));
    return b;
}

// A cabinet holding files of these names.
inline std::string Cabinet(const std::vector<std::string>& names)
{
    std::string b;
    PutBytes(b, 0, "MSCF");
    Put32(b, 16, 36);
    b[24] = 3;
    b[25] = 1;
    Put16(b, 26, 1);
    Put16(b, 28, static_cast<std::uint16_t>(names.size()));
    b.resize(36, '\0');
    for (const std::string& name : names) {
        std::string entry(16, '\0');
        Put32(entry, 0, 1000);
        b += entry + name + std::string(1, '\0');
    }
    return b + std::string(256, '\x11');
}

// A zip archive of empty files of these names; with `zip64` its end record sends the reader on to
// a Zip64 end record, as large packages do.
inline std::string ZipArchive(const std::vector<std::string>& names, bool zip64 = false)
{
    std::string b, directory;
    for (const std::string& name : names) {
        const auto length = static_cast<std::uint16_t>(name.size());
        std::string local;
        PutBytes(local, 0, "PK\x03\x04");
        Put16(local, 26, length);
        local.resize(30, '\0');
        std::string row;
        PutBytes(row, 0, "PK\x01\x02");
        Put16(row, 28, length);
        Put32(row, 42, static_cast<std::uint32_t>(b.size()));
        row.resize(46, '\0');
        directory += row + name;
        b += local + name;
    }
    const auto offset = static_cast<std::uint32_t>(b.size());
    const auto size = static_cast<std::uint32_t>(directory.size());
    const auto count = static_cast<std::uint16_t>(names.size());
    b += directory;
    if (zip64) {
        const auto record = static_cast<std::uint32_t>(b.size());
        std::string end64;
        PutBytes(end64, 0, "PK\x06\x06");
        Put32(end64, 4, 44);
        Put32(end64, 24, count);
        Put32(end64, 32, count);
        Put32(end64, 40, size);
        Put32(end64, 48, offset);
        end64.resize(56, '\0');
        std::string locator;
        PutBytes(locator, 0, "PK\x06\x07");
        Put32(locator, 8, record);
        Put32(locator, 16, 1);
        b += end64 + locator;
    }
    std::string end;
    PutBytes(end, 0, "PK\x05\x06");
    Put16(end, 8, zip64 ? 0xFFFF : count);
    Put16(end, 10, zip64 ? 0xFFFF : count);
    Put32(end, 12, zip64 ? 0xFFFFFFFFu : size);
    Put32(end, 16, zip64 ? 0xFFFFFFFFu : offset);
    end.resize(22, '\0');
    return b + end;
}

// An InputFile over bytes, counting what is read; past `bytes` it reads zeros up to `size`, so
// a large file costs no memory.
class CountingFile : public InputFile {
public:
    explicit CountingFile(std::string bytes, std::uint64_t size = 0)
        : bytes_(std::move(bytes)), size_(std::max<std::uint64_t>(size, bytes_.size()))
    {
    }
    std::uint64_t Size() const override { return size_; }
    FileTime LastWriteTime() const override { return {}; }
    size_t ReadAt(std::uint64_t offset, char* buffer, size_t length) override
    {
        ++calls;
        if (offset > size_)
            throw AppError(kFileOpenError, L"read past the end");
        const size_t n = static_cast<size_t>(std::min<std::uint64_t>(length, size_ - offset));
        for (size_t i = 0; i < n; ++i)
            buffer[i] = offset + i < bytes_.size() ? bytes_[offset + i] : '\0';
        bytesRead += n;
        return n;
    }

    std::uint64_t bytesRead = 0;
    std::uint64_t calls = 0;

private:
    std::string bytes_;
    std::uint64_t size_;
};

} // namespace zlv::test
