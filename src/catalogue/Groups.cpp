#include "catalogue/Groups.h"

#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/TextCodec.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <vector>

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

namespace {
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

TMyStringList LoadGroups(AppContext& ctx)
{
    TMyStringList groups;
    const std::wstring& language = ctx.ProgramSettings.Language;
    if (language != L"Default") {
        ctx.paths.LanguageFile = ctx.paths.LangDir + language + L".lng";
        if (!ctx.sys.FileExists(ctx.paths.LanguageFile))
            return groups;
        const IniFile pack = IniFile::Open(ctx.sys, ctx.paths.LanguageFile, IniOpenMode::Utf16);
        GroupCollector collector(ctx, ctx.paths.LanguageFile);
        if (const IniFile::Section* section = pack.FindSection(L"Group")) {
            for (const auto& entry : section->entries) {
                std::wstring line(entry.key);
                if (entry.hasValue) {
                    line += L'=';
                    line += entry.value;
                }
                collector.Add(std::move(line));
            }
        }
        return std::move(collector.groups);
    }
    const std::wstring file = ctx.paths.ConfigDir + L"\\DefGroup.txt";
    if (!ctx.sys.FileExists(file)) {
        ReportErrorText(ctx, L"File not found " + file, L"File not found\r\n" + file);
        return groups;
    }
    const std::wstring text = DecodeUtf16LE(ctx.sys.ReadFileBytes(file));
    GroupCollector collector(ctx, file);
    for (auto line : SplitLines(text))
        collector.Add(std::wstring(line));
    return std::move(collector.groups);
}

} // namespace zlv
