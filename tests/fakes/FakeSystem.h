#pragma once
// An in-memory stand-in for the operating system: files and folders (names compared without
// regard to case), registry, environment, clock, message boxes. The ANSI code page is Latin-1.
// The registry keeps HKEY_LOCAL_MACHINE's 32-bit view (view 2) apart from its 64-bit view, which
// is also the process's own (views 0 and 1); HKEY_CURRENT_USER has a single view.

#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace zlv::test {

// A file name against a pattern of FindFirstFile: "*" any run, "?" one character; case ignored.
bool WildcardMatch(std::wstring_view name, std::wstring_view pattern);

// What the fake gives as a file's SHA-256: 64 hexadecimal digits that follow every byte of
// the content, so a changed file gives another text.
std::wstring FakeDigest(const std::string& bytes);

class FakeSystem : public SystemServices {
public:
    FakeSystem();

    // Facts the tests set.
    std::wstring executablePath = L"D:\\Tools\\Zelvar.exe";
    std::wstring homeDir = L"C:\\Users\\tech\\AppData\\Roaming";
    std::wstring timeStamp = L"14:03:22";
    std::wstring countryCode = L"USA";
    wchar_t decimalSeparator = L'.';
    WindowsVersion version{6, 1};
    WindowsProduct product{L"Windows 7 Ultimate", 1, 7601};
    bool admin = true;
    bool wow64 = false;
    std::set<std::wstring> failingWrites; // paths whose atomic write fails
    std::set<std::wstring> undeletable;   // files and folders held open by someone else
    std::set<std::wstring> unholdable;    // files open for writing elsewhere: HoldFile fails
    // Called with the path of every hold once it is taken: a test puts another file in its place.
    std::function<void(const std::wstring&)> onHold;
    std::vector<std::wstring> held; // the files HoldFile holds now, in the order taken
    // What the signature check of a held file finds, by path; unsigned when not named.
    std::map<std::wstring, SignatureCheck> signatures;
    std::vector<bool> revocationChecks; // checkRevocation of every signature check
    // The identity of a file by path, where a test gives one; any other path has its own (the
    // same for an 8.3 alias as for the long name). A hold keeps the identity its file had when
    // it was taken, so changing the path's identity afterwards stands for a file put in its place.
    std::map<std::wstring, FileIdentity> identities;
    FileIdentity IdentityOf(const std::wstring& path);
    // Files a reader holds open without delete sharing: renaming over them or deleting them fails
    // (WriteFileReplacing, RemoveFile), writing in place works (AppendToFile,
    // OverwriteFileInPlace). failingWrites makes every writer fail.
    std::set<std::wstring> heldByReaders;
    // The time every write gives its file, FILETIME ticks (2024-05-17 13:45:20 UTC); a test moves
    // it on.
    std::uint64_t fileTime = 133604271200000000;
    SysError registryWriteError = 0; // returned by every RegWriteString and RegWriteDword when set

    struct MessageBoxCall {
        std::wstring text;
        std::wstring caption;
    };
    std::vector<MessageBoxCall> messageBoxes;
    int broadcasts = 0;
    int pumps = 0;
    std::vector<unsigned> sleeps;
    int unflushedWrites = 0; // whole-file writes made without flushing to disk

    // Processes the program started, in order; what a run returns is up to onRun (by default
    // it exits with 0). Each run is a process of its own: limits.started gets it before onRun
    // is called (also when onRun then makes the start fail), and it is in runningProcesses
    // while onRun runs.
    struct ProcessRun {
        std::wstring commandLine;
        std::wstring workingFolder;
        ProcessLimits limits;
    };
    std::vector<ProcessRun> runs;
    std::function<ProcessOutcome(const ProcessRun&)> onRun;
    // Starts whose program (the command line's first word) did not have the identity of
    // limits.image: they end NotTheHeldFile, never run, and are not in runs.
    std::vector<ProcessRun> refusedStarts;
    std::uint32_t nextProcessId = 4100; // the id of the next process a run starts
    // The processes that run now, as IsProcessRunning and WaitForProcessEnd see them.
    std::set<ProcessId> runningProcesses;
    // Whether a wait for a running process sees it end (and takes it out of runningProcesses)
    // or runs out of time, whatever its time limit.
    bool waitsEndProcesses = true;
    struct ProcessWait {
        ProcessId process;
        std::uint64_t timeoutMilliseconds = 0;
    };
    std::vector<ProcessWait> processWaits; // every WaitForProcessEnd, in order
    // Windows Installer answers busy to this many more questions.
    int installerBusyFor = 0;
    int installerBusyChecks = 0;
    bool installerCheckFails = false; // the check throws, as when the mutex can't be released
    struct ShellLink {
        std::wstring linkFile, target, workingFolder, description, arguments;
    };
    std::vector<ShellLink> shellLinks;

