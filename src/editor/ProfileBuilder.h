#pragma once
// The editor's Builder page and the Profile page's entry list, without their windows: the check
// list of module files, ticks that follow the chosen profile, the order within a group written
// into the module files, and the profile with its icon store saved from the ticks.
//
// The window mirrors this state in its controls and calls the operations on the author's
// actions; everything that reads or writes files happens here. Operations that carry an error
// caption in the editor catch their own failures and show the editor's error box.

#include "catalogue/IconStore.h"
#include "foundation/LanguagePacks.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zlv {

class AppError;
class SystemServices;
struct AppContext;

// The editor's error box: the error's kind, ": ", a CR and its message, under the routine's name,
// with the error icon, whether or not errors go to the log.
void ShowEditorError(SystemServices& sys, std::wstring_view caption, const AppError& error);

// Moves the progress bar under the lists: position of max; (0, 0) returns it to 0.
using ProgressFn = std::function<void(int position, int max)>;

// Gives the 16 x 16 pixels of an existing .ico file (on Windows: LoadIconFile16).
using IconLoader = std::function<Icon16(const std::wstring& icoPath)>;

// A line of the check list: "GroupId=Name" (the line's key for ordering and lookups); ticked
// when the module is in the profile. What the list shows is the module's caption (its name when
// the caption is empty), and where its installer is expected, with whether it is missing there.
struct CheckListLine {
    std::wstring text;
    bool ticked = false;
    std::wstring caption;
    std::wstring installer;
    bool installerMissing = false;
};

// An entry of the Profile page: the section's name, its caption, and its installer as the
// main window looks for it.
struct ProfileEntry {
    std::wstring name;
    std::wstring caption;
    std::wstring installer;
    bool installerMissing = false;
};

// The text before the first "=" of a check-list line, trimmed: the module's group id.
std::wstring LineGroupId(std::wstring_view line);
// The text after the first "=", trimmed: the module's name.
std::wstring LineModuleName(std::wstring_view line);

// The question before a save drops the named sections of `profile`: they are listed (the first
// 20, then how many more).
std::wstring DroppedSectionsQuestion(const std::wstring& profile,
                                     const std::vector<std::wstring>& sections,
                                     const PackTexts& texts = {});

// Enabling of the Builder menu's items and the file buttons of the same names.
struct BuilderCommands {
    bool New = false;
    bool SaveAs = false;
    bool Save = false;
    bool Delete = false;
};

class ProfileBuilder {
public:
    explicit ProfileBuilder(AppContext& ctx) : ctx_(ctx) {}
    ProfileBuilder(const ProfileBuilder&) = delete;
    ProfileBuilder& operator=(const ProfileBuilder&) = delete;

    // The check list `chklstListFile`, its selected line (-1: none) and `GroupMembers`.
    std::vector<CheckListLine> Lines;
    int Selected = -1;
    std::vector<std::wstring> GroupMembers;
    // The profile list `cbbProfile` (base names of the .pf files) and its selection (-1: none).
    std::vector<std::wstring> Profiles;
    int ProfileIndex = -1;
    // The Profile page's entry list `lstLink`: the selected profile's sections in file order,
    // and what the page shows of each.
    std::vector<std::wstring> Entries;
    std::vector<ProfileEntry> EntryDetails;
    int EntryIndex = -1;
    // The bar under the lists; may stay empty.
    ProgressFn onProgress;

    // The profile list's text (empty without a selection) and ProfileDir\<text>.pf (empty too).
    std::wstring ProfileName() const;
    std::wstring SelectedProfilePath() const;
    // The module name of the selected line, and ModuleDir\<name>.txt; empty without a selection.
    std::wstring SelectedModule() const;
    std::wstring ModuleFile(std::wstring_view name) const;
    // The selected entry of the Profile page; empty without one.
    std::wstring SelectedEntry() const;

    // Entering the Builder page: one line per module of the module list, ordered by group id,
    // then order number, then name (natural order); none ticked; the first line selected and
    // clicked. An empty module list or ModuleDir empties the check list.
    void LoadChecListModule(const std::vector<std::wstring>& moduleList);
    // Ticks exactly the lines whose module names a section of the selected profile (letter case
    // not counting). A missing profile unticks every line.
    void SearchIniSectionModule();

