/*
 * Reads a medium's modules and profiles and examines the installers they name, giving one
 * CatalogueScan that can be queried by folder, file or module. ScanCatalogue runs a Scanner once,
 * in steps that build on each other: text files are parsed into entries, entries give the folders
 * to list, and the listings decide which files to examine. File reads, listings and examinations
 * go through a pool of readers, while the results are stored in order by the calling code. One
 * file that can't be read is noted in the scan and doesn't end it.
 */
#include "editor/CatalogueScan.h"

#include "catalogue/Groups.h"
#include "catalogue/NaturalOrder.h"
#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/Text.h"
#include "install/ZipArchive.h"
#include "platform/AppError.h"
#include "platform/ReadAhead.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

namespace zlv {

const ExaminedFile* InstallerFolder::Find(std::wstring_view name) const
{
    // Searches only the files that were examined, so null does not prove that the file is absent
    // from the disk.
    for (const ExaminedFile& file : files)
        if (SameText(file.name, name))
            return &file;
    return nullptr;
}

const InstallerFolder* CatalogueScan::FolderOf(std::wstring_view folder) const
{
    // Expects a full path and folds it the same way ListFolders folds its keys.
    const auto found = folderIndex.find(FoldCase(folder));
    return found == folderIndex.end() ? nullptr : &folders[found->second];
}

const InstallerFolder* CatalogueScan::FolderOf(const ModuleData& entry) const
{
    // Must build the path as Scanner::FolderPath does; with a different spelling the lookup would
    // miss the indexed folder.
    return FolderOf(softwareDir + L"\\" + Trim(entry.Folder));
}

std::wstring CatalogueScan::InstallerShown(const ModuleData& entry) const
{
    std::wstring path = softwareDir + L"\\" + Trim(entry.Folder) + L"\\" + Trim(entry.FileName);
    // Shortens the path for messages. With a program folder "D:\Med" and a software folder
    // "D:\Med\Software", the file a.exe in 7z is shown as "\Software\7z\a.exe". A software folder
    // elsewhere leaves the full path.
    if (!programDir.empty() && path.size() > programDir.size() &&
        SameText(std::wstring_view(path).substr(0, programDir.size()), programDir))
        path.erase(0, programDir.size());
    return path;
}

const ScannedModule* CatalogueScan::FindModule(std::wstring_view name) const
{
    // Takes names as they stand in a value, with blanks around them or in another case. The index
    // holds positions, which stay right when the vector of modules grows.
    const auto found = moduleIndex.find(FoldCase(TrimView(name)));
    return found == moduleIndex.end() ? nullptr : &modules[found->second];
}

namespace {

// Readers of each pooled step. Small files, listings and the few pieces of an installer are each
// a round trip or a few on a share; with thousands of them, more readers than the editor's keep
// more of those waits overlapping, still few for a file server.
constexpr size_t kReaders = 32;

// Items of a pooled read: what one file gave, or why it gave nothing. A failure of one file is
// kept with it so that the others are still read.
struct ReadBytes {
    std::string bytes;
    // Empty means the read succeeded, which is how an empty file is told from a failed one.
    std::wstring error;
};

std::wstring Extension(std::wstring_view name)
{
    // Takes the text from the last dot on, dot included and folded, so "Setup.1.2.exe" gives
    // ".exe". A name without a dot gives an empty extension.
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring_view::npos ? std::wstring() : FoldCase(name.substr(dot));
}

// What the scan needs to know of one file of an installer folder.
struct ExamineJob {
    std::wstring folder;
    std::wstring name;
    bool asCopy = false;    // a portable application's archive: is it a zip archive?
    bool hash = false;      // its SHA-256 is asked for
    bool signature = false; // its signer is asked for
};

// Meant for a single Run, which moves the scan out at the end. The context, the options and the
// reader of packages are not owned and must outlive it.
class Scanner {
public:
    Scanner(AppContext& ctx, MsiProductReader* msi, const ScanOptions& options)
        : ctx_(ctx), sys_(ctx.sys), msi_(msi), options_(options)
    {
    }

