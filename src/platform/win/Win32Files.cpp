// The system services on Win32: folders, disk and file facts, files and folders.

#include "platform/win/Win32System.h"

#include "platform/AppError.h"
#include "platform/PathText.h"
#include "platform/win/Handles.h"

#include <shlobj.h>

#include <algorithm>
#include <optional>

namespace zlv {

namespace {

std::wstring JoinPath(const std::wstring& folder, const std::wstring& name)
{
    if (folder.empty() || IsPathSeparator(folder.back()))
        return folder + name;
    return folder + L'\\' + name;
}

bool IsDotEntry(const WIN32_FIND_DATAW& data)
{
    return wcscmp(data.cFileName, L".") == 0 || wcscmp(data.cFileName, L"..") == 0;
}

bool IsFolderEntry(const WIN32_FIND_DATAW& data)
{
    return (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The folder calls of the Windows and system folders share their limits and failure.
template <typename Call> std::wstring SystemFolder(Win32System& sys, Call call)
{
    wchar_t buffer[MAX_PATH] = {};
    UINT length = call(buffer, MAX_PATH);
    if (length == 0 || length > MAX_PATH - 1) {
        // A result above the buffer is a size, not a failure with an error code of its own.
        DWORD error = length == 0 ? ::GetLastError() : ERROR_FILENAME_EXCED_RANGE;
        throw AppError(kOsError, sys.SystemErrorText(error));
    }
    return IncludeTrailingBackslash(std::wstring(buffer, length));
}

[[noreturn]] void FailWriting(const std::wstring& path, DWORD error)
{
    throw AppError(kFileCreateError,
                   L"Cannot create file \"" + path + L"\". " + SystemErrorMessage(error));
}

// The writers that change a file in place: everyone may go on reading, writing and deleting it.
FileHandle OpenForWritingInPlace(const std::wstring& path, DWORD access)
{
    // Windows refuses to write a read-only file but Wine, run as root, does not: refuse on both.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
        !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        FailWriting(path, ERROR_ACCESS_DENIED);
    FileHandle file(::CreateFileW(path.c_str(), access,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        FailWriting(path, ::GetLastError());
    return file;
}

// Windows puts each write of a handle that may only append at the end of the file in one step;
// Wine looks the end up and writes there in two, so two appenders can write at one offset. Each
// append therefore also holds a lock on one byte far beyond any end of the file: the appenders
// wait for each other, and nobody else is kept from the content. Where the file system has no
// locks, the append goes ahead without.
class AppendLock {
public:
    explicit AppendLock(HANDLE file) : file_(file)
    {
        OVERLAPPED at = Place();
        locked_ = ::LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at) != FALSE;
    }
    ~AppendLock()
    {
        OVERLAPPED at = Place();
        if (locked_)
            ::UnlockFileEx(file_, 0, 1, 0, &at);
    }
    AppendLock(const AppendLock&) = delete;
    AppendLock& operator=(const AppendLock&) = delete;

private:
    static OVERLAPPED Place()
    {
        OVERLAPPED at = {};
        at.Offset = 0xFFFFFFFE;
        at.OffsetHigh = 0x7FFFFFFF;
        return at;
    }
    HANDLE file_;
    bool locked_ = false;
};

// One WriteFile per gigabyte; with append access each one lands whole at the end of the file.
void WriteAll(HANDLE file, const std::wstring& path, const std::string& bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + done, part, &written, nullptr))
            FailWriting(path, ::GetLastError());
        if (written == 0)
            FailWriting(path, ERROR_WRITE_FAULT);
        done += written;
    }
}

void ListInto(const std::wstring& folder, const std::wstring& prefix, const std::wstring& pattern,
              bool recursive, std::vector<std::wstring>& out)
{
    WIN32_FIND_DATAW data;
    FindHandle files(::FindFirstFileW(JoinPath(folder, pattern).c_str(), &data));
    if (files) {
        do {
            if (!IsFolderEntry(data))
                out.push_back(prefix + data.cFileName);
        } while (::FindNextFileW(files.Get(), &data));
    }
    if (!recursive)
        return;
    FindHandle folders(::FindFirstFileW(JoinPath(folder, L"*").c_str(), &data));
    if (!folders)
        return;
    do {
        if (IsFolderEntry(data) && !IsDotEntry(data))
            ListInto(JoinPath(folder, data.cFileName), prefix + data.cFileName + L'\\', pattern,
                     true, out);
    } while (::FindNextFileW(folders.Get(), &data));
}

} // namespace

// Folders ---------------------------------------------------------------------------------------

std::wstring Win32System::GetWindowsDir()
{
    return SystemFolder(
        *this, [](wchar_t* buffer, UINT size) { return ::GetWindowsDirectoryW(buffer, size); });
}

std::wstring Win32System::GetSystemDir()
{
    return SystemFolder(
        *this, [](wchar_t* buffer, UINT size) { return ::GetSystemDirectoryW(buffer, size); });
}

std::wstring Win32System::GetHomeDir()
{
    wchar_t buffer[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, buffer)))
        return {};
    return ExcludeTrailingBackslash(buffer);
}

