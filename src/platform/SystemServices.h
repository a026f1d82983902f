#pragma once
// The seam between the portable core and the operating system. The core reaches files, the
// registry, the environment, processes, the clock and the locale only through this interface;
// Win32System implements it, tests use an in-memory fake.
//
// Paths are Windows paths (backslashes, drive letters). Folder results follow one rule: the
// Windows folder, the system folder and a drive root end with a backslash; the home and the
// desktop folder do not.

#include "platform/FileStreams.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zlv {

enum class RegRoot { CurrentUser, LocalMachine };

// Registry view selector of the uninstall and RunOnce calls: 0 the process's own view,
// 1 the 64-bit view, 2 the 32-bit view.
using RegView = int;

struct WindowsVersion {
    int major = 0;
    int minor = 0;
};

// What the running Windows calls itself, beside its version.
struct WindowsProduct {
    std::wstring name = L"Windows"; // "Windows 10 Pro"
    int servicePack = 0;            // 0: none installed
    int build = 0;
};

struct DiskSpace {
    std::int64_t freeToCaller = 0;
    std::int64_t total = 0;
};

// Facts of the running system that the folder decisions depend on.
struct SystemFacts {
    WindowsVersion version;
    bool isWow64 = false;    // a 32-bit process on 64-bit Windows
    std::wstring windowsDir; // with trailing backslash
    std::wstring systemDir;  // with trailing backslash
};

// One entry of a folder listing.
struct FolderEntry {
    std::wstring name;
    std::wstring shortName; // the 8.3 alias the file system keeps beside a long name; may be empty
    bool isFolder = false;
    std::uint64_t size = 0;      // a file's size in bytes
    std::uint64_t writeTime = 0; // its last write, in FILETIME ticks (UTC)
};

// Win32 error code; 0 is success.
using SysError = std::uint32_t;

enum class MessageIcon { Error, Warning, Information };

// One file as the file system knows it, whatever path names it: the volume's serial number and
// the file's index on that volume. A file renamed or reached through another path keeps it; a
// copy has its own.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

// One process: Windows gives its id to another process once it has ended, its creation time
// (FILETIME ticks, UTC) tells them apart.
struct ProcessId {
    std::uint32_t id = 0;
    std::uint64_t created = 0;
    auto operator<=>(const ProcessId&) const = default;
};

// How long a started process may run, and what ends it early.
struct ProcessLimits {
    std::uint64_t timeoutMilliseconds = 0; // 0: no limit
    // Looked at whenever the windows' messages have been handled; when it turns true the process
    // and everything it started are ended.
    const bool* stop = nullptr;
    // When set, the file the new process was loaded from must be this one (the held installer):
    // a process of any other file, or one whose file can't be told, is ended before it runs.
    std::optional<FileIdentity> image = std::nullopt;
    // Called once with the new process before it runs (and only when it is to run), so that the
    // caller can note it; the process is ended when this throws.
    std::function<void(const ProcessId&)> started = nullptr;
};

// What became of a process that RunProcess started.
struct ProcessOutcome {
    enum class End : std::uint8_t {
        Exited,   // it ended by itself; exitCode is its exit code
        TimedOut, // its time ran out and its process tree was ended
        Stopped,  // the stop flag ended its process tree
        // The file the process was loaded from is not the file of limits.image (someone put
        // another file in its place, or it could not be told): it was ended before it ran, and
        // limits.started was not called.
        NotTheHeldFile,
    };
    SysError error = 0; // not 0: the process could not start, and nothing below counts
    End end = End::Exited;
    std::uint32_t exitCode = 0;

    bool Started() const { return error == 0; }
};

// What the system's trust verification says of a file's Authenticode signature.
struct SignatureCheck {
    enum class Status : std::uint8_t {
        Unsigned, // no signature at all, or none the system knows for this kind of file
        Invalid,  // a signature that does not verify: changed after signing, untrusted, revoked
        Valid,
    };
    Status status = Status::Unsigned;
    std::wstring signer; // the signing certificate's common name, where one could be read
    SysError error = 0;  // the verification's result when not Valid (an HRESULT)
};

// An installer held open from its check until it has run: anyone may read it (the loader,
// Windows Installer), nobody may write, rename or delete it meanwhile, so the file that was
// checked is the file that starts. Destroying it lets the file go.
class HeldFile {
public:
    virtual ~HeldFile() = default;
    // The SHA-256 of what the hold reads, as FileSha256 gives it.
    virtual std::wstring Sha256() = 0;
    // The Authenticode signature of what the hold reads, verified without any window; the
    // signer's certificates are looked up as revoked only when asked, since that needs the
    // network.
    virtual SignatureCheck Signature(bool checkRevocation) = 0;
    // Which file the hold holds, for ProcessLimits::image. Throws AppError(kFileOpenError) when
    // the system can't tell.
    virtual FileIdentity Identity() = 0;
};

class SystemServices {
public:
    virtual ~SystemServices() = default;

