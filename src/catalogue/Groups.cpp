#include "catalogue/Groups.h"

#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/TextCodec.h"
#include "platform/SystemServices.h"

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

TMyStringList LoadGroups(AppContext& ctx)
{
    TMyStringList groups;
    const std::wstring& language = ctx.ProgramSettings.Language;
    if (language != L"Default") {
        ctx.paths.LanguageFile = ctx.paths.LangDir + language + L".lng";
        if (!ctx.sys.FileExists(ctx.paths.LanguageFile))
            return groups;
        const IniFile pack = IniFile::Open(ctx.sys, ctx.paths.LanguageFile, IniOpenMode::Utf16);
        if (const IniFile::Section* section = pack.FindSection(L"Group")) {
            for (const auto& entry : section->entries) {
                std::wstring line(entry.key);
                if (entry.hasValue) {
                    line += L'=';
                    line += entry.value;
                }
                groups.Add(std::move(line));
            }
        }
        return groups;
    }
    const std::wstring file = ctx.paths.ConfigDir + L"\\DefGroup.txt";
    if (!ctx.sys.FileExists(file)) {
        ReportErrorText(ctx, L"File not found " + file, L"File not found\r\n" + file);
        return groups;
    }
    const std::wstring text = DecodeUtf16LE(ctx.sys.ReadFileBytes(file));
    for (auto line : SplitLines(text))
        groups.Add(std::wstring(line));
    return groups;
}

} // namespace zlv
