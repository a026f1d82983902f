#include "catalogue/Groups.h"

#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

namespace zlv {

std::wstring_view GroupLineId(std::wstring_view line)
{
    const size_t eq = line.find(L'=');
    return eq == std::wstring_view::npos ? std::wstring_view() : line.substr(0, eq);
}

std::wstring_view GroupLineName(std::wstring_view line)
{
    const size_t eq = line.find(L'=');
    return eq == std::wstring_view::npos ? std::wstring_view() : line.substr(eq + 1);
}

const std::vector<std::wstring>& DefaultGroupNames()
{
    static const std::vector<std::wstring> names{
        L"Device drivers",         L"System updates",        L"System libraries",
        L"Antivirus and security", L"Archivers and packers", L"Graphics and design",
        L"Disc utilities",         L"Internet and network",  L"Multimedia",
        L"System maintenance",     L"Office applications",   L"Other utilities"};
    return names;
}

namespace {

bool IsDefaultGroupName(std::wstring_view id, std::wstring_view name)
{
    const auto& names = DefaultGroupNames();
    for (size_t k = 0; k < names.size(); ++k)
        if (id == std::to_wstring(k))
            return name == names[k];
    return false;
}

// The pack's name for an id: its first line with that key, when it holds a name.
std::optional<std::wstring_view> PackGroupName(const IniFile::Section& packGroups,
                                               std::wstring_view id)
{
    for (const auto& entry : packGroups.entries)
        if (SameText(entry.key, id))
            return entry.hasValue && !entry.value.empty()
                       ? std::optional<std::wstring_view>(entry.value)
                       : std::nullopt;
    return std::nullopt;
}

std::wstring DefGroupFile(const AppContext& ctx)
{
    return ctx.paths.ConfigDir + L"\\DefGroup.txt";
}

// The pack the Language setting selects, when it names one that exists.
std::optional<IniFile> OpenLanguagePack(AppContext& ctx)
{
    const std::wstring& language = ctx.ProgramSettings.Language;
    if (language == L"Default")
        return std::nullopt;
    ctx.paths.LanguageFile = ctx.paths.LangDir + language + L".lng";
    if (!ctx.sys.FileExists(ctx.paths.LanguageFile))
        return std::nullopt;
    return IniFile::Open(ctx.sys, ctx.paths.LanguageFile, IniOpenMode::Utf16);
}

// The first line with an id makes the group. A later line with the same id would put that
// group's applications under two nodes, and the run would install them twice.
class GroupCollector {
public:
    GroupCollector(AppContext& ctx, const std::wstring& store) : ctx_(ctx), store_(store) {}
    void Add(std::wstring line)
    {
        const std::wstring_view id = GroupLineId(line);
        if (!id.empty()) {
            for (const auto& seen : ids_)
                if (SameText(seen, id)) {
                    ctx_.ErrorLog.Add(EventLine(ctx_.sys.TimeStamp(), L"Error",
                                                L"Group id " + std::wstring(id) +
                                                    L" appears twice in " + store_ +
                                                    L"; the line \"" + line + L"\" is ignored"));
                    return;
                }
            ids_.emplace_back(id);
        }
        groups.Add(std::move(line));
    }
    TMyStringList groups;

private:
    AppContext& ctx_;
    const std::wstring& store_;
    std::vector<std::wstring> ids_;
};

} // namespace

std::wstring ShownGroupLine(std::wstring line, const IniFile::Section* packGroups)
{
    if (!packGroups || line.find(L'=') == std::wstring::npos)
        return line;
    const std::wstring_view id = GroupLineId(line);
    if (!IsDefaultGroupName(id, GroupLineName(line)))
        return line;
    if (const auto name = PackGroupName(*packGroups, id))
        return std::wstring(id) + L"=" + std::wstring(*name);
    return line;
}

std::optional<GroupStore> ReadGroupStore(AppContext& ctx)
{
    const std::optional<IniFile> pack = OpenLanguagePack(ctx);
    const IniFile::Section* packGroups = pack ? pack->FindSection(L"Group") : nullptr;
    GroupStore store;
    store.file = DefGroupFile(ctx);
    if (ctx.sys.FileExists(store.file)) {
        const std::wstring text = DecodeUtf16LE(ctx.sys.ReadFileBytes(store.file));
        for (const auto line : SplitLines(text))
            store.lines.push_back(ShownGroupLine(std::wstring(line), packGroups));
        return store;
    }
    if (!pack)
        return std::nullopt;
    // A medium without DefGroup.txt has the default groups, which the pack names.
    store.file = ctx.paths.LanguageFile;
    if (packGroups)
        for (const auto& entry : packGroups->entries)
            store.lines.push_back(std::wstring(entry.key) +
                                  (entry.hasValue ? L"=" + std::wstring(entry.value) : L""));
    return store;
}

TMyStringList LoadGroups(AppContext& ctx)
{
    std::optional<GroupStore> store = ReadGroupStore(ctx);
    if (!store) {
        const std::wstring file = DefGroupFile(ctx);
        ReportErrorText(ctx, L"File not found " + file, L"File not found\r\n" + file);
        return {};
    }
    GroupCollector collector(ctx, store->file);
    for (auto& line : store->lines)
        collector.Add(std::move(line));
    return std::move(collector.groups);
}

std::vector<std::wstring> StoredGroupLines(AppContext& ctx, const std::vector<std::wstring>& names)
{
    const std::optional<IniFile> pack = OpenLanguagePack(ctx);
    const IniFile::Section* packGroups = pack ? pack->FindSection(L"Group") : nullptr;
    const auto& defaults = DefaultGroupNames();
    std::vector<std::wstring> lines;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::wstring id = IntToStr(static_cast<std::int64_t>(i));
        std::wstring name = names[i];
        if (packGroups && i < defaults.size())
            if (const auto packName = PackGroupName(*packGroups, id); packName && *packName == name)
                name = defaults[i];
        lines.push_back(id + L"=" + name);
    }
    return lines;
}

} // namespace zlv
