#include "catalogue/CatalogueEntry.h"

#include "foundation/Text.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace zlv {

std::vector<std::wstring_view> SplitToList(std::wstring_view text)
{
    std::vector<std::wstring_view> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(L',', start);
        if (comma == std::wstring_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

TMyObject::TMyObject(TMyObject&& other) noexcept
{
    *this = std::move(other);
}

TMyObject& TMyObject::operator=(TMyObject&& other) noexcept
{
    if (this == &other)
        return *this;
    // The lists are views into the text buffer, which may move with a short string: rebuild.
    FText = std::move(other.FText);
    for (int i = 0; i < kFieldCount; ++i)
        FSpans[i] = other.FSpans[i];
    FTypeProcess = other.FTypeProcess;
    FBit = other.FBit;
    FSelected = other.FSelected;
    FLicence = other.FLicence;
    FReboot = other.FReboot;
    FShortcut = other.FShortcut;
    FImgIndex = other.FImgIndex;
    FTimeout = other.FTimeout;
    ObjIndex = other.ObjIndex;
    ItemIndex = other.ItemIndex;
    other.FRequiresLst.clear();
    other.FExcludesLst.clear();
    RebuildLists();
    return *this;
}

void TMyObject::SetText(Field field, std::wstring_view value)
{
    FSpans[field] = {static_cast<std::uint32_t>(FText.size()),
                     static_cast<std::uint32_t>(value.size())};
    FText.append(value);
}

void TMyObject::RebuildLists()
{
    FRequiresLst.clear();
    FExcludesLst.clear();
    if (!Requires().empty())
        FRequiresLst = SplitToList(Requires());
    if (!Excludes().empty())
        FExcludesLst = SplitToList(Excludes());
}

namespace {
constexpr std::wstring_view kKeyNames[] = {
    L"GroupId",      L"Folder",       L"FileName",    L"TypeProcess",  L"SilentKey",   L"Bit",
    L"Version",      L"UnInsallGUID", L"Size",        L"License",      L"Selected",    L"Reboot",
    L"Shortcut",     L"Caption",      L"Description", L"RequiresFile", L"ExcludeFile", L"PreFile",
    L"PostFile",     L"URL",          L"ImageIndex",  L"SHA256",       L"Timeout",     L"Signer",
    L"SuccessCodes", L"RestartCodes"};
static_assert(std::size(kKeyNames) == static_cast<size_t>(EntryKey::Count));

// The key's position in kKeyNames, or -1. Only the names of the key's length are compared.
int KeyIndex(std::wstring_view key)
{
    constexpr size_t kLongest = 12;
    struct Candidates {
        int index[std::size(kKeyNames)];
        int count = 0;
    };
    static const auto byLength = [] {
        std::array<Candidates, kLongest + 1> table{};
        for (size_t i = 0; i < std::size(kKeyNames); ++i) {
            Candidates& c = table[kKeyNames[i].size()];
            c.index[c.count++] = static_cast<int>(i);
        }
        return table;
    }();
    if (key.size() > kLongest)
        return -1;
    const Candidates& candidates = byLength[key.size()];
    for (int c = 0; c < candidates.count; ++c)
        if (FoldedEqual{}(key, kKeyNames[candidates.index[c]]))
            return candidates.index[c];
    return -1;
}
} // namespace

EntryValues::EntryValues(const IniFile::Section& section)
{
    bool seen[std::size(kKeyNames)] = {};
    for (const auto& entry : section.entries) {
        if (!entry.hasValue)
            continue;
        const int key = KeyIndex(entry.key);
        if (key < 0 || seen[key])
            continue;
        seen[key] = true;
        values_[key] = TrimView(entry.value);
    }
}

TMyObject TMyObject::Create(const IniFile::Section& sData)
{
    return Create(sData, EntryValues(sData));
}

TMyObject TMyObject::Create(const IniFile::Section& sData, const EntryValues& values)
{
    auto number = [&](EntryKey key, int fallback) {
        const std::wstring_view text = values[key];
        return text.empty() ? fallback : StrToIntDef(text, fallback);
    };

    TMyObject entry;
    if (values[EntryKey::GroupId].empty() || values[EntryKey::FileName].empty() ||
        values[EntryKey::Caption].empty() || values[EntryKey::Folder].empty())
        return entry;

    entry.FText.reserve(512);
    entry.SetText(kSection, sData.name);
    entry.SetText(kGroupId, values[EntryKey::GroupId]);
    entry.SetText(kFolder, values[EntryKey::Folder]);
    entry.SetText(kFileName, values[EntryKey::FileName]);
    entry.FTypeProcess = number(EntryKey::TypeProcess, 1);
    entry.SetText(kSilentKey, values[EntryKey::SilentKey]);
    entry.FBit = number(EntryKey::Bit, 0);
    entry.SetText(kVersion, values[EntryKey::Version]);
    entry.SetText(kVerGUID, values[EntryKey::UnInsallGUID]);
    entry.SetText(kSize, values[EntryKey::Size]);
    entry.FLicence = number(EntryKey::License, 0);
    entry.FSelected = number(EntryKey::Selected, 2);
    entry.FReboot = number(EntryKey::Reboot, 0);
    entry.FShortcut = number(EntryKey::Shortcut, 0);
    entry.SetText(kCaption, values[EntryKey::Caption]);
    entry.SetText(kDescription, values[EntryKey::Description]);
    entry.SetText(kRequires, values[EntryKey::RequiresFile]);
    entry.SetText(kExcludes, values[EntryKey::ExcludeFile]);
    entry.SetText(kPreFile, values[EntryKey::PreFile]);
    entry.SetText(kPostFile, values[EntryKey::PostFile]);
    entry.SetText(kURL, values[EntryKey::URL]);
    entry.FImgIndex = number(EntryKey::ImageIndex, 0);
    entry.SetText(kSha256, values[EntryKey::SHA256]);
    entry.FTimeout = std::max(-1, number(EntryKey::Timeout, -1));
    entry.SetText(kSigner, values[EntryKey::Signer]);
    entry.SetText(kSuccessCodes, values[EntryKey::SuccessCodes]);
    entry.SetText(kRestartCodes, values[EntryKey::RestartCodes]);
    entry.FText.shrink_to_fit();
    entry.ObjIndex = -1;
    entry.ItemIndex = -1;
    entry.RebuildLists();
    return entry;
}

} // namespace zlv