    CatalogueScan Run()
    {
        // The folders are copied into the scan so that its lookups work later without the context.
        scan_.dataDir = ctx_.paths.DataDir;
        scan_.softwareDir = ctx_.paths.SoftwareDir;
        scan_.programDir = ctx_.paths.ProgramDir;
        ReadGroups();
        const std::vector<std::wstring> moduleFiles = List(ctx_.paths.ModuleDir, L"*.txt", false);
        std::vector<std::wstring> profileFiles = List(ctx_.paths.ProfileDir, L"*.pf", true);
        // Only the profiles are narrowed to the one asked for; the modules are still all read.
        if (!options_.profile.empty())
            std::erase_if(profileFiles, [&](const std::wstring& file) {
                return !SameText(ExtractBaseName(file), options_.profile);
            });
        // Counts just the text files, as the number of installers is not known yet. ExamineFiles
        // raises the total later, so a progress display must accept a total that grows.
        total_ = moduleFiles.size() + profileFiles.size();
        ReadModules(moduleFiles);
        ReadProfiles(profileFiles);
        ListFolders();
        ExamineFiles();
        return std::move(scan_);
    }

private:
    std::wstring Where(std::wstring_view path) const
    {
        // Gives the path below the data folder, such as "Module\7z.txt", or the whole path when it
        // lies elsewhere.
        const std::wstring& data = ctx_.paths.DataDir;
        if (path.size() > data.size() + 1 && SameText(path.substr(0, data.size()), data))
            return std::wstring(path.substr(data.size() + 1));
        return std::wstring(path);
    }

    void Progress()
    {
        ++done_;
        if (options_.progress)
            options_.progress(done_, total_);
    }

    std::vector<std::wstring> List(const std::wstring& folder, const wchar_t* pattern,
                                   bool recursive)
    {
        // A folder that does not exist counts as an empty one.
        if (!sys_.DirectoryExists(folder))
            return {};
        std::vector<std::wstring> files = sys_.ListFiles(folder, pattern, recursive);
        // The scan keeps this order, and the check's findings come out in it.
        std::sort(files.begin(), files.end(), [](const std::wstring& a, const std::wstring& b) {
            return NaturalCompare(a, b) < 0;
        });
        return files;
    }

    void ReadGroups()
    {
        scan_.groupFile = ctx_.paths.ConfigDir + L"\\DefGroup.txt";
        try {
            const std::string bytes = sys_.ReadFileBytes(scan_.groupFile);
            const std::wstring text = DecodeText(bytes, GuessEncoding(bytes), sys_);
            for (const std::wstring_view line : SplitLines(text))
                if (const std::wstring_view id = TrimView(GroupLineId(line)); !id.empty())
                    scan_.groupIds.emplace_back(id);
            // Set last, so a failure in reading or decoding leaves it false. A list that was read
            // but holds no ids still counts as read.
            scan_.groupsRead = true;
        } catch (const AppError&) {
            // The check names the missing list once, rather than every group id.
        }
    }

    // Reads the files through the pool, each handed to `take` in order with its bytes.
    template <typename Take>
    void ReadAll(const std::wstring& folder, const std::vector<std::wstring>& files, Take take)
    {
        ReadAhead<ReadBytes> reads(
            files.size(),
            [&](size_t i) {
                ReadBytes read;
                // The failure is turned into text inside the reader, so it travels with its own
                // item and the remaining files are still delivered.
                try {
                    read.bytes = sys_.ReadFileBytes(folder + L"\\" + files[i]);
                } catch (const AppError& e) {
                    read.error = e.Message();
                }
                return read;
            },
            kReaders);
        for (const std::wstring& name : files) {
            // Results are matched to names by order alone, so there must be exactly one Take for
            // each name.
            ReadBytes read = reads.Take();
            ScannedFile file;
            file.path = folder + L"\\" + name;
            file.where = Where(file.path);
            if (!read.error.empty()) {
                // An unreadable file becomes no module or profile at all; it appears only in this
                // list.
                scan_.unreadable.emplace_back(file.where, read.error);
            } else {
                // The text is decoded from the bytes before they are moved into the file's record.
                file.encoding = GuessEncoding(read.bytes);
                file.text = DecodeText(read.bytes, file.encoding, sys_);
                file.bytes = std::move(read.bytes);
                take(name, std::move(file));
            }
            // Counts failed files too, so that the count reaches the total.
            Progress();
        }
    }

    void ReadModules(const std::vector<std::wstring>& files)
    {
        ReadAll(ctx_.paths.ModuleDir, files, [&](const std::wstring& name, ScannedFile file) {
            ScannedModule module;
            module.name = ExtractBaseName(name);
            IniFile ini;
            ini.Parse(file.text);
            // Without a section named after the file, data stays unset. The module is stored even
            // so, which lets the check report it and lets relations find its name.
            if (const IniFile::Section* section = ini.FindSection(module.name)) {
                module.data = ModuleFromSection(ini, *section);
                // The file's name replaces the section's own spelling.
                module.data->Section = module.name;
            }
            module.file = std::move(file);
            // The size before push_back is the position the module is about to take. If two names
            // fold alike, the first keeps the entry.
            scan_.moduleIndex.emplace(FoldCase(module.name), scan_.modules.size());
            scan_.modules.push_back(std::move(module));
        });
    }

