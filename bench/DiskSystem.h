#pragma once
// The fake system with its files on a real folder, for the benchmarks of reading and writing
// archives: the Windows path "C:\a\b" is Root()/a/b. Streams are POSIX files; the whole-file
// writer goes through the same stream, as on Windows.

#include "fakes/FakeSystem.h"
#include "foundation/Text.h"
#include "platform/AppError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>

namespace zlv::bench {

namespace fs = std::filesystem;

// The Windows path of a POSIX path under a DiskSystem rooted at "/": "/a/b" is "C:\\a\\b".
inline std::wstring WindowsPath(const std::string& path)
{
    std::wstring out = L"C:" + FromUtf8(path);
    for (wchar_t& c : out)
        if (c == L'/')
            c = L'\\';
    return out;
}

class DiskSystem : public test::FakeSystem {
public:
    explicit DiskSystem(fs::path root) : root_(std::move(root)) {}

    // Over existing files, ext4 (auto_da_alloc) starts writing the new data out whenever a
    // rename replaces a file; with this set, the old file is removed before the rename.
    bool removeBeforeRename = false;

    fs::path Map(const std::wstring& path) const
    {
        std::string relative = ToUtf8(path.substr(3));
        for (char& c : relative)
            if (c == '\\')
                c = '/';
        return root_ / relative;
    }

    bool FileExists(const std::wstring& path) override
    {
        struct stat st;
        return ::stat(Map(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    bool DirectoryExists(const std::wstring& path) override
    {
        struct stat st;
        return ::stat(Map(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    bool IsDirectoryEmpty(const std::wstring& path) override
    {
        std::error_code error;
        return fs::is_empty(Map(path), error) || error;
    }
    void ForceDirectories(const std::wstring& path) override
    {
        std::error_code error;
        fs::create_directories(Map(path), error);
        if (error)
            throw AppError(kOsError, L"Cannot create directory " + path);
    }
    // In name order, as the fake lists them.
    std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& pattern,
                                        bool recursive) override
    {
        std::vector<std::wstring> names;
        const fs::path base = Map(folder);
        auto add = [&](const fs::directory_entry& e) {
            if (!e.is_regular_file() ||
                !test::WildcardMatch(FromUtf8(e.path().filename().string()), pattern))
                return;
            std::wstring name = FromUtf8(fs::relative(e.path(), base).string());
            for (wchar_t& c : name)
                if (c == L'/')
                    c = L'\\';
            names.push_back(name);
        };
        if (recursive)
            for (const auto& e : fs::recursive_directory_iterator(base))
                add(e);
        else
            for (const auto& e : fs::directory_iterator(base))
                add(e);
        std::sort(names.begin(), names.end());
        return names;
    }
    std::optional<std::vector<FolderEntry>> ListFolder(const std::wstring& folder) override
    {
        std::error_code error;
        std::vector<FolderEntry> entries;
        for (const auto& e : fs::directory_iterator(Map(folder), error))
            entries.push_back({FromUtf8(e.path().filename().string()), {}, e.is_directory()});
        if (error)
            return std::nullopt;
        return entries;
    }
    bool RemoveFile(const std::wstring& path) override { return ::unlink(Map(path).c_str()) == 0; }
    std::string ReadFileBytes(const std::wstring& path) override
    {
        auto file = OpenInputFile(path);
        std::string bytes(file->Size(), '\0');
        bytes.resize(file->ReadAt(0, bytes.data(), bytes.size()));
        return bytes;
    }
    void WriteFileReplacing(const std::wstring& path, const std::string& bytes,
                            bool flushToDisk) override
    {
        auto file = CreateFileReplacing(path, flushToDisk);
        file->Write(bytes.data(), bytes.size());
        file->Commit();
    }

    std::unique_ptr<InputFile> OpenInputFile(const std::wstring& path) override
    {
        int fd = ::open(Map(path).c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            if (fd >= 0)
                ::close(fd);
            throw AppError(kFileOpenError, L"Cannot open file " + path);
        }
        return std::make_unique<Input>(fd, st);
    }
    std::unique_ptr<OutputFile> CreateFileReplacing(const std::wstring& path,
                                                    bool flushToDisk) override
    {
        const fs::path target = Map(path);
        const std::string temp = target.string() + ".~tmp";
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            throw AppError(kFileCreateError, L"Cannot create file " + path);
        return std::make_unique<Output>(fd, temp, target.string(), flushToDisk, removeBeforeRename);
    }

private:
    class Input : public InputFile {
    public:
        Input(int fd, const struct stat& st) : fd_(fd), st_(st) {}
        ~Input() override { ::close(fd_); }
        std::uint64_t Size() const override { return static_cast<std::uint64_t>(st_.st_size); }
        FileTime LastWriteTime() const override
        {
            struct tm t;
            ::localtime_r(&st_.st_mtime, &t);
            return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
        }
        size_t ReadAt(std::uint64_t offset, char* buffer, size_t length) override
        {
            size_t done = 0;
            while (done < length) {
                ssize_t got =
                    ::pread(fd_, buffer + done, length - done, static_cast<off_t>(offset + done));
                if (got < 0)
                    throw AppError(kFileOpenError, L"Cannot read a file");
                if (got == 0)
                    break;
                done += static_cast<size_t>(got);
            }
            return done;
        }

    private:
        int fd_;
        struct stat st_;
    };

    class Output : public OutputFile {
    public:
        Output(int fd, std::string temp, std::string target, bool flush, bool removeFirst)
            : fd_(fd), temp_(std::move(temp)), target_(std::move(target)), flush_(flush),
              removeFirst_(removeFirst)
        {
            buffer_.reserve(kBuffer);
        }
        ~Output() override
        {
            if (fd_ >= 0)
                ::close(fd_);
            if (!committed_)
                ::unlink(temp_.c_str());
        }
        void Write(const char* data, size_t length) override
        {
            if (buffer_.size() + length <= kBuffer) {
                buffer_.append(data, length);
                return;
            }
            Flush();
            if (length < kBuffer)
                buffer_.append(data, length);
            else
                WriteThrough(data, length);
        }
        void Commit() override
        {
            Flush();
            bool ok = !flush_ || ::fsync(fd_) == 0;
            ok = ::close(fd_) == 0 && ok;
            fd_ = -1;
            if (ok && removeFirst_)
                ::unlink(target_.c_str());
            if (!ok || ::rename(temp_.c_str(), target_.c_str()) != 0)
                throw AppError(kFileCreateError, L"Cannot create file " + FromUtf8(target_));
            committed_ = true;
        }

    private:
        static constexpr size_t kBuffer = 256 * 1024;
        void Flush()
        {
            WriteThrough(buffer_.data(), buffer_.size());
            buffer_.clear();
        }
        void WriteThrough(const char* data, size_t length)
        {
            for (size_t done = 0; done < length;) {
                ssize_t wrote = ::write(fd_, data + done, length - done);
                if (wrote <= 0)
                    throw AppError(kFileCreateError, L"Cannot write " + FromUtf8(target_));
                done += static_cast<size_t>(wrote);
            }
        }
        int fd_;
        std::string temp_;
        std::string target_;
        bool flush_;
        bool removeFirst_;
        std::string buffer_;
        bool committed_ = false;
    };

    fs::path root_;
};

} // namespace zlv::bench
