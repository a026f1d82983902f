#include "editor/ReferenceLists.h"

#include "editor/ProfileBuilder.h"
#include "foundation/IniFile.h"
#include "foundation/LanguagePacks.h"
#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>

namespace zlv {

namespace {

// The "name=value" lines of a section of an INI file read as UTF-16LE; nothing when the file or
// the section is missing. Bare keys without "=" are no lines of a list.
std::optional<std::vector<IniFile::Entry>>
SectionLines(SystemServices& sys, const std::wstring& file, std::wstring_view section, IniFile& ini)
{
    if (!sys.FileExists(file))
        return std::nullopt;
    ini = IniFile::Open(sys, file, IniOpenMode::Utf16);
    const IniFile::Section* found = ini.FindSection(section);
    if (!found)
        return std::nullopt;
    std::vector<IniFile::Entry> lines;
    for (const IniFile::Entry& entry : found->entries)
        if (entry.hasValue)
            lines.push_back(entry);
    return lines;
}

} // namespace

bool KeyRowOfKind(const KeyRow& row, InstallerKind kind)
{
    const std::wstring_view name = SilentKeyListName(kind);
    return !name.empty() && SameText(TrimView(row.name), name);
}

void LoadGUID(SystemServices& sys, const std::wstring& configFile,
              std::vector<GuidListEntry>& lstGUID)
{
    try {
        IniFile ini;
        const auto lines = SectionLines(sys, configFile, L"GUIDKeyUnInstall", ini);
        if (!lines)
            return;
        std::vector<std::wstring> sorted;
        for (const IniFile::Entry& entry : *lines) {
            std::wstring line = std::wstring(entry.key) + L"=" + std::wstring(entry.value);
            const auto at = std::lower_bound(
                sorted.begin(), sorted.end(), line,
                [](const std::wstring& a, const std::wstring& b) { return CompareText(a, b) < 0; });
            if (at == sorted.end() || CompareText(*at, line) != 0)
                sorted.insert(at, std::move(line));
        }
        std::vector<GuidListEntry> filled;
        filled.reserve(sorted.size());
        for (const std::wstring& line : sorted) {
            const size_t eq = line.find(L'=');
            filled.push_back({line.substr(0, eq), ObjGUID(line.substr(eq + 1))});
        }
        lstGUID = std::move(filled);
    } catch (const AppError& e) {
        ShowEditorError(sys, L"LoadGUID", e);
    }
}

void LoadKey(SystemServices& sys, std::vector<KeyRow>& vlstKey, const std::wstring& file)
{
    try {
        IniFile ini;
        const auto lines = SectionLines(sys, file, L"SilentInstallKey", ini);
        if (!lines)
            return;
        std::vector<KeyRow> rows;
        rows.reserve(lines->size());
        for (const IniFile::Entry& entry : *lines)
            rows.push_back({std::wstring(entry.key), std::wstring(entry.value)});
        vlstKey = std::move(rows);
    } catch (const AppError& e) {
        ShowEditorError(sys, L"LoadKey", e);
    }
}

std::optional<size_t> SearchGUID(const std::vector<GuidListEntry>& lstGUID,
                                 std::wstring_view guidText)
{
    for (size_t i = 0; i < lstGUID.size(); ++i)
        if (SameText(lstGUID[i].guid.sGUID(), guidText))
            return i;
    return std::nullopt;
}

std::optional<size_t> SearchKey(const std::vector<KeyRow>& vlstKey, std::wstring_view keyText)
{
    if (vlstKey.empty())
        return std::nullopt;
    for (size_t i = 0; i < vlstKey.size(); ++i)
        if (vlstKey[i].value == keyText)
            return i;
    return 0;
}

std::optional<std::wstring> TakeGUID(const std::vector<GuidListEntry>& lstGUID,
                                     std::optional<size_t> selected)
{
    if (!selected || *selected >= lstGUID.size())
        return std::nullopt;
    return lstGUID[*selected].guid.sGUID();
}

std::optional<std::wstring> TakeSilentKey(const std::vector<KeyRow>& vlstKey,
                                          std::optional<size_t> current)
{
    if (!current || *current >= vlstKey.size())
        return std::nullopt;
    return vlstKey[*current].value;
}

std::wstring CommandLinePreview(SystemServices& sys, std::wstring_view folder,
                                std::wstring_view fileName, std::wstring_view silentKey,
                                const PackTexts& texts)
{
    std::wstring text = texts.Text(L"MsgCommandLine", L"Command line:") + L"\r\n\"...\\";
    text.append(folder).append(L"\\").append(fileName).append(L"\" ").append(silentKey);
    // The expansion is sized to the result, so a long preview is shown whole rather than cut at
    // a fixed buffer or taken from one that was never filled.
    return sys.ExpandEnvironment(text);
}

} // namespace zlv
