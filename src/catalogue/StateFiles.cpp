#include "catalogue/StateFiles.h"

#include "catalogue/CatalogueEntry.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"

namespace zlv {

std::wstring DefaultStatesFile(const AppContext& ctx)
{
    return ctx.paths.LocalSetDir + L"\\Default.txt";
}

std::wstring SelectedStatesFile(const AppContext& ctx)
{
    return ctx.paths.LocalSetDir + L"\\Selected.txt";
}

void SaveStates(AppContext& ctx, const TreeModel& tree, const std::wstring& file)
{
    if (tree.Empty())
        return;
    // A finished run removes LocalSetDir; a later test run in the same program writes again.
    ctx.sys.ForceDirectories(ExtractFilePath(file));
    std::string line;
    for (size_t i = 0; i < tree.Count(); ++i) {
        if (i > 0)
            line += ',';
        line += std::to_string(tree[i].state);
    }
    ctx.sys.WriteFileAtomic(file, line);
}

void RestoreStates(AppContext& ctx, TreeModel& tree, const std::wstring& file)
{
    if (!ctx.sys.FileExists(file))
        return;
    SetAllStates(tree, false);
    const std::string bytes = ctx.sys.ReadFileBytes(file);
    const std::wstring text = DecodeText(bytes, DetectEncoding(bytes), ctx.sys);
    // An empty file holds no states at all: every node stays unchecked.
    const auto parts =
        TrimView(text).empty() ? std::vector<std::wstring_view>() : SplitToList(text);
    for (size_t i = 0; i < parts.size() && i < tree.Count(); ++i) {
        // A state outside 0..3 would point past the state images: treat it as junk.
        const auto state = ParseInteger(TrimView(parts[i]));
        if (!state || *state < StateNone || *state > StateMixed) {
            ReportError(ctx,
                        AppError(kConvertError, L"'" + std::wstring(parts[i]) +
                                                    L"' is not a valid node state in " + file));
            break;
        }
        tree.SetState(i, *state);
    }
    tree.CollapseAll();
}

} // namespace zlv
