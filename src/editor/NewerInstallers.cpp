#include "editor/NewerInstallers.h"

#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cwctype>
#include <map>

namespace zlv {

namespace {

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

bool IsNumber(std::wstring_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

// The parts of a version: runs of digits and runs of anything else but separators.
std::vector<std::wstring_view> VersionParts(std::wstring_view version)
{
    std::vector<std::wstring_view> parts;
    size_t i = 0;
    while (i < version.size()) {
        if (!std::iswalnum(version[i])) {
            ++i;
            continue;
        }
        const bool digits = IsDigit(version[i]);
        size_t end = i;
        while (end < version.size() && std::iswalnum(version[end]) &&
               IsDigit(version[end]) == digits)
            ++end;
        parts.push_back(version.substr(i, end - i));
        i = end;
    }
    return parts;
}

int CompareNumbers(std::wstring_view a, std::wstring_view b)
{
    while (a.size() > 1 && a.front() == L'0')
        a.remove_prefix(1);
    while (b.size() > 1 && b.front() == L'0')
        b.remove_prefix(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

std::wstring Extension(std::wstring_view name)
{
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring_view::npos ? std::wstring() : FoldCase(name.substr(dot));
}

std::wstring PlainGuid(std::wstring_view guid)
{
    std::wstring text = FoldCase(TrimView(guid));
    std::erase_if(text, [](wchar_t c) { return c == L'{' || c == L'}'; });
    return text;
}

// `version` when it is newer than `than`, else nothing.
std::optional<std::wstring> IfNewer(const std::wstring& version, const std::wstring& than)
{
    if (version.empty() || than.empty() || CompareVersionNumbers(version, than) <= 0)
        return std::nullopt;
    return version;
}

} // namespace

int CompareVersionNumbers(std::wstring_view a, std::wstring_view b)
{
    const std::vector<std::wstring_view> left = VersionParts(a);
    const std::vector<std::wstring_view> right = VersionParts(b);
    for (size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const std::wstring_view x = i < left.size() ? left[i] : L"0";
        const std::wstring_view y = i < right.size() ? right[i] : L"0";
        int order = 0;
        if (IsNumber(x) && IsNumber(y))
            order = CompareNumbers(x, y);
        else
            order = std::clamp(FoldCase(x).compare(FoldCase(y)), -1, 1);
        if (order != 0)
            return order;
    }
    return 0;
}

NameParts SplitInstallerName(std::wstring_view fileName)
{
    std::wstring name(fileName);
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(std::towlower(c));
    if (const size_t dot = name.rfind(L'.'); dot != std::wstring::npos && dot > 0)
        name.erase(dot);
    for (const wchar_t* whole : {L"x86_64", L"x86-64"})
        for (size_t at = name.find(whole); at != std::wstring::npos; at = name.find(whole))
            name.replace(at, 6, L"x64");
    NameParts parts;
    std::vector<std::wstring> stem;
    std::vector<std::wstring> version;
    size_t i = 0;
    while (i < name.size()) {
        if (!std::iswalnum(name[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < name.size() && std::iswalnum(name[end]))
            ++end;
        std::wstring word = name.substr(i, end - i);
        i = end;
        if (word == L"x86" || word == L"win32") {
            parts.machine = L"x86";
        } else if (word == L"x64" || word == L"win64" || word == L"amd64") {
            parts.machine = L"x64";
        } else if (IsNumber(word)) {
            version.push_back(word);
        } else if (word.size() > 1 && word[0] == L'v' &&
                   IsNumber(std::wstring_view(word).substr(1))) {
            version.push_back(word.substr(1));
        } else {
            // A word with its version glued on ("7z2408"): the digits at its end are the version.
            size_t digits = word.size();
            while (digits > 0 && IsDigit(word[digits - 1]))
                --digits;
            if (digits < word.size()) {
                version.push_back(word.substr(digits));
                word.erase(digits);
            }
            stem.push_back(std::move(word));
        }
    }
    for (const std::wstring& part : stem)
        parts.stem += (parts.stem.empty() ? L"" : L"-") + part;
    for (const std::wstring& part : version)
        parts.version += (parts.version.empty() ? L"" : L".") + part;
    return parts;
}

bool SameGuid(std::wstring_view a, std::wstring_view b)
{
    return PlainGuid(a) == PlainGuid(b);
}

std::wstring StatedVersion(const InstallerIdentity& installer)
{
    if (installer.msi && !installer.msi->version.empty())
        return installer.msi->version;
    return installer.facts.version.productVersion;
}

InstallerIdentity IdentityOf(const ExaminedFile& file)
{
    return {file.name, file.facts, file.msi};
}

InstallerMachine IdentityMachine(const InstallerIdentity& installer)
{
    if (installer.msi && installer.msi->machine != InstallerMachine::Unknown)
        return installer.msi->machine;
    return installer.facts.machine;
}

std::optional<std::wstring> NewerVersion(const InstallerIdentity& current,
                                         const InstallerIdentity& candidate)
{
    if (Extension(current.fileName) != Extension(candidate.fileName) ||
        current.facts.kind != candidate.facts.kind ||
        IdentityMachine(current) != IdentityMachine(candidate))
        return std::nullopt;
    const NameParts currentName = SplitInstallerName(current.fileName);
    const NameParts candidateName = SplitInstallerName(candidate.fileName);
    if (!currentName.machine.empty() && !candidateName.machine.empty() &&
        currentName.machine != candidateName.machine)
        return std::nullopt;
    // A package names its product by UpgradeCode: another code is another product.
    if (current.msi && candidate.msi && !current.msi->upgradeCode.empty() &&
        !candidate.msi->upgradeCode.empty()) {
        if (!SameGuid(current.msi->upgradeCode, candidate.msi->upgradeCode))
            return std::nullopt;
        return IfNewer(candidate.msi->version, current.msi->version);
    }
    // A program by the product and company names of its version resource.
    const ProgramVersion& was = current.facts.version;
    const ProgramVersion& is = candidate.facts.version;
    if (!was.productName.empty() && !is.productName.empty()) {
        if (!SameText(Trim(was.productName), Trim(is.productName)) ||
            !SameText(Trim(was.companyName), Trim(is.companyName)))
            return std::nullopt;
        return IfNewer(is.productVersion, was.productVersion);
    }
    // Failing those, by name.
    if (currentName.stem.empty() || currentName.stem != candidateName.stem ||
        !IfNewer(candidateName.version, currentName.version))
        return std::nullopt;
    const std::wstring stated = StatedVersion(candidate);
    return stated.empty() ? candidateName.version : stated;
}

std::vector<std::optional<size_t>>
MatchNewerInstallers(const std::vector<InstallerIdentity>& modules,
                     const std::vector<InstallerIdentity>& files)
{
    std::vector<std::optional<size_t>> taken(modules.size());
    std::vector<std::wstring> takenVersion(modules.size());
    for (size_t m = 0; m < modules.size(); ++m)
        for (size_t f = 0; f < files.size(); ++f) {
            const bool someModulesOwn =
                std::any_of(modules.begin(), modules.end(), [&](const InstallerIdentity& module) {
                    return SameText(module.fileName, files[f].fileName);
                });
            if (someModulesOwn)
                continue;
            const std::optional<std::wstring> version = NewerVersion(modules[m], files[f]);
            if (version && (!taken[m] || CompareVersionNumbers(*version, takenVersion[m]) > 0)) {
                taken[m] = f;
                takenVersion[m] = *version;
            }
        }
    // A file wanted by two modules goes to the one whose name's machine word is the file's.
    for (size_t f = 0; f < files.size(); ++f) {
        std::vector<size_t> wanting;
        for (size_t m = 0; m < modules.size(); ++m)
            if (taken[m] == f)
                wanting.push_back(m);
        if (wanting.size() < 2)
            continue;
        const std::wstring word = SplitInstallerName(files[f].fileName).machine;
        std::vector<size_t> sameWord;
        for (size_t m : wanting)
            if (!word.empty() && SplitInstallerName(modules[m].fileName).machine == word)
                sameWord.push_back(m);
        for (size_t m : wanting)
            if (sameWord.size() != 1 || sameWord.front() != m)
                taken[m].reset();
    }
    return taken;
}

namespace {

// Adds the change when the value differs.
void Change(std::vector<KeyChange>& changes, std::wstring key, const std::wstring& oldValue,
            const std::wstring& newValue)
{
    if (Trim(oldValue) != newValue)
        changes.push_back({std::move(key), Trim(oldValue), newValue});
}

// The values an update sets, as they stand in one entry (module or profile section).
std::vector<KeyChange> EntryChanges(const ModuleData& entry, const PlannedUpdate& update,
                                    const std::wstring& sha256, const std::wstring& productCode)
{
    std::vector<KeyChange> changes;
    Change(changes, L"FileName", entry.FileName, update.newFile);
    if (!update.newVersion.empty())
        Change(changes, L"Version", entry.Version, update.newVersion);
    if (!sha256.empty() && !TrimView(entry.SHA256).empty())
        Change(changes, L"SHA256", entry.SHA256, sha256);
    if (!productCode.empty())
        Change(changes, L"UnInsallGUID", entry.UnInsallGUID, productCode);
    return changes;
}

} // namespace

std::vector<PlannedUpdate> PlanNewerInstallers(SystemServices& sys, const CatalogueScan& scan,
                                               bool readNewFiles)
{
    // The modules of each folder, in module order.
    std::map<size_t, std::vector<const ScannedModule*>> byFolder;
    for (const ScannedModule& module : scan.modules) {
        if (!module.data || !module.data->TypeProcess)
            continue;
        const InstallerFolder* folder = scan.FolderOf(*module.data);
        if (folder && folder->Find(Trim(module.data->FileName)))
            byFolder[static_cast<size_t>(folder - scan.folders.data())].push_back(&module);
    }
    std::vector<PlannedUpdate> updates;
    for (const auto& [folderIndex, modules] : byFolder) {
        const InstallerFolder& folder = scan.folders[folderIndex];
        std::vector<InstallerIdentity> current;
        for (const ScannedModule* module : modules)
            current.push_back(IdentityOf(*folder.Find(Trim(module->data->FileName))));
        std::vector<InstallerIdentity> files;
        for (const ExaminedFile& file : folder.files)
            if (file.readable)
                files.push_back(IdentityOf(file));
        const std::vector<std::optional<size_t>> taken = MatchNewerInstallers(current, files);
        for (size_t m = 0; m < modules.size(); ++m) {
            if (!taken[m])
                continue;
            const ModuleData& data = *modules[m]->data;
            const InstallerIdentity& file = files[*taken[m]];
            PlannedUpdate update;
            update.module = modules[m]->name;
            update.folder = folder.path;
            update.oldFile = Trim(data.FileName);
            update.newFile = file.fileName;
            update.newVersion = NewerVersion(current[m], file).value_or(L"");
            const std::wstring path = folder.path + L"\\" + file.fileName;
            std::wstring sha256;
            if (readNewFiles) {
                try {
                    if (!TrimView(data.Signer).empty()) {
                        const std::unique_ptr<HeldFile> held = sys.HoldFile(path);
                        const SignatureCheck check = held->Signature(false);
                        if (check.status != SignatureCheck::Status::Valid)
                            update.blocked = update.newFile + L" has no valid signature";
                        else if (!SameText(check.signer, Trim(data.Signer)))
                            update.blocked = update.newFile + L" is signed by \"" + check.signer +
                                             L"\", not by \"" + Trim(data.Signer) + L"\"";
                        if (!TrimView(data.SHA256).empty())
                            sha256 = held->Sha256();
                    } else if (!TrimView(data.SHA256).empty()) {
                        sha256 = sys.FileSha256(path);
                    }
                } catch (const AppError& e) {
                    update.blocked = update.newFile + L" can't be read: " + e.Message();
                }
            }
            const std::wstring productCode = file.msi ? file.msi->productCode : L"";
            update.sections.push_back({modules[m]->file.path, modules[m]->file.where,
                                       modules[m]->name, false,
                                       EntryChanges(data, update, sha256, productCode)});
            for (const ScannedProfile& profile : scan.profiles)
                for (const ScannedSection& section : profile.sections)
                    if (!section.repeated && SameText(section.data.Section, update.module)) {
                        std::vector<KeyChange> changes =
                            EntryChanges(section.data, update, sha256, productCode);
                        if (!changes.empty())
                            update.sections.push_back({profile.file.path, profile.file.where,
                                                       section.data.Section, true,
                                                       std::move(changes)});
                    }
            updates.push_back(std::move(update));
        }
    }
    return updates;
}

std::vector<Finding> NewerInstallerFindings(const std::vector<PlannedUpdate>& updates)
{
    std::vector<Finding> findings;
    for (const PlannedUpdate& update : updates) {
        const std::wstring& file = update.sections.front().file;
        const std::wstring version =
            update.newVersion.empty() ? L"" : L" (version " + update.newVersion + L")";
        if (update.blocked.empty())
            findings.push_back(
                {Severity::Note,
                 CheckRule::NewerInstaller,
                 file,
                 {},
                 L"a newer installer " + update.newFile + version + L" is beside " + update.oldFile,
                 L"take it with /check /update or Tools > Newer installers"});
        else
            findings.push_back(
                {Severity::Warning,
                 CheckRule::NewerInstaller,
                 file,
                 {},
                 L"the newer installer " + update.newFile + L" can't be taken: " + update.blocked,
                 L"check where the file comes from"});
    }
    return findings;
}

std::wstring ChangeLine(const SectionChange& section, const KeyChange& change)
{
    return section.file + (section.profile ? L" [" + section.section + L"]" : L"") + L": " +
           change.key + L": " + (change.oldValue.empty() ? L"(none)" : change.oldValue) + L" -> " +
           change.newValue;
}

std::wstring SetSectionValue(std::wstring_view text, std::wstring_view section,
                             std::wstring_view key, std::wstring_view value)
{
    const size_t firstBreak = text.find_first_of(L"\r\n");
    const std::wstring_view lineEnd =
        firstBreak != std::wstring_view::npos && text[firstBreak] == L'\n'               ? L"\n"
        : firstBreak != std::wstring_view::npos && text.substr(firstBreak, 2) != L"\r\n" ? L"\r"
                                                                                         : L"\r\n";
    bool inSection = false;
    size_t insertAt = std::wstring_view::npos; // after the section's last line that is not blank
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of(L"\r\n", pos);
        if (end == std::wstring_view::npos)
            end = text.size();
        size_t next = end;
        if (next < text.size())
            next += text.substr(next, 2) == L"\r\n" ? 2 : 1;
        const std::wstring_view line = text.substr(pos, end - pos);
        const std::wstring_view trimmed = TrimView(line);
        if (!trimmed.empty() && trimmed.front() == L'[') {
            if (inSection)
                break;
            const size_t close = trimmed.find(L']');
            const std::wstring_view name = TrimView(trimmed.substr(
                1, close == std::wstring_view::npos ? trimmed.size() - 1 : close - 1));
            if (SameText(name, section)) {
                inSection = true;
                insertAt = next;
            }
        } else if (inSection && !trimmed.empty()) {
            const size_t equals = line.find(L'=');
            if (equals != std::wstring_view::npos &&
                SameText(TrimView(line.substr(0, equals)), key)) {
                std::wstring result(text.substr(0, pos + equals + 1));
                result += value;
                result += text.substr(end);
                return result;
            }
            insertAt = next;
        }
        pos = next;
    }
    if (!inSection)
        return std::wstring(text);
    std::wstring result(text.substr(0, insertAt));
    // A last line without its end gets one before the new line.
    if (insertAt == text.size() && !text.empty() && text.back() != L'\n' && text.back() != L'\r')
        result += lineEnd;
    result += key;
    result += L'=';
    result += value;
    result += lineEnd;
    result += text.substr(insertAt);
    return result;
}

std::vector<std::wstring> WriteNewerInstallers(SystemServices& sys, const CatalogueScan& scan,
                                               const std::vector<PlannedUpdate>& updates)
{
    // Each file's changes gathered, so that it is written once.
    std::vector<std::pair<const ScannedFile*, std::vector<const SectionChange*>>> files;
    const auto scanned = [&](const std::wstring& path) -> const ScannedFile* {
        for (const ScannedModule& module : scan.modules)
            if (SameText(module.file.path, path))
                return &module.file;
        for (const ScannedProfile& profile : scan.profiles)
            if (SameText(profile.file.path, path))
                return &profile.file;
        return nullptr;
    };
    for (const PlannedUpdate& update : updates) {
        if (!update.blocked.empty())
            continue;
        for (const SectionChange& section : update.sections) {
            const ScannedFile* file = scanned(section.path);
            if (!file)
                continue;
            auto at = std::find_if(files.begin(), files.end(),
                                   [&](const auto& entry) { return entry.first == file; });
            if (at == files.end())
                at = files.insert(files.end(), {file, {}});
            at->second.push_back(&section);
        }
    }
    std::vector<std::wstring> written;
    for (const auto& [file, sections] : files) {
        std::wstring text = file->text;
        for (const SectionChange* section : sections)
            for (const KeyChange& change : section->changes)
                text = SetSectionValue(text, section->section, change.key, change.newValue);
        sys.WriteFileAtomic(file->path, EncodeText(text, file->encoding, sys));
        written.push_back(file->path);
    }
    return written;
}

} // namespace zlv
