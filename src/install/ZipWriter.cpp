/*
 * Writes a zip archive front to back, without seeking: local headers and data first, then the
 * central directory and the end records. ListSources fixes the files and their order; the Packer's
 * threads read and compress the small ones ahead, and the calling thread takes the results by
 * index and hands them to the ArchiveWriter, so the order in the archive does not depend on thread
 * timing. Large files are streamed by the calling thread itself. ArchiveWriter keeps each entry's
 * header and offset for Finish, which must come after the last entry and before the commit.
 */
#include "install/ZipWriter.h"

#include "foundation/Text.h"
#include "install/ZipArchive.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace zlv {

namespace {

// Files up to this size are read and compressed whole by a worker; larger ones are streamed by
// the writing thread, so that memory stays bounded whatever the files' sizes.
constexpr std::uint64_t kWholeFileLimit = 8 << 20;
constexpr size_t kPiece = 1 << 20;
constexpr std::uint64_t kMax32 = 0xFFFFFFFF;
// A streamed entry gets ZIP64 sizes from the start when Deflate might reach 4 GiB.
constexpr std::uint64_t kZip64StreamSize = 0xF0000000;
constexpr std::uint16_t kFlagDescriptor = 0x0008;
constexpr std::uint16_t kFlagUtf8 = 0x0800;
constexpr std::uint16_t kVersion = 20;   // 2.0: Deflate, folders
constexpr std::uint16_t kVersion64 = 45; // 4.5: ZIP64
constexpr std::uint32_t kDosArchiveAttribute = 0x20;

// Appends the low 16 bits, lowest byte first, whatever the machine's byte order: 0x0403 becomes 03
// 04. Higher bits are dropped silently, so callers clamp or check values that may not fit.
void Put16(std::string& out, std::uint64_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint64_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, (v >> 16) & 0xFFFF);
}

void Put64(std::string& out, std::uint64_t v)
{
    Put32(out, v & 0xFFFFFFFF);
    Put32(out, v >> 32);
}

// MS-DOS date and time, which hold 1980 to 2107 in steps of two seconds.
std::uint32_t DosDateTime(const FileTime& t)
{
    // Earlier dates become 1980-01-01 00:00; month and day count from 1, so all zeros would be no
    // date.
    if (t.year < 1980)
        return (1 << 5 | 1) << 16;
    if (t.year > 2107)
        return static_cast<std::uint32_t>((127 << 9 | 12 << 5 | 31) << 16 | 23 << 11 | 59 << 5 |
                                          29);
    // The year from 1980 takes the top 7 bits, the month 4 and the day 5: 2024-03-15 gives 44 << 9
    // | 3 << 5 | 15 = 22639. The time is packed alike with the seconds halved, so 13:45:31 reads
    // back as 13:45:30.
    const std::uint32_t date = (t.year - 1980) << 9 | t.month << 5 | t.day;
    const std::uint32_t time = t.hour << 11 | t.minute << 5 | t.second / 2;
    return date << 16 | time;
}

// Owns a raw-Deflate stream.
class Deflater {
public:
    explicit Deflater(int level)
    {
        // Negative window bits make zlib leave out its own header and checksum, which a zip entry
        // must not contain; the CRC-32 goes into the zip headers instead.
        const int rc = deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        if (rc == Z_MEM_ERROR)
            throw std::bad_alloc();
        if (rc != Z_OK)
            throw AppError(kZipError, L"zlib could not start compressing.");
    }
    ~Deflater() { deflateEnd(&z); }
    // zlib's internal state points back at the z_stream it was set up with, so a copy would be
    // unusable and the state would be freed twice.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    z_stream z{};
};

struct Source {
    std::wstring path; // the file on disk
    std::wstring name; // the entry's name, "/" between folders
    std::string rawName;
    bool utf8 = false;
};

// A file read and compressed whole, ready to be written; or, for a large file, only the note
// that the writing thread streams it.
struct Packed {
    bool large = false;
    ZipEntryHeader header;
    std::uint32_t dosTime = 0;
    std::string data;
};