std::wstring Win32System::GetDesktopDir()
{
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &list)))
        return {};
    CoTaskMemory owner(list);
    wchar_t buffer[MAX_PATH] = {};
    if (!::SHGetPathFromIDListW(list, buffer))
        return {};
    return ExcludeTrailingBackslash(buffer);
}

// Disk and file facts -----------------------------------------------------------------------------

std::optional<DiskSpace> Win32System::GetDiskSpace(const std::wstring& root)
{
    ULARGE_INTEGER freeToCaller = {};
    ULARGE_INTEGER total = {};
    if (!::GetDiskFreeSpaceExW(root.c_str(), &freeToCaller, &total, nullptr))
        return std::nullopt;
    return DiskSpace{static_cast<std::int64_t>(freeToCaller.QuadPart),
                     static_cast<std::int64_t>(total.QuadPart)};
}

std::wstring Win32System::GetFileVersionText(const std::wstring& file)
{
    DWORD ignored = 0;
    DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return {};
    std::string data(size, '\0');
    if (!::GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return {};
    void* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueW(data.data(), L"\\", &value, &length) || !value ||
        length < sizeof(VS_FIXEDFILEINFO))
        return {};
    const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
    return std::to_wstring(HIWORD(info->dwFileVersionMS)) + L'.' +
           std::to_wstring(LOWORD(info->dwFileVersionMS)) + L'.' +
           std::to_wstring(HIWORD(info->dwFileVersionLS)) + L'.' +
           std::to_wstring(LOWORD(info->dwFileVersionLS));
}

