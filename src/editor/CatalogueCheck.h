#pragma once
// The catalogue check: what is wrong on a medium, found on its scan. Each finding names where it
// is (a module file, or a profile and one of its sections), what is wrong and what would mend
// it; errors stop an installation or leave an application out, warnings make it behave other
// than the author meant, notes tell of something to take (a newer installer).

#include "editor/CatalogueScan.h"

#include <string>
#include <string_view>
#include <vector>

namespace zlv {

enum class Severity { Error, Warning, Note };

// The rules, by the name the JSON report gives them.
enum class CheckRule {
    Unreadable,          // a module file or profile that can't be read
    NoSection,           // a module file without a section named after it
    MissingValue,        // GroupId, Folder, FileName or Caption empty: the run leaves it out
    InstallerMissing,    // the installer (or portable archive) is not in its folder
    UnknownRelation,     // RequiresFile or ExcludeFile names a section that does not exist
    RequirementCycle,    // sections that require each other round
    RepeatedSection,     // the same section twice in a profile
    UnknownGroup,        // a GroupId that DefGroup.txt does not list
    NotZip,              // a portable application whose file is not a zip archive
    PlatformMismatch,    // an x64 package in a module marked x86
    Sha256Mismatch,      // (with hashing) the file's SHA-256 is not the module's
    SignerMismatch,      // (with hashing) the file is not signed by the module's signer
    EmptySilentKey,      // a recognised installer without its silent switches
    ProductCodeMismatch, // a package whose ProductCode is not the module's UnInsallGUID
    VersionMismatch,     // Version other than the installer's own product version
    UnusedModule,        // a module file that no profile uses
    ModuleGone,          // a profile section whose module file is gone
    NewerInstaller,      // a newer installer of the same product beside the module's
};

struct Finding {
    Severity severity = Severity::Error;
    CheckRule rule = CheckRule::Unreadable;
    std::wstring file;    // where, below the data folder: "Profile\Office.pf", "Module\7z.txt"
    std::wstring section; // the profile's section; empty for a module file or a whole file
    std::wstring what;    // what is wrong
    std::wstring mend;    // what would mend it
};

std::wstring_view SeverityName(Severity severity); // "error", "warning", "note"
std::wstring_view RuleName(CheckRule rule);        // "installer-missing", ...

// "Profile\Office.pf [SevenZip]" or "Module\SevenZip.txt".
std::wstring FindingWhere(const Finding& finding);
// The line a finding is printed as: "error: WHERE: WHAT; MEND".
std::wstring FindingLine(const Finding& finding);

struct CheckOptions {
    // Checking one profile: modules no profile uses are not looked for.
    bool oneProfile = false;
    bool hash = false; // SHA-256 and signers were read by the scan
};

// Every finding, modules first (by name), then profiles (by name, sections in file order); the
// newer installers are not among them (NewerInstallerNotes adds those).
std::vector<Finding> CheckCatalogue(const CatalogueScan& scan, const CheckOptions& options);

struct FindingCounts {
    size_t errors = 0;
    size_t warnings = 0;
    size_t notes = 0;
};
FindingCounts CountFindings(const std::vector<Finding>& findings);

// The findings as the JSON report of /check /report=PATH, UTF-8.
std::string FindingsJson(const std::vector<Finding>& findings, std::wstring_view medium,
                         std::wstring_view ended);

} // namespace zlv
