/*
 * Reads zip archives through an InputFile: construction parses the whole central directory into
 * entries_, and Extract later inflates or copies one entry at a time. The parser works backwards
 * from the end record, through the ZIP64 records where they exist, to the directory, then checks
 * each entry against its local header and the file's size. Extract relies on those checks and on
 * the data offset found there, so it needs entries that came from the same archive. File reads
 * name their own offset, so no read position is carried from one call to the next. A fault found
 * in the archive is thrown as an AppError with kZipError.
 */
#include "install/ZipArchive.h"

#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>

namespace zlv {

namespace {

// Signatures are written as the little-endian number their four bytes form: 0x04034b50 lies in the
// file as 50 4b 03 04, which begins with "PK".
constexpr std::uint32_t kLocalHeaderSig = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSig = 0x02014b50;
constexpr std::uint32_t kEndSig = 0x06054b50;
constexpr std::uint32_t kZip64EndSig = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;
// These sizes cover the fixed part of each record; names, extra fields and comments come after it
// and are measured separately.
constexpr size_t kEndSize = 22;
constexpr size_t kZip64EndSize = 56;
constexpr size_t kZip64LocatorSize = 20;
constexpr size_t kCentralHeaderSize = 46;
constexpr size_t kLocalHeaderSize = 30;
constexpr std::uint16_t kExtraZip64 = 0x0001;
constexpr std::uint16_t kExtraUnicodePath = 0x7075;
constexpr std::uint16_t kFlagEncrypted = 0x0001;
constexpr std::uint16_t kFlagStrongEncryption = 0x0040;
constexpr std::uint16_t kFlagUtf8 = 0x0800;
constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflate = 8;
// Deflate cannot expand a byte into more than 1032 bytes: a larger declared size is a lie, and
// believing it would allocate without bound.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// Callers check the range first (Span, or a record of known size).
std::uint16_t Get16(std::string_view s, size_t at)
{
    // The casts to unsigned char matter: a plain char may be signed, and a byte such as 0xFF would
    // then spread its sign over the other half.
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) |
                                      static_cast<unsigned char>(s[at + 1]) << 8);
}

std::uint32_t Get32(std::string_view s, size_t at)
{
    return static_cast<std::uint32_t>(Get16(s, at)) | static_cast<std::uint32_t>(Get16(s, at + 2))
                                                          << 16;
}

std::uint64_t Get64(std::string_view s, size_t at)
{
    return static_cast<std::uint64_t>(Get32(s, at)) | static_cast<std::uint64_t>(Get32(s, at + 4))
                                                          << 32;
}

[[noreturn]] void Damaged(const std::wstring& detail)
{
    throw AppError(kZipError, L"The zip archive is damaged: " + detail);
}

[[noreturn]] void EntryFault(const std::wstring& name, const std::wstring& detail)
{
    throw AppError(kZipError, L"\"" + name + L"\" in the zip archive " + detail);
}

// The end record nearest the end of the file whose comment reaches exactly to the end; else the
// nearest one whose comment fits (trailing bytes after the archive).
size_t FindEndRecord(std::string_view data)
{
    if (data.size() < kEndSize)
        throw AppError(kZipError, L"The file is not a zip archive: it is too short.");
    // The last position where a whole record still fits, so the fixed-field reads in the loop stay
    // inside the data. The comment length has 16 bits, so no fitting record can begin more than
    // 65535 bytes before it.
    const size_t last = data.size() - kEndSize;
    const size_t lowest = last > 0xFFFF ? last - 0xFFFF : 0;
    size_t fallback = std::string_view::npos;
    for (size_t pos = last;; --pos) {
        if (data[pos] == 'P' && Get32(data, pos) == kEndSig) {
            // In 122 bytes, a record at 90 with a comment length of 10 ends at 90 + 22 + 10 = 122
            // and is taken at once. With a length of 4 it ends at 116 and becomes the fallback;
            // with 20 it would end past the data and is passed over.
            size_t end = pos + kEndSize + Get16(data, pos + 20);
            if (end == data.size())
                return pos;
            if (end < data.size() && fallback == std::string_view::npos)
                fallback = pos;
        }
        // Tested before the step down, because pos is unsigned and would wrap round below zero.
        if (pos == lowest)
            break;
    }
    if (fallback == std::string_view::npos)
        throw AppError(kZipError,
                       L"The file is not a zip archive: it has no end of central directory.");
    return fallback;
}

