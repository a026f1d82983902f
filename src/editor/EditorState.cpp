#include "editor/EditorState.h"

#include "catalogue/Groups.h"
#include "editor/Askers.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "platform/SystemServices.h"

namespace zlv {

PageLayout LayoutOfPage(int page, bool haveModules)
{
    PageLayout layout;
    layout.moduleList = page == kModulePage;
    layout.checkList = page == kBuilderPage;
    layout.linkList = page == kProfilePage;
    layout.profileBox = page != kModulePage;
    layout.moduleMenu = page == kModulePage;
    layout.builderMenu = page == kBuilderPage;
    layout.profileMenu = page == kProfilePage;
    layout.fileButtons = page != kProfilePage;
    // The card pickers cover the memo on the other pages.
    layout.memoScrollBar = page == kModulePage;
    layout.back = page != kModulePage;
    layout.next = page != kProfilePage && (page != kModulePage || haveModules);
    return layout;
}

std::optional<int> NextPage(int page)
{
    if (page < kModulePage || page >= kProfilePage)
        return std::nullopt;
    return page + 1;
}

std::optional<int> PreviousPage(int page)
{
    if (page <= kModulePage || page > kProfilePage)
        return std::nullopt;
    return page - 1;
}

FieldStates ControlStates(bool moduleListVisible, bool linkListVisible, bool installChecked,
                          bool copyChecked)
{
    FieldStates states;
    states.moduleFields = moduleListVisible;
    states.installFields = moduleListVisible && installChecked;
    states.copyFields = moduleListVisible && copyChecked;
    states.relationFields = linkListVisible;
    states.selected = moduleListVisible || linkListVisible;
    return states;
}

SwitchStates InstallCopySwitch(bool installEnabled, bool installChecked, bool copyEnabled,
                               bool copyChecked)
{
    SwitchStates states;
    states.reboot = installEnabled && installChecked;
    states.shortcut = copyEnabled && copyChecked;
    states.installFields = installChecked;
    states.clearInstallTexts = !installChecked;
    return states;
}

std::vector<GroupEntry> LoadGroupList(AppContext& ctx, Askers& askers)
{
    std::vector<GroupEntry> groups;
    if (ctx.ProgramSettings.Language == L"Default") {
        // Unlike a tree build, the editor always tells the author, in a box of its own.
        const std::wstring file = ctx.paths.ConfigDir + L"\\DefGroup.txt";
        if (!ctx.sys.FileExists(file)) {
            askers.ShowMessage(L"File not found\r\n" + file, L"ZLV", MessageIcon::Error);
            return groups;
        }
    }
    for (const std::wstring& line : LoadGroups(ctx))
        groups.push_back({std::wstring(GroupLineName(line)), StrToIntDef(GroupLineId(line), 0)});
    return groups;
}

int FindGroupIndex(const std::vector<GroupEntry>& groups, std::wstring_view idText)
{
    const std::optional<int> id = ParseInteger(Trim(idText));
    if (!id)
        return 0;
    for (size_t i = 0; i < groups.size(); ++i)
        if (groups[i].id == *id)
            return static_cast<int>(i);
    return 0;
}

ShownGroup GroupToShow(const std::vector<GroupEntry>& groups, std::wstring_view idText)
{
    if (groups.empty())
        return {-1, std::wstring(idText)};
    if (TrimView(idText).empty())
        return {0, std::to_wstring(groups[0].id)};
    if (const std::optional<int> id = ParseInteger(Trim(idText)))
        for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i].id == *id)
                return {static_cast<int>(i), std::wstring(idText)};
    return {-1, std::wstring(idText)};
}

} // namespace zlv
