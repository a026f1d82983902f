#pragma once
// Newer installers beside a module's own: which file of the module's folder is the same product
// in a newer version, the changes that take it into the module and into every profile section
// that copies the module, and the writing of those changes, each file whole, in its own layout
// and encoding.

#include "editor/CatalogueCheck.h"
#include "editor/CatalogueScan.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

class SystemServices;

// A version's numbers compared part by part, a missing part counting as 0 ("24.8" = "24.8.0.0");
// a part that is no number compares as text. Negative, 0 or positive as strcmp.
int CompareVersionNumbers(std::wstring_view a, std::wstring_view b);

// What a file name says once its version numbers and machine words are taken out.
struct NameParts {
    std::wstring stem;    // the rest, lower case, parts joined by "-": "vlc-setup"
    std::wstring version; // the version numbers in the name, joined by ".": "3.0.20"
    std::wstring machine; // "x86" for x86 or win32, "x64" for x64, win64 or amd64; else empty
};
NameParts SplitInstallerName(std::wstring_view fileName);

// One installer as the matching sees it.
struct InstallerIdentity {
    std::wstring fileName;
    InstallerFacts facts;
    std::optional<MsiProduct> msi;
};

InstallerIdentity IdentityOf(const ExaminedFile& file);

// The machine an installer is for: a package's platform, else its program's machine.
InstallerMachine IdentityMachine(const InstallerIdentity& installer);
// The version an installer states of itself: a package's ProductVersion, a program's product
// version; empty when it states none.
std::wstring StatedVersion(const InstallerIdentity& installer);
// Two GUIDs alike, letter case and braces not counting.
bool SameGuid(std::wstring_view a, std::wstring_view b);

// The version of `candidate` when it is the same product as `current` and newer: the same
// extension, kind and machine, machine words of the names that don't disagree, and then for
// packages the same UpgradeCode with a higher ProductVersion, for programs the same product and
// company names with a higher product version, failing those the same name stem with a higher
// version in the name. Nothing otherwise.
std::optional<std::wstring> NewerVersion(const InstallerIdentity& current,
                                         const InstallerIdentity& candidate);

// The modules of one folder and what each takes: for each module (by index into `modules`) the
// index of its newer file in `files`, or nothing. Each module takes its newest match; a file two
// modules would take goes to the one whose name's machine word is the file's, and to neither
// when that does not decide. Files that are some module's installer are never taken.
std::vector<std::optional<size_t>>
MatchNewerInstallers(const std::vector<InstallerIdentity>& modules,
                     const std::vector<InstallerIdentity>& files);

// One value an update changes.
struct KeyChange {
    std::wstring key;
    std::wstring oldValue;
    std::wstring newValue;
};

// The changes of one section of one file.
struct SectionChange {
    std::wstring path; // full path of the module file or profile
    std::wstring file; // below the data folder
    std::wstring section;
    bool profile = false;
    std::vector<KeyChange> changes;
};

// A newer installer taken into one module.
struct PlannedUpdate {
    std::wstring module; // the module's name
    std::wstring folder; // SoftwareDir\Folder
    std::wstring oldFile;
    std::wstring newFile;
    std::wstring newVersion;
    // The module file first, then each profile section that copies the module.
    std::vector<SectionChange> sections;
    // Why the update can't be taken (a signer that does not match); then it changes nothing.
    std::wstring blocked;
};

// The newer installers of the scan. With `readNewFiles` the new files of modules that carry
// SHA256 or Signer are read whole (few files: only those taken) to plan those values, and an
// update whose new file is not signed by the module's signer is blocked; without it (the check's
// notes) nothing is read and those values are left out of the plan.
std::vector<PlannedUpdate> PlanNewerInstallers(SystemServices& sys, const CatalogueScan& scan,
                                               bool readNewFiles);

// The notes of the check for the planned updates ("a newer installer ... is beside ...") and a
// warning for each blocked one.
std::vector<Finding> NewerInstallerFindings(const std::vector<PlannedUpdate>& updates);

// The line printed for one change: "Module\7z.txt: FileName: 7z2407.exe -> 7z2408.exe"; a
// value the section did not have is "(none)".
std::wstring ChangeLine(const SectionChange& section, const KeyChange& change);

// Sets `key` to `value` in the section of an INI text: the first line of the key in the section
// gets the new value after its "=", everything else staying as it was; a key the section lacks is
// added after the section's last line that is not blank, with the line end the text uses. The
// text as it was when it has no such section.
std::wstring SetSectionValue(std::wstring_view text, std::wstring_view section,
                             std::wstring_view key, std::wstring_view value);

// Writes the updates that are not blocked, each changed file once and whole, in its encoding;
// the files' texts are taken from the scan (they are not read again). Returns the written files'
// paths; throws AppError when one can't be written (those before it stay written).
std::vector<std::wstring> WriteNewerInstallers(SystemServices& sys, const CatalogueScan& scan,
                                               const std::vector<PlannedUpdate>& updates);

} // namespace zlv