// Owns a raw-Deflate inflate stream.
class Inflater {
public:
    Inflater()
    {
        // Negative window bits select raw Deflate, the form zip entries hold, with no zlib header
        // or checksum around it.
        int rc = inflateInit2(&stream, -MAX_WBITS);
        if (rc == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (rc != Z_OK)
            throw AppError(kZipError, L"zlib could not start inflating.");
    }
    ~Inflater() { inflateEnd(&stream); }
    // A copy would share zlib's internal state, and both destructors would then free it.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Zeroed, so zlib uses its own allocators and starts with no input.
    z_stream stream{};
};

// Pieces of the archive read and of the content passed on at once.
constexpr size_t kPiece = 256 * 1024;

// The sizes and the offset are 64 bits wide so that ZIP64 values can replace the header's in
// place. unicodeName points into the directory's bytes and lasts no longer than they do.
struct CentralFields {
    std::uint64_t compressedSize;
    std::uint64_t size;
    std::uint64_t localOffset;
    std::string_view unicodeName; // from an Info-ZIP Unicode path field that matches the name
};

// The extra fields of a central header: ZIP64 values replace the 32-bit ones marked 0xFFFFFFFF.
void ReadExtraFields(std::string_view extra, std::string_view rawName, CentralFields& fields)
{
    size_t at = 0;
    while (at + 4 <= extra.size()) {
        const std::uint16_t id = Get16(extra, at);
        const size_t length = Get16(extra, at + 2);
        if (at + 4 + length > extra.size())
            Damaged(L"an extra field runs past its header.");
        std::string_view body = extra.substr(at + 4, length);
        if (id == kExtraZip64) {
            size_t pos = 0;
            for (std::uint64_t* value :
                 {&fields.size, &fields.compressedSize, &fields.localOffset}) {
                // The field holds values just for the marked members, in this order and without
                // gaps. If size and localOffset are marked but compressedSize is 1000, bytes 0 to
                // 7 are the size and bytes 8 to 15 the offset, so pos must not move for a skipped
                // one.
                if (*value != 0xFFFFFFFF)
                    continue;
                if (pos + 8 > body.size())
                    Damaged(L"a ZIP64 field is too short.");
                *value = Get64(body, pos);
                pos += 8;
            }
        } else if (id == kExtraUnicodePath && body.size() > 5 && body[0] == 1) {
            // The field carries a CRC of the header name it was made for. A mismatch means the
            // name was changed without updating the field, and the header name is then used.
            auto nameCrc =
                crc32_z(0, reinterpret_cast<const Bytef*>(rawName.data()), rawName.size());
            if (Get32(body, 1) == nameCrc)
                fields.unicodeName = body.substr(5);
        }
        at += 4 + length;
    }
}

} // namespace

ZipArchive::ZipArchive(std::unique_ptr<InputFile> file, SystemServices& sys)
    : file_(std::move(file)), fileSize_(file_->Size())
{
    // A throw from here leaves no archive object, so one unacceptable entry refuses the whole
    // archive.
    ParseEntries(sys);
}

std::string ZipArchive::ReadSpan(std::uint64_t offset, std::uint64_t length) const
{
    // Written as a subtraction because offset + length could overflow with values taken from the
    // file.
    if (offset > fileSize_ || length > fileSize_ - offset)
        Damaged(L"a record lies outside the file.");
    if (length > std::numeric_limits<size_t>::max() / 2)
        Damaged(L"the central directory is too large.");
    std::string bytes(static_cast<size_t>(length), '\0');
    if (file_->ReadAt(offset, bytes.data(), bytes.size()) != bytes.size())
        Damaged(L"a record lies outside the file.");
    return bytes;
}

