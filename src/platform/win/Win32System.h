#pragma once
// The system services on Win32: each member is a thin wrapper around the Windows calls it
// names. The only state is the 64-bit build's choice to act as the 32-bit program for its tests.

#include "platform/SystemServices.h"

#include <functional>
#include <utility>

namespace zlv {

// The system's text for an error code, trailing blanks and line ends removed; empty when the
// system has none.
std::wstring SystemMessage(unsigned long code);
// The same, with "System error N." when the system has no text.
std::wstring SystemErrorMessage(unsigned long code);

// The arguments of the process's command line as SplitCommandLine reads them, the program's own
// path left out.
std::vector<std::wstring> CommandLineArguments();

class Win32System;

// The SHA-256 of a file read through the stream, as 64 lower-case hexadecimal digits; the
// system's pending messages are handled while a large file is read.
std::wstring StreamSha256(InputFile& file, const std::wstring& path, Win32System& sys);

// The Authenticode signature of an open file, by the system's trust verification (no window).
SignatureCheck FileSignature(void* file, const std::wstring& path, bool checkRevocation);

// The identity of an open file; none when the system can't tell it.
std::optional<FileIdentity> OpenFileIdentity(void* file);

class Win32System : public SystemServices {
public:
    std::wstring ExecutablePath() override; // throws AppError(kOsError) on failure
    bool IsUserAdmin() override;
    std::wstring GetCurrentUserName() override;
    WindowsVersion GetWindowsVersion() override;
    WindowsProduct GetWindowsProduct() override;
    bool IsWindows64Bit() override;
    bool IsWow64Process() override;
    void TrimWorkingSet() override;
    bool ShutdownSystem(unsigned flags) override;
    std::wstring SystemErrorText(SysError code) override;

    std::wstring GetWindowsDir() override;
    std::wstring GetSystemDir() override;
    std::wstring GetHomeDir() override;
    std::wstring GetDesktopDir() override;

    std::optional<DiskSpace> GetDiskSpace(const std::wstring& root) override;
    std::wstring GetFileVersionText(const std::wstring& file) override;
    std::int64_t GetFileSize(const std::wstring& file) override;

    bool FileExists(const std::wstring& path) override;
    bool DirectoryExists(const std::wstring& path) override;
    void ForceDirectories(const std::wstring& path) override;
    bool IsDirectoryEmpty(const std::wstring& path) override;
    std::vector<std::wstring> ListFiles(const std::wstring& folder, const std::wstring& pattern,
                                        bool recursive) override;
    std::optional<std::vector<FolderEntry>> ListFolder(const std::wstring& folder) override;
    std::string ReadFileBytes(const std::wstring& path) override;
    std::optional<std::uint64_t> GetFileWriteTime(const std::wstring& path) override;
    void WriteFileReplacing(const std::wstring& path, const std::string& bytes,
                            bool flushToDisk) override;
    void AppendToFile(const std::wstring& path, const std::string& bytes) override;
    void OverwriteFileInPlace(const std::wstring& path, const std::string& bytes) override;
    std::unique_ptr<InputFile> OpenInputFile(const std::wstring& path) override;
    std::unique_ptr<OutputFile> CreateFileReplacing(const std::wstring& path,
                                                    bool flushToDisk) override;
    bool DeleteDirectoryTree(const std::wstring& folder) override;
    ProcessOutcome RunProcess(const std::wstring& commandLine, const std::wstring& workingFolder,
                              const ProcessLimits& limits) override;
    bool IsProcessRunning(const ProcessId& process) override;
    bool WaitForProcessEnd(const ProcessId& process, std::uint64_t timeoutMilliseconds) override;
    bool IsWindowsInstallerBusy() override;
    std::wstring FileSha256(const std::wstring& path) override;
    std::unique_ptr<HeldFile> HoldFile(const std::wstring& path) override;
    std::wstring ExpandEnvironment(const std::wstring& text) override;
    void OpenWithClass(const std::wstring& file) override;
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
    bool SetProcessEnvironmentVariable(const std::wstring& name,
                                       const std::wstring& value) override;
    std::optional<std::wstring> GetProcessEnvironmentVariable(const std::wstring& name) override;
    void BroadcastEnvironmentChange() override;

    void ProcessPendingMessages() override;
    void Sleep(unsigned milliseconds) override;
    void WaitMilliseconds(unsigned milliseconds) override;
    std::wstring TimeStamp() override;
    std::wstring UserCountryCode() override;
    wchar_t DecimalSeparator() override;
    int CompareTextLocale(const std::wstring& a, const std::wstring& b) override;
    bool IsInternetConnected() override;
    void ShowMessageBox(const std::wstring& text, const std::wstring& caption,
                        MessageIcon icon) override;

    std::wstring AnsiToWide(const std::string& bytes) override;
    std::string WideToAnsi(const std::wstring& text) override;

#if defined(_WIN64)
    // The 64-bit build only, for its tests: act as the shipped 32-bit program does on 64-bit
    // Windows. IsWow64Process is then true, the registry's 32-bit view is the process's own,
    // %ProgramFiles% and its kin expand as in a 32-bit process, and started programs are found
    // through the folders a 32-bit process sees ("sysnative", the 32-bit system folder).
    void ActAsWow64Process(bool on);
#endif

private:
    bool actsAsWow64_ = false;
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> nativeEnvironment_;
};

// What a command line names when a 32-bit process on 64-bit Windows starts it: a program in the
// system folder is the 32-bit one (where the system has it), one in "sysnative" the native one.
std::wstring RedirectLikeWow64(const std::wstring& commandLine, const std::wstring& windowsDir,
                               const std::function<bool(const std::wstring&)>& fileExists);

} // namespace zlv
