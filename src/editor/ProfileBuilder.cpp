/*
 * Holds the lists behind the profile editor and carries out its commands: module files become
 * check list lines, and the ticked lines become a profile with its icon store. Lines is the
 * central state: its order is the order modules are written in, its ticks say which are written,
 * and its texts have the form "GroupId=Name", taken apart again wherever a group or name is
 * needed. Loading modules gives unticked lines, so ProfileChange has to follow to set the ticks
 * from the selected profile and fill the entry list. Bytes read while loading are kept for the
 * save, which uses them while the file's stamp is unchanged. AppErrors from loading, saving and
 * reordering are shown to the user here, and partial results can remain.
 */
#include "editor/ProfileBuilder.h"

#include "catalogue/ModuleFiles.h"
#include "catalogue/NaturalOrder.h"
#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/LanguagePacks.h"
#include "foundation/Settings.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "platform/AppError.h"
#include "platform/FileLookup.h"
#include "platform/ReadAhead.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <unordered_set>

namespace zlv {

namespace {

// A module file's GroupId and Items by key, as the profile writer finds them (the editor's lines
// 2 and 3, and in an odd file nothing else taken for them), with the caption and the installer's
// place that the check list shows.
struct ModuleOrder {
    bool empty = true; // the file holds no text
    std::wstring group;
    std::wstring items;
    std::wstring caption;
    std::wstring folder;
    std::wstring fileName;
};

// Works on the whole decoded text and gives back copies, so the caller may move the bytes away
// afterwards. A key that is absent and a key with no value both come out as an empty string.
ModuleOrder ReadModuleOrder(SystemServices& sys, std::string_view bytes)
{
    ModuleOrder order;
    const std::wstring text = DecodeModuleText(sys, bytes).text;
    const auto value = [&text](std::wstring_view key) {
        return std::wstring(ModuleKeyValue(text, key).value_or(L""));
    };
    // Tells a file without text, which gets no line in the check list, from one that has text but
    // lacks the keys, which still gets a line under an empty group.
    order.empty = text.empty();
    order.group = value(L"GroupId");
    order.items = value(L"Items");
    order.caption = value(L"Caption");
    order.folder = value(L"Folder");
    order.fileName = value(L"FileName");
    return order;
}

} // namespace

void ShowEditorError(SystemServices& sys, std::wstring_view caption, const AppError& error)
{
    sys.ShowMessageBox(error.Kind() + L": \r" + error.Message(), std::wstring(caption),
                       MessageIcon::Error);
}

// The part before the first "=", trimmed: "3=vlc" gives "3". A line with no "=" has no group, and
// its whole text counts as the name in LineModuleName.
std::wstring LineGroupId(std::wstring_view line)
{
    const size_t eq = line.find(L'=');
    return eq == std::wstring_view::npos ? std::wstring() : Trim(line.substr(0, eq));
}

std::wstring LineModuleName(std::wstring_view line)
{
    const size_t eq = line.find(L'=');
    return Trim(eq == std::wstring_view::npos ? line : line.substr(eq + 1));
}

// Lists at most 20 names so that the message box stays a readable size: with 23 sections it shows
// 20 and then "... and 3 more", with exactly 20 there is no such line.
std::wstring DroppedSectionsQuestion(const std::wstring& profile,
                                     const std::vector<std::wstring>& sections,
                                     const PackTexts& texts)
{
    constexpr size_t kListed = 20;
    std::wstring text = profile + L"\r\n" +
                        texts.Text(L"MsgDroppedSections",
                                   L"These sections of the profile have no module file. Saving "
                                   L"writes the profile from the ticked modules, without them:") +
                        L"\r\n";
    for (size_t i = 0; i < sections.size() && i < kListed; ++i)
        text += L"    " + sections[i] + L"\r\n";
    if (sections.size() > kListed)
        text += L"    " +
                texts.Text(L"MsgMoreSections", L"... and %1 more",
                           {IntToStr(static_cast<std::int64_t>(sections.size() - kListed))}) +
                L"\r\n";
    return text + texts.Text(L"MsgSaveAnyway", L"Save all the same?");
}

// Compares against all lines, ticked or not: a section whose module is merely unticked is the
// user's choice and is not reported. Result keeps the profile's order and names a repeated section
// once, letter case not counting. An AppError from reading is left to the caller.
std::vector<std::wstring> ProfileBuilder::SectionsWithoutModule(const std::wstring& profile) const
{
    std::vector<std::wstring> dropped;
    if (profile.empty() || !ctx_.sys.FileExists(profile))
        return dropped;
    const std::string bytes = ctx_.sys.ReadFileBytes(profile);
    const std::wstring text = DecodeText(bytes, GuessEncoding(bytes), ctx_.sys);
    std::unordered_set<std::wstring, FoldedHash, FoldedEqual> modules;
    for (const CheckListLine& line : Lines)
        modules.insert(LineModuleName(line.text));
    for (std::wstring_view name : IniFile::SectionNames(text))
        if (!modules.count(std::wstring(name)) &&
            std::none_of(dropped.begin(), dropped.end(),
                         [&](const std::wstring& seen) { return SameText(seen, name); }))
            dropped.emplace_back(name);
    return dropped;
}

// Empty stands for no selection, as ProfileIndex is -1 then. The path, save and delete methods
// test for that empty name instead of checking the index again.
std::wstring ProfileBuilder::ProfileName() const
{
    return ProfileIndex >= 0 && ProfileIndex < static_cast<int>(Profiles.size())
               ? Profiles[ProfileIndex]
               : std::wstring();
}

// Stays empty without a selection, so that callers can test it and never build a path to a
// nameless ".pf".
std::wstring ProfileBuilder::SelectedProfilePath() const
{
    const std::wstring name = ProfileName();
    return name.empty() ? name : ctx_.paths.ProfileDir + L"\\" + name + L".pf";
}

std::wstring ProfileBuilder::SelectedModule() const
{
    return Selected >= 0 && Selected < static_cast<int>(Lines.size())
               ? LineModuleName(Lines[Selected].text)
               : std::wstring();
}

std::wstring ProfileBuilder::ModuleFile(std::wstring_view name) const
{
    return name.empty() ? std::wstring()
                        : ctx_.paths.ModuleDir + L"\\" + std::wstring(name) + L".txt";
}

std::wstring ProfileBuilder::SelectedEntry() const
{
    return EntryIndex >= 0 && EntryIndex < static_cast<int>(Entries.size()) ? Entries[EntryIndex]
                                                                            : std::wstring();
}

std::wstring ProfileBuilder::InstallerPathOf(const std::wstring& folder,
                                             const std::wstring& fileName) const
{
    // As the main window looks for it: SoftwareDir\Folder\FileName.
    return ctx_.paths.SoftwareDir + L"\\" + folder + L"\\" + fileName;
}

void ProfileBuilder::Progress(int position, int max) const
{
    if (onProgress)
        onProgress(position, max);
}

// Takes size and write time of the folder's files in one listing, keyed by folded name, as
// readModules_ is; both sides must fold the same way or the save would find no match. Nothing
// means the folder could not be listed, which is not the same as an empty folder.
std::optional<ProfileBuilder::ModuleStamps> ProfileBuilder::ListModuleFolder() const
{
    const std::optional<std::vector<FolderEntry>> listing =
        ctx_.sys.ListFolder(ctx_.paths.ModuleDir);
    if (!listing)
        return std::nullopt;
    ModuleStamps stamps;
    for (const FolderEntry& entry : *listing)
        if (!entry.isFolder)
            stamps.emplace(FoldCase(entry.name), FileStamp{entry.size, entry.writeTime});
    return stamps;
}

// Reads the files in moduleList's order, sorts the resulting lines, then looks for their
// installers. The new lines replace the old ones only after all files were read, so an AppError on
// the way leaves the former list standing.
void ProfileBuilder::LoadChecListModule(const std::vector<std::wstring>& moduleList)
{
    // Emptied before anything can return early, so bytes of a former load never stand beside a new
    // list. A module with no kept bytes is simply read from disk at the save.
    readModules_.clear();
    // The listing stands where asking whether the folder is empty did: one call either way.
    const std::optional<ModuleStamps> stamps = ListModuleFolder();
    if (moduleList.empty() || !stamps || stamps->empty()) {
        Lines.clear();
        Selected = -1;
        GroupMembers.clear();
        return;
    }
    // Sorted by "GroupId Items=Name" in natural order; a key equal to one before it is dropped.
    struct Keyed {
        std::wstring key;
        CheckListLine line;
    };
    // The key puts the group first, then Items, then the name: "2 9=vlc" comes before "2 10=7zip",
    // since natural order compares 9 and 10 as numbers. The name also keeps two modules with equal
    // GroupId and Items apart, so they are not dropped as duplicates.
    std::vector<Keyed> keyed;
    keyed.reserve(moduleList.size());
    try {
        ReadAhead<std::string> files(moduleList.size(), [&](size_t i) {
            return ctx_.sys.ReadFileBytes(ModuleFile(moduleList[i]));
        });
        for (const std::wstring& name : moduleList) {
            // Take hands the files out in the order of their indexes, so there must be exactly one
            // call per name, before any continue. Otherwise the bytes of one module would be
            // paired with the name of another.
            std::string bytes = files.Take();
            const ModuleOrder order = ReadModuleOrder(ctx_.sys, bytes);
            // A file written after the listing may carry the listing's older stamp: the save
            // then finds another stamp and reads it again, never the other way round.
            const std::wstring file = FoldCase(ExtractFileName(ModuleFile(name)));
            if (const auto stamp = stamps->find(file); stamp != stamps->end())
                readModules_[file] = {stamp->second, std::move(bytes)};
            if (order.empty)
                continue;
            std::wstring key = order.group + L" " + order.items + L"=" + name;
            // The group id and name go into the text, as the rest of the class gets them back from
            // there. Items is left out: it has done its work in the sort key, and from here on the
            // position in Lines stands for it.
            CheckListLine line{order.group + L"=" + Trim(name), false,
                               order.caption.empty() ? Trim(name) : order.caption,
                               InstallerPathOf(order.folder, order.fileName), false};
            keyed.push_back({std::move(key), std::move(line)});
        }
    } catch (const AppError& e) {
        ShowEditorError(ctx_.sys, L"LoadChecListModule", e);
        return;
    }
    // Stable, so that among equal keys the module named first in moduleList stays in front and is
    // the one that unique keeps.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        return NaturalCompare(a.key, b.key) < 0;
    });
    keyed.erase(std::unique(keyed.begin(), keyed.end(),
                            [](const Keyed& a, const Keyed& b) {
                                return NaturalCompare(a.key, b.key) == 0;
                            }),
                keyed.end());

    Lines.clear();
    Lines.reserve(keyed.size());
    // One listing per installer folder: on a share far away a call per file would cost the most.
    FileLookup installers(ctx_.sys);
    for (Keyed& k : keyed) {
        k.line.installerMissing = !installers.FileExists(k.line.installer);
        Lines.push_back(std::move(k.line));
    }
    Selected = Lines.empty() ? -1 : 0;
    CheckListClick();
}

