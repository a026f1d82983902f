#pragma once
// The Profile page's exclusion and requirement cards without their windows: which entries of the
// loaded catalogue are offered, what is ticked, and what OK and Delete write into the selected
// profile. Also the values of the module page's PreInstall/PostInstall file picker.
//
// Values are section names joined by "," with nothing added (Firefox,Opera). The profile is
// written back whole through the atomic writer, UTF-16LE with a byte-order mark.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

class TMyObject;
struct AppContext;

// A line of a card's check list.
struct PickerLine {
    std::wstring name;
    bool ticked = false;
};

// The exclusion card `crdExlude`.
struct ExclusionCard {
    std::wstring label;                 // `lblpnlExclude`: "<" + group name + ">"
    std::vector<PickerLine> candidates; // `chklstExclude`, alphabetical, case not counting
    std::vector<PickerLine> members;    // `chklstExcludeSelected`; the tick: pre-selected
};

// Opening the exclusion card for the current entry: the catalogue's entries of the entry's group
// (GroupId compared exactly) as candidates; ticked are the current entry and the names of the
// exclusion edit when that is not empty (letter case not counting); then the candidates' click.
ExclusionCard AddExcludeList(const std::vector<TMyObject>& catalogue, std::wstring_view groupId,
                             std::wstring_view groupName, std::wstring_view currentEntry,
                             std::wstring_view excludeText);

// A click on the candidates (after the window has set the clicked tick): the members become the
// ticked candidates in alphabetical order, and with two or more the first is pre-selected.
void ExclusionListClick(ExclusionCard& card);

// A click on the members (after the window has set the clicked tick): at most one stays ticked,
// the clicked one.
void MemberListClick(ExclusionCard& card, size_t clicked);

enum class ExclusionResult {
    Refused,   // fewer than two members: candidates unticked, members cleared, the card stays
    NotMember, // the current entry is not a member: "No Checked"; the card stays
    Written,   // the profile was written; the card is cleared (the window hides it)
    Failed,    // reading or writing the profile failed (reported); nothing written
};

// Exclusion OK: every member's section takes ExcludeFile = the other members in the members'
// order and Selected = 2 for the pre-selected member, 1 for the others.
ExclusionResult ExclusionOk(AppContext& ctx, const std::wstring& profile, ExclusionCard& card,
                            std::wstring_view currentEntry);

// Exclusion Delete: every member's section takes an empty ExcludeFile (Selected stays). Names
// that are no section of the profile are skipped, so no section is created. True when written;
// the card is then cleared.
bool ExclusionDelete(AppContext& ctx, const std::wstring& profile, ExclusionCard& card);

// Exclusion Cancel: the card is cleared; nothing is written.
void ExclusionCancel(ExclusionCard& card);

// The requirement card `crdRequires`: every catalogue entry except the current one, in catalogue
// order; ticked are the names of the requirement edit (letter case not counting).
std::vector<PickerLine> AddRequiresList(const std::vector<TMyObject>& catalogue,
                                        std::wstring_view currentEntry,
                                        std::wstring_view requiresText);

// A click on the requirement list (after the window has set the clicked tick): at most one stays
// ticked, the clicked one.
void RequirementListClick(std::vector<PickerLine>& lines, size_t clicked);

// Requirement OK: the ticked names joined by "," (empty when none is ticked) become the current
// entry's RequiresFile in the profile. Gives the value for the requirement edit; nothing when the
// profile was not written.
std::optional<std::wstring> RequirementOk(AppContext& ctx, const std::wstring& profile,
                                          const std::vector<PickerLine>& lines,
                                          std::wstring_view currentEntry);

// The PreInstall/PostInstall file picker: its filter, the folder it opens in, and what the edit
// receives: the chosen file's name without its folder, or the empty text after a cancel.
inline constexpr const wchar_t* kScriptFileFilter =
    L"|*.exe;*.msi;*.vbs;*.cmd;*.bat;*.reg||*.exe;*.msi||*.vbs;*.cmd;*.bat||*.reg";
std::wstring ScriptPickerFolder(std::wstring_view softwareDir, std::wstring_view folder);
std::wstring ScriptPickerValue(const std::optional<std::wstring>& chosen);

} // namespace zlv