// Already compressed data (archives, pictures, installers' payloads) does not shrink: a quick
// trial on its start spares the full Deflate, whose result would be stored anyway.
bool LooksIncompressible(const std::string& raw)
{
    if (raw.size() < 64 * 1024)
        return false;
    const size_t sample = std::min<size_t>(raw.size(), 128 * 1024);
    Deflater deflater(1);
    z_stream& z = deflater.z;
    std::string out(deflateBound(&z, static_cast<uLong>(sample)), '\0');
    z.next_in = reinterpret_cast<const Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(sample);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        return false;
    // Saving less than half a percent counts as incompressible: of 131072 sampled bytes, a result
    // of 130417 or more does, 130416 does not.
    return z.total_out * 1000 > sample * 995;
}

Packed PackWhole(InputFile& in, int level)
{
    Packed packed;
    packed.dosTime = DosDateTime(in.LastWriteTime());
    std::string raw(static_cast<size_t>(in.Size()), '\0');
    // A file that shrank since its size was asked gives fewer bytes; cutting the buffer keeps the
    // zero padding out of the CRC-32, the size and the data.
    raw.resize(in.ReadAt(0, raw.data(), raw.size()));
    packed.header.size = raw.size();
    packed.header.crc = static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(raw.data()), raw.size()));
    packed.header.method = 0;
    if (!raw.empty() && !LooksIncompressible(raw)) {
        Deflater deflater(level);
        z_stream& z = deflater.z;
        std::string out(deflateBound(&z, static_cast<uLong>(raw.size())), '\0');
        z.next_in = reinterpret_cast<const Bytef*>(raw.data());
        z.avail_in = static_cast<uInt>(raw.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = static_cast<uInt>(out.size());
        if (deflate(&z, Z_FINISH) != Z_STREAM_END)
            throw AppError(kZipError, L"zlib could not compress a file.");
        out.resize(z.total_out);
        // Already compressed data is stored as it is.
        if (out.size() < raw.size()) {
            packed.header.method = 8;
            raw = std::move(out);
        }
    }
    packed.data = std::move(raw);
    packed.header.compressedSize = packed.data.size();
    return packed;
}

// Reads and compresses the files whole on worker threads, a few files ahead of the writing
// thread, which takes them in order.
class Packer {
public:
    Packer(SystemServices& sys, const std::vector<Source>& sources, const ZipWriteOptions& options)
        : sys_(sys), sources_(sources), slots_(sources.size()), level_(options.level)
    {
        unsigned threads = options.threads;
        // hardware_concurrency may return 0 when it cannot tell; the clamp turns that into one
        // worker.
        if (threads == 0)
            threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        // Set before the first thread starts, as Work reads it. With 4 threads the window is 6:
        // files 0 to 5 may be started before the first Take, and Take(0) lets file 6 start. This
        // bounds the packed files held in memory however slow the writing is.
        window_ = threads + 2;
        for (unsigned i = 0; i < threads; ++i)
            workers_.emplace_back([this] { Work(); });
    }
    ~Packer()
    {
        {
            // Set under the lock, or a worker that has just tested stop_ and is about to wait
            // could miss the notification and never be joined. A worker finishes the file it has
            // in hand first, also when an exception unwinds ZipFolder.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
    }
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;

    // The file of the index, waiting for it; a failure to read it is thrown here.
    Packed Take(size_t index)
    {
        // Each index must be taken once and in ascending order. No file beyond the window is
        // started, so with a window of 6 a first Take(6) would wait forever, and a second Take of
        // the same index would get an emptied slot.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return slots_[index].ready; });
        Slot slot = std::move(slots_[index]);
        taken_ = index + 1;
        lock.unlock();
        // Workers held back by the window wait on the same condition variable as this method, so
        // all are woken and each tests its own predicate again.
        changed_.notify_all();
        if (slot.error)
            std::rethrow_exception(slot.error);
        return std::move(slot.packed);
    }

private:
    struct Slot {
        bool ready = false;
        Packed packed;
        std::exception_ptr error;
    };

    void Work()
    {
        for (;;) {
            size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] {
                    return stop_ || next_ >= slots_.size() || next_ < taken_ + window_;
                });
                if (stop_ || next_ >= slots_.size())
                    return;
                index = next_++;
            }
            Slot slot;
            try {
                std::unique_ptr<InputFile> in;
                {
                    std::lock_guard lock(openMutex_); // the services are not made for threads
                    in = sys_.OpenInputFile(sources_[index].path);
                }
                if (in->Size() > kWholeFileLimit)
                    slot.packed.large = true;
                else
                    slot.packed = PackWhole(*in, level_);
            } catch (...) {
                // An exception leaving a thread function would end the process; kept in the slot,
                // it reaches the writing thread through Take when this file's turn comes.
                slot.error = std::current_exception();
            }
            slot.ready = true;
            {
                std::lock_guard lock(mutex_);
                slots_[index] = std::move(slot);
            }
            changed_.notify_all();
        }
    }

    SystemServices& sys_;
    const std::vector<Source>& sources_;
    std::vector<Slot> slots_;
    int level_;
    size_t window_ = 1;
    std::mutex mutex_;
    std::mutex openMutex_;
    std::condition_variable changed_;
    size_t next_ = 0;
    size_t taken_ = 0;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