// Ticks the lines whose module has a section in the selected profile, letter case not counting.
// Old ticks go first, so with no profile selected, or a file that is gone or can't be read,
// nothing stays ticked.
void ProfileBuilder::SearchIniSectionModule()
{
    if (Lines.empty())
        return;
    for (CheckListLine& line : Lines)
        line.ticked = false;
    const std::wstring path = SelectedProfilePath();
    if (path.empty())
        return;
    try {
        if (!ctx_.sys.FileExists(path))
            return;
        // Only the section names count: the profile's keys are not taken apart.
        const std::wstring text = DecodeUtf16LE(ctx_.sys.ReadFileBytes(path));
        // These names are views into `text`, and the set holds the same views, so `text` has to
        // live until the last line is ticked.
        const std::vector<std::wstring_view> names = IniFile::SectionNames(text);
        const std::unordered_set<std::wstring_view, FoldedHash, FoldedEqual> sections(names.begin(),
                                                                                      names.end());
        for (CheckListLine& line : Lines)
            line.ticked = sections.count(LineModuleName(line.text)) != 0;
    } catch (const AppError& e) {
        ShowEditorError(ctx_.sys, L"SearchIniSectionModule", e);
    }
}

// Fills GroupMembers with the modules of the selected line's group, in the order of Lines, which
// DropLine relies on for its numbering. Lines with an empty group id form a group together.
// Commands come back only for a ticked line; the last two of them also need a selected profile.
std::optional<BuilderCommands> ProfileBuilder::CheckListClick()
{
    GroupMembers.clear();
    if (Selected < 0 || Selected >= static_cast<int>(Lines.size()))
        return std::nullopt;
    const std::wstring group = LineGroupId(Lines[Selected].text);
    for (const CheckListLine& line : Lines)
        if (LineGroupId(line.text) == group)
            GroupMembers.push_back(LineModuleName(line.text));
    if (!Lines[Selected].ticked)
        return std::nullopt;
    const bool named = !ProfileName().empty();
    return BuilderCommands{true, true, named, named};
}