    // Process and identity ------------------------------------------------------------------
    virtual std::wstring ExecutablePath() = 0; // full path of the running program
    virtual bool IsUserAdmin() = 0;
    virtual std::wstring GetCurrentUserName() = 0; // throws AppError(kOsError) on failure
    virtual WindowsVersion GetWindowsVersion() = 0;
    virtual WindowsProduct GetWindowsProduct() = 0;
    virtual bool IsWindows64Bit() = 0;
    virtual bool IsWow64Process() = 0;
    virtual void TrimWorkingSet() = 0;
    virtual bool ShutdownSystem(unsigned flags) = 0; // ExitWindowsEx flags
    virtual std::wstring SystemErrorText(SysError code) = 0;

    // Folders -------------------------------------------------------------------------------
    virtual std::wstring GetWindowsDir() = 0; // throws AppError(kOsError) on failure
    virtual std::wstring GetSystemDir() = 0;  // throws AppError(kOsError) on failure
    virtual std::wstring GetHomeDir() = 0;    // roaming application data; empty on failure
    virtual std::wstring GetDesktopDir() = 0; // empty on failure

    // Disk and file facts ---------------------------------------------------------------------
    virtual std::optional<DiskSpace> GetDiskSpace(const std::wstring& root) = 0;
    virtual std::wstring GetFileVersionText(const std::wstring& file) = 0;
    virtual std::int64_t GetFileSize(const std::wstring& file) = 0; // throws kFileOpenError

    // Files and folders -------------------------------------------------------------------------
    virtual bool FileExists(const std::wstring& path) = 0;
    virtual bool DirectoryExists(const std::wstring& path) = 0;
    // Creates the folder and every missing parent (an existing folder is left as it is); throws
    // AppError(kOsError) when it can't.
    virtual void ForceDirectories(const std::wstring& path) = 0;
    // True when the folder holds no file and no folder at all (a missing folder is empty).
    virtual bool IsDirectoryEmpty(const std::wstring& path) = 0;
    // Names (not paths) of the files in the folder matching a wildcard pattern such as "*.lng";
    // with recursive, the files of every subfolder too, as paths relative to the folder.
    virtual std::vector<std::wstring> ListFiles(const std::wstring& folder,
                                                const std::wstring& pattern, bool recursive) = 0;
    // Every entry of one folder but "." and "..", from one listing: on a share a few round trips
    // for the whole folder instead of one per file asked about. None when the folder can't be
    // listed completely (missing, not a folder, no access, the listing broken off).
    virtual std::optional<std::vector<FolderEntry>> ListFolder(const std::wstring& folder) = 0;
    // Whole file; throws AppError(kFileOpenError) when it can't be read.
    virtual std::string ReadFileBytes(const std::wstring& path) = 0;
    // The last write of the file, in FILETIME ticks (UTC); none when it can't be read.
    virtual std::optional<std::uint64_t> GetFileWriteTime(const std::wstring& path) = 0;
    // The one whole-file writer: writes a temporary file beside the target, flushes it to the
    // disk when asked, and renames it over the target, so the target holds either its old or its
    // new content. Throws AppError(kFileCreateError) and leaves the target untouched on failure.
    virtual void WriteFileReplacing(const std::wstring& path, const std::string& bytes,
                                    bool flushToDisk) = 0;
    // Settings, logs, state files and catalogue files: flushed, so that they survive a power cut.
    void WriteFileAtomic(const std::wstring& path, const std::string& bytes)
    {
        WriteFileReplacing(path, bytes, true);
    }
    // Writes the bytes at the end of the file, creating it when missing, and closes it. Each call
    // is one append that no other writer's append can overlap, so several processes can share
    // one log; the file stays open to anyone meanwhile. Throws AppError(kFileCreateError).
    virtual void AppendToFile(const std::wstring& path, const std::string& bytes) = 0;
    // Replaces the content of the file (created when missing) in place: for a file that a reader
    // holds open without letting it be deleted, where WriteFileReplacing's rename fails. A reader
    // may meet a half-written file, and a failure may leave one. Not flushed to the disk. Throws
    // AppError(kFileCreateError).
    virtual void OverwriteFileInPlace(const std::wstring& path, const std::string& bytes) = 0;
    // The same in pieces, for files too large to hold in memory.
    virtual std::unique_ptr<InputFile> OpenInputFile(const std::wstring& path) = 0;
    virtual std::unique_ptr<OutputFile> CreateFileReplacing(const std::wstring& path,
                                                            bool flushToDisk) = 0;
    virtual bool RemoveFile(const std::wstring& path) = 0;
    // Deletes a folder with everything in it; false when anything is left.
    virtual bool DeleteDirectoryTree(const std::wstring& folder) = 0;
    // The copy is the program's own: writable even when the source is read-only (a CD, a
    // write-protected stick), so that later saves of it do not fail.
    virtual bool CopyFileOver(const std::wstring& from, const std::wstring& to) = 0;

