/*
 * Turns the configured profile into the tree the user ticks. LoadTree checks that the profile
 * exists, empties the tree and calls OpenProfile, which fills the catalogue and hands it to
 * BuildTree; LoadTree then judges the outcome by whether the tree is empty and sets the controls
 * to match. Nodes and entries refer to each other: a node holds a pointer into the catalogue's
 * list and the entry holds its node's index. The list must therefore stay in place for as long as
 * the tree is in use.
 */
#include "catalogue/TreeLoading.h"

#include "catalogue/Groups.h"
#include "catalogue/StateFiles.h"
#include "catalogue/Versions.h"
#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/LogFile.h"
#include "platform/AppError.h"
#include "platform/FileLookup.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <optional>

namespace zlv {

std::wstring InstallerPath(const AppContext& ctx, const TMyObject& entry)
{
    return ctx.paths.SoftwareDir + L"\\" + std::wstring(entry.Folder()) + L"\\" +
           std::wstring(entry.FileName());
}

namespace {
// StateNone is tested first, so an entry without a check box gets that image whatever FilterIcons
// says. ImgIndex counts from the profile's first icon: index 4 gives tree image 10.
int ApplicationImage(const CatalogueSession& session, const TMyObject& entry, int state)
{
    if (state == StateNone)
        return kImageNoCheckBox;
    if (!session.FilterIcons)
        return kFirstProfileImage + entry.ImgIndex();
    // Licences 0 to 2 map to images 2 to 4, so licence 1 gives 3. A value outside that range falls
    // back to image 0 instead of running into the images that follow.
    const int licence = entry.Licence();
    return licence >= 0 && licence <= 2 ? kImageFreeware + licence : kImageGroupCollapsed;
}
} // namespace

void BuildTree(AppContext& ctx, CatalogueSession& session)
{
    TreeModel& tree = session.tree;
    tree.Clear();
    const TMyStringList groups = LoadGroups(ctx);
    if (!session.catalogue.CatalogueList) {
        ReportErrorText(ctx, L"The list of objects is empty");
        return;
    }
    auto& entries = *session.catalogue.CatalogueList;

    // The groups in use, in natural order, each once. A group line without an id names no group.
    TMyStringList used;
    // One flag per group line, so that a line is added for the first entry that matches it and not
    // again for the next. A group without entries never gets a node.
    std::vector<bool> lineUsed(groups.Count(), false);
    for (const auto& entry : entries)
        for (size_t g = 0; g < groups.Count(); ++g) {
            const std::wstring_view id = GroupLineId(groups[g]);
            if (!lineUsed[g] && !id.empty() && id == entry.GroupId()) {
                lineUsed[g] = true;
                used.Add(std::wstring(id) + L"=" + std::wstring(GroupLineName(groups[g])));
            }
        }

    // One listing of each installer folder answers for all its entries: on a share each question
    // about a single file is a round trip of its own.
    FileLookup installers(ctx.sys);
    for (const auto& line : used) {
        const std::wstring_view id = GroupLineId(line);
        const size_t group = tree.AddGroup(std::wstring(GroupLineName(line)));
        // The selection follows the node added last; OpenProfile moves it to the first node once
        // the tree is complete.
        tree.selected = group;
        // The group's state as UpdateGroupState would give it, without rescanning its
        // applications after each one: the state they all share, else mixed.
        std::optional<int> groupState;
        for (size_t k = 0; k < entries.size(); ++k) {
            TMyObject& entry = entries[k];
            if (!SameText(entry.GroupId(), id))
                continue;
            const size_t node = tree.AddApplication(std::wstring(entry.Caption()), &entry);
            tree.selected = node;
            // ItemIndex is what NodeOfEntry uses to get from an entry back to its node; ObjIndex
            // is the entry's position in the catalogue list.
            entry.ItemIndex = static_cast<int>(node);
            entry.ObjIndex = static_cast<int>(k);
            if (const std::wstring installer = InstallerPath(ctx, entry);
                !installers.FileExists(installer)) {
                // Shown, so that the medium's gap is seen, but never offered.
                TreeNode& missing = tree[node];
                // The fields are written directly because SetState refuses a node once
                // installerMissing is set.
                missing.installerMissing = true;
                missing.state = StateNone;
                missing.image = missing.selectedImage = kImageNoCheckBox;
                ctx.ErrorLog.Add(
                    EventLine(ctx.sys.TimeStamp(), L"Error",
                              L"Installer missing: " + missing.text + L": " + installer));
                // Leaves before groupState is touched, so a missing installer has no say in the
                // group's state.
                continue;
            }
            // Without version comparison the entry's own Selected is the state, and no installed
            // version is recorded.
            VersionRule rule{entry.Selected(), {}};
            if (ctx.ProgramSettings.VerCmparison)
                rule = DecideByVersion(ctx.sys, session.catalogue.SystemIs64Bit, entry);
            const int state = rule.state;
            tree[node].state = state;
            tree[node].installedVersion = std::move(rule.installed);
            tree[node].image = tree[node].selectedImage = ApplicationImage(session, entry, state);
            // The first application sets the value and a differing one turns it to mixed, which
            // then lasts: states 2, 2, 1, 2 give 2, 2, 3, 3.
            groupState = !groupState || *groupState == state ? state : StateMixed;
        }
        // A group in use has at least one entry, so no value here means that every installer in
        // the group is missing. The group then loses its check box too.
        if (groupState) {
            tree[group].state = *groupState;
        } else {
            tree[group].installerMissing = true;
            tree[group].state = StateNone;
        }
    }
}

// Replaces the catalogue before reading, so a failed read does not bring the former one back. An
// AppError is reported here and not passed on; the caller has to look at the tree to see whether
// anything was loaded.
void OpenProfile(AppContext& ctx, CatalogueSession& session, const std::wstring& path)
{
    if (!ctx.sys.FileExists(path)) {
        ReportErrorText(ctx, L"File not found " + path);
        return;
    }
    NewCatalogue(session.catalogue);
    try {
        const IniFile profile = IniFile::Open(ctx.sys, path, IniOpenMode::Guessed);
        LoadCatalogue(session.catalogue, profile);
        BuildTree(ctx, session);
        if (!session.tree.Empty())
            session.tree.selected = 0;
    } catch (const AppError& e) {
        ReportError(ctx, e);
    }
}

// An empty Profile means there is nothing to load and leaves the session as it is. Clearing
// Profile when its file is missing makes a later call end at that same test.
void LoadTree(AppContext& ctx, CatalogueSession& session)
{
    TProgramSettings& settings = ctx.ProgramSettings;
    if (settings.Profile.empty())
        return;
    const std::wstring base = ctx.paths.ProfileDir + L"\\" + settings.Profile;
    TreeControls& controls = session.controls;
    if (!ctx.sys.FileExists(base + L".pf")) {
        settings.Profile.clear();
        // With LogToFile the missing profile is logged, both buttons go off and the program is
        // asked to end; otherwise the load just stops.
        if (ctx.LogToFile) {
            controls.btnOptions = false;
            controls.btnInstall = false;
            AddErrorBlock(ctx, L"Missing profile file");
            session.terminateRequested = true;
        }
        return;
    }

    // OpenProfile can give up before BuildTree clears the tree. Emptying it here keeps the
    // previous profile's nodes from passing the Empty test below as a successful load.
    session.tree.Clear();
    session.profileIcons.clear();
    OpenProfile(ctx, session, base + L".pf");
    if (session.tree.Empty()) {
        if (session.catalogue.LicenseFilterOn) {
            // Nothing of the chosen category: show every category instead.
            session.catalogue.LicenseFilterOn = false;
            // The filter is switched off before the nested call, which reaches the same test
            // again. That call also sets the controls and saves the states, hence the return
            // straight after it.
            LoadTree(ctx, session);
            return;
        }
        controls.btnInstall = false;
        session.ExpandNext = true;
        return;
    }
    session.tree.CollapseAll();
    try {
        // Saved before the user can tick anything, since these are the states RestoreDefaultStates
        // goes back to. The try block of its own lets the load carry on when the write fails.
        SaveDefaultStates(ctx, session.tree); // creates LocalSetDir when it is missing
    } catch (const AppError& e) {
        // Without Default.txt only the "Default" menu item has nothing to restore.
        ReportError(ctx, e);
    }
    session.profileIcons = ReadIconStore(ctx.sys, base + L".dat");

    controls.btnOptions = true;
    controls.btnInstall = true;
    controls.counter = CounterText(session.tree);
    // Checking or unchecking everything at once is offered only in mode 1, where ToggleNode
    // applies no selection rules.
    controls.pmCheckall = controls.pmUnCheckAll = settings.TypeInstall == 1;
    controls.pmAppdiscription = true;
    session.ExpandNext = true;
}

} // namespace zlv