// Ends in CheckListClick whatever `line` was, so the commands returned belong to the selected
// line, not necessarily to the one just ticked. An index out of range changes no tick.
std::optional<BuilderCommands> ProfileBuilder::SetTick(int line, bool ticked)
{
    if (line >= 0 && line < static_cast<int>(Lines.size()))
        Lines[line].ticked = ticked;
    return CheckListClick();
}

std::vector<std::wstring> ProfileBuilder::TickedModules() const
{
    std::vector<std::wstring> names;
    for (const CheckListLine& line : Lines)
        if (line.ticked)
            names.push_back(LineModuleName(line.text));
    return names;
}

std::vector<Icon16> ProfileBuilder::ProfileIconList(const IconLoader& load) const
{
    std::vector<Icon16> icons;
    for (const std::wstring& name : TickedModules()) {
        const std::wstring ico = ctx_.paths.ModuleDir + L"\\" + name + L".ico";
        icons.push_back(load && ctx_.sys.FileExists(ico) ? load(ico) : Icon16{});
    }
    return icons;
}

// Moves the selected line to `target` and renumbers its group's Items to match. The true returned
// says that the line moved in the list; an error while writing the module files is reported and
// does not undo the move.
bool ProfileBuilder::DropLine(int target)
{
    const int count = static_cast<int>(Lines.size());
    if (Selected < 0 || Selected >= count || target < 0 || target >= count)
        return false;
    CheckListLine moved = std::move(Lines[Selected]);
    Lines.erase(Lines.begin() + Selected);
    Lines.insert(Lines.begin() + target, std::move(moved));
    Selected = target;
    // Needed after the move, as it collects the group in its new order; the index k below then
    // becomes the member's Items, counted from 0.
    CheckListClick();

    const int members = static_cast<int>(GroupMembers.size());
    try {
        for (int k = 0; k < members; ++k) {
            // The file is about to change, so its kept bytes are out of date. Dropping them makes
            // the next save read the file again without depending on the new write time differing
            // from the old one.
            readModules_.erase(FoldCase(ExtractFileName(ModuleFile(GroupMembers[k]))));
            WriteModuleItems(ctx_.sys, ModuleFile(GroupMembers[k]), IntToStr(k));
            Progress(k + 1, members);
        }
    } catch (const AppError& e) {
        ReportError(ctx_, e);
    }
    Progress(0, 0);
    GroupMembers.clear();
    return true;
}