    // Registry and environment -------------------------------------------------------------------
    // Writes a REG_SZ value, creating the key when it is missing.
    virtual SysError RegWriteString(RegRoot root, const std::wstring& keyPath,
                                    const std::wstring& name, RegView view,
                                    const std::wstring& value) = 0;
    virtual std::optional<std::wstring> RegReadString(RegRoot root, const std::wstring& keyPath,
                                                      const std::wstring& name, RegView view) = 0;
    // Writes a REG_DWORD value, creating the key when it is missing.
    virtual SysError RegWriteDword(RegRoot root, const std::wstring& keyPath,
                                   const std::wstring& name, RegView view, std::uint32_t value) = 0;
    // None when the value is missing or of another type.
    virtual std::optional<std::uint32_t> RegReadDword(RegRoot root, const std::wstring& keyPath,
                                                      const std::wstring& name, RegView view) = 0;
    // Deletes a value of an existing key; ERROR_FILE_NOT_FOUND when the key or value is missing.
    virtual SysError RegRemoveValue(RegRoot root, const std::wstring& keyPath,
                                    const std::wstring& name, RegView view) = 0;
    // True when the key can be opened for reading in that view; any error gives false.
    virtual bool RegKeyExists(RegRoot root, const std::wstring& keyPath, RegView view) = 0;
    // The names of a key's subkeys, in the order the registry gives them; the key is opened for
    // reading only. None when it can't be opened.
    virtual std::optional<std::vector<std::wstring>>
    RegSubkeyNames(RegRoot root, const std::wstring& keyPath, RegView view) = 0;
    virtual bool SetProcessEnvironmentVariable(const std::wstring& name,
                                               const std::wstring& value) = 0;
    virtual std::optional<std::wstring> GetProcessEnvironmentVariable(const std::wstring& name) = 0;
    // Tells the running programs that the user's environment changed (WM_SETTINGCHANGE).
    virtual void BroadcastEnvironmentChange() = 0;

    // Processes and the shell ---------------------------------------------------------------------
    // Starts a command line hidden, with the program's environment, in the working folder (the
    // program's own when empty), and waits for it to end while window messages are handled. The
    // process and every process it starts belong to one job: the limits end them all together.
    virtual ProcessOutcome RunProcess(const std::wstring& commandLine,
                                      const std::wstring& workingFolder,
                                      const ProcessLimits& limits) = 0;
    // True while that process still runs: the same id and creation time. A process that ended,
    // whose id now belongs to another, or that can't be opened, is not running.
    virtual bool IsProcessRunning(const ProcessId& process) = 0;
    // Waits until that process is not running any more (0: no time limit) while window messages
    // are handled; true when it is not, false when the time ran out first.
    virtual bool WaitForProcessEnd(const ProcessId& process, std::uint64_t timeoutMilliseconds) = 0;
    // True while another installation holds Windows Installer (its "Global\_MSIExecute" mutex).
    virtual bool IsWindowsInstallerBusy() = 0;
    // The file's SHA-256 as 64 lower-case hexadecimal digits; handles pending window messages
    // while a large file is read. Throws AppError(kFileOpenError) when the file can't be read.
    virtual std::wstring FileSha256(const std::wstring& path) = 0;
    // Opens the file for reading and keeps anyone from changing, renaming or deleting it while
    // the result lives. Throws AppError(kFileOpenError) when it can't be held so: missing, or
    // already open for writing or deleting elsewhere.
    virtual std::unique_ptr<HeldFile> HoldFile(const std::wstring& path) = 0;
    // %NAME% references replaced from the program's environment; the text unchanged on failure.
    virtual std::wstring ExpandEnvironment(const std::wstring& text) = 0;
    // Opens the file in the program registered for its extension, even when the file itself is
    // not associated; throws AppError(kOsError) when it can't.
    virtual void OpenWithClass(const std::wstring& file) = 0;
    // Writes a shell link (.lnk); true when it was saved.
    virtual bool CreateShellLink(const std::wstring& linkFile, const std::wstring& target,
                                 const std::wstring& workingFolder, const std::wstring& description,
                                 const std::wstring& arguments) = 0;

    // Messages, waits, clock and locale ---------------------------------------------------------
    virtual void ProcessPendingMessages() = 0;
    virtual void Sleep(unsigned milliseconds) = 0;
    virtual void WaitMilliseconds(unsigned milliseconds) = 0; // blocks, handles no messages
    virtual std::wstring TimeStamp() = 0;       // local time of day in the user's time format
    virtual std::wstring UserCountryCode() = 0; // LOCALE_SABBREVCTRYNAME, "RUS", "USA"
    virtual wchar_t DecimalSeparator() = 0;
    // The user's locale order of two texts, letter case not counting: below, at or above 0.
    virtual int CompareTextLocale(const std::wstring& a, const std::wstring& b) = 0;
    virtual bool IsInternetConnected() = 0;
    virtual void ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                                MessageIcon icon) = 0;

    // Text in the system's ANSI code page -----------------------------------------------------
    virtual std::wstring AnsiToWide(const std::string& bytes) = 0;
    virtual std::string WideToAnsi(const std::wstring& text) = 0;
};

} // namespace zlv
