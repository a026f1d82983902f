/*
 * Builds zip archives in memory as byte strings. MakeZip appends each entry's local header and
 * body to one string and its central record to another, then joins them and closes with the end
 * records. The Put functions append little-endian fields to a growing string, while Get32 and
 * Set32 read and overwrite a field at a known offset. Falsified values change what the headers
 * say, not the bytes of the body.
 */
#pragma once
// A small zip writer for the tests: stored and raw-Deflate entries, with fields that a test can
// falsify, and optionally ZIP64 records.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace zlv::test {

// Content that does not compress: `size` bytes from a seeded generator.
inline std::string RandomBytes(size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string out(size, '\0');
    // Each draw has 32 bits and the cast keeps the low 8, so the same seed and size give the same
    // bytes again.
    for (char& c : out)
        c = static_cast<char>(gen());
    return out;
}

// Content that compresses well: numbered lines as in a settings file.
inline std::string Text(size_t lines)
{
    std::string out;
    for (size_t i = 0; i < lines; ++i)
        out += "line " + std::to_string(i) + " of a settings file\r\n";
    return out;
}

struct TestEntry {
    TestEntry(std::string n, std::string d, std::uint16_t m = 8, std::uint16_t f = 0)
        : name(std::move(n)), data(std::move(d)), method(m), flags(f)
    {
    }
    std::string name; // raw bytes as stored
    std::string data;
    std::uint16_t method;
    std::uint16_t flags;
    std::optional<std::uint32_t> crc; // falsified values, written to both headers
    // With zip64 on, the central header holds 0xFFFFFFFF instead and the falsified value goes into
    // the ZIP64 extra field.
    std::optional<std::uint64_t> size;
    std::optional<std::uint64_t> compressedSize;
    // Complete extra records with their own id and length; they reach the central record only,
    // after any ZIP64 one.
    std::string centralExtra;
};

struct ZipOptions {
    bool zip64 = false;
    std::string comment;
};

// Low byte first; bits above 16 are dropped, so 0x12345 is written as 45 23.
inline void Put16(std::string& out, std::uint64_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, std::uint64_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, (v >> 16) & 0xFFFF);
}
inline void Put64(std::string& out, std::uint64_t v)
{
    Put32(out, v & 0xFFFFFFFF);
    Put32(out, v >> 32);
}
inline std::uint32_t Get32(const std::string& s, size_t at)
{
    std::uint32_t v = 0;
    // Goes from the highest byte down. The unsigned cast keeps a byte of 0x80 or more from
    // spreading its sign over the bytes already read.
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(s[at + i]);
    return v;
}
inline void Set32(std::string& s, size_t at, std::uint32_t v)
{
    std::string bytes;
    Put32(bytes, v);
    // Replaces four bytes with four, so the offsets of everything behind them stay valid.
    s.replace(at, 4, bytes);
}

struct Deflater {
    // Negative window bits give raw Deflate without the zlib header and checksum, as zip entries
    // hold it.
    Deflater() { deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY); }
    ~Deflater() { deflateEnd(&z); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;
    // Zeroed before the constructor's body runs: null allocator fields make zlib use its own.
    z_stream z{};
};

inline std::string Deflate(const std::string& data)
{
    Deflater d;
    // deflateBound is the worst case, so the single Z_FINISH call below has room to end the
    // stream.
    std::string out(deflateBound(&d.z, data.size()), '\0');
    d.z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    d.z.avail_in = static_cast<uInt>(data.size());
    d.z.next_out = reinterpret_cast<Bytef*>(out.data());
    d.z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&d.z, Z_FINISH), Z_STREAM_END);
    out.resize(d.z.total_out);
    return out;
}

inline std::uint32_t Crc(const std::string& data)
{
    return crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
}

inline std::string MakeZip(const std::vector<TestEntry>& entries, const ZipOptions& options = {})
{
    std::string zip, central;
    for (const TestEntry& e : entries) {
        const std::string body = e.method == 8 ? Deflate(e.data) : e.data;
        const std::uint32_t crc = e.crc.value_or(Crc(e.data));
        const std::uint64_t size = e.size.value_or(e.data.size());
        const std::uint64_t packed = e.compressedSize.value_or(body.size());
        // Taken before the local header is appended, since the central record must point at that
        // header's first byte.
        const std::uint64_t offset = zip.size();
        auto header = [&](std::string& out, bool isCentral) {
            Put16(out, 20); // version needed
            Put16(out, e.flags);
            Put16(out, e.method);
            Put32(out, 0); // time and date
            Put32(out, crc);
            Put32(out, options.zip64 && isCentral ? 0xFFFFFFFF : packed);
            Put32(out, options.zip64 && isCentral ? 0xFFFFFFFF : size);
            Put16(out, e.name.size());
        };
        Put32(zip, 0x04034b50);
        header(zip, false);
        Put16(zip, 0);
        zip += e.name + body;

        Put32(central, 0x02014b50);
        Put16(central, 20); // version made by
        header(central, true);
        // 28 is the ZIP64 record written below: 2 bytes of id, 2 of length and three 8-byte
        // values.
        Put16(central, (options.zip64 ? 28 : 0) + e.centralExtra.size());
        Put16(central, 0); // comment
        Put32(central, 0); // disk, internal attributes
        Put32(central, 0); // external attributes
        Put32(central, options.zip64 ? 0xFFFFFFFF : offset);
        central += e.name;
        if (options.zip64) {
            Put16(central, 1);
            Put16(central, 24);
            // The format fixes this order, uncompressed size first, the reverse of the header's.
            Put64(central, size);
            Put64(central, packed);
            Put64(central, offset);
        }
        central += e.centralExtra;
    }
    const std::uint64_t centralOffset = zip.size();
    zip += central;
    if (options.zip64) {
        const std::uint64_t recordOffset = zip.size();
        Put32(zip, 0x06064b50);
        // Counts what follows this field: 4 bytes of versions and five 8-byte values, 4 + 40 = 44.
        Put64(zip, 44);
        Put32(zip, 45 | 45 << 16);
        Put64(zip, 0); // both disk numbers
        Put64(zip, entries.size());
        Put64(zip, entries.size());
        Put64(zip, central.size());
        Put64(zip, centralOffset);
        Put32(zip, 0x07064b50);
        Put32(zip, 0);
        Put64(zip, recordOffset);
        Put32(zip, 1);
    }
    Put32(zip, 0x06054b50);
    Put32(zip, 0); // disk numbers
    Put16(zip, options.zip64 ? 0xFFFF : entries.size());
    Put16(zip, options.zip64 ? 0xFFFF : entries.size());
    Put32(zip, options.zip64 ? 0xFFFFFFFF : central.size());
    Put32(zip, options.zip64 ? 0xFFFFFFFF : centralOffset);
    Put16(zip, options.comment.size());
    return zip + options.comment;
}

} // namespace zlv::test
