/*
 * Turns a catalogue scan into a list of findings and renders such findings as text lines, counts
 * or a JSON report. CheckCatalogue runs a Checker once: modules are checked first, then the cycles
 * among them, then the profiles, each added to one shared list. That order matters, because a
 * profile check leaves out what the module check already said, and learns this from a set filled
 * during the module pass. The checks work on facts the scan has gathered and open no files
 * themselves. What a finding says therefore depends on how the scan was made, hashing above all.
 */
#include "editor/CatalogueCheck.h"

#include "editor/NewerInstallers.h"
#include "foundation/Text.h"
#include "platform/TextCase.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace zlv {

std::wstring_view SeverityName(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return L"error";
    case Severity::Warning:
        return L"warning";
    case Severity::Note:
        return L"note";
    }
    // Reached only for a value outside the enumeration. The switch has no default, so a compiler
    // can warn when a new severity is not handled.
    return L"error";
}

std::wstring_view RuleName(CheckRule rule)
{
    // Indexed by the enum's value, so the order here must follow CheckRule exactly.
    static constexpr std::wstring_view kNames[] = {
        L"unreadable",       L"no-section",
        L"missing-value",    L"installer-missing",
        L"unknown-relation", L"requirement-cycle",
        L"repeated-section", L"unknown-group",
        L"not-zip",          L"platform-mismatch",
        L"sha256-mismatch",  L"signer-mismatch",
        L"empty-silent-key", L"product-code-mismatch",
        L"version-mismatch", L"unused-module",
        L"module-gone",      L"newer-installer",
    };
    // Compares only the number of names with the position of the last rule; two names swapped
    // would pass. A new rule goes before NewerInstaller, or the assertion must name the new last
    // one.
    static_assert(std::size(kNames) == static_cast<size_t>(CheckRule::NewerInstaller) + 1);
    return kNames[static_cast<size_t>(rule)];
}

std::wstring FindingWhere(const Finding& finding)
{
    return finding.section.empty() ? finding.file : finding.file + L" [" + finding.section + L"]";
}

std::wstring FindingLine(const Finding& finding)
{
    // For example "warning: Module\7z.txt: no profile uses the module; add it to a profile in the
    // Builder, or delete it". Without a mend the line ends after the what, with no semicolon.
    std::wstring line = std::wstring(SeverityName(finding.severity)) + L": " +
                        FindingWhere(finding) + L": " + finding.what;
    if (!finding.mend.empty())
        line += L"; " + finding.mend;
    return line;
}

FindingCounts CountFindings(const std::vector<Finding>& findings)
{
    FindingCounts counts;
    // The conditional yields one of the three counters itself, not a copy, so the increment lands
    // in the struct. Whatever is neither error nor warning counts as a note.
    for (const Finding& finding : findings)
        ++(finding.severity == Severity::Error     ? counts.errors
           : finding.severity == Severity::Warning ? counts.warnings
                                                   : counts.notes);
    return counts;
}