void ZipArchive::ParseEntries(SystemServices& sys)
{
    // The end record lies in the last 64 KB (its comment's greatest length) and 22 bytes.
    const std::uint64_t tailStart =
        fileSize_ > 0xFFFF + kEndSize ? fileSize_ - 0xFFFF - kEndSize : 0;
    const std::string tail = ReadSpan(tailStart, fileSize_ - tailStart);
    const std::uint64_t endPos = tailStart + FindEndRecord(tail);
    std::string_view end = std::string_view(tail).substr(static_cast<size_t>(endPos - tailStart));
    std::uint32_t disk = Get16(end, 4);
    std::uint32_t centralDisk = Get16(end, 6);
    std::uint64_t countOnDisk = Get16(end, 8);
    std::uint64_t count = Get16(end, 10);
    std::uint64_t centralSize = Get32(end, 12);
    std::uint64_t centralOffset = Get32(end, 16);

    // Where the central directory really ends: the end record, or the ZIP64 end record.
    std::uint64_t centralEnd = endPos;
    // Read from the file and not from tail, since the locator may begin before the tail does.
    const bool hasLocator = endPos >= kZip64LocatorSize &&
                            Get32(ReadSpan(endPos - kZip64LocatorSize, 4), 0) == kZip64LocatorSig;
    if (hasLocator) {
        const std::uint64_t locatorPos = endPos - kZip64LocatorSize;
        const std::string locator = ReadSpan(locatorPos, kZip64LocatorSize);
        std::uint64_t end64Pos = Get64(locator, 8);
        // With a stub in front, the record lies further on than its recorded offset: right
        // before the locator.
        if (locatorPos >= kZip64EndSize && locatorPos - kZip64EndSize > end64Pos &&
            Get32(ReadSpan(locatorPos - kZip64EndSize, 4), 0) == kZip64EndSig)
            end64Pos = locatorPos - kZip64EndSize;
        const std::string end64 = ReadSpan(end64Pos, kZip64EndSize);
        if (Get32(end64, 0) != kZip64EndSig)
            Damaged(L"the ZIP64 end of central directory is missing.");
        // The ZIP64 record replaces all six values, whether or not the 32-bit record marked them
        // as too large.
        disk = Get32(end64, 16);
        centralDisk = Get32(end64, 20);
        countOnDisk = Get64(end64, 24);
        count = Get64(end64, 32);
        centralSize = Get64(end64, 40);
        centralOffset = Get64(end64, 48);
        centralEnd = end64Pos;
    } else if (count == 0xFFFF || centralSize == 0xFFFFFFFF || centralOffset == 0xFFFFFFFF) {
        Damaged(L"the ZIP64 end of central directory is missing.");
    }
    if (disk != 0 || centralDisk != 0 || countOnDisk != count)
        throw AppError(kZipError, L"Zip archives split over several files are not supported.");
    // Every recorded offset counts from the archive's start; data in front of it (the stub of a
    // self-extracting archive) shifts them all by its length.
    if (centralOffset > centralEnd || centralSize > centralEnd - centralOffset)
        Damaged(L"the central directory lies outside the file.");
    // With a 1000-byte stub, a directory of 200 bytes recorded at 500 and its end at 1700, the
    // shift is 1700 - 200 - 500 = 1000, and the directory is read from 1500. Without a stub it is
    // 0.
    const std::uint64_t shift = centralEnd - centralSize - centralOffset;

    const std::string centralBytes = ReadSpan(centralOffset + shift, centralSize);
    std::string_view central = centralBytes;
    // Bounds the count before reserve uses it: a 920-byte directory can't hold more than 920 / 46
    // = 20 entries.
    if (count > central.size() / kCentralHeaderSize)
        Damaged(L"the central directory is shorter than its entry count.");
    entries_.reserve(static_cast<size_t>(count));
    size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        // The length check below keeps at from passing the directory's end, so this subtraction
        // can't wrap.
        if (central.size() - at < kCentralHeaderSize || Get32(central, at) != kCentralHeaderSig)
            Damaged(L"a central directory entry is missing.");
        std::string_view header = central.substr(at, kCentralHeaderSize);
        const std::uint16_t flags = Get16(header, 8);
        const size_t nameLength = Get16(header, 28);
        const size_t extraLength = Get16(header, 30);
        const size_t commentLength = Get16(header, 32);
        if (central.size() - at - kCentralHeaderSize < nameLength + extraLength + commentLength)
            Damaged(L"a central directory entry runs past the directory.");
        std::string_view rawName = central.substr(at + kCentralHeaderSize, nameLength);
        // The order follows CentralFields: compressed size, size, local header offset.
        // ReadExtraFields may then replace each of them.
        CentralFields fields{Get32(header, 20), Get32(header, 24), Get32(header, 42), {}};
        ReadExtraFields(central.substr(at + kCentralHeaderSize + nameLength, extraLength), rawName,
                        fields);
        at += kCentralHeaderSize + nameLength + extraLength + commentLength;

        ZipEntry entry;
        if (!fields.unicodeName.empty())
            entry.name = FromUtf8(fields.unicodeName);
        else if (flags & kFlagUtf8)
            entry.name = FromUtf8(rawName);
        else
            entry.name = sys.AnsiToWide(std::string(rawName));
        // Records whether the name was decoded as UTF-8 or through the system's ANSI code page,
        // where the result depends on the machine.
        entry.utf8Name = !fields.unicodeName.empty() || (flags & kFlagUtf8);
        entry.isFolder =
            !entry.name.empty() && (entry.name.back() == L'/' || entry.name.back() == L'\\');
        entry.method = Get16(header, 10);
        entry.crc = Get32(header, 16);
        entry.compressedSize = fields.compressedSize;
        entry.size = fields.size;

        if (flags & (kFlagEncrypted | kFlagStrongEncryption))
            EntryFault(entry.name, L"is encrypted; encrypted archives are not supported.");
        if (entry.method != kMethodStored && entry.method != kMethodDeflate)
            EntryFault(entry.name, L"uses compression method " + std::to_wstring(entry.method) +
                                       L", which is not supported.");
        // Dividing avoids the overflow a multiplication could cause. With 10 compressed bytes, a
        // size of 11351 passes (11351 / 1032 = 10) and 11352 is refused.
        if (entry.method == kMethodStored ? entry.size != entry.compressedSize
                                          : entry.size / kMaxDeflateRatio > entry.compressedSize)
            EntryFault(entry.name, L"has sizes that do not match.");

        if (fields.localOffset > std::numeric_limits<std::uint64_t>::max() - shift)
            Damaged(L"a record lies outside the file.");
        const std::uint64_t localOffset = fields.localOffset + shift;
        const std::string local = ReadSpan(localOffset, kLocalHeaderSize);
        if (Get32(local, 0) != kLocalHeaderSig)
            EntryFault(entry.name, L"has no local header where the directory points.");
        if (Get16(local, 8) != entry.method)
            EntryFault(entry.name, L"has a local header that does not match the directory.");
        // The name and extra lengths come from the local header because its extra field may differ
        // in length from the directory's. A header at 1000 with an 8-byte name and no extra field
        // puts the data at 1038.
        entry.dataOffset = localOffset + kLocalHeaderSize + Get16(local, 26) + Get16(local, 28);
        // The data must lie inside the file.
        if (entry.dataOffset > fileSize_ || entry.compressedSize > fileSize_ - entry.dataOffset)
            Damaged(L"a record lies outside the file.");
        entries_.push_back(std::move(entry));
    }
}