// Writes the ticked modules to `target` in the order of Lines and tells whether that succeeded.
// With nothing ticked it only warns, and an existing profile is left as it is.
bool ProfileBuilder::ConstructorPfSave(const std::wstring& target)
{
    const std::vector<std::wstring> ticked = TickedModules();
    if (ticked.empty()) {
        const PackTexts texts(ctx_.sys, ctx_.paths.LanguageFile, L"FrmEditor");
        ctx_.sys.ShowMessageBox(texts.Text(L"MsgEmptyProfile", L"Empty profile"), L"Profile",
                                MessageIcon::Warning);
        return false;
    }
    bool written = false;
    try {
        // The profile's own values come from the profile open in the builder, never from the
        // target: Save As keeps the groups and requirements of the profile it started from.
        std::optional<IniFile> open;
        if (const std::wstring selected = SelectedProfilePath(); !selected.empty())
            open = IniFile::Open(ctx_.sys, selected, IniOpenMode::Guessed);
        std::vector<std::wstring> files;
        files.reserve(ticked.size());
        for (const std::wstring& name : ticked)
            files.push_back(ModuleFile(name));
        const int max = static_cast<int>(Lines.size());
        // A fresh listing, as module files may have changed since the check list was loaded. When
        // nothing was kept it is not worth making; without stamps, each file is read from disk.
        const std::optional<ModuleStamps> stamps =
            readModules_.empty() ? std::nullopt : ListModuleFolder();
        const auto read = [&](const std::wstring& path) {
            const std::wstring file = FoldCase(ExtractFileName(path));
            if (stamps) {
                const auto kept = readModules_.find(file);
                const auto now = stamps->find(file);
                if (kept != readModules_.end() && now != stamps->end() &&
                    kept->second.stamp == now->second)
                    return kept->second.bytes;
            }
            return ctx_.sys.ReadFileBytes(path);
        };
        WriteProfile(
            ctx_.sys, target, files, open ? &*open : nullptr,
            [&](size_t done) { Progress(static_cast<int>(done), max); }, read);
        written = true;
    } catch (const AppError& e) {
        ShowEditorError(ctx_.sys, L"ConstructorPfSave", e);
    }
    Progress(0, 0);
    return written;
}

