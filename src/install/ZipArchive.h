#pragma once
// A zip archive held in memory: its central directory parsed into entries, and each entry's
// content inflated and checked. Stored and Deflate entries, ZIP64 sizes and offsets. Every
// offset and length is checked against the archive before it is used; damage raises
// AppError(kZipError).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

class SystemServices;

inline constexpr const wchar_t* kZipError = L"EZipException";

struct ZipEntry {
    std::wstring name; // as stored, decoded; "/" or "\" separate folders
    bool isFolder = false;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t dataOffset = 0; // start of the entry's data in the archive
};

class ZipArchive {
public:
    // Parses the archive's bytes; names without the UTF-8 flag are decoded with the system's
    // ANSI code page. Throws AppError(kZipError) when the archive is damaged or unsupported.
    ZipArchive(std::string bytes, SystemServices& sys);

    const std::vector<ZipEntry>& Entries() const { return entries_; }
    // The entry's content, checked against its size and CRC-32.
    std::string Read(const ZipEntry& entry) const;

private:
    void ParseEntries(SystemServices& sys);
    std::string_view Span(std::uint64_t offset, std::uint64_t length) const;

    std::string bytes_;
    std::vector<ZipEntry> entries_;
};

} // namespace zlv