    void ReadProfiles(const std::vector<std::wstring>& files)
    {
        ReadAll(ctx_.paths.ProfileDir, files, [&](const std::wstring& name, ScannedFile file) {
            ScannedProfile profile;
            profile.name = ExtractBaseName(name);
            IniFile ini;
            ini.Parse(file.text);
            std::unordered_set<std::wstring> seen;
            // Walks the names as they stand in the text, repeats included, since a lookup by name
            // alone would not show that a section comes twice.
            for (const std::wstring_view sectionName : IniFile::SectionNames(file.text)) {
                const IniFile::Section* section = ini.FindSection(sectionName);
                if (!section)
                    continue;
                ScannedSection scanned;
                scanned.data = ModuleFromSection(ini, *section);
                scanned.data.Section = std::wstring(sectionName);
                // The insertion fails for a name already seen, which marks the second and later
                // occurrences but not the first.
                scanned.repeated = !seen.insert(FoldCase(sectionName)).second;
                profile.sections.push_back(std::move(scanned));
            }
            // The file is moved only after the loop, because the section names are views into its
            // text.
            profile.file = std::move(file);
            scan_.profiles.push_back(std::move(profile));
        });
    }

    // Every entry (module or profile section) that names an installer, with the folder it is in.
    template <typename Visit> void ForEachEntry(Visit visit) const
    {
        // Passes on entries with an empty Folder or FileName as well; both callers skip those
        // themselves.
        for (const ScannedModule& module : scan_.modules)
            if (module.data)
                visit(*module.data);
        for (const ScannedProfile& profile : scan_.profiles)
            for (const ScannedSection& section : profile.sections)
                visit(section.data);
    }

    std::wstring FolderPath(const ModuleData& entry) const
    {
        return scan_.softwareDir + L"\\" + Trim(entry.Folder);
    }

    void ListFolders()
    {
        ForEachEntry([&](const ModuleData& entry) {
            if (Trim(entry.Folder).empty() || Trim(entry.FileName).empty())
                return;
            const std::wstring path = FolderPath(entry);
            // Only a folder not met before is inserted, so entries that share a folder lead to a
            // single listing.
            if (scan_.folderIndex.emplace(FoldCase(path), scan_.folders.size()).second)
                scan_.folders.emplace_back().path = path;
        });
        // The folder list must not grow from here on, as the readers take their paths from it by
        // position.
        ReadAhead<std::optional<std::vector<FolderEntry>>> listings(
            scan_.folders.size(), [&](size_t i) { return sys_.ListFolder(scan_.folders[i].path); },
            kReaders);
        for (InstallerFolder& folder : scan_.folders) {
            const std::optional<std::vector<FolderEntry>> listing = listings.Take();
            // Tells a folder that could not be listed from one that is empty: Jobs still tries to
            // open a file in the first, but not in the second.
            folder.listed = listing.has_value();
            if (listing)
                for (const FolderEntry& entry : *listing)
                    if (!entry.isFolder)
                        folder.names.push_back(entry.name);
        }
    }