// The sink gets each piece before the final size and CRC checks are made. When this throws, the
// caller must discard what the sink has already received.
void ZipArchive::Extract(const ZipEntry& entry, const ZipSink& sink) const
{
    std::string in(static_cast<size_t>(std::min<std::uint64_t>(entry.compressedSize, kPiece)),
                   '\0');
    std::uint64_t inOffset = entry.dataOffset;
    std::uint64_t inLeft = entry.compressedSize;
    auto readPiece = [&] {
        const size_t n = static_cast<size_t>(std::min<std::uint64_t>(inLeft, in.size()));
        if (file_->ReadAt(inOffset, in.data(), n) != n)
            Damaged(L"a record lies outside the file.");
        inOffset += n;
        inLeft -= n;
        return n;
    };
    uLong crc = crc32_z(0, nullptr, 0);
    std::uint64_t done = 0;
    // Both methods hand their output on through here, so the CRC and the byte count cover exactly
    // what the sink was given.
    auto pass = [&](const char* data, size_t n) {
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(data), n);
        done += n;
        sink(data, n);
    };

    if (entry.method == kMethodStored) {
        while (inLeft > 0) {
            const size_t n = readPiece();
            pass(in.data(), n);
        }
    } else if (entry.size != 0 || entry.compressedSize != 0) {
        // Some writers store nothing at all for an empty file.
        std::string out(static_cast<size_t>(std::min<std::uint64_t>(entry.size + 1, kPiece)), '\0');
        Inflater inflater;
        z_stream& z = inflater.stream;
        for (;;) {
            // Refilled after zlib has used up the last piece, since next_in points into this same
            // buffer and an earlier read would overwrite unused input.
            if (z.avail_in == 0 && inLeft > 0) {
                z.avail_in = static_cast<uInt>(readPiece());
                z.next_in = reinterpret_cast<const Bytef*>(in.data());
            }
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = static_cast<uInt>(out.size());
            const int rc = inflate(&z, Z_NO_FLUSH);
            const size_t produced = out.size() - z.avail_out;
            // For a small entry the output buffer has one byte more than the declared size, so a
            // 300-byte entry that yields a 301st byte is caught here. Testing before pass keeps
            // the excess from the sink and keeps done within entry.size, so the subtraction can't
            // wrap.
            if (produced > entry.size - done)
                EntryFault(entry.name, L"holds more data than its size says.");
            if (produced > 0)
                pass(out.data(), produced);
            // Comes after pass because the call that reports the end may also deliver the last
            // bytes.
            if (rc == Z_STREAM_END)
                break;
            if (rc == Z_MEM_ERROR)
                throw std::bad_alloc();
            if (rc == Z_DATA_ERROR)
                EntryFault(entry.name,
                           L"holds damaged compressed data" +
                               (z.msg ? L" (" + FromUtf8(z.msg) + L")." : std::wstring(L".")));
            // Z_BUF_ERROR means that zlib could make no progress. With no input left the stream is
            // cut short; otherwise the loop goes round again with a refill or fresh output space.
            if (rc == Z_BUF_ERROR && z.avail_in == 0 && inLeft == 0)
                EntryFault(entry.name, L"ends before its compressed data does.");
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                EntryFault(entry.name, L"ends before its compressed data does.");
        }
        // The stream ended early: an entry declared as 100 compressed bytes whose stream ends
        // after 90 is refused.
        if (z.avail_in != 0 || inLeft != 0)
            EntryFault(entry.name, L"has a compressed size that does not match its data.");
    }
    // Also reached by an entry with both sizes zero, which skips the inflater: done is 0 and the
    // CRC of no data is 0, so its recorded CRC must be 0 too.
    if (done != entry.size)
        EntryFault(entry.name, L"holds less data than its size says.");
    if (crc != entry.crc)
        EntryFault(entry.name, L"fails its CRC-32 check.");
}

std::string ZipArchive::Read(const ZipEntry& entry) const
{
    std::string out;
    // Grows piece by piece, up to the entry's whole size in memory. If Extract throws, the partial
    // text is dropped and the caller gets nothing.
    Extract(entry, [&](const char* data, size_t n) { out.append(data, n); });
    return out;
}

} // namespace zlv
