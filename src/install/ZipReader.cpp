/*
 * Turns an archive's entries into files on disk in two passes. The first maps each entry name to a
 * relative path through SafeRelativePath, which throws on the first bad name; the second walks
 * entries and paths by the same index, makes the folders and inflates each file through a
 * temporary one. Faults travel as exceptions up to UNCompressZipFile, which turns them into false
 * and a message. The two passes must stay apart, since the text of a refusal promises that nothing
 * was extracted.
 */
#include "install/ZipReader.h"

#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "install/ZipArchive.h"
#include "platform/AppError.h"
#include "platform/PathText.h"
#include "platform/SystemServices.h"

#include <new>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace zlv {

namespace {

bool IsForbidden(wchar_t c)
{
    // The separators are not in the list because they split the name later; the colon is, so
    // "a.txt:b" cannot name an NTFS stream.
    return c < 0x20 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos;
}

// Windows opens a device, not a file, for these names, with or without an extension.
bool IsDeviceName(std::wstring_view part)
{
    // The cut is at the first dot, so "nul.tar.gz" gives "nul"; dropping the blanks next makes
    // "NUL .txt" match too.
    std::wstring base(part.substr(0, part.find(L'.')));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t& c : base)
        c = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
        base == L"CONOUT$")
        return true;
    // Exactly four characters: "COM1" and "lpt9.txt" match, "COM10" and "COMMON" do not.
    return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) &&
           base[3] >= L'1' && base[3] <= L'9';
}

[[noreturn]] void Refuse(const std::wstring& name, const wchar_t* why)
{
    throw AppError(kZipError, L"The zip archive holds \"" + name + L"\", " + why +
                                  L"; nothing was extracted.");
}

// Folders are created once each, not once per file.
class FolderMaker {
public:
    explicit FolderMaker(SystemServices& sys) : sys_(sys) {}
    void Make(const std::wstring& folder)
    {
        // The set compares exact spelling, so "Bin" and "bin" count as two folders here and the
        // second merely costs another call.
        if (made_.insert(folder).second)
            sys_.ForceDirectories(folder);
    }

private:
    SystemServices& sys_;
    std::unordered_set<std::wstring> made_;
};

void ExtractAll(SystemServices& sys, const std::wstring& zipPath, const std::wstring& targetFolder)
{
    ZipArchive archive(sys.OpenInputFile(zipPath), sys);
    const auto& entries = archive.Entries();
    // Every name is checked before anything is written: an archive that tries to write outside
    // its folder is crafted, not a portable application, so none of it is extracted.
    std::vector<std::wstring> paths;
    paths.reserve(entries.size());
    for (const ZipEntry& entry : entries) {
        paths.push_back(SafeRelativePath(entry.name));
        // "docs/.." resolves to the empty path, which is fine for a folder (it is the target
        // itself) but leaves a file without a name.
        if (paths.back().empty() && !entry.isFolder)
            Refuse(entry.name, L"a file without a name");
    }
    const std::wstring root = ExcludeTrailingBackslash(targetFolder);
    FolderMaker folders(sys);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].isFolder) {
            folders.Make(paths[i].empty() ? root : root + L'\\' + paths[i]);
            continue;
        }
        // An archive need not hold entries for its folders, so each file asks for its own:
        // "bin\app.exe" has its last backslash at 3 and needs root\bin.
        const size_t slash = paths[i].rfind(L'\\');
        folders.Make(slash == std::wstring::npos ? root : root + L'\\' + paths[i].substr(0, slash));
        // Inflated in pieces into a temporary file that replaces the target only when the whole
        // entry passed its checks. Thousands of files: no flush per file.
        auto file = sys.CreateFileReplacing(root + L'\\' + paths[i], false);
        archive.Extract(entries[i], [&](const char* data, size_t n) { file->Write(data, n); });
        // Extract throws on a wrong size or CRC-32, so this line is reached only with a whole
        // file. Files committed before a fault in a later entry stay.
        file->Commit();
    }
}

} // namespace

std::wstring SafeRelativePath(const std::wstring& entryName)
{
    if (entryName.empty())
        Refuse(entryName, L"an entry without a name");
    if (IsPathSeparator(entryName[0]))
        Refuse(entryName, L"an absolute path that would be written outside the target folder");
    if (entryName.size() > 1 && entryName[1] == L':')
        Refuse(entryName, L"a path with a drive that would be written outside the target folder");
    for (wchar_t c : entryName)
        if (IsForbidden(c))
            Refuse(entryName, L"a name with a character Windows does not allow in file names");
    std::vector<std::wstring_view> parts;
    std::wstring_view rest(entryName);
    while (!rest.empty()) {
        size_t cut = 0;
        while (cut < rest.size() && !IsPathSeparator(rest[cut]))
            ++cut;
        std::wstring_view part = rest.substr(0, cut);
        rest.remove_prefix(cut < rest.size() ? cut + 1 : cut);
        if (part.empty() || part == L".")
            continue;
        // Resolved against the parts kept so far: "a/b/../c.txt" drops "b" and gives "a\c.txt",
        // while "a/../../c.txt" has no part left at the second ".." and is refused.
        if (part == L"..") {
            if (parts.empty())
                Refuse(entryName, L"a path that would be written outside the target folder");
            parts.pop_back();
            continue;
        }
        // Windows drops trailing dots and blanks, which could turn ".. " into "..".
        if (part.back() == L'.' || part.back() == L' ')
            Refuse(entryName, L"a name part ending in a dot or blank, which Windows does not keep");
        if (IsDeviceName(part))
            Refuse(entryName, L"a device name Windows does not allow as a file name");
        parts.push_back(part);
    }
    std::wstring path;
    for (std::wstring_view part : parts) {
        if (!path.empty())
            path += L'\\';
        path += part;
    }
    return path;
}

bool UNCompressZipFile(AppContext& ctx, const std::wstring& zipPath,
                       const std::wstring& targetFolder, std::wstring* error)
{
    std::wstring reason;
    try {
        ExtractAll(ctx.sys, zipPath, targetFolder);
        return true;
    } catch (const AppError& e) {
        reason = e.Message();
    } catch (const std::bad_alloc&) {
        reason = L"Not enough memory to extract the zip archive.";
    } catch (const std::exception& e) {
        reason = FromUtf8(e.what());
    }
    // The caller may pass null; on success *error is not touched.
    if (error)
        *error = reason;
    return false;
}

} // namespace zlv