// Starts a new selection of modules: all ticks go, then the first line is selected and ticked. The
// profile selection and the profile files are not touched.
std::optional<BuilderCommands> ProfileBuilder::BuilderNew()
{
    for (CheckListLine& line : Lines)
        line.ticked = false;
    if (Lines.empty())
        return std::nullopt;
    Selected = 0;
    return SetTick(0, true);
}

// Once the profile is written the save counts as done: a failure of the icon store is shown, yet
// the result is still true. ProfileChange then sets ticks and entries again from the file as it
// now stands.
bool ProfileBuilder::BuilderSave(const IconLoader& load)
{
    const std::wstring name = ProfileName();
    if (name.empty() || !ConstructorPfSave(SelectedProfilePath()))
        return false;
    try {
        WriteIconStore(ctx_.sys, ctx_.paths.ProfileDir + L"\\" + name + L".dat",
                       ProfileIconList(load));
    } catch (const AppError& e) {
        ShowEditorError(ctx_.sys, L"PfSave", e);
    }
    ProfileChange();
    return true;
}

// The save has to come before the list is refilled, because ConstructorPfSave takes the open
// profile's values through the current selection. The refill runs even when nothing was chosen or
// the save failed, and it selects the first profile.
void ProfileBuilder::BuilderSaveAs(const std::optional<std::wstring>& chosen,
                                   const IconLoader& load)
{
    if (chosen && !chosen->empty() && ConstructorPfSave(*chosen)) {
        const std::wstring name = ExtractBaseName(*chosen);
        try {
            // The icon store first: it belongs to the profile just written, whatever follows.
            WriteIconStore(ctx_.sys, ctx_.paths.ProfileDir + L"\\" + name + L".dat",
                           ProfileIconList(load));
            ctx_.ProgramSettings.Profile = name;
            IniWriteString(ctx_.sys, ctx_.paths.DefaultSettingsFile, L"Setting", L"Profile", name);
            if (ctx_.sys.FileExists(ctx_.paths.LocalSettingsFile))
                IniWriteString(ctx_.sys, ctx_.paths.LocalSettingsFile, L"Setting", L"Profile",
                               name);
        } catch (const AppError& e) {
            ShowEditorError(ctx_.sys, L"PfSaveAs", e);
        }
    }
    FillProfileList(0);
    ProfileChange();
}