    // Test helpers.
    void AddFile(const std::wstring& path, const std::string& bytes);
    void AddDirectory(const std::wstring& path);
    // Gives an existing file an 8.3 alias ("SETUP~1.EXE"), found by look-ups and listed beside
    // the file's own name, as the file system keeps it.
    void SetShortName(const std::wstring& path, const std::wstring& shortName);
    std::set<std::wstring> unlistableFolders; // folders whose listing fails, as without access
    int fileChecks = 0;                       // FileExists calls
    int folderListings = 0;                   // ListFolder calls
    // Creates a registry key without any value.
    void AddRegistryKey(RegRoot root, const std::wstring& keyPath, RegView view = 0);
    std::string Bytes(const std::wstring& path) const;
    std::vector<std::wstring> AllPaths() const; // every file and folder, in stored case
    std::map<std::wstring, std::wstring> processEnvironment;

    // SystemServices.
    std::wstring ExecutablePath() override { return executablePath; }
    bool IsUserAdmin() override { return admin; }
    std::wstring GetCurrentUserName() override { return L"tech"; }
    WindowsVersion GetWindowsVersion() override { return version; }
    WindowsProduct GetWindowsProduct() override { return product; }
    bool windows64 = true;
    bool IsWindows64Bit() override { return windows64; }
    bool IsWow64Process() override { return wow64; }
    void TrimWorkingSet() override {}
    bool ShutdownSystem(unsigned flags) override
    {
        shutdowns.push_back(flags);
        return true;
    }
    std::vector<unsigned> shutdowns;
    std::wstring SystemErrorText(SysError code) override;
    std::wstring GetWindowsDir() override { return L"C:\\Windows\\"; }
    std::wstring GetSystemDir() override { return L"C:\\Windows\\system32\\"; }
    std::wstring GetHomeDir() override { return homeDir; }
    std::wstring GetDesktopDir() override { return L"C:\\Users\\tech\\Desktop"; }
    std::optional<DiskSpace> GetDiskSpace(const std::wstring&) override;
    std::wstring GetFileVersionText(const std::wstring&) override { return {}; }
    std::int64_t GetFileSize(const std::wstring& file) override;
    bool FileExists(const std::wstring& path) override;
    bool DirectoryExists(const std::wstring& path) override;
    void ForceDirectories(const std::wstring& path) override;
    bool IsDirectoryEmpty(const std::wstring& path) override;
    std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& pattern,
                                        bool recursive) override;
    // The folder's files and folders in name order.
    std::optional<std::vector<FolderEntry>> ListFolder(const std::wstring& folder) override;
    std::string ReadFileBytes(const std::wstring& path) override;
    // fileTime as it was at the file's last write; none for a missing file.
    std::optional<std::uint64_t> GetFileWriteTime(const std::wstring& path) override;
    void WriteFileReplacing(const std::wstring& path, const std::string& bytes,
                            bool flushToDisk) override;
    void AppendToFile(const std::wstring& path, const std::string& bytes) override;
    void OverwriteFileInPlace(const std::wstring& path, const std::string& bytes) override;
    // The stream of a file holds a copy of its bytes; a written stream reaches the file through
    // WriteFileReplacing at Commit.
    std::unique_ptr<InputFile> OpenInputFile(const std::wstring& path) override;
    std::unique_ptr<OutputFile> CreateFileReplacing(const std::wstring& path,
                                                    bool flushToDisk) override;
    bool DeleteDirectoryTree(const std::wstring& folder) override;
    ProcessOutcome RunProcess(const std::wstring& commandLine, const std::wstring& workingFolder,
                              const ProcessLimits& limits) override;
    bool IsProcessRunning(const ProcessId& process) override;
    bool WaitForProcessEnd(const ProcessId& process, std::uint64_t timeoutMilliseconds) override;
    bool IsWindowsInstallerBusy() override
    {
        ++installerBusyChecks;
        if (installerCheckFails)
            throw AppError(L"EOSError", L"Cannot release the Windows Installer mutex");
        return installerBusyFor > 0 && installerBusyFor-- > 0;
    }
    // FakeDigest of the file's bytes.
    std::wstring FileSha256(const std::wstring& path) override;
    // The hold takes the file's bytes when it is made and names the file in `held` while it
    // lives.
    std::unique_ptr<HeldFile> HoldFile(const std::wstring& path) override;
    std::wstring ExpandEnvironment(const std::wstring& text) override;
    bool CreateShellLink(const std::wstring& linkFile, const std::wstring& target,
                         const std::wstring& workingFolder, const std::wstring& description,
                         const std::wstring& arguments) override;
    bool RemoveFile(const std::wstring& path) override;
    bool CopyFileOver(const std::wstring& from, const std::wstring& to) override;
    SysError RegWriteString(RegRoot root, const std::wstring& keyPath, const std::wstring& name,
                            RegView view, const std::wstring& value) override;
    std::optional<std::wstring> RegReadString(RegRoot root, const std::wstring& keyPath,
                                              const std::wstring& name, RegView view) override;
    SysError RegWriteDword(RegRoot root, const std::wstring& keyPath, const std::wstring& name,
                           RegView view, std::uint32_t value) override;
    std::optional<std::uint32_t> RegReadDword(RegRoot root, const std::wstring& keyPath,
                                              const std::wstring& name, RegView view) override;
    SysError RegRemoveValue(RegRoot root, const std::wstring& keyPath, const std::wstring& name,
                            RegView view) override;
    bool RegKeyExists(RegRoot root, const std::wstring& keyPath, RegView view) override;
    std::optional<std::vector<std::wstring>>
    RegSubkeyNames(RegRoot root, const std::wstring& keyPath, RegView view) override;
    void OpenWithClass(const std::wstring& file) override { openedWithClass.push_back(file); }
    std::vector<std::wstring> openedWithClass;
    int CompareTextLocale(const std::wstring& a, const std::wstring& b) override
    {
        return FoldCase(a).compare(FoldCase(b));
    }
    bool SetProcessEnvironmentVariable(const std::wstring& name,
                                       const std::wstring& value) override;
    std::optional<std::wstring> GetProcessEnvironmentVariable(const std::wstring& name) override;
    void BroadcastEnvironmentChange() override { ++broadcasts; }
    void ProcessPendingMessages() override { ++pumps; }
    void Sleep(unsigned ms) override { sleeps.push_back(ms); }
    void WaitMilliseconds(unsigned ms) override { sleeps.push_back(ms); }
    std::wstring TimeStamp() override { return timeStamp; }
    std::wstring UserCountryCode() override { return countryCode; }
    wchar_t DecimalSeparator() override { return decimalSeparator; }
    bool IsInternetConnected() override { return false; }
    void ShowMessageBox(const std::wstring& text, const std::wstring& caption, MessageIcon) override
    {
        messageBoxes.push_back({text, caption});
    }
    std::wstring AnsiToWide(const std::string& bytes) override;
    std::string WideToAnsi(const std::wstring& text) override;

