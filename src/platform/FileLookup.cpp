#include "platform/FileLookup.h"

#include "platform/TextCase.h"

namespace zlv {

namespace {

// The plain file calls refuse a path of MAX_PATH characters or more, where a listing of its
// shorter folder would still find the file.
constexpr size_t kMaxPath = 260;

// True when Windows looks for the name as it is written: no wildcard, no separator of the other
// kind, no "." or "..", and no trailing dot or space, which the calls strip before they look.
bool LiteralName(std::wstring_view name)
{
    if (name.empty() || name == L"." || name == L"..")
        return false;
    if (name.back() == L'.' || name.back() == L' ')
        return false;
    return name.find_first_of(L"*?<>\"/:") == std::wstring_view::npos;
}

} // namespace

bool FileLookup::FileExists(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'\\');
    // The folder part is handed to the listing as it is, so Windows reads it as it would for the
    // file itself; only a doubled or missing separator before the name leaves it unclear.
    if (path.size() >= kMaxPath || slash == std::wstring::npos || slash == 0 ||
        path[slash - 1] == L'\\' || path[slash - 1] == L':' || path.find(L'/') != path.npos)
        return sys_.FileExists(path);
    const std::wstring_view name = std::wstring_view(path).substr(slash + 1);
    if (!LiteralName(name))
        return sys_.FileExists(path);
    const Folder& folder = Listing(path.substr(0, slash));
    if (!folder.listed)
        return sys_.FileExists(path);
    return folder.files.count(FoldCase(name)) != 0;
}

const FileLookup::Folder& FileLookup::Listing(const std::wstring& folder)
{
    auto [it, added] = folders_.try_emplace(FoldCase(folder));
    if (!added)
        return it->second;
    Folder& listing = it->second;
    if (auto entries = sys_.ListFolder(folder)) {
        listing.listed = true;
        for (const FolderEntry& entry : *entries) {
            if (entry.isFolder)
                continue;
            listing.files.insert(FoldCase(entry.name));
            if (!entry.shortName.empty())
                listing.files.insert(FoldCase(entry.shortName));
        }
    }
    return listing;
}

} // namespace zlv