    // Which files to examine: every installer named, and with candidates the other files of its
    // folder with its extension.
    std::vector<ExamineJob> Jobs() const
    {
        std::vector<ExamineJob> jobs;
        std::unordered_map<std::wstring, size_t> index; // folded folder\name
        // Finds the job of a file or adds it. The reference points into the vector and is good
        // only until the next job is added.
        const auto job = [&](const std::wstring& folder, const std::wstring& name) -> ExamineJob& {
            const auto [at, added] = index.emplace(FoldCase(folder + L"\\" + name), jobs.size());
            if (added)
                jobs.push_back({folder, name});
            return jobs[at->second];
        };
        std::unordered_set<std::wstring> extensions; // folded folder + "|" + extension
        ForEachEntry([&](const ModuleData& entry) {
            const std::wstring name = Trim(entry.FileName);
            if (Trim(entry.Folder).empty() || name.empty())
                return;
            // Dereferenced without a test: ListFolders indexed this path under the same condition,
            // so it must have run before.
            const InstallerFolder& folder = *scan_.FolderOf(FolderPath(entry));
            // A listed folder without the file: the check says it is missing, nothing to open.
            if (folder.listed &&
                std::none_of(folder.names.begin(), folder.names.end(),
                             [&](const std::wstring& n) { return SameText(n, name); }))
                return;
            ExamineJob& examine = job(folder.path, name);
            // Several entries may name the same file, so each request is added to the earlier
            // ones. If only one of two entries gives a SHA256, the file is still hashed, and it is
            // opened as one job.
            examine.asCopy = examine.asCopy || !entry.TypeProcess;
            examine.hash = examine.hash || (options_.hash && !Trim(entry.SHA256).empty());
            examine.signature = examine.signature || (options_.hash && !Trim(entry.Signer).empty());
            // Only installers ask for candidates; a portable archive does not bring in the other
            // archives of its folder.
            if (entry.TypeProcess)
                extensions.insert(FoldCase(folder.path) + L"|" + Extension(name));
        });
        // A file already named keeps its job and its requests, while a new candidate is added
        // without hash, signature or archive test.
        if (options_.candidates)
            for (const InstallerFolder& folder : scan_.folders)
                for (const std::wstring& name : folder.names)
                    if (extensions.count(FoldCase(folder.path) + L"|" + Extension(name)))
                        job(folder.path, name);
        return jobs;
    }

    // Runs on several readers at once, so it changes only its own result and uses the shared
    // package reader under the lock.
    ExaminedFile Examine(const ExamineJob& job)
    {
        ExaminedFile examined;
        examined.name = job.name;
        const std::wstring path = job.folder + L"\\" + job.name;
        try {
            std::unique_ptr<InputFile> file = sys_.OpenInputFile(path);
            // Set as soon as the file opens. If recognising it fails afterwards, it still counts
            // as readable, with the facts left at their defaults.
            examined.readable = true;
            examined.size = file->Size();
            examined.facts = RecogniseInstaller(*file);
            // Opening the archive is the test: an AppError means it is no zip archive. The file is
            // handed over to it, so it has to come after RecogniseInstaller; later steps go by the
            // path.
            if (job.asCopy) {
                try {
                    ZipArchive archive(std::move(file), sys_);
                    examined.zipArchive = true;
                } catch (const AppError&) {
                }
            }
        } catch (const AppError&) {
            return examined;
        }
        if (examined.facts.kind == InstallerKind::WindowsInstaller && msi_) {
            // The database functions share the process's user-interface level: one at a time.
            std::lock_guard lock(msiMutex_);
            examined.msi = msi_->ReadProduct(path);
        }
        try {
            if (job.signature) {
                // Signature and hash are taken from one held file, so both describe the same
                // opened file. If the signature step fails, the hash stays empty as well.
                const std::unique_ptr<HeldFile> held = sys_.HoldFile(path);
                examined.signature = held->Signature(false);
                if (job.hash)
                    examined.sha256 = held->Sha256();
            } else if (job.hash) {
                examined.sha256 = sys_.FileSha256(path);
            }
        } catch (const AppError&) {
            // Left empty: the check says the file could not be verified.
        }
        return examined;
    }

    void ExamineFiles()
    {
        // Declared before the pool because the readers refer to these jobs until it is gone.
        const std::vector<ExamineJob> jobs = Jobs();
        total_ += jobs.size();
        ReadAhead<ExaminedFile> examined(
            jobs.size(), [&](size_t i) { return Examine(jobs[i]); }, kReaders);
        for (const ExamineJob& job : jobs) {
            // Every job's folder came from this index, so the lookup with at() finds it. Results
            // are taken in the order of the jobs, which is what puts each one in its own folder.
            InstallerFolder& folder = scan_.folders[scan_.folderIndex.at(FoldCase(job.folder))];
            folder.files.push_back(examined.Take());
            Progress();
        }
    }

    AppContext& ctx_;
    SystemServices& sys_;
    MsiProductReader* msi_;
    const ScanOptions& options_;
    CatalogueScan scan_;
    // Guards msi_ alone; other reads run side by side.
    std::mutex msiMutex_;
    size_t done_ = 0;
    size_t total_ = 0;
};

} // namespace

// The package reader may be null: packages are then recognised but their product data stays unset.
CatalogueScan ScanCatalogue(AppContext& ctx, MsiProductReader* msi, const ScanOptions& options)
{
    return Scanner(ctx, msi, options).Run();
}

} // namespace zlv