private:
    struct Node {
        std::wstring path; // as first created
        bool directory = false;
        std::string bytes;
        std::uint64_t writeTime = 0;
    };
    static std::wstring Key(const std::wstring& path);
    static std::wstring Parent(const std::wstring& key);
    using NodeMap = std::map<std::wstring, Node>;
    NodeMap::iterator Find(const std::wstring& key);
    void Put(const std::wstring& key, Node node);
    // The file a writer that writes in place changes, created when missing.
    Node& FileWrittenInPlace(const std::wstring& path);
    NodeMap nodes_;                                             // ordered, for listing folders
    std::unordered_map<std::wstring, NodeMap::iterator> exact_; // for the frequent exact look-ups
    std::unordered_map<std::wstring, std::wstring> longKeyOfShort_; // 8.3 alias key -> file key
    std::unordered_map<std::wstring, std::wstring> shortNameOf_;    // file key -> 8.3 alias
    using RegKeyId = std::pair<int, std::wstring>;                  // (hive, folded key path)
    static RegKeyId RegKeyOf(RegRoot root, const std::wstring& keyPath, RegView view);
    // key -> folded value name -> value
    using RegValue = std::variant<std::wstring, std::uint32_t>;
    std::map<RegKeyId, std::map<std::wstring, RegValue>> registry_;
    std::map<RegKeyId, std::wstring> regKeyNames_; // the key paths as first written
    SysError RegWriteValue(RegRoot root, const std::wstring& keyPath, const std::wstring& name,
                           RegView view, RegValue value);
    template <typename T>
    std::optional<T> RegReadValue(RegRoot root, const std::wstring& keyPath,
                                  const std::wstring& name, RegView view);
};

} // namespace zlv::test