std::string FindingsJson(const std::vector<Finding>& findings, std::wstring_view medium,
                         std::wstring_view ended)
{
    using Json = nlohmann::ordered_json;
    const FindingCounts counts = CountFindings(findings);
    // The ordered JSON type keeps keys in the order they are assigned, so the report's layout
    // follows these lines.
    Json report;
    report["medium"] = ToUtf8(medium);
    report["ended"] = ToUtf8(ended);
    report["errors"] = counts.errors;
    report["warnings"] = counts.warnings;
    report["notes"] = counts.notes;
    Json list = Json::array();
    // A braced list of pairs that each start with a string becomes a JSON object, so every finding
    // is one object with six keys.
    for (const Finding& finding : findings)
        list.push_back({{"severity", ToUtf8(SeverityName(finding.severity))},
                        {"rule", ToUtf8(RuleName(finding.rule))},
                        {"file", ToUtf8(finding.file)},
                        {"section", ToUtf8(finding.section)},
                        {"what", ToUtf8(finding.what)},
                        {"mend", ToUtf8(finding.mend)}});
    report["findings"] = std::move(list);
    // Indents by two spaces and leaves non-ASCII characters as UTF-8. The replace handler puts a
    // replacement character in the place of invalid UTF-8, where the default handler would throw
    // and lose the whole report.
    return report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

namespace {

std::wstring Quoted(std::wstring_view text)
{
    return L"\"" + std::wstring(text) + L"\"";
}

// The names of a RequiresFile or ExcludeFile value, trimmed, empty parts left out.
std::vector<std::wstring> RelationNames(std::wstring_view value)
{
    // Nothing here removes duplicates, so an unknown name that appears twice in this list is
    // reported twice.
    std::vector<std::wstring> names;
    for (const std::wstring& part : SplitCommaText(value))
        if (std::wstring name = Trim(part); !name.empty())
            names.push_back(std::move(name));
    return names;
}

// Serves one call of Run, which moves the collected findings out. It keeps references to the scan
// and the options, so both must outlive it.
class Checker {
public:
    Checker(const CatalogueScan& scan, const CheckOptions& options) : scan_(scan), options_(options)
    {
    }

    std::vector<Finding> Run()
    {
        for (const auto& [where, why] : scan_.unreadable)
            Add(Severity::Error, CheckRule::Unreadable, where, {}, L"can't be read: " + why,
                L"mend or remove the file");
        // Said once for the whole medium; EntryFindings then skips its group test, which would
        // otherwise report every entry.
        if (!scan_.groupsRead)
            Add(Severity::Error, CheckRule::UnknownGroup, Below(scan_.groupFile), {},
                L"the list of groups is missing, so no group id is known",
                L"put DefGroup.txt back with one \"id=name\" line per group");
        // Filled before any module is checked, since CheckModule needs the names from all scanned
        // profiles to tell whether a module is used.
        std::unordered_set<std::wstring> used; // folded names of modules some profile names
        for (const ScannedProfile& profile : scan_.profiles)
            for (const ScannedSection& section : profile.sections)
                used.insert(FoldCase(section.data.Section));
        // When one profile is checked, modules that no scanned profile names are passed over.
        for (const ScannedModule& module : scan_.modules)
            if (!options_.oneProfile || used.count(FoldCase(module.name)))
                CheckModule(module, used);
        // A module's graph node carries only its name, so the file shown is rebuilt from it: "7z"
        // gives "Module\7z.txt". The section stays empty, as in other module findings.
        CheckCycles(ModuleGraph(), [](const std::wstring& name) {
            return std::pair<std::wstring, std::wstring>(L"Module\\" + name + L".txt", {});
        });
        for (const ScannedProfile& profile : scan_.profiles)
            CheckProfile(profile);
        return std::move(findings_);
    }

private:
    using Graph = std::vector<std::pair<std::wstring, std::vector<std::wstring>>>;

    std::wstring Below(const std::wstring& path) const
    {
        // Cuts the data folder and the separator after it. With "D:\Med\Data" (11 characters),
        // "D:\Med\Data\Module\7z.txt" loses 12 characters and becomes "Module\7z.txt"; a path that
        // doesn't start with the folder is returned whole.
        const std::wstring& data = scan_.dataDir;
        if (path.size() > data.size() + 1 && SameText(path.substr(0, data.size()), data))
            return path.substr(data.size() + 1);
        return path;
    }

    void Add(Severity severity, CheckRule rule, std::wstring file, std::wstring section,
             std::wstring what, std::wstring mend)
    {
        findings_.push_back({severity, rule, std::move(file), std::move(section), std::move(what),
                             std::move(mend)});
    }

    // The findings of one entry's own values, module or profile section alike.
    std::vector<Finding> EntryFindings(const ModuleData& entry, const std::wstring& file,
                                       const std::wstring& section) const
    {
        // Findings are returned rather than added, because the callers treat them differently:
        // CheckModule records them, CheckProfile drops those already recorded.
        std::vector<Finding> found;
        const auto add = [&](Severity severity, CheckRule rule, std::wstring what,
                             std::wstring mend) {
            found.push_back({severity, rule, file, section, std::move(what), std::move(mend)});
        };
        // Goes through all four values without stopping, so an entry with several empty ones gets
        // a finding for each. The pairs hold pointers, which spares copying the strings.
        for (const auto& [key, value] :
             {std::pair{L"GroupId", &entry.GroupId}, std::pair{L"Folder", &entry.Folder},
              std::pair{L"FileName", &entry.FileName}, std::pair{L"Caption", &entry.Caption}})
            if (TrimView(*value).empty())
                add(Severity::Error, CheckRule::MissingValue,
                    std::wstring(key) + L" is empty, so the run leaves the application out",
                    L"give it a value in the editor");
        // An empty GroupId was reported just above as a missing value, so it is not called an
        // unknown group as well.
        const std::wstring group = Trim(entry.GroupId);
        if (scan_.groupsRead && !group.empty() &&
            std::none_of(scan_.groupIds.begin(), scan_.groupIds.end(),
                         [&](const std::wstring& id) { return SameText(id, group); }))
            add(Severity::Error, CheckRule::UnknownGroup,
                L"GroupId " + group + L" is not a group of DefGroup.txt",
                L"choose one of its groups, or add the group to DefGroup.txt");
        const std::wstring folderName = Trim(entry.Folder);
        const std::wstring fileName = Trim(entry.FileName);
        // Without both names there is no path to look up; the missing values are already among the
        // findings.
        if (folderName.empty() || fileName.empty())
            return found;
        const std::wstring installer = scan_.InstallerShown(entry);
        const InstallerFolder* folder = scan_.FolderOf(entry);
        // Null when the folder was not indexed or the file not examined, as happens when the
        // folder's listing lacks it. That case and a file that could not be opened give the same
        // finding, and the checks below need a readable file.
        const ExaminedFile* examined = folder ? folder->Find(fileName) : nullptr;
        if (!examined || !examined->readable) {
            add(Severity::Error, CheckRule::InstallerMissing,
                (entry.TypeProcess ? L"the installer " : L"the archive ") + installer +
                    L" is missing",
                L"put the file there, or pick the file in the editor");
            return found;
        }
        // A portable application has only its archive format checked; what follows applies to
        // installers.
        if (!entry.TypeProcess) {
            if (!examined->zipArchive)
                add(Severity::Error, CheckRule::NotZip,
                    L"the portable application " + installer + L" is not a zip archive",
                    L"pack it with Tools > Create a ZIP File, or mark the module as an installer");
            return found;
        }
        const InstallerFacts& facts = examined->facts;
        // Only a Windows Installer package has its machine read, so other installers are not
        // tested here. A Bit of 1 is the x86 mark.
        if (examined->msi && examined->msi->machine == InstallerMachine::X64 && entry.Bit == 1)
            add(Severity::Error, CheckRule::PlatformMismatch,
                L"the package " + installer + L" is for x64, the module is marked x86",
                L"set Bit to x64");
        // Needs a scan made with hashing as well. If only these options asked for it, the hash
        // would be empty and each readable installer with a SHA256 value would be reported as
        // unreadable.
        if (options_.hash && !TrimView(entry.SHA256).empty()) {
            if (examined->sha256.empty())
                add(Severity::Error, CheckRule::Sha256Mismatch,
                    L"the SHA-256 of " + installer + L" could not be read",
                    L"make the file readable");
            else if (!SameText(examined->sha256, Trim(entry.SHA256)))
                add(Severity::Error, CheckRule::Sha256Mismatch,
                    L"the SHA-256 of " + installer + L" is " + examined->sha256 +
                        L", not the module's " + Trim(entry.SHA256),
                    L"put the module's file back, or take the new one in the editor");
        }
        // A missing signature and one whose status is not Valid lead to the same finding. The
        // signer's name is compared only when the status is Valid.
        if (options_.hash && !TrimView(entry.Signer).empty()) {
            const std::wstring signer = Trim(entry.Signer);
            if (!examined->signature ||
                examined->signature->status != SignatureCheck::Status::Valid)
                add(Severity::Error, CheckRule::SignerMismatch,
                    installer + L" has no valid signature, and the module asks for " +
                        Quoted(signer),
                    L"put the signed file back, or empty Signer");
            else if (!SameText(examined->signature->signer, signer))
                add(Severity::Error, CheckRule::SignerMismatch,
                    installer + L" is signed by " + Quoted(examined->signature->signer) +
                        L", not by " + Quoted(signer),
                    L"set Signer to " + Quoted(examined->signature->signer) +
                        L" if that signer is trusted");
        }
        // An installer of unknown kind gets no warning, since there is no kind to name in the
        // message.
        if (facts.kind != InstallerKind::Unknown && TrimView(entry.SilentKey).empty())
            add(Severity::Warning, CheckRule::EmptySilentKey,
                L"the silent key is empty, so the " + std::wstring(SilentKeyListName(facts.kind)) +
                    L" installer shows its wizard and the run waits",
                L"set the silent key (Config.ini's [SilentInstallKey] lists the switches)");
        // Both codes must be present before they are compared, so a module without UnInsallGUID
        // gets no warning here. SameGuid does the comparison instead of SameText.
        if (examined->msi && !examined->msi->productCode.empty() &&
            !TrimView(entry.UnInsallGUID).empty() &&
            !SameGuid(entry.UnInsallGUID, examined->msi->productCode))
            add(Severity::Warning, CheckRule::ProductCodeMismatch,
                L"UnInsallGUID " + Trim(entry.UnInsallGUID) +
                    L" is not the package's ProductCode " + examined->msi->productCode +
                    L", so the installed version is never found",
                L"set UnInsallGUID to " + examined->msi->productCode);
        // The version the installer states about itself. When it states none, or the module gives
        // none, there is nothing to compare; otherwise they are compared as version numbers, not
        // as text.
        const std::wstring stated = StatedVersion(IdentityOf(*examined));
        if (!stated.empty() && !TrimView(entry.Version).empty() &&
            CompareVersionNumbers(Trim(entry.Version), stated) != 0)
            add(Severity::Warning, CheckRule::VersionMismatch,
                L"Version " + Trim(entry.Version) + L" is not the installer's own " + stated,
                L"set Version to " + stated);
        return found;
    }

    void CheckModule(const ScannedModule& module, const std::unordered_set<std::wstring>& used)
    {
        const std::wstring& file = module.file.where;
        if (!module.data) {
            // Returns at once because everything below reads the section's data. A module without
            // its section is therefore not reported as unused too.
            Add(Severity::Error, CheckRule::NoSection, file, {},
                L"holds no section [" + module.name + L"]",
                L"name its section after the file, or save it again in the editor");
            return;
        }
        // The name and message are recorded before the finding is moved away, as the move may
        // empty its text. The message serves as the key, so a profile's finding counts as a repeat
        // only when its wording is identical: a profile with another Version still gets its own.
        for (Finding& finding : EntryFindings(*module.data, file, {})) {
            moduleFindings_.insert(FoldCase(module.name) + L"|" + finding.what);
            findings_.push_back(std::move(finding));
        }
        // At this level a relation has to name a module that was read; whether the named one is in
        // a given profile is tested in CheckProfile.
        for (const auto& [key, value] : {std::pair{L"RequiresFile", &module.data->RequiresFile},
                                         std::pair{L"ExcludeFile", &module.data->ExcludeFile}})
            for (const std::wstring& name : RelationNames(*value))
                if (!scan_.FindModule(name))
                    Add(Severity::Error, CheckRule::UnknownRelation, file, {},
                        std::wstring(key) + L" names " + name + L", which no module file is",
                        L"correct the name or remove it from " + std::wstring(key));
        // Left out for a single profile, where a module missing from the set may well be used by
        // another profile.
        if (!options_.oneProfile && !used.count(FoldCase(module.name)))
            Add(Severity::Warning, CheckRule::UnusedModule, file, {}, L"no profile uses the module",
                L"add it to a profile in the Builder, or delete it");
    }

    void CheckProfile(const ScannedProfile& profile)
    {
        const std::wstring& file = profile.file.where;
        // Collected before the main loop so that a section may name one that comes later in the
        // file.
        std::unordered_set<std::wstring> names;
        for (const ScannedSection& section : profile.sections)
            names.insert(FoldCase(section.data.Section));
        Graph graph;
        for (const ScannedSection& section : profile.sections) {
            const ModuleData& entry = section.data;
            // A repeated section is reported and then skipped, so it adds neither further findings
            // nor a second node to the graph.
            if (section.repeated) {
                Add(Severity::Error, CheckRule::RepeatedSection, file, entry.Section,
                    L"the section comes twice; the run reads only the first",
                    L"remove one of them");
                continue;
            }
            // May be null; the tests below then treat nothing as already said for this section.
            const ScannedModule* module = scan_.FindModule(entry.Section);
            // A medium without module files keeps its profiles by hand: nothing is gone.
            if (!module && !scan_.modules.empty())
                Add(Severity::Warning, CheckRule::ModuleGone, file, entry.Section,
                    L"its module file Module\\" + entry.Section + L".txt is gone",
                    L"the Builder can't bring the section back: save the module again");
            // What the module's own check said of the same values is not said twice.
            for (Finding& finding : EntryFindings(entry, file, entry.Section))
                if (!module || !moduleFindings_.count(FoldCase(module->name) + L"|" + finding.what))
                    findings_.push_back(std::move(finding));
            // Here a name must be a section of this same profile. If 7z requires Office and both
            // are modules, but the profile holds only 7z, the module check is silent and this one
            // reports it.
            for (const auto& [key, value] : {std::pair{L"RequiresFile", &entry.RequiresFile},
                                             std::pair{L"ExcludeFile", &entry.ExcludeFile}})
                for (const std::wstring& name : RelationNames(*value))
                    if (!names.count(FoldCase(name)) && !SaidAtModule(module, key, *value, name))
                        Add(Severity::Error, CheckRule::UnknownRelation, file, entry.Section,
                            std::wstring(key) + L" names " + name +
                                L", which is no section of the profile",
                            L"add " + name + L" to the profile, or remove it from " +
                                std::wstring(key));
            // Uses the profile's own RequiresFile, which can differ from the module's, so cycles
            // are searched again for each profile.
            graph.emplace_back(entry.Section, RelationNames(entry.RequiresFile));
        }
        CheckCycles(graph, [&](const std::wstring& name) {
            return std::pair<std::wstring, std::wstring>(file, name);
        });
    }

    // Whether the module's check named the same missing name of the same value already.
    bool SaidAtModule(const ScannedModule* module, std::wstring_view key, const std::wstring& value,
                      const std::wstring& name) const
    {
        // The module check reports only names that are no module. If the name is one, its absence
        // from the profile is news and has to be said.
        if (!module || !module->data || scan_.FindModule(name))
            return false;
        // Any key other than RequiresFile is taken as ExcludeFile, the only other one CheckProfile
        // passes.
        const std::wstring& own =
            key == L"RequiresFile" ? module->data->RequiresFile : module->data->ExcludeFile;
        // Only outer blanks are ignored. "A,B" and "A, B" count as different values, and then the
        // profile's finding is kept.
        return Trim(own) == Trim(value);
    }

    Graph ModuleGraph() const
    {
        Graph graph;
        // A module without its section has no requirements to follow and gets no node; CheckCycles
        // passes over names that lead to it.
        for (const ScannedModule& module : scan_.modules)
            if (module.data)
                graph.emplace_back(module.name, RelationNames(module.data->RequiresFile));
        return graph;
    }

    // Each cycle of requirements once, named at the first of its members that the search meets.
    void CheckCycles(
        const Graph& graph,
        const std::function<std::pair<std::wstring, std::wstring>(const std::wstring&)>& where)
    {
        // Maps folded names to positions in the graph. For a name that comes twice emplace keeps
        // the first position.
        std::unordered_map<std::wstring, size_t> index;
        for (size_t i = 0; i < graph.size(); ++i)
            index.emplace(FoldCase(graph[i].first), i);
        // kNew is not visited yet, kOnPath lies on the chain being followed now, and kDone has had
        // its requirements followed to the end.
        enum Mark : unsigned char { kNew, kOnPath, kDone };
        std::vector<Mark> marks(graph.size(), kNew);
        std::vector<size_t> path;
        // A depth-first search. It is held in a std::function so that it can call itself, and it
        // nests as deep as the longest chain it follows.
        std::function<void(size_t)> visit = [&](size_t node) {
            marks[node] = kOnPath;
            path.push_back(node);
            for (const std::wstring& name : graph[node].second) {
                const auto next = index.find(FoldCase(name));
                // A name without a node can't be part of a cycle; the relation checks deal with
                // unknown names.
                if (next == index.end())
                    continue;
                // Meeting a node of the current chain closes a cycle, which runs from that node to
                // the chain's end. With A requiring B, B requiring C and C requiring B, the path
                // is A, B, C and the text "B -> C -> B", reported at B. A section that requires
                // itself gives "A -> A".
                if (marks[next->second] == kOnPath) {
                    const auto from = std::find(path.begin(), path.end(), next->second);
                    std::wstring cycle;
                    for (auto at = from; at != path.end(); ++at)
                        cycle += graph[*at].first + L" -> ";
                    cycle += graph[next->second].first;
                    auto [file, section] = where(graph[next->second].first);
                    Add(Severity::Error, CheckRule::RequirementCycle, std::move(file),
                        std::move(section), L"the requirements go round: " + cycle,
                        L"remove one of them from RequiresFile");
                } else if (marks[next->second] == kNew) {
                    // A kDone node takes neither branch, so no node is visited twice.
                    visit(next->second);
                }
            }
            // Undoes the two steps at the start of the visit. A node left marked kOnPath would
            // make a later chain that reaches it look like a cycle.
            path.pop_back();
            marks[node] = kDone;
        };
        // Starts from each node not reached yet, since the graph may fall into separate parts.
        for (size_t i = 0; i < graph.size(); ++i)
            if (marks[i] == kNew)
                visit(i);
    }

    const CatalogueScan& scan_;
    const CheckOptions& options_;
    std::vector<Finding> findings_;
    // Filled by CheckModule and read by CheckProfile, so modules have to come first.
    std::unordered_set<std::wstring> moduleFindings_; // folded module name | what
};

} // namespace

std::vector<Finding> CheckCatalogue(const CatalogueScan& scan, const CheckOptions& options)
{
    return Checker(scan, options).Run();
}

} // namespace zlv
