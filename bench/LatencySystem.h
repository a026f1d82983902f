#pragma once
// The in-memory fake system as a medium on a share far away: every file-system call on the
// medium waits a fixed latency first, as a round trip to the server would, and is counted.
// Calls elsewhere (the user's local state) cost nothing and are not counted. Safe to call from
// several threads at once for reading, as the file calls of Windows are.

#include "fakes/FakeSystem.h"
#include "platform/TextCase.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace zlv::bench {

class LatencySystem : public test::FakeSystem {
public:
    explicit LatencySystem(std::wstring medium) : medium_(FoldCase(medium)) {}

    std::chrono::microseconds latency{0};
    std::atomic<int> calls{0}; // file-system calls on the medium
    bool listings = true;      // false: no folder can be listed, as before listings were used

    bool FileExists(const std::wstring& path) override
    {
        Trip(path);
        return FakeSystem::FileExists(path);
    }
    bool DirectoryExists(const std::wstring& path) override
    {
        Trip(path);
        return FakeSystem::DirectoryExists(path);
    }
    bool IsDirectoryEmpty(const std::wstring& path) override
    {
        Trip(path);
        return FakeSystem::IsDirectoryEmpty(path);
    }
    std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& pattern,
                                        bool recursive) override
    {
        Trip(folder);
        return FakeSystem::ListFiles(folder, pattern, recursive);
    }
    std::optional<std::vector<FolderEntry>> ListFolder(const std::wstring& folder) override
    {
        Trip(folder);
        if (!listings)
            return std::nullopt;
        return FakeSystem::ListFolder(folder);
    }
    std::string ReadFileBytes(const std::wstring& path) override
    {
        // The fake opens a file by reading it whole: that read is the open's call, not another.
        if (!opening_)
            Trip(path);
        return FakeSystem::ReadFileBytes(path);
    }
    std::unique_ptr<InputFile> OpenInputFile(const std::wstring& path) override
    {
        Trip(path);
        opening_ = true;
        struct Opened {
            ~Opened() { opening_ = false; }
        } opened;
        return FakeSystem::OpenInputFile(path);
    }
    void WriteFileReplacing(const std::wstring& path, const std::string& bytes,
                            bool flushToDisk) override
    {
        Trip(path);
        FakeSystem::WriteFileReplacing(path, bytes, flushToDisk);
    }
    std::int64_t GetFileSize(const std::wstring& path) override
    {
        Trip(path);
        return FakeSystem::GetFileSize(path);
    }
    void ForceDirectories(const std::wstring& path) override
    {
        Trip(path);
        FakeSystem::ForceDirectories(path);
    }
    bool RemoveFile(const std::wstring& path) override
    {
        Trip(path);
        return FakeSystem::RemoveFile(path);
    }

protected:
    // True on the thread while it opens a file (the fake's open reads the file whole).
    static bool Opening() { return opening_; }

private:
    void Trip(const std::wstring& path)
    {
        if (FoldCase(path).compare(0, medium_.size(), medium_) != 0)
            return;
        ++calls;
        if (latency.count() > 0)
            std::this_thread::sleep_for(latency);
    }

    std::wstring medium_;
    static inline thread_local bool opening_ = false;
};

} // namespace zlv::bench
