#include "fakes/FakeSystem.h"

#include "platform/AppError.h"
#include "platform/CommandLine.h"
#include "platform/TextCase.h"

#include <algorithm>

namespace zlv::test {

namespace {
constexpr SysError kFileNotFound = 2;
} // namespace

bool WildcardMatch(std::wstring_view name, std::wstring_view pattern)
{
    if (pattern.empty())
        return name.empty();
    if (pattern[0] == L'*') {
        for (size_t i = 0; i <= name.size(); ++i)
            if (WildcardMatch(name.substr(i), pattern.substr(1)))
                return true;
        return false;
    }
    if (name.empty())
        return false;
    if (pattern[0] != L'?' && FoldChar(pattern[0]) != FoldChar(name[0]))
        return false;
    return WildcardMatch(name.substr(1), pattern.substr(1));
}

FakeSystem::FakeSystem() = default;

FakeSystem::NodeMap::iterator FakeSystem::Find(const std::wstring& key)
{
    auto it = exact_.find(key);
    if (it == exact_.end()) {
        const auto alias = longKeyOfShort_.find(key);
        if (alias != longKeyOfShort_.end())
            it = exact_.find(alias->second);
    }
    return it == exact_.end() ? nodes_.end() : it->second;
}

void FakeSystem::Put(const std::wstring& key, Node node)
{
    node.writeTime = fileTime;
    auto [it, added] = nodes_.insert_or_assign(key, std::move(node));
    exact_[key] = it;
}

std::wstring FakeSystem::Key(const std::wstring& path)
{
    std::wstring key = FoldCase(path);
    while (key.size() > 3 && key.back() == L'\\')
        key.pop_back();
    return key;
}

std::wstring FakeSystem::Parent(const std::wstring& key)
{
    size_t slash = key.find_last_of(L'\\');
    if (slash == std::wstring::npos || slash < 2)
        return {};
    return key.substr(0, slash == 2 ? 3 : slash);
}

void FakeSystem::AddFile(const std::wstring& path, const std::string& bytes)
{
    std::wstring key = Key(path);
    std::wstring parent = Parent(key);
    if (!parent.empty() && parent.size() > 3)
        ForceDirectories(path.substr(0, path.find_last_of(L'\\')));
    Put(key, Node{path, false, bytes});
}

void FakeSystem::AddDirectory(const std::wstring& path)
{
    ForceDirectories(path);
}

void FakeSystem::SetShortName(const std::wstring& path, const std::wstring& shortName)
{
    const std::wstring key = Key(path);
    const std::wstring parent = Parent(key);
    longKeyOfShort_[Key(parent.back() == L'\\' ? parent + shortName : parent + L'\\' + shortName)] =
        key;
    shortNameOf_[key] = shortName;
}

std::string FakeSystem::Bytes(const std::wstring& path) const
{
    auto it = exact_.find(Key(path));
    return it == exact_.end() ? std::string() : it->second->second.bytes;
}

std::vector<std::wstring> FakeSystem::AllPaths() const
{
    std::vector<std::wstring> out;
    for (const auto& [key, node] : nodes_)
        out.push_back(node.path + (node.directory ? L"\\" : L""));
    return out;
}

std::wstring FakeSystem::SystemErrorText(SysError code)
{
    if (code == kFileNotFound)
        return L"The system cannot find the file specified.";
    if (code == 5)
        return L"Access is denied.";
    return L"System error " + std::to_wstring(code) + L".";
}

std::optional<DiskSpace> FakeSystem::GetDiskSpace(const std::wstring&)
{
    return DiskSpace{5368709120LL, 64LL * 1073741824LL};
}

std::int64_t FakeSystem::GetFileSize(const std::wstring& file)
{
    auto it = Find(Key(file));
    if (it == nodes_.end() || it->second.directory)
        throw AppError(kFileOpenError, L"The specified file was not found");
    return static_cast<std::int64_t>(it->second.bytes.size());
}

bool FakeSystem::FileExists(const std::wstring& path)
{
    ++fileChecks;
    auto it = Find(Key(path));
    return it != nodes_.end() && !it->second.directory;
}

bool FakeSystem::DirectoryExists(const std::wstring& path)
{
    std::wstring key = Key(path);
    if (key.size() <= 3 && key.size() >= 2 && key[1] == L':')
        return true; // drive roots always exist
    auto it = Find(key);
    return it != nodes_.end() && it->second.directory;
}

void FakeSystem::ForceDirectories(const std::wstring& path)
{
    std::wstring trimmed = path;
    while (trimmed.size() > 3 && trimmed.back() == L'\\')
        trimmed.pop_back();
    std::wstring key = Key(trimmed);
    if (key.size() <= 3)
        return;
    auto it = Find(key);
    if (it != nodes_.end()) {
        if (!it->second.directory)
            throw AppError(kOsError, L"Cannot create directory " + path);
        return;
    }
    if (failingWrites.count(key))
        throw AppError(kOsError, L"Cannot create directory " + path);
    ForceDirectories(trimmed.substr(0, trimmed.find_last_of(L'\\')));
    Put(key, Node{trimmed, true, {}});
}

bool FakeSystem::IsDirectoryEmpty(const std::wstring& path)
{
    std::wstring prefix = Key(path) + L"\\";
    auto it = nodes_.lower_bound(prefix);
    return it == nodes_.end() || it->first.compare(0, prefix.size(), prefix) != 0;
}

std::vector<std::wstring> FakeSystem::ListFiles(const std::wstring& folder,
                                                const std::wstring& pattern, bool recursive)
{
    std::vector<std::wstring> out;
    std::wstring prefix = Key(folder) + L"\\";
    for (auto it = nodes_.lower_bound(prefix);
         it != nodes_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        if (it->second.directory)
            continue;
        std::wstring relative = it->second.path.substr(prefix.size());
        if (!recursive && relative.find(L'\\') != std::wstring::npos)
            continue;
        std::wstring name = relative.substr(relative.find_last_of(L'\\') + 1);
        if (relative.find(L'\\') == std::wstring::npos)
            name = relative;
        if (WildcardMatch(name, pattern))
            out.push_back(relative);
    }
    return out;
}

std::optional<std::vector<FolderEntry>> FakeSystem::ListFolder(const std::wstring& folder)
{
    ++folderListings;
    for (const std::wstring& unlistable : unlistableFolders)
        if (Key(unlistable) == Key(folder))
            return std::nullopt;
    if (!FakeSystem::DirectoryExists(folder)) // one call of the system, as the listing is
        return std::nullopt;
    std::wstring prefix = Key(folder);
    if (prefix.back() != L'\\')
        prefix += L'\\';
    std::vector<FolderEntry> entries;
    for (auto it = nodes_.lower_bound(prefix);
         it != nodes_.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        if (it->first.find(L'\\', prefix.size()) != std::wstring::npos)
            continue;
        const auto alias = shortNameOf_.find(it->first);
        entries.push_back({it->second.path.substr(it->second.path.find_last_of(L'\\') + 1),
                           alias == shortNameOf_.end() ? std::wstring() : alias->second,
                           it->second.directory, it->second.bytes.size(), it->second.writeTime});
    }
    return entries;
}

std::string FakeSystem::ReadFileBytes(const std::wstring& path)
{
    auto it = Find(Key(path));
    if (it == nodes_.end() || it->second.directory)
        throw AppError(kFileOpenError, L"Cannot open file \"" + path + L"\".");
    return it->second.bytes;
}

void FakeSystem::WriteFileReplacing(const std::wstring& path, const std::string& bytes,
                                    bool flushToDisk)
{
    unflushedWrites += !flushToDisk;
    std::wstring key = Key(path);
    if (failingWrites.count(key) || !DirectoryExists(path.substr(0, path.find_last_of(L'\\'))))
        throw AppError(kFileCreateError, L"Cannot create file \"" + path + L"\".");
    for (const auto& held : heldByReaders)
        if (Key(held) == key)
            throw AppError(kFileCreateError,
                           L"Cannot create file \"" + path + L"\". Access is denied.");
    auto it = Find(key);
    if (it != nodes_.end()) {
        it->second.bytes = bytes;
        it->second.writeTime = fileTime;
        return;
    }
    Put(key, Node{path, false, bytes});
}

FakeSystem::Node& FakeSystem::FileWrittenInPlace(const std::wstring& path)
{
    const std::wstring key = Key(path);
    auto it = Find(key);
    if (failingWrites.count(key) || (it != nodes_.end() && it->second.directory) ||
        !DirectoryExists(path.substr(0, path.find_last_of(L'\\'))))
        throw AppError(kFileCreateError, L"Cannot create file \"" + path + L"\".");
    if (it == nodes_.end()) {
        Put(key, Node{path, false, {}});
        it = Find(key);
    }
    it->second.writeTime = fileTime;
    return it->second;
}

void FakeSystem::AppendToFile(const std::wstring& path, const std::string& bytes)
{
    FileWrittenInPlace(path).bytes += bytes;
}

void FakeSystem::OverwriteFileInPlace(const std::wstring& path, const std::string& bytes)
{
    FileWrittenInPlace(path).bytes = bytes;
}

std::optional<std::uint64_t> FakeSystem::GetFileWriteTime(const std::wstring& path)
{
    const auto it = Find(Key(path));
    if (it == nodes_.end())
        return std::nullopt;
    return it->second.writeTime;
}

namespace {

class FakeInputFile : public InputFile {
public:
    explicit FakeInputFile(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    FileTime LastWriteTime() const override { return {2024, 5, 17, 13, 45, 20}; }
    size_t ReadAt(std::uint64_t offset, char* buffer, size_t length) override
    {
        if (offset >= bytes_.size())
            return 0;
        const size_t n = std::min<std::uint64_t>(length, bytes_.size() - offset);
        bytes_.copy(buffer, n, static_cast<size_t>(offset));
        return n;
    }

private:
    std::string bytes_;
};

class FakeOutputFile : public OutputFile {
public:
    FakeOutputFile(FakeSystem& sys, std::wstring path, bool flush)
        : sys_(sys), path_(std::move(path)), flush_(flush)
    {
    }
    void Write(const char* data, size_t length) override { bytes_.append(data, length); }
    void Commit() override { sys_.WriteFileReplacing(path_, bytes_, flush_); }

private:
    FakeSystem& sys_;
    std::wstring path_;
    bool flush_;
    std::string bytes_;
};

} // namespace

std::unique_ptr<InputFile> FakeSystem::OpenInputFile(const std::wstring& path)
{
    return std::make_unique<FakeInputFile>(ReadFileBytes(path));
}

std::unique_ptr<OutputFile> FakeSystem::CreateFileReplacing(const std::wstring& path,
                                                            bool flushToDisk)
{
    if (failingWrites.count(Key(path)) ||
        !DirectoryExists(path.substr(0, path.find_last_of(L'\\'))))
        throw AppError(kFileCreateError, L"Cannot create file \"" + path + L"\".");
    return std::make_unique<FakeOutputFile>(*this, path, flushToDisk);
}

bool FakeSystem::DeleteDirectoryTree(const std::wstring& folder)
{
    const std::wstring key = Key(folder);
    const std::wstring prefix = key + L"\\";
    // Something held open inside: Windows deletes the rest, the held file and its folders stay.
    std::set<std::wstring> heldKeys;
    for (const auto& path : undeletable)
        heldKeys.insert(Key(path));
    bool held = false;
    for (const auto& k : heldKeys)
        held = held || k == key || k.compare(0, prefix.size(), prefix) == 0;
    for (auto it = nodes_.lower_bound(key); it != nodes_.end();) {
        if (it->first != key && it->first.compare(0, prefix.size(), prefix) != 0)
            break;
        if (held && it->second.directory) {
            ++it;
            continue;
        }
        if (heldKeys.count(it->first)) {
            ++it;
            continue;
        }
        exact_.erase(it->first);
        it = nodes_.erase(it);
    }
    return !held;
}

ProcessOutcome FakeSystem::RunProcess(const std::wstring& commandLine,
                                      const std::wstring& workingFolder,
                                      const ProcessLimits& limits)
{
    if (limits.image) {
        // SplitCommandLine leaves the program's name out: a stand-in name goes first.
        const std::vector<std::wstring> words = SplitCommandLine(L"run " + commandLine);
        if (words.empty() || IdentityOf(words.front()) != *limits.image) {
            refusedStarts.push_back({commandLine, workingFolder, limits});
            return {.end = ProcessOutcome::End::NotTheHeldFile};
        }
    }
    const ProcessId process{nextProcessId, fileTime};
    nextProcessId += 4;
    if (limits.started)
        limits.started(process);
    runs.push_back({commandLine, workingFolder, limits});
    runningProcesses.insert(process);
    const ProcessOutcome outcome = onRun ? onRun(runs.back()) : ProcessOutcome{};
    runningProcesses.erase(process);
    return outcome;
}

bool FakeSystem::IsProcessRunning(const ProcessId& process)
{
    return runningProcesses.count(process) > 0;
}

bool FakeSystem::WaitForProcessEnd(const ProcessId& process, std::uint64_t timeoutMilliseconds)
{
    processWaits.push_back({process, timeoutMilliseconds});
    if (!runningProcesses.count(process))
        return true;
    if (!waitsEndProcesses)
        return false;
    runningProcesses.erase(process);
    return true;
}

FileIdentity FakeSystem::IdentityOf(const std::wstring& path)
{
    // An 8.3 alias names its file's node.
    const auto node = Find(Key(path));
    const std::wstring key = node == nodes_.end() ? Key(path) : node->first;
    for (const auto& [file, identity] : identities)
        if (Key(file) == Key(path) || Key(file) == key)
            return identity;
    std::uint64_t sum = 14695981039346656037ull;
    for (const wchar_t c : key)
        sum = (sum ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
    return {0x5A1E5A1E, sum};
}

std::wstring FakeDigest(const std::string& bytes)
{
    // Four FNV-1a sums with different seeds, 16 digits each.
    std::wstring text;
    for (std::uint64_t seed = 0; seed < 4; ++seed) {
        std::uint64_t sum = 14695981039346656037ull ^ seed;
        for (const char c : bytes)
            sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        for (int shift = 60; shift >= 0; shift -= 4)
            text += L"0123456789abcdef"[(sum >> shift) & 15];
    }
    return text;
}

std::wstring FakeSystem::FileSha256(const std::wstring& path)
{
    return FakeDigest(ReadFileBytes(path));
}

namespace {

class FakeHeldFile final : public HeldFile {
public:
    FakeHeldFile(FakeSystem& sys, std::wstring path, std::string bytes, SignatureCheck signature)
        : held_(sys.held), checks_(sys.revocationChecks), path_(std::move(path)),
          bytes_(std::move(bytes)), signature_(std::move(signature)),
          identity_(sys.IdentityOf(path_))
    {
        held_.push_back(path_);
    }
    ~FakeHeldFile() override { held_.erase(std::find(held_.begin(), held_.end(), path_)); }
    FakeHeldFile(const FakeHeldFile&) = delete;
    FakeHeldFile& operator=(const FakeHeldFile&) = delete;
    std::wstring Sha256() override { return FakeDigest(bytes_); }
    SignatureCheck Signature(bool checkRevocation) override
    {
        checks_.push_back(checkRevocation);
        return signature_;
    }
    FileIdentity Identity() override { return identity_; }

private:
    std::vector<std::wstring>& held_;
    std::vector<bool>& checks_;
    std::wstring path_;
    std::string bytes_;
    SignatureCheck signature_;
    FileIdentity identity_;
};

} // namespace

std::unique_ptr<HeldFile> FakeSystem::HoldFile(const std::wstring& path)
{
    for (const auto& other : unholdable)
        if (Key(other) == Key(path))
            throw AppError(kFileOpenError, L"Cannot open file \"" + path +
                                               L"\". The process cannot access the file because "
                                               L"it is being used by another process.");
    SignatureCheck signature;
    for (const auto& [file, check] : signatures)
        if (Key(file) == Key(path))
            signature = check;
    auto held = std::make_unique<FakeHeldFile>(*this, path, ReadFileBytes(path), signature);
    if (onHold)
        onHold(path);
    return held;
}

std::wstring FakeSystem::ExpandEnvironment(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t close = text[i] == L'%' ? text.find(L'%', i + 1) : std::wstring::npos;
        if (close == std::wstring::npos) {
            out += text[i];
            continue;
        }
        auto value = GetProcessEnvironmentVariable(text.substr(i + 1, close - i - 1));
        out += value ? *value : text.substr(i, close - i + 1);
        i = close;
    }
    return out;
}

bool FakeSystem::CreateShellLink(const std::wstring& linkFile, const std::wstring& target,
                                 const std::wstring& workingFolder, const std::wstring& description,
                                 const std::wstring& arguments)
{
    shellLinks.push_back({linkFile, target, workingFolder, description, arguments});
    AddFile(linkFile, "lnk");
    return true;
}

bool FakeSystem::RemoveFile(const std::wstring& path)
{
    for (const auto& held : undeletable)
        if (Key(held) == Key(path))
            return false;
    for (const auto& held : heldByReaders)
        if (Key(held) == Key(path))
            return false;
    auto it = Find(Key(path));
    if (it == nodes_.end() || it->second.directory)
        return false;
    exact_.erase(it->first);
    nodes_.erase(it);
    return true;
}

bool FakeSystem::CopyFileOver(const std::wstring& from, const std::wstring& to)
{
    if (!FileExists(from))
        return false;
    std::string bytes = Bytes(from);
    WriteFileAtomic(to, bytes);
    return true;
}

FakeSystem::RegKeyId FakeSystem::RegKeyOf(RegRoot root, const std::wstring& keyPath, RegView view)
{
    enum { kUser, kMachine64, kMachine32 };
    int hive = kUser;
    if (root == RegRoot::LocalMachine)
        hive = view == 2 ? kMachine32 : kMachine64;
    return {hive, FoldCase(keyPath)};
}

void FakeSystem::AddRegistryKey(RegRoot root, const std::wstring& keyPath, RegView view)
{
    registry_[RegKeyOf(root, keyPath, view)];
    regKeyNames_.emplace(RegKeyOf(root, keyPath, view), keyPath);
}

std::optional<std::vector<std::wstring>>
FakeSystem::RegSubkeyNames(RegRoot root, const std::wstring& keyPath, RegView view)
{
    if (!RegKeyExists(root, keyPath, view))
        return std::nullopt;
    const RegKeyId id = RegKeyOf(root, keyPath, view);
    const std::wstring prefix = id.second + L'\\';
    std::vector<std::wstring> names;
    std::set<std::wstring> seen;
    for (auto it = registry_.lower_bound({id.first, prefix});
         it != registry_.end() && it->first.first == id.first &&
         it->first.second.compare(0, prefix.size(), prefix) == 0;
         ++it) {
        const std::wstring& original = regKeyNames_.at(it->first);
        std::wstring name = original.substr(prefix.size());
        name = name.substr(0, name.find(L'\\'));
        if (seen.insert(FoldCase(name)).second)
            names.push_back(name);
    }
    return names;
}

SysError FakeSystem::RegWriteValue(RegRoot root, const std::wstring& keyPath,
                                   const std::wstring& name, RegView view, RegValue value)
{
    if (registryWriteError != 0)
        return registryWriteError;
    registry_[RegKeyOf(root, keyPath, view)][FoldCase(name)] = std::move(value);
    regKeyNames_.emplace(RegKeyOf(root, keyPath, view), keyPath);
    return 0;
}

template <typename T>
std::optional<T> FakeSystem::RegReadValue(RegRoot root, const std::wstring& keyPath,
                                          const std::wstring& name, RegView view)
{
    auto key = registry_.find(RegKeyOf(root, keyPath, view));
    if (key == registry_.end())
        return std::nullopt;
    auto value = key->second.find(FoldCase(name));
    if (value == key->second.end() || !std::holds_alternative<T>(value->second))
        return std::nullopt;
    return std::get<T>(value->second);
}

SysError FakeSystem::RegWriteString(RegRoot root, const std::wstring& keyPath,
                                    const std::wstring& name, RegView view,
                                    const std::wstring& value)
{
    return RegWriteValue(root, keyPath, name, view, value);
}

std::optional<std::wstring> FakeSystem::RegReadString(RegRoot root, const std::wstring& keyPath,
                                                      const std::wstring& name, RegView view)
{
    return RegReadValue<std::wstring>(root, keyPath, name, view);
}

SysError FakeSystem::RegWriteDword(RegRoot root, const std::wstring& keyPath,
                                   const std::wstring& name, RegView view, std::uint32_t value)
{
    return RegWriteValue(root, keyPath, name, view, value);
}

std::optional<std::uint32_t> FakeSystem::RegReadDword(RegRoot root, const std::wstring& keyPath,
                                                      const std::wstring& name, RegView view)
{
    return RegReadValue<std::uint32_t>(root, keyPath, name, view);
}

SysError FakeSystem::RegRemoveValue(RegRoot root, const std::wstring& keyPath,
                                    const std::wstring& name, RegView view)
{
    auto key = registry_.find(RegKeyOf(root, keyPath, view));
    if (key == registry_.end() || key->second.erase(FoldCase(name)) == 0)
        return kFileNotFound;
    return 0;
}

bool FakeSystem::RegKeyExists(RegRoot root, const std::wstring& keyPath, RegView view)
{
    RegKeyId id = RegKeyOf(root, keyPath, view);
    if (registry_.count(id))
        return true;
    // A key also exists as the parent of any key below it.
    RegKeyId below{id.first, id.second + L'\\'};
    auto it = registry_.lower_bound(below);
    return it != registry_.end() && it->first.first == below.first &&
           it->first.second.compare(0, below.second.size(), below.second) == 0;
}

bool FakeSystem::SetProcessEnvironmentVariable(const std::wstring& name, const std::wstring& value)
{
    processEnvironment[FoldCase(name)] = value;
    return true;
}

std::optional<std::wstring> FakeSystem::GetProcessEnvironmentVariable(const std::wstring& name)
{
    auto it = processEnvironment.find(FoldCase(name));
    if (it == processEnvironment.end())
        return std::nullopt;
    return it->second;
}

std::wstring FakeSystem::AnsiToWide(const std::string& bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    for (char c : bytes)
        out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

std::string FakeSystem::WideToAnsi(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text)
        out += static_cast<unsigned>(c) < 256 ? static_cast<char>(c) : '?';
    return out;
}

} // namespace zlv::test