class ArchiveWriter {
public:
    ArchiveWriter(OutputFile& out, const ZipProgressEvent& progress)
        : out_(out), progress_(progress)
    {
    }

    void AddPacked(const Source& source, const Packed& packed)
    {
        Report(source, packed.header, 0);
        // pos_ is read before the header is written, so the entry's offset is that of its local
        // header, which the central directory must point to.
        Entry entry{source, packed.header, packed.dosTime, pos_, false};
        std::string local = LocalHeader(entry, false);
        Write(local.data(), local.size());
        Write(packed.data.data(), packed.data.size());
        Report(source, packed.header, packed.header.size);
        central_.push_back(std::move(entry));
    }

    // A file too large to hold: Deflate in pieces, the CRC-32 and sizes in a data descriptor
    // after the data.
    void AddStreamed(const Source& source, InputFile& in, int level)
    {
        const std::uint64_t size = in.Size();
        Entry entry{source, {}, DosDateTime(in.LastWriteTime()), pos_, true};
        entry.header.size = size;
        // Decided once from the size at opening, since the local header goes out before the
        // compressed size is known. The same choice must set the width of the sizes in the
        // descriptor below: the ZIP64 field in the header is what tells a reader to expect 8-byte
        // ones.
        const bool zip64 = size >= kZip64StreamSize;
        std::string local = LocalHeader(entry, zip64);
        Write(local.data(), local.size());
        Report(source, entry.header, 0);

        Deflater deflater(level);
        z_stream& z = deflater.z;
        std::string piece(kPiece, '\0');
        std::string out(kPiece, '\0');
        uLong crc = crc32_z(0, nullptr, 0);
        std::uint64_t done = 0;
        for (;;) {
            const size_t n =
                in.ReadAt(done, piece.data(),
                          static_cast<size_t>(std::min<std::uint64_t>(kPiece, size - done)));
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(piece.data()), n);
            done += n;
            // A file that shrank while it was read ends where its data does.
            const bool last = done >= size || n == 0;
            z.next_in = reinterpret_cast<const Bytef*>(piece.data());
            z.avail_in = static_cast<uInt>(n);
            int rc = Z_OK;
            // A full output buffer may mean that more is waiting inside zlib, so the call is
            // repeated until room is left over; on the last piece it goes on until the end of the
            // stream is written.
            do {
                z.next_out = reinterpret_cast<Bytef*>(out.data());
                z.avail_out = static_cast<uInt>(out.size());
                rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
                if (rc == Z_STREAM_ERROR)
                    throw AppError(kZipError, L"zlib could not compress a file.");
                Write(out.data(), out.size() - z.avail_out);
            } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
            Report(source, entry.header, done);
            if (last)
                break;
        }
        entry.header.crc = static_cast<std::uint32_t>(crc);
        entry.header.size = done;
        entry.header.compressedSize = z.total_out;
        std::string descriptor;
        Put32(descriptor, 0x08074b50);
        Put32(descriptor, entry.header.crc);
        if (zip64) {
            Put64(descriptor, entry.header.compressedSize);
            Put64(descriptor, entry.header.size);
        } else {
            Put32(descriptor, entry.header.compressedSize);
            Put32(descriptor, entry.header.size);
        }
        Write(descriptor.data(), descriptor.size());
        Report(source, entry.header, done);
        central_.push_back(std::move(entry));
    }

    void Finish()
    {
        const std::uint64_t centralOffset = pos_;
        for (const Entry& entry : central_) {
            std::string record = CentralHeader(entry);
            Write(record.data(), record.size());
        }
        const std::uint64_t centralSize = pos_ - centralOffset;
        const std::uint64_t count = central_.size();
        std::string end;
        // The largest 16-bit and 32-bit values are themselves the marks for "see the ZIP64
        // record", so 65534 entries still fit the plain record and 65535 do not.
        if (count >= 0xFFFF || centralOffset >= kMax32 || centralSize >= kMax32) {
            // The end records gather in one string that is written last, so pos_ is still the
            // offset at which the first of them will begin; the locator further down needs it.
            const std::uint64_t end64Offset = pos_;
            Put32(end, 0x06064b50);
            Put64(end, 44); // the record's size after this field
            Put16(end, kVersion64);
            Put16(end, kVersion64);
            Put32(end, 0); // this disk
            Put32(end, 0); // the central directory's disk
            Put64(end, count);
            Put64(end, count);
            Put64(end, centralSize);
            Put64(end, centralOffset);
            Put32(end, 0x07064b50);
            Put32(end, 0);
            Put64(end, end64Offset);
            Put32(end, 1); // disks
        }
        Put32(end, 0x06054b50);
        Put32(end, 0); // disk numbers
        // A clamped value tells the reader to take the real one from the ZIP64 record.
        Put16(end, std::min<std::uint64_t>(count, 0xFFFF));
        Put16(end, std::min<std::uint64_t>(count, 0xFFFF));
        Put32(end, std::min(centralSize, kMax32));
        Put32(end, std::min(centralOffset, kMax32));
        Put16(end, 0); // comment
        Write(end.data(), end.size());
    }

