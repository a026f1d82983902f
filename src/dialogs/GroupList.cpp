#include "dialogs/GroupList.h"

#include "catalogue/Groups.h"
#include "foundation/AppContext.h"
#include "foundation/IniFile.h"
#include "foundation/LanguagePacks.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>

namespace zlv {

namespace {

constexpr const wchar_t* kBuiltInLanguage = L"Default";

bool ValidIndex(const std::vector<std::wstring>& names, int index)
{
    return index >= 0 && static_cast<size_t>(index) < names.size();
}

bool FitsAFolderName(const std::wstring& name)
{
    return std::none_of(name.begin(), name.end(), [](wchar_t c) {
        return c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos;
    });
}

std::wstring DefGroupFile(const AppContext& ctx)
{
    return ctx.paths.ConfigDir + L"\\DefGroup.txt";
}

void WriteGroupStore(AppContext& ctx, const std::vector<std::wstring>& names)
{
    if (ctx.ProgramSettings.Language == kBuiltInLanguage) {
        std::vector<std::wstring> lines;
        for (size_t i = 0; i < names.size(); ++i)
            lines.push_back(IntToStr(static_cast<std::int64_t>(i)) + L"=" + names[i]);
        ctx.sys.WriteFileAtomic(DefGroupFile(ctx), EncodeUtf16LE(JoinLinesCrLf(lines), true));
        return;
    }
    ctx.paths.LanguageFile = ctx.paths.LangDir + ctx.ProgramSettings.Language + L".lng";
    IniFile pack = IniFile::Open(ctx.sys, ctx.paths.LanguageFile, IniOpenMode::Utf16);
    pack.EraseSection(L"Group");
    for (size_t i = 0; i < names.size(); ++i)
        pack.WriteString(L"Group", IntToStr(static_cast<std::int64_t>(i)), names[i]);
    pack.SetEncoding(kUtf16Bom);
    pack.Save(ctx.sys, ctx.paths.LanguageFile);
}

} // namespace

const std::vector<std::wstring>& BuiltInGroupNames()
{
    static const std::vector<std::wstring> names{
        L"Device drivers",         L"System updates",        L"System libraries",
        L"Antivirus and security", L"Archivers and packers", L"Graphics and design",
        L"Disc utilities",         L"Internet and network",  L"Multimedia",
        L"System maintenance",     L"Office applications",   L"Other utilities"};
    return names;
}

std::vector<std::wstring> LoadGroupNames(AppContext& ctx)
{
    SystemServices& sys = ctx.sys;
    std::vector<std::wstring> names = BuiltInGroupNames();
    if (ctx.ProgramSettings.Language == kBuiltInLanguage) {
        const std::wstring file = DefGroupFile(ctx);
        if (!sys.FileExists(file))
            return names;
        names.clear();
        const std::wstring text = DecodeUtf16LE(sys.ReadFileBytes(file));
        for (const auto line : SplitLines(text))
            names.emplace_back(GroupLineName(line));
        return names;
    }
    if (!sys.FileExists(ctx.paths.LanguageFile))
        return names;
    names.clear();
    const IniFile pack = IniFile::Open(sys, ctx.paths.LanguageFile, IniOpenMode::Utf16);
    if (const IniFile::Section* section = pack.FindSection(L"Group")) {
        for (const auto& entry : section->entries)
            names.emplace_back(entry.value);
    }
    return names;
}

bool RenameGroup(std::vector<std::wstring>& names, int index, const std::wstring& name)
{
    if (!ValidIndex(names, index) || name.empty())
        return false;
    names[static_cast<size_t>(index)] = name;
    return true;
}

bool InsertGroup(std::vector<std::wstring>& names, int index, const std::wstring& name)
{
    if (!ValidIndex(names, index) || name.empty())
        return false;
    if (std::any_of(names.begin(), names.end(),
                    [&](const std::wstring& existing) { return SameText(existing, name); }))
        return false;
    names.insert(names.begin() + index, name);
    return true;
}

bool DeleteGroup(std::vector<std::wstring>& names, int index)
{
    if (!ValidIndex(names, index))
        return false;
    names.erase(names.begin() + index);
    return true;
}

bool MoveGroup(std::vector<std::wstring>& names, int from, int to)
{
    if (!ValidIndex(names, from) || !ValidIndex(names, to) || from == to)
        return false;
    std::wstring moved = std::move(names[static_cast<size_t>(from)]);
    names.erase(names.begin() + from);
    names.insert(names.begin() + to, std::move(moved));
    return true;
}

std::wstring SoftwareFolderFor(AppContext& ctx, bool atRoot)
{
    if (atRoot)
        return ExtractFileDrive(ctx.sys.ExecutablePath()) + L"\\Software";
    return ctx.paths.ProgramDir + L"Software";
}

std::wstring ApplySourceChoice(AppContext& ctx, const SourceChoice& choice)
{
    SystemServices& sys = ctx.sys;
    const std::wstring folder = SoftwareFolderFor(ctx, choice.atRoot);
    try {
        sys.ForceDirectories(folder);
    } catch (const AppError& e) {
        return e.Message();
    }
    ctx.paths.SoftwareDir = folder;

    try {
        WriteGroupStore(ctx, choice.names);
    } catch (const AppError& e) {
        return e.Message();
    }
    if (!choice.createGroupFolders)
        return {};
    // Every group is written; only a name that can't be a folder name loses its folder.
    std::wstring message;
    const PackTexts texts(sys, ctx.paths.LanguageFile, L"FrmSource");
    for (const auto& name : choice.names) {
        if (!FitsAFolderName(name)) {
            message += (message.empty() ? L"" : L"\r\n") +
                       texts.Text(L"MsgNotFolderName",
                                  L"The group name \"%1\" cannot be a folder name.", {name});
            continue;
        }
        try {
            sys.ForceDirectories(folder + L"\\" + name);
        } catch (const AppError& e) {
            // A folder the system refuses is left out; the groups themselves are written.
            ReportError(ctx, e);
        }
    }
    return message;
}

} // namespace zlv
