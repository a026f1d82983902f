#pragma once
// Packing a folder into a zip archive, the form in which portable applications are delivered:
// every file below the folder (empty folders are not stored), named by its path relative to the
// folder with "/" between folders, compressed with Deflate (stored when that does not make it
// smaller). Names go in the system's ANSI code page, which the reader decodes them with; a name
// that code page cannot hold goes in UTF-8 with the format's UTF-8 flag. Archives of over 4 GiB
// or 65,535 entries get ZIP64 records.

#include <cstdint>
#include <functional>
#include <string>

namespace zlv {

class SystemServices;

// The header fields of an entry, as far as they are known when progress is reported: the sizes
// and CRC-32 of a large entry only at its end.
struct ZipEntryHeader {
    std::uint16_t method = 8; // 0 stored, 8 Deflate
    std::uint32_t crc = 0;
    std::uint64_t compressedSize = 0;
    std::uint64_t size = 0; // uncompressed
};

// Called on the packing thread for each step of each entry: position 0 when the entry starts,
// then the uncompressed bytes done, its size at its end.
using ZipProgressEvent = std::function<void(const std::wstring& fileName,
                                            const ZipEntryHeader& header, std::uint64_t position)>;

struct ZipWriteOptions {
    int level = 6;        // Deflate level, 1 to 9
    unsigned threads = 0; // files compressed at once; 0: one per processor core, at most 4
};

// Packs every file below `folder` into the archive `zipPath`. The archive is written under a
// temporary name and renamed over `zipPath` at the end, so a failed pack leaves no half archive
// and an older archive of that name stays. The archive itself is left out when it lies below the
// folder. Throws AppError (kFileOpenError for a file that can't be read, kFileCreateError for an
// archive that can't be written); a progress callback may throw to stop the pack.
void ZipFolder(SystemServices& sys, const std::wstring& folder, const std::wstring& zipPath,
               const ZipProgressEvent& progress = {}, const ZipWriteOptions& options = {});

} // namespace zlv
