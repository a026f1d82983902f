/*
 * Edits a list of group names in memory, then puts it on disk with the folders that belong to it.
 * A caller takes the names from LoadGroupNames, changes them through the list operations and hands
 * the result to ApplySourceChoice, which creates the applications folder, writes DefGroup.txt and
 * only then makes the group folders. A group is known by its position, so the order of the vector
 * is data in its own right.
 */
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

// Turns away the -1 of a list without a selection before the cast, which would make it a huge
// index.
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

// DefGroup.txt holds the groups in every language; the pack's [Group] only names the defaults.
void WriteGroupStore(AppContext& ctx, const std::vector<std::wstring>& names)
{
    ctx.sys.WriteFileAtomic(DefGroupFile(ctx),
                            EncodeUtf16LE(JoinLinesCrLf(StoredGroupLines(ctx, names)), true));
}

} // namespace

const std::vector<std::wstring>& BuiltInGroupNames()
{
    return DefaultGroupNames();
}

std::vector<std::wstring> LoadGroupNames(AppContext& ctx)
{
    const std::optional<GroupStore> store = ReadGroupStore(ctx);
    if (!store)
        return BuiltInGroupNames();
    std::vector<std::wstring> names;
    for (const std::wstring& line : store->lines)
        names.emplace_back(GroupLineName(line));
    return names;
}

// Duplicates are not looked for here, unlike in InsertGroup, so a change of letter case alone goes
// through.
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
    // With A, B, C and index 1 the new name takes position 1 and B moves to 2. ValidIndex rules
    // out index 3, so nothing can be added after the last line.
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
    // The target counts in the finished list: moving 1 to 3 in A, B, C, D leaves A, C, D after the
    // erase, and inserting at 3 gives A, C, D, B. The shorter list still accepts the highest
    // target, as its end.
    names.erase(names.begin() + from);
    names.insert(names.begin() + to, std::move(moved));
    return true;
}

std::wstring SoftwareFolderFor(AppContext& ctx, bool atRoot)
{
    if (atRoot)
        return ExtractFileDrive(ctx.sys.ExecutablePath()) + L"\\Software";
    // No separator is added, so ProgramDir has to end with a backslash.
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
    // Set only once the folder exists; it stays set when writing the groups fails below.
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
            // Refused names are gathered one per line, so a single message covers them all.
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
