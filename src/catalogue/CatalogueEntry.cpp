#include "catalogue/CatalogueEntry.h"

#include "foundation/Text.h"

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

TMyObject::TMyObject(TMyObject&& other) noexcept { *this = std::move(other); }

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

TMyObject TMyObject::Create(const IniFile& file, const IniFile::Section& sData)
{
    const std::wstring_view sSection = sData.name;
    auto value = [&](std::wstring_view key) -> std::wstring_view {
        return TrimView(file.FindIn(sData, key).value_or(std::wstring_view()));
    };
    auto number = [&](std::wstring_view key, int fallback) {
        const std::wstring_view text = value(key);
        return text.empty() ? fallback : StrToIntDef(text, fallback);
    };

    TMyObject entry;
    const std::wstring_view groupId = value(L"GroupId");
    const std::wstring_view fileName = value(L"FileName");
    const std::wstring_view caption = value(L"Caption");
    const std::wstring_view folder = value(L"Folder");
    if (groupId.empty() || fileName.empty() || caption.empty() || folder.empty())
        return entry;

    entry.FText.reserve(512);
    entry.SetText(kSection, sSection);
    entry.SetText(kGroupId, groupId);
    entry.SetText(kFolder, folder);
    entry.SetText(kFileName, fileName);
    entry.FTypeProcess = number(L"TypeProcess", 1);
    entry.SetText(kSilentKey, value(L"SilentKey"));
    entry.FBit = number(L"Bit", 0);
    entry.SetText(kVersion, value(L"Version"));
    entry.SetText(kVerGUID, value(L"UnInsallGUID"));
    entry.SetText(kSize, value(L"Size"));
    entry.FLicence = number(L"License", 0);
    entry.FSelected = number(L"Selected", 2);
    entry.FReboot = number(L"Reboot", 0);
    entry.FShortcut = number(L"Shortcut", 0);
    entry.SetText(kCaption, caption);
    entry.SetText(kDescription, value(L"Description"));
    entry.SetText(kRequires, value(L"RequiresFile"));
    entry.SetText(kExcludes, value(L"ExcludeFile"));
    entry.SetText(kPreFile, value(L"PreFile"));
    entry.SetText(kPostFile, value(L"PostFile"));
    entry.SetText(kURL, value(L"URL"));
    entry.FImgIndex = number(L"ImageIndex", 0);
    entry.FText.shrink_to_fit();
    entry.ObjIndex = -1;
    entry.ItemIndex = -1;
    entry.RebuildLists();
    return entry;
}

} // namespace zlv
