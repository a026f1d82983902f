#pragma once
// The whole medium as the catalogue check sees it, read once: every module file and every
// profile through the pooled reads, the group ids of DefGroup.txt, each installer folder listed
// once and each installer (and each other file that may be a newer one) examined once, by its
// content. The check's rules and the newer-installer matching then work on this without touching
// a file again.

#include "catalogue/ModuleFiles.h"
#include "foundation/TextCodec.h"
#include "install/InstallerKind.h"
#include "install/MsiProduct.h"
#include "platform/SystemServices.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace zlv {

struct AppContext;

// A module file or a profile as read: its bytes kept, so that an update changes only the values
// it sets and writes the rest back as it was.
struct ScannedFile {
    std::wstring path;  // full path
    std::wstring where; // the path below the data folder, "Module\SevenZip.txt"
    std::string bytes;
    FileEncoding encoding;
    std::wstring text; // decoded in the encoding the file has
};

struct ScannedModule {
    std::wstring name; // the file's base name: the module's section
    ScannedFile file;
    std::optional<ModuleData> data; // nothing when the file holds no section named after it
};

struct ScannedSection {
    ModuleData data;       // Section is the section's name
    bool repeated = false; // a section of this name came earlier in the same profile
};

struct ScannedProfile {
    std::wstring name; // the base name, as the profile list shows it
    ScannedFile file;
    std::vector<ScannedSection> sections; // in file order, repeats kept
};

// One file of an installer folder, examined by its content.
struct ExaminedFile {
    std::wstring name; // file name within its folder
    bool readable = false;
    std::uint64_t size = 0;
    InstallerFacts facts;                    // kind, machine and version resource
    std::optional<MsiProduct> msi;           // a Windows Installer package's own values
    bool zipArchive = false;                 // its central directory reads as a zip archive's
    std::wstring sha256;                     // with hashing asked for, else empty
    std::optional<SignatureCheck> signature; // with hashing asked for and a signer to verify
};

// A folder of SoftwareDir that some module's installer lies in.
struct InstallerFolder {
    std::wstring path;               // full path, as SoftwareDir\Folder
    bool listed = false;             // false: missing or could not be listed
    std::vector<std::wstring> names; // every file in it
    // The installers of the modules and the other files of the same extension, examined.
    std::vector<ExaminedFile> files;
    const ExaminedFile* Find(std::wstring_view name) const;
};

struct CatalogueScan {
    std::wstring dataDir;
    std::wstring softwareDir;
    std::wstring programDir;              // with its trailing backslash
    std::wstring groupFile;               // ConfigDir\DefGroup.txt
    bool groupsRead = false;              // it was found and read
    std::vector<std::wstring> groupIds;   // the ids DefGroup.txt lists
    std::vector<ScannedModule> modules;   // natural order of their names
    std::vector<ScannedProfile> profiles; // natural order of their names
    std::vector<InstallerFolder> folders;
    // The folder of an installer (SoftwareDir\Folder), none when no module or section names it.
    const InstallerFolder* FolderOf(std::wstring_view folder) const;
    // The folder of an entry's installer (SoftwareDir\Folder), and the installer's path as the
    // check names it: below the medium's folder when it is there, "Software\Folder\FileName".
    const InstallerFolder* FolderOf(const ModuleData& entry) const;
    std::wstring InstallerShown(const ModuleData& entry) const;
    const ScannedModule* FindModule(std::wstring_view name) const;
    // Files that could not be read: where (below the data folder) and why.
    std::vector<std::pair<std::wstring, std::wstring>> unreadable;
    // Folded folder path to its index in `folders`; folded module name to its index in `modules`.
    std::unordered_map<std::wstring, size_t> folderIndex;
    std::unordered_map<std::wstring, size_t> moduleIndex;
};

struct ScanOptions {
    // Only this profile (its base name, letter case not counting); all when empty. The modules
    // are still all read: a profile section finds its module among them.
    std::wstring profile;
    // Hash every installer whose module or section carries SHA256, and verify the signature of
    // those that carry Signer; this reads those installers whole.
    bool hash = false;
    // Examine the files beside each installer with the installer's extension, for newer ones.
    bool candidates = true;
    // Moves a progress bar: files done of all files; may stay empty.
    std::function<void(size_t done, size_t total)> progress;
};

// Reads the medium. `msi` reads a package's product values (none: not read). Throws AppError when
// the module or profile folder exists but can't be listed; a missing folder gives no files.
CatalogueScan ScanCatalogue(AppContext& ctx, MsiProductReader* msi, const ScanOptions& options);

} // namespace zlv
