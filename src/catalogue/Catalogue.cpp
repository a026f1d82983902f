#include "catalogue/Catalogue.h"

#include "foundation/IniFile.h"
#include "foundation/Text.h"

namespace zlv {

void FreeCatalogue(TCatalogue& catalogue)
{
    catalogue.CatalogueList.reset();
}

void NewCatalogue(TCatalogue& catalogue)
{
    FreeCatalogue(catalogue);
    catalogue.CatalogueList.emplace();
}

bool LoadCatalogue(TCatalogue& catalogue, const IniFile& profile)
{
    if (!catalogue.CatalogueList)
        catalogue.CatalogueList.emplace();
    auto& list = *catalogue.CatalogueList;
    list.reserve(list.size() + profile.Sections().size());
    for (const auto& section : profile.Sections()) {
        if (section.name.empty())
            continue;
        // Both filters look at the raw section, category first.
        const EntryValues values(section);
        if (catalogue.LicenseFilterOn &&
            StrToIntDef(values[EntryKey::License], 0) != catalogue.LicenseFilter)
            continue;
        if (!catalogue.SystemIs64Bit && StrToIntDef(values[EntryKey::Bit], 0) == 2)
            continue;
        list.push_back(TMyObject::Create(section, values));
    }
    return true;
}

} // namespace zlv