private:
    struct Entry {
        // A reference, not a copy: the list of sources must neither go away nor be resized before
        // Finish has run.
        const Source& source;
        ZipEntryHeader header;
        std::uint32_t dosTime;
        std::uint64_t offset;
        bool descriptor;
    };

    void Write(const char* data, size_t length)
    {
        // The class writes to out_ only here, because pos_ is the source of the offsets in the
        // archive; a write that went round it would shift them.
        out_.Write(data, length);
        pos_ += length;
    }

    void Report(const Source& source, const ZipEntryHeader& header, std::uint64_t position)
    {
        if (progress_)
            progress_(source.name, header, position);
    }

    static std::uint16_t Flags(const Entry& entry)
    {
        return (entry.descriptor ? kFlagDescriptor : 0) | (entry.source.utf8 ? kFlagUtf8 : 0);
    }

    static std::string LocalHeader(const Entry& entry, bool zip64)
    {
        std::string out;
        Put32(out, 0x04034b50);
        Put16(out, zip64 ? kVersion64 : kVersion);
        Put16(out, Flags(entry));
        Put16(out, entry.header.method);
        Put32(out, entry.dosTime);
        // A streamed entry's CRC-32 and sizes follow its data.
        Put32(out, entry.descriptor ? 0 : entry.header.crc);
        Put32(out, zip64 ? kMax32 : entry.descriptor ? 0 : entry.header.compressedSize);
        Put32(out, zip64 ? kMax32 : entry.descriptor ? 0 : entry.header.size);
        Put16(out, entry.source.rawName.size());
        // Two 2-byte fields, the tag and the length 16, and two 8-byte sizes make 20 bytes. The
        // sizes are zero because they follow in the descriptor.
        Put16(out, zip64 ? 20 : 0);
        out += entry.source.rawName;
        if (zip64) {
            Put16(out, 1);
            Put16(out, 16);
            Put64(out, 0);
            Put64(out, 0);
        }
        return out;
    }

    static std::string CentralHeader(const Entry& entry)
    {
        // ZIP64 values for the fields that do not fit, in the format's order.
        std::string extra;
        // A value goes in only when its 32-bit field holds the mark, which is how a reader knows
        // the values present. A 5 GiB entry at offset 0 that packs to 1 GiB gives 8 bytes here and
        // an extra field of 12.
        for (std::uint64_t value : {entry.header.size, entry.header.compressedSize, entry.offset})
            if (value >= kMax32)
                Put64(extra, value);
        const bool zip64 = !extra.empty();
        std::string out;
        Put32(out, 0x02014b50);
        Put16(out, zip64 ? kVersion64 : kVersion); // made by MS-DOS: DOS attributes
        Put16(out, zip64 ? kVersion64 : kVersion);
        Put16(out, Flags(entry));
        Put16(out, entry.header.method);
        Put32(out, entry.dosTime);
        Put32(out, entry.header.crc);
        Put32(out, std::min(entry.header.compressedSize, kMax32));
        Put32(out, std::min(entry.header.size, kMax32));
        Put16(out, entry.source.rawName.size());
        Put16(out, zip64 ? extra.size() + 4 : 0);
        Put16(out, 0); // comment
        Put16(out, 0); // disk
        Put16(out, 0); // internal attributes
        Put32(out, kDosArchiveAttribute);
        Put32(out, std::min(entry.offset, kMax32));
        out += entry.source.rawName;
        if (zip64) {
            Put16(out, 1);
            Put16(out, extra.size());
            out += extra;
        }
        return out;
    }

    OutputFile& out_;
    const ZipProgressEvent& progress_;
    std::uint64_t pos_ = 0;
    std::vector<Entry> central_;
};