// The profile goes first; if it can't be removed, its icon store stays too and the lists are
// unchanged. The icon store's own removal does not affect the result.
bool ProfileBuilder::BuilderDelete()
{
    const std::wstring name = ProfileName();
    if (name.empty() || !ctx_.sys.RemoveFile(SelectedProfilePath()))
        return false;
    const std::wstring icons = ctx_.paths.ProfileDir + L"\\" + name + L".dat";
    if (ctx_.sys.FileExists(icons))
        ctx_.sys.RemoveFile(icons);
    FillProfileList(0);
    ProfileChange();
    return true;
}

void ProfileBuilder::FillProfileList(int select)
{
    Profiles.clear();
    for (const std::wstring& file : ctx_.sys.ListFiles(ctx_.paths.ProfileDir, L"*.pf", true))
        Profiles.push_back(ExtractBaseName(file));
    // An index outside the new list, which includes 0 when the folder has no profiles, becomes -1
    // for no selection.
    ProfileIndex = select >= 0 && select < static_cast<int>(Profiles.size()) ? select : -1;
}

// Finds the first profile that begins with the text, letter case not counting: "off" finds
// "Office". With several matches the order of Profiles decides. An empty text is turned away
// first, as it would match the first profile.
int ProfileBuilder::FindProfileByPrefix(std::wstring_view profile) const
{
    if (profile.empty())
        return -1;
    for (size_t i = 0; i < Profiles.size(); ++i)
        if (Profiles[i].size() >= profile.size() &&
            SameText(std::wstring_view(Profiles[i]).substr(0, profile.size()), profile))
            return static_cast<int>(i);
    return -1;
}

std::optional<BuilderCommands> ProfileBuilder::ProfileChange()
{
    SearchIniSectionModule();
    LoadProfile(SelectedProfilePath());
    if (Lines.empty())
        return std::nullopt;
    Selected = 0;
    return CheckListClick();
}

// Fills Entries and EntryDetails side by side, so one index serves both. They are emptied first:
// no profile or a missing file leaves them empty with EntryIndex at -1, while an AppError midway
// keeps the entries gathered until then and selects the first.
void ProfileBuilder::LoadProfile(const std::wstring& file)
{
    Entries.clear();
    EntryDetails.clear();
    EntryIndex = -1;
    try {
        if (!file.empty() && ctx_.sys.FileExists(file)) {
            const IniFile profile = IniFile::Open(ctx_.sys, file, IniOpenMode::Guessed);
            const int count = static_cast<int>(profile.Sections().size());
            Entries.reserve(profile.Sections().size());
            // One lookup for the whole profile, so that entries sharing an installer folder can
            // share its listing.
            FileLookup installers(ctx_.sys);
            for (const IniFile::Section& section : profile.Sections()) {
                Entries.emplace_back(section.name);
                ProfileEntry entry;
                entry.name = section.name;
                entry.caption = std::wstring(profile.FindIn(section, L"Caption").value_or(L""));
                if (entry.caption.empty())
                    entry.caption = entry.name;
                entry.installer = InstallerPathOf(
                    std::wstring(profile.FindIn(section, L"Folder").value_or(L"")),
                    std::wstring(profile.FindIn(section, L"FileName").value_or(L"")));
                entry.installerMissing = !installers.FileExists(entry.installer);
                EntryDetails.push_back(std::move(entry));
                Progress(static_cast<int>(Entries.size()), count);
            }
        }
    } catch (const AppError& e) {
        ShowEditorError(ctx_.sys, L"LoadProfile", e);
    }
    Progress(0, 0);
    if (!Entries.empty())
        EntryIndex = 0;
}

} // namespace zlv
