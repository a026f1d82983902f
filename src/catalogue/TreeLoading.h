#pragma once
// A profile's road into the tree: LoadTree checks the configured profile, OpenProfile reads it
// into the catalogue, BuildTree makes a group node per group in use and an application node per
// entry; an entry whose installer is missing is shown without a check box and never ticked.

#include "catalogue/Catalogue.h"
#include "catalogue/IconStore.h"
#include "catalogue/TreeModel.h"

#include <string>
#include <vector>

namespace zlv {

struct AppContext;

// What the main window shows enabled after a load, and the counter's text.
struct TreeControls {
    bool btnOptions = true;
    bool btnInstall = true;
    bool pmCheckall = false;
    bool pmUnCheckAll = false;
    bool pmAppdiscription = false;
    std::wstring counter = L"0/0";
};

// The catalogue and the tree that mirrors it, with the values that shape a load.
struct CatalogueSession {
    TCatalogue catalogue;
    TreeModel tree;
    // Category icons instead of the applications' own icons.
    bool FilterIcons = true;
    // The next click of the expand button expands every group.
    bool ExpandNext = true;
    // The icons of the profile's icon store; icon k is tree image 6 + k.
    std::vector<Icon16> profileIcons;
    TreeControls controls;
    // Set when a missing profile ends an unattended start.
    bool terminateRequested = false;
};

// Tree images below 6 are the tree's own; the profile's icons follow.
inline constexpr int kImageGroupCollapsed = 0;
inline constexpr int kImageGroupExpanded = 1;
inline constexpr int kImageFreeware = 2;
inline constexpr int kImageNoCheckBox = 5;
inline constexpr int kFirstProfileImage = 6;

void BuildTree(AppContext& ctx, CatalogueSession& session);
void OpenProfile(AppContext& ctx, CatalogueSession& session, const std::wstring& path);
void LoadTree(AppContext& ctx, CatalogueSession& session);

// The installer of an entry: SoftwareDir\Folder\FileName.
std::wstring InstallerPath(const AppContext& ctx, const TMyObject& entry);

} // namespace zlv