    // A click on the check list (the window then shows SelectedModule's file in the fields):
    // rebuilds GroupMembers, the selected line's group in list order. Returns the commands' new
    // enabling when the selected line is ticked; nothing to change otherwise or without a line.
    std::optional<BuilderCommands> CheckListClick();
    // The author ticked or unticked a line; then the click runs.
    std::optional<BuilderCommands> SetTick(int line, bool ticked);

    // The ticked modules in list order: the profile's sections.
    std::vector<std::wstring> TickedModules() const;
    // One icon per ticked module in list order, so that the n-th ticked module's icon is at n
    // (its ImageIndex). A module without its .ico file takes a transparent icon.
    std::vector<Icon16> ProfileIconList(const IconLoader& load) const;

    // A drop of the selected line onto line `target`: the line (with its tick) moves there and is
    // selected, the click runs, and the module files of its group take Items 0, 1, 2, ... in the
    // group's new list order. A drop without a selection or off the lines does nothing and gives
    // false. A module file that can't be read or written is reported by the error convention and
    // ends the renumbering; no missing file is created.
    bool DropLine(int target);

    // Writes the ticked modules as the profile `target`, taking Selected, ExcludeFile and
    // RequiresFile from the selected profile. False when nothing was written: nothing ticked
    // ("Empty profile"), or a failure, after which `target` keeps its old content.
    bool ConstructorPfSave(const std::wstring& target);

    // The sections of the profile file that no line of the check list names (hand-written, or
    // their module file is gone), in file order: a save to that file drops them and the Builder
    // can't bring them back. Empty when the file does not exist. Throws AppError when it can't
    // be read.
    std::vector<std::wstring> SectionsWithoutModule(const std::wstring& profile) const;

    // Builder New: every line unticked, the first selected and ticked; nothing written.
    std::optional<BuilderCommands> BuilderNew();
    // Builder Save: the selected profile and its icon store; then the profile change. False (and
    // no profile change, the ticks kept) when the profile was not written.
    bool BuilderSave(const IconLoader& load);
    // Builder Save As with the file the save dialog returned (none: cancelled). A written profile
    // gets its icon store ProfileDir\<name>.dat and becomes the `Profile` setting in both
    // settings files. In every case the profile list is read again, entry 0 is selected and the
    // profile change runs.
    void BuilderSaveAs(const std::optional<std::wstring>& chosen, const IconLoader& load);
    // Builder Delete: the selected profile's .pf, then its .dat; the list read again, entry 0
    // selected, the profile change run. False when the .pf could not be deleted: nothing changed.
    bool BuilderDelete();

    // The profile list read again from ProfileDir (subfolders too), with entry `select` chosen
    // when it exists.
    void FillProfileList(int select);
    // The entry to select at the editor's creation: the first whose name begins with the
    // `Profile` setting, letter case not counting; -1 when none does.
    int FindProfileByPrefix(std::wstring_view profile) const;

    // The portable half of a profile change: ticks follow the selected profile, the entry list
    // is read again, and the first line of the check list is selected and clicked. The window
    // then rebuilds the main window's tree from the selected profile (OpenProfile).
    std::optional<BuilderCommands> ProfileChange();
    // The entry list from the profile's sections in file order; the first entry selected. A
    // missing file leaves it empty.
    void LoadProfile(const std::wstring& file);

private:
    void Progress(int position, int max) const;
    std::wstring InstallerPathOf(const std::wstring& folder, const std::wstring& fileName) const;
    // The module folder's files by folded name, with the size and time of their last write; none
    // when it can't be listed.
    struct FileStamp {
        std::uint64_t size = 0;
        std::uint64_t writeTime = 0;
        bool operator==(const FileStamp&) const = default;
    };
    using ModuleStamps = std::unordered_map<std::wstring, FileStamp>;
    std::optional<ModuleStamps> ListModuleFolder() const;

    AppContext& ctx_;
    // The module files as the page read them, with their stamps of that moment: a save takes a
    // file from here while the folder still gives it the same size and time, so that saving right
    // after entering the page does not read 2,000 files again.
    struct ReadModule {
        FileStamp stamp;
        std::string bytes;
    };
    std::unordered_map<std::wstring, ReadModule> readModules_;
};

} // namespace zlv
