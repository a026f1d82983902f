#pragma once
// "Does this file exist" for many files, answered from one listing of each folder they lie in:
// on a share far away a listing costs a few round trips for the whole folder, where asking
// about each file costs one or more round trips apiece. The answers are the file system's own:
// letter case ignored as it ignores it, a file found by its 8.3 alias too, a folder found as no
// file. A name the listing can't answer as the file system would (one that Windows rewrites
// before it looks, a path too long for the plain calls) and every file of a folder that can't
// be listed are asked about one by one.

#include "platform/SystemServices.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace zlv {

class FileLookup {
public:
    explicit FileLookup(SystemServices& sys) : sys_(sys) {}

    // As SystemServices::FileExists. Each folder is listed the first time a file in it is asked
    // about; the listing is kept for the lookup's life, so a lookup lives for one pass over many
    // files, not across changes to the folders.
    bool FileExists(const std::wstring& path);

private:
    struct Folder {
        bool listed = false;
        std::unordered_set<std::wstring> files; // long and short names, letter case folded
    };
    const Folder& Listing(const std::wstring& folder);

    SystemServices& sys_;
    std::unordered_map<std::wstring, Folder> folders_; // by folded folder path
};

} // namespace zlv
