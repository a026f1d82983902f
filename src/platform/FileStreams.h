#pragma once
// Files read and written in pieces, for data too large to hold in memory (zip archives and the
// files packed into them or unpacked from them).

#include <cstddef>
#include <cstdint>

namespace zlv {

// Local time of a file's last change, to the second.
struct FileTime {
    int year = 1980;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// A file opened for reading at any offset. Failures throw AppError(kFileOpenError).
class InputFile {
public:
    virtual ~InputFile() = default;
    virtual std::uint64_t Size() const = 0;
    virtual FileTime LastWriteTime() const = 0;
    // Reads up to `length` bytes at `offset`; fewer only at the end of the file.
    virtual size_t ReadAt(std::uint64_t offset, char* buffer, size_t length) = 0;
};

// A file written from its start under a temporary name beside its target. Commit renames it over
// the target; destroyed without Commit, it removes the temporary file, so a failed write never
// leaves a half file and an older target stays as it was. Failures throw
// AppError(kFileCreateError).
class OutputFile {
public:
    virtual ~OutputFile() = default;
    virtual void Write(const char* data, size_t length) = 0;
    virtual void Commit() = 0;
};

} // namespace zlv
