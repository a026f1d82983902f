#pragma once
// The catalogue: the entries of the loaded profile, in profile order, under the category and
// 64-bit filters.

#include "catalogue/CatalogueEntry.h"

#include <optional>
#include <vector>

namespace zlv {

class IniFile;

struct TCatalogue {
    // The entries of the loaded profile; empty optional when no catalogue exists.
    std::optional<std::vector<TMyObject>> CatalogueList;
    // When on, only sections whose License equals LicenseFilter are loaded.
    bool LicenseFilterOn = false;
    int LicenseFilter = 0;
    // Taken once when the main window is created; 64-bit-only entries are left out otherwise.
    bool SystemIs64Bit = false;
};

void FreeCatalogue(TCatalogue& catalogue);
// Replaces any catalogue by an empty one.
void NewCatalogue(TCatalogue& catalogue);
// Appends an entry for every section of the profile that passes the filters, in file order.
bool LoadCatalogue(TCatalogue& catalogue, const IniFile& profile);

} // namespace zlv