std::int64_t Win32System::GetFileSize(const std::wstring& file)
{
    FileHandle handle(::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (!handle || !::GetFileSizeEx(handle.Get(), &size))
        throw AppError(kFileOpenError, SystemErrorText(::GetLastError()));
    return size.QuadPart;
}

// Files and folders -----------------------------------------------------------------------------

bool Win32System::FileExists(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32System::DirectoryExists(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void Win32System::ForceDirectories(const std::wstring& path)
{
    std::wstring target = ExcludeTrailingBackslash(path);
    auto fail = [&](DWORD error) {
        throw AppError(kOsError,
                       L"Unable to create directory " + path + L": " + SystemErrorText(error));
    };
    if (target.empty())
        fail(ERROR_INVALID_NAME);
    if (DirectoryExists(target))
        return;
    size_t root = PathRootLength(target);
    for (size_t end = root; end <= target.size(); ++end) {
        if (end < target.size() && !IsPathSeparator(target[end]))
            continue;
        std::wstring part = target.substr(0, end);
        if (part.size() <= root || IsPathSeparator(part.back()) || DirectoryExists(part))
            continue;
        if (!::CreateDirectoryW(part.c_str(), nullptr)) {
            DWORD error = ::GetLastError();
            // Someone else may have made it in the meantime.
            if (!DirectoryExists(part))
                fail(error);
        }
    }
    // A share that can't be reached is no prefix CreateDirectoryW could make.
    if (!DirectoryExists(target))
        fail(ERROR_PATH_NOT_FOUND);
}

bool Win32System::IsDirectoryEmpty(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    FindHandle find(::FindFirstFileW(JoinPath(path, L"*").c_str(), &data));
    if (!find)
        return true;
    do {
        if (!IsDotEntry(data))
            return false;
    } while (::FindNextFileW(find.Get(), &data));
    return true;
}

std::vector<std::wstring> Win32System::ListFiles(const std::wstring& folder,
                                                 const std::wstring& pattern, bool recursive)
{
    std::vector<std::wstring> out;
    ListInto(folder, L"", pattern, recursive, out);
    return out;
}

std::optional<std::vector<FolderEntry>> Win32System::ListFolder(const std::wstring& folder)
{
    // The standard level, not the basic one: the short names must come along, since a file
    // asked for by its 8.3 name exists as much as by its long one. The large fetch asks a share
    // for many entries a round trip; Windows before 7 refuses the flag, and is asked without it.
    const std::wstring pattern = JoinPath(folder, L"*");
    WIN32_FIND_DATAW data;
    FindHandle find(::FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &data,
                                       FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!find && ::GetLastError() == ERROR_INVALID_PARAMETER)
        find = FindHandle(::FindFirstFileExW(pattern.c_str(), FindExInfoStandard, &data,
                                             FindExSearchNameMatch, nullptr, 0));
    std::vector<FolderEntry> entries;
    if (!find) {
        // A drive's root has no "." entry: an empty root finds nothing at all.
        if (::GetLastError() == ERROR_FILE_NOT_FOUND)
            return entries;
        return std::nullopt;
    }
    do {
        if (!IsDotEntry(data))
            entries.push_back({data.cFileName, data.cAlternateFileName, IsFolderEntry(data),
                               (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
                               (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                   data.ftLastWriteTime.dwLowDateTime});
    } while (::FindNextFileW(find.Get(), &data));
    if (::GetLastError() != ERROR_NO_MORE_FILES)
        return std::nullopt;
    return entries;
}

std::string Win32System::ReadFileBytes(const std::wstring& path)
{
    const std::unique_ptr<InputFile> file = OpenInputFile(path);
    std::string bytes(static_cast<size_t>(file->Size()), '\0');
    bytes.resize(file->ReadAt(0, bytes.data(), bytes.size()));
    return bytes;
}

std::optional<std::uint64_t> Win32System::GetFileWriteTime(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

void Win32System::AppendToFile(const std::wstring& path, const std::string& bytes)
{
    // Append access without write access: the system puts every write at the end of the file as
    // it is at that moment, so appends from several handles never overwrite each other. Read
    // access is what a lock needs.
    const FileHandle file = OpenForWritingInPlace(path, FILE_READ_DATA | FILE_APPEND_DATA);
    const AppendLock lock(file.Get());
    WriteAll(file.Get(), path, bytes);
}

void Win32System::OverwriteFileInPlace(const std::wstring& path, const std::string& bytes)
{
    const FileHandle file = OpenForWritingInPlace(path, GENERIC_WRITE);
    if (!::SetEndOfFile(file.Get()))
        FailWriting(path, ::GetLastError());
    WriteAll(file.Get(), path, bytes);
}

void Win32System::WriteFileReplacing(const std::wstring& path, const std::string& bytes,
                                     bool flushToDisk)
{
    auto file = CreateFileReplacing(path, flushToDisk);
    file->Write(bytes.data(), bytes.size());
    file->Commit();
}

bool Win32System::RemoveFile(const std::wstring& path)
{
    return ::DeleteFileW(path.c_str());
}

bool Win32System::CopyFileOver(const std::wstring& from, const std::wstring& to)
{
    if (!::CopyFileW(from.c_str(), to.c_str(), FALSE))
        return false;
    // CopyFileW carries the source's attributes over, the read-only mark among them.
    const DWORD attributes = ::GetFileAttributesW(to.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return ::SetFileAttributesW(to.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY) != FALSE;
    return true;
}

} // namespace zlv
