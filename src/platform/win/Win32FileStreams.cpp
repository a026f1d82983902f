// Files read and written in pieces: the streams behind OpenInputFile and CreateFileReplacing.

#include "platform/AppError.h"
#include "platform/win/Handles.h"
#include "platform/win/Win32System.h"

#include <algorithm>
#include <string>

namespace zlv {

namespace {

// An open file with its size and time taken once, at opening. Reads name their own offset, so
// callers may jump about in the file without a seek.
class Win32InputFile final : public InputFile {
public:
    Win32InputFile(FileHandle file, std::wstring path, std::uint64_t size, FileTime time)
        : file_(std::move(file)), path_(std::move(path)), size_(size), time_(time)
    {
    }
    std::uint64_t Size() const override { return size_; }
    FileTime LastWriteTime() const override { return time_; }
    HANDLE Native() const { return file_.Get(); }
    // Returns the bytes actually read, which is less than length when the file ends first. With a
    // size of 100, a read of 50 at offset 90 gets 10, and the loop then stops because 90 + 10 is
    // no longer below 100.
    size_t ReadAt(std::uint64_t offset, char* buffer, size_t length) override
    {
        size_t done = 0;
        while (done < length && offset + done < size_) {
            // The handle is opened for synchronous use, so this structure only carries the
            // position. An offset of 5 GiB is split into OffsetHigh 1 and Offset 0x40000000.
            OVERLAPPED at = {};
            at.Offset = static_cast<DWORD>(offset + done);
            at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
            // ReadFile counts in a DWORD, so a size_t length is cut into pieces of at most 1 GiB.
            const DWORD part = static_cast<DWORD>(std::min<size_t>(length - done, 1u << 30));
            DWORD read = 0;
            if (!::ReadFile(file_.Get(), buffer + done, part, &read, &at)) {
                const DWORD error = ::GetLastError();
                // With an explicit position, reading at the end fails with this code instead of
                // giving zero bytes. It can happen when the file has shrunk since it was opened,
                // and counts as a short read.
                if (error == ERROR_HANDLE_EOF)
                    break;
                throw AppError(kFileOpenError, L"Cannot read file \"" + path_ + L"\". " +
                                                   SystemErrorMessage(error));
            }
            if (read == 0)
                break;
            done += read;
        }
        return done;
    }

private:
    FileHandle file_;
    std::wstring path_;
    std::uint64_t size_;
    FileTime time_;
};

// Small writes (zip headers) are gathered; large ones go straight to the file.
class Win32OutputFile final : public OutputFile {
public:
    Win32OutputFile(std::wstring path, std::wstring temp, bool flush)
        : path_(std::move(path)), temp_(std::move(temp)), flush_(flush)
    {
        // The content goes to the temporary file, so the target stays as it was until Commit
        // renames over it. If this open fails, the constructor throws and the destructor doesn't
        // run, so nothing is deleted.
        file_ = FileHandle(::CreateFileW(temp_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file_)
            Fail(::GetLastError());
        buffer_.reserve(kBufferSize);
    }
    ~Win32OutputFile() override
    {
        if (!committed_) {
            // The handle shares nothing, deleting included, so it must be closed before the file
            // can be removed. This also cleans up after a Commit that threw.
            file_.Reset();
            ::DeleteFileW(temp_.c_str());
        }
    }
    Win32OutputFile(const Win32OutputFile&) = delete;
    Win32OutputFile& operator=(const Win32OutputFile&) = delete;

    void Write(const char* data, size_t length) override
    {
        if (buffer_.size() + length <= kBufferSize) {
            buffer_.append(data, length);
            return;
        }
        // What was gathered earlier must reach the file first, or the bytes would be out of order.
        // With 200 KiB waiting, a write of 100 KiB flushes the 200 and is then gathered itself;
        // one of 300 KiB goes straight through.
        Flush();
        if (length < kBufferSize)
            buffer_.append(data, length);
        else
            WriteThrough(data, length);
    }
    // Must be the last call, since it closes the file. Until it succeeds, the target keeps its old
    // content and the destructor drops the temporary file.
    void Commit() override
    {
        Flush();
        // Forces the content to disk before the rename, so that the new name doesn't come to stand
        // for data still in the cache.
        if (flush_ && !::FlushFileBuffers(file_.Get()))
            Fail(::GetLastError());
        // The rename needs delete access, which the open handle doesn't share.
        file_.Reset();
        if (!::MoveFileExW(temp_.c_str(), path_.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            Fail(::GetLastError());
        committed_ = true;
    }

private:
    static constexpr size_t kBufferSize = 256 * 1024;

    [[noreturn]] void Fail(DWORD error)
    {
        throw AppError(kFileCreateError,
                       L"Cannot create file \"" + path_ + L"\". " + SystemErrorMessage(error));
    }
    void Flush()
    {
        WriteThrough(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    void WriteThrough(const char* data, size_t length)
    {
        size_t done = 0;
        while (done < length) {
            const DWORD part = static_cast<DWORD>(std::min<size_t>(length - done, 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(file_.Get(), data + done, part, &written, nullptr))
                Fail(::GetLastError());
            // Success with no bytes written would make this loop run forever, so it is turned into
            // an error.
            if (written == 0)
                Fail(ERROR_WRITE_FAULT);
            done += written;
        }
    }

    std::wstring path_;
    std::wstring temp_;
    bool flush_;
    FileHandle file_;
    std::string buffer_;
    bool committed_ = false;
};

// The hold is a handle that shares reading only: Windows then refuses every open for writing or
// deleting (a rename is one) until it is closed, and refuses the hold itself while such an open
// exists. The handle is not inheritable, so no installer keeps it.
class Win32HeldFile final : public HeldFile {
public:
    Win32HeldFile(std::unique_ptr<Win32InputFile> file, std::wstring path, Win32System& sys)
        : file_(std::move(file)), path_(std::move(path)), sys_(sys)
    {
    }
    std::wstring Sha256() override { return StreamSha256(*file_, path_, sys_); }
    SignatureCheck Signature(bool checkRevocation) override
    {
        return FileSignature(file_->Native(), path_, checkRevocation);
    }
    // Taken from the held handle, not by opening the path again, so it describes the very file
    // being held.
    FileIdentity Identity() override
    {
        const std::optional<FileIdentity> identity = OpenFileIdentity(file_->Native());
        if (!identity)
            throw AppError(kFileOpenError, L"Cannot read file \"" + path_ + L"\". " +
                                               SystemErrorMessage(::GetLastError()));
        return *identity;
    }

private:
    std::unique_ptr<Win32InputFile> file_;
    std::wstring path_;
    // Kept by reference: the system object must outlive the hold.
    Win32System& sys_;
};

// Gives the parts of the local time down to whole seconds, or a default FileTime when either
// conversion fails; a file with an odd date can still be opened.
FileTime LocalTimeOf(const FILETIME& utc)
{
    FILETIME local = {};
    SYSTEMTIME t = {};
    if (!::FileTimeToLocalFileTime(&utc, &local) || !::FileTimeToSystemTime(&local, &t))
        return {};
    return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

} // namespace

namespace {

// The share mode is what tells a plain open from a hold: it decides which other opens Windows
// allows while this handle lives. Each failure throws an AppError naming the path.
std::unique_ptr<Win32InputFile> OpenForReading(const std::wstring& path, DWORD share)
{
    auto fail = [&](DWORD error) {
        throw AppError(kFileOpenError,
                       L"Cannot open file \"" + path + L"\". " + SystemErrorMessage(error));
    };
    FileHandle file(::CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        fail(::GetLastError());
    LARGE_INTEGER size = {};
    FILETIME written = {};
    if (!::GetFileSizeEx(file.Get(), &size) ||
        !::GetFileTime(file.Get(), nullptr, nullptr, &written))
        fail(::GetLastError());
    return std::make_unique<Win32InputFile>(
        std::move(file), path, static_cast<std::uint64_t>(size.QuadPart), LocalTimeOf(written));
}

} // namespace

// Volume serial number and file index together tell whether two handles refer to one file,
// whatever paths they were opened by. On failure the result is empty and the Windows error code is
// left for the caller to fetch.
std::optional<FileIdentity> OpenFileIdentity(void* file)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!::GetFileInformationByHandle(file, &info))
        return std::nullopt;
    // The two halves make one 64-bit index: high 1 and low 2 give 0x100000002.
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

std::unique_ptr<InputFile> Win32System::OpenInputFile(const std::wstring& path)
{
    // Writers replace files by renaming, so sharing everything never yields a half file.
    return OpenForReading(path, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
}

std::unique_ptr<HeldFile> Win32System::HoldFile(const std::wstring& path)
{
    // Sharing reading alone is what makes this a hold; a wider share mode would let others change
    // or rename the file meanwhile.
    return std::make_unique<Win32HeldFile>(OpenForReading(path, FILE_SHARE_READ), path, *this);
}

std::unique_ptr<OutputFile> Win32System::CreateFileReplacing(const std::wstring& path,
                                                             bool flushToDisk)
{
    // Windows refuses to rename over a read-only file but Wine does not: refuse on both, before
    // anything is written.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        throw AppError(kFileCreateError, L"Cannot create file \"" + path + L"\". " +
                                             SystemErrorText(ERROR_ACCESS_DENIED));
    // Beside the target, so the rename stays on one volume, and with the process id, so two
    // processes writing the same path don't collide: "a.zip" in process 1234 becomes
    // "a.zip.~1234.tmp".
    const std::wstring temp = path + L".~" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
    return std::make_unique<Win32OutputFile>(path, temp, flushToDisk);
}

} // namespace zlv
