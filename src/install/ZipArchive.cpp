#include "install/ZipArchive.h"

#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <new>

namespace zlv {

namespace {

constexpr std::uint32_t kLocalHeaderSig = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSig = 0x02014b50;
constexpr std::uint32_t kEndSig = 0x06054b50;
constexpr std::uint32_t kZip64EndSig = 0x06064b50;
constexpr std::uint32_t kZip64LocatorSig = 0x07064b50;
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
    const size_t last = data.size() - kEndSize;
    const size_t lowest = last > 0xFFFF ? last - 0xFFFF : 0;
    size_t fallback = std::string_view::npos;
    for (size_t pos = last;; --pos) {
        if (data[pos] == 'P' && Get32(data, pos) == kEndSig) {
            size_t end = pos + kEndSize + Get16(data, pos + 20);
            if (end == data.size())
                return pos;
            if (end < data.size() && fallback == std::string_view::npos)
                fallback = pos;
        }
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
        int rc = inflateInit2(&stream, -MAX_WBITS);
        if (rc == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (rc != Z_OK)
            throw AppError(kZipError, L"zlib could not start inflating.");
    }
    ~Inflater() { inflateEnd(&stream); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    z_stream stream{};
};

// Inflates the whole entry straight into `out`, already of the declared size. zlib counts in
// 32-bit units, so larger entries are fed in parts.
void Inflate(std::string_view in, std::string& out, const std::wstring& name)
{
    constexpr size_t kPart = UINT_MAX;
    Inflater inflater;
    z_stream& z = inflater.stream;
    z.next_in = reinterpret_cast<const Bytef*>(in.data());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    size_t inLeft = in.size();
    size_t outLeft = out.size();
    for (;;) {
        if (z.avail_in == 0) {
            z.avail_in = static_cast<uInt>(std::min(inLeft, kPart));
            inLeft -= z.avail_in;
        }
        if (z.avail_out == 0) {
            z.avail_out = static_cast<uInt>(std::min(outLeft, kPart));
            outLeft -= z.avail_out;
        }
        // Z_FINISH: the whole output buffer is there, so zlib needs no sliding window copy.
        int rc = inflate(&z, Z_FINISH);
        if (rc == Z_STREAM_END)
            break;
        bool canFeed = (z.avail_in == 0 && inLeft > 0) || (z.avail_out == 0 && outLeft > 0);
        if ((rc == Z_OK || rc == Z_BUF_ERROR) && canFeed)
            continue;
        if (rc == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (rc == Z_DATA_ERROR)
            EntryFault(name, L"holds damaged compressed data" +
                                 (z.msg ? L" (" + FromUtf8(z.msg) + L")." : std::wstring(L".")));
        if (z.avail_out == 0)
            EntryFault(name, L"holds more data than its size says.");
        EntryFault(name, L"ends before its compressed data does.");
    }
    if (z.avail_out != 0 || outLeft != 0)
        EntryFault(name, L"holds less data than its size says.");
    if (z.avail_in != 0 || inLeft != 0)
        EntryFault(name, L"has a compressed size that does not match its data.");
}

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
                if (*value != 0xFFFFFFFF)
                    continue;
                if (pos + 8 > body.size())
                    Damaged(L"a ZIP64 field is too short.");
                *value = Get64(body, pos);
                pos += 8;
            }
        } else if (id == kExtraUnicodePath && body.size() > 5 && body[0] == 1) {
            auto nameCrc =
                crc32_z(0, reinterpret_cast<const Bytef*>(rawName.data()), rawName.size());
            if (Get32(body, 1) == nameCrc)
                fields.unicodeName = body.substr(5);
        }
        at += 4 + length;
    }
}

} // namespace

ZipArchive::ZipArchive(std::string bytes, SystemServices& sys) : bytes_(std::move(bytes))
{
    ParseEntries(sys);
}

std::string_view ZipArchive::Span(std::uint64_t offset, std::uint64_t length) const
{
    if (offset > bytes_.size() || length > bytes_.size() - offset)
        Damaged(L"a record lies outside the file.");
    return std::string_view(bytes_).substr(static_cast<size_t>(offset),
                                           static_cast<size_t>(length));
}

void ZipArchive::ParseEntries(SystemServices& sys)
{
    const size_t endPos = FindEndRecord(bytes_);
    std::string_view end = Span(endPos, kEndSize);
    std::uint32_t disk = Get16(end, 4);
    std::uint32_t centralDisk = Get16(end, 6);
    std::uint64_t countOnDisk = Get16(end, 8);
    std::uint64_t count = Get16(end, 10);
    std::uint64_t centralSize = Get32(end, 12);
    std::uint64_t centralOffset = Get32(end, 16);

    const bool hasLocator = endPos >= kZip64LocatorSize &&
                            Get32(bytes_, endPos - kZip64LocatorSize) == kZip64LocatorSig;
    if (hasLocator) {
        std::string_view locator = Span(endPos - kZip64LocatorSize, kZip64LocatorSize);
        std::string_view end64 = Span(Get64(locator, 8), kZip64EndSize);
        if (Get32(end64, 0) != kZip64EndSig)
            Damaged(L"the ZIP64 end of central directory is missing.");
        disk = Get32(end64, 16);
        centralDisk = Get32(end64, 20);
        countOnDisk = Get64(end64, 24);
        count = Get64(end64, 32);
        centralSize = Get64(end64, 40);
        centralOffset = Get64(end64, 48);
    } else if (count == 0xFFFF || centralSize == 0xFFFFFFFF || centralOffset == 0xFFFFFFFF) {
        Damaged(L"the ZIP64 end of central directory is missing.");
    }
    if (disk != 0 || centralDisk != 0 || countOnDisk != count)
        throw AppError(kZipError, L"Zip archives split over several files are not supported.");

    std::string_view central = Span(centralOffset, centralSize);
    if (count > central.size() / kCentralHeaderSize)
        Damaged(L"the central directory is shorter than its entry count.");
    entries_.reserve(static_cast<size_t>(count));
    size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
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
        if (entry.method == kMethodStored ? entry.size != entry.compressedSize
                                          : entry.size / kMaxDeflateRatio > entry.compressedSize)
            EntryFault(entry.name, L"has sizes that do not match.");

        std::string_view local = Span(fields.localOffset, kLocalHeaderSize);
        if (Get32(local, 0) != kLocalHeaderSig)
            EntryFault(entry.name, L"has no local header where the directory points.");
        if (Get16(local, 8) != entry.method)
            EntryFault(entry.name, L"has a local header that does not match the directory.");
        entry.dataOffset =
            fields.localOffset + kLocalHeaderSize + Get16(local, 26) + Get16(local, 28);
        Span(entry.dataOffset, entry.compressedSize); // the data must lie inside the file
        entries_.push_back(std::move(entry));
    }
}

std::string ZipArchive::Read(const ZipEntry& entry) const
{
    std::string_view data = Span(entry.dataOffset, entry.compressedSize);
    if (entry.size > std::numeric_limits<size_t>::max() / 2)
        EntryFault(entry.name, L"is too large to extract.");
    std::string out;
    if (entry.method == kMethodStored) {
        out.assign(data);
    } else if (entry.size != 0 || !data.empty()) { // some writers store nothing for empty files
        out.resize(static_cast<size_t>(entry.size));
        Inflate(data, out, entry.name);
    }
    if (crc32_z(0, reinterpret_cast<const Bytef*>(out.data()), out.size()) != entry.crc)
        EntryFault(entry.name, L"fails its CRC-32 check.");
    return out;
}

} // namespace zlv
