#pragma once
// The editor's state and the rules of its window that need no window: which lists, menus and
// buttons each page shows, which fields are enabled, and the group list with its natural order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

class Askers;
struct AppContext;

enum EditorPageIndex { kModulePage = 0, kBuilderPage = 1, kProfilePage = 2 };

// The module values that have no control of their own.
struct EditBufferValues {
    std::wstring Folder;
    std::wstring FileName;
    std::wstring Size;
    std::wstring GroupId;
    std::wstring Items;
    std::wstring URL;
    std::wstring SHA256;
    std::wstring Timeout;
    std::wstring Signer;
    std::wstring SuccessCodes;
    std::wstring RestartCodes;
};

struct EditorState {
    int EditorPage = kModulePage;
    std::wstring CurrentEntry; // section name of the entry whose fields are shown
    EditBufferValues EditBuffer;
    std::vector<std::wstring> GroupMembers; // Builder page: the selected module's group
};

// What a page shows and enables once it is entered.
struct PageLayout {
    bool moduleList = false; // lstModule
    bool checkList = false;  // chklstListFile
    bool linkList = false;   // lstLink
    bool profileBox = false; // cbbProfile and pbLoad
    bool moduleMenu = false; // the top menus: only the shown page's is enabled
    bool builderMenu = false;
    bool profileMenu = false;
    bool fileButtons = false; // btnNew, btnSave, btnSaveAs, btnDelete
    bool memoScrollBar = false;
    bool back = false;
    bool next = false;
};

// The page as Next and Back leave it; Next from the module page needs at least one module.
PageLayout LayoutOfPage(int page, bool haveModules);
// The page Next or Back leads to; nothing at either end.
std::optional<int> NextPage(int page);
std::optional<int> PreviousPage(int page);

// Which fields are enabled, from which list is visible and the install/copy switch.
struct FieldStates {
    bool moduleFields = false;   // file, pre/post files, bit, group, licence, version, memo, radios
    bool installFields = false;  // GUID, silent key, reboot
    bool copyFields = false;     // shortcut
    bool relationFields = false; // exclusions and requirements
    bool selected = false;       // chkSelected
};
FieldStates ControlStates(bool moduleListVisible, bool linkListVisible, bool installChecked,
                          bool copyChecked);

// The install/copy switch: what a click on either radio button enables, and whether the GUID
// and silent-key texts are emptied (a portable application has neither).
struct SwitchStates {
    bool reboot = false;
    bool shortcut = false;
    bool installFields = false;
    bool clearInstallTexts = false;
};
SwitchStates InstallCopySwitch(bool installEnabled, bool installChecked, bool copyEnabled,
                               bool copyChecked);

struct GroupEntry {
    std::wstring name;
    int id = 0;
};

// The group list in natural order of its lines ("1", "2", "10"). With the built-in language and
// no DefGroup.txt the author is told "File not found" and the list is empty. Sets LanguageFile
// when a language pack is selected.
std::vector<GroupEntry> LoadGroupList(AppContext& ctx, Askers& askers);

// Position of the entry whose id is the number in the text; 0 when there is none.
int FindGroupIndex(const std::vector<GroupEntry>& groups, std::wstring_view idText);

// What the group box shows for a module's GroupId and the GroupId a Save then writes, so that the
// two never differ: an empty id takes the first group (a new module reaches the group it shows);
// an id the list lacks shows no group and is kept as it is (a Save does not move the module).
struct ShownGroup {
    int index = -1; // -1: no group shown
    std::wstring groupId;
};
ShownGroup GroupToShow(const std::vector<GroupEntry>& groups, std::wstring_view idText);

} // namespace zlv
