#pragma once
// A zip archive read from its file: the central directory parsed into entries, and each entry's
// content inflated in pieces and checked. Stored and Deflate entries, ZIP64 sizes and offsets,
// and data in front of the archive (a self-extracting stub). Only the central directory is held
// in memory. Every offset and length is checked against the file before it is used; damage
// raises AppError(kZipError).

#include "platform/FileStreams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zlv {

class SystemServices;

inline constexpr const wchar_t* kZipError = L"EZipException";

struct ZipEntry {
    std::wstring name; // as stored, decoded; "/" or "\" separate folders
    bool isFolder = false;
    bool utf8Name = false; // the name was stored in UTF-8 (flag or Unicode path field)
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0;
    std::uint64_t dataOffset = 0; // start of the entry's data in the file
};

// Receives an entry's content piece by piece.
using ZipSink = std::function<void(const char* data, size_t length)>;

class ZipArchive {
public:
    // Parses the archive's central directory; names without the UTF-8 flag are decoded with the
    // system's ANSI code page. Throws AppError(kZipError) when the archive is damaged or
    // unsupported, AppError(kFileOpenError) when it can't be read.
    ZipArchive(std::unique_ptr<InputFile> file, SystemServices& sys);

    const std::vector<ZipEntry>& Entries() const { return entries_; }
    // Passes the entry's content to the sink in pieces of at most a few hundred KB, checking its
    // sizes and CRC-32 on the way; a fault throws after the pieces read so far were passed on,
    // so the sink must not keep them unless the call returns.
    void Extract(const ZipEntry& entry, const ZipSink& sink) const;
    // The whole content of an entry, for small ones.
    std::string Read(const ZipEntry& entry) const;

private:
    void ParseEntries(SystemServices& sys);
    std::string ReadSpan(std::uint64_t offset, std::uint64_t length) const;

    std::unique_ptr<InputFile> file_;
    std::uint64_t fileSize_ = 0;
    std::vector<ZipEntry> entries_;
};

} // namespace zlv