std::vector<Source> ListSources(SystemServices& sys, const std::wstring& root,
                                const std::wstring& zipPath)
{
    std::vector<Source> sources;
    for (const std::wstring& relative : sys.ListFiles(root, L"*", true)) {
        Source source;
        source.path = root + L'\\' + relative;
        // The archive being written, and its temporary file, when they lie below the folder.
        if (SameText(source.path, zipPath) ||
            SameText(source.path.substr(0, zipPath.size() + 2), zipPath + L".~"))
            continue;
        source.name = ReplaceAll(relative, L"\\", L"/");
        std::string ansi = sys.WideToAnsi(source.name);
        // Only a name that survives the way there and back is stored as ANSI; one with a character
        // the code page lacks comes back changed and takes the UTF-8 branch.
        if (sys.AnsiToWide(ansi) == source.name) {
            source.rawName = std::move(ansi);
        } else {
            source.rawName = ToUtf8(source.name);
            source.utf8 = true;
        }
        // The headers hold the length of the name in 16 bits; Put16 would cut a larger one, and
        // readers would look for the data in the wrong place.
        if (source.rawName.size() > 0xFFFF)
            throw AppError(kZipError,
                           L"The name \"" + source.name + L"\" is too long for a zip archive.");
        sources.push_back(std::move(source));
    }
    return sources;
}

} // namespace

void ZipFolder(SystemServices& sys, const std::wstring& folder, const std::wstring& zipPath,
               const ZipProgressEvent& progress, const ZipWriteOptions& options)
{
    const std::vector<Source> sources = ListSources(sys, ExcludeTrailingBackslash(folder), zipPath);
    auto out = sys.CreateFileReplacing(zipPath, false);
    ArchiveWriter writer(*out, progress);
    {
        // The inner block ends the Packer, and so joins its threads, before the archive is
        // finished. It is declared after the sources because its threads read them until then.
        Packer packer(sys, sources, options);
        for (size_t i = 0; i < sources.size(); ++i) {
            Packed packed = packer.Take(i);
            if (packed.large)
                writer.AddStreamed(sources[i], *sys.OpenInputFile(sources[i].path), options.level);
            else
                writer.AddPacked(sources[i], packed);
        }
    }
    writer.Finish();
    // Reached only when the entries and the central directory were written in full; an exception
    // before it leaves the output uncommitted.
    out->Commit();
}

} // namespace zlv
