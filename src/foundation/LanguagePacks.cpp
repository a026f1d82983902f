#include "foundation/LanguagePacks.h"

#include "foundation/IniFile.h"
#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>

namespace zlv {

namespace {
struct KindRow {
    bool text;        // caption or text from the control's name
    bool hint;        // tool tip from name + "Hint"
    bool sideHints;   // name + "LBHint" and name + "RBHint"
    bool items;       // item list in the comma syntax
    bool labelBreaks; // "@" in the caption becomes CR LF
    bool visual;      // "@" in the tool tip becomes CR
};

KindRow RowFor(ControlKind kind)
{
    switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::Edit:
        return {true, true, false, false, false, true};
    case ControlKind::ButtonedEdit:
        return {true, true, true, false, false, true};
    case ControlKind::ComboBox:
        return {false, true, false, true, false, true};
    case ControlKind::Label:
        return {true, true, false, false, true, true};
    case ControlKind::Panel:
        return {true, false, false, false, false, true};
    case ControlKind::MenuItem:
        return {true, false, false, false, false, false};
    case ControlKind::Picture:
    case ControlKind::ListBox:
    case ControlKind::CheckListBox:
    case ControlKind::Memo:
    case ControlKind::UpDown:
        return {false, true, false, false, false, true};
    case ControlKind::OtherVisual:
        break;
    }
    return {false, false, false, false, false, true};
}
} // namespace

void TranslateForm(SystemServices& sys, TranslatableForm& form, const std::wstring& packFile,
                   const std::wstring& section)
{
    if (!sys.FileExists(packFile))
        return;
    const IniFile pack = IniFile::Open(sys, packFile, IniOpenMode::Utf16);
    // A pack without a title keeps the built-in one, as a missing key keeps any other text.
    if (auto title = pack.Find(section, L"Caption"))
        form.SetTitle(std::wstring(*title));

    for (TranslatableControl* control : form.Controls()) {
        const std::wstring name = control->Name();
        const KindRow row = RowFor(control->Kind());
        if (row.items) {
            if (auto value = pack.Find(section, name))
                control->SetItems(SplitCommaText(*value));
        }
        if (row.text) {
            if (auto value = pack.Find(section, name))
                control->SetText(row.labelBreaks ? ReplaceAll(*value, L"@", L"\r\n")
                                                 : std::wstring(*value));
        }
        if (row.hint) {
            if (auto value = pack.Find(section, name + L"Hint"))
                control->SetHint(std::wstring(*value));
        }
        if (row.sideHints) {
            if (auto value = pack.Find(section, name + L"LBHint"))
                control->SetLeftButtonHint(std::wstring(*value));
            if (auto value = pack.Find(section, name + L"RBHint"))
                control->SetRightButtonHint(std::wstring(*value));
        }
        if (row.visual) {
            const std::wstring hint = control->Hint();
            if (hint.find(L'@') != std::wstring::npos)
                control->SetHint(ReplaceAll(hint, L"@", L"\r"));
        }
    }
}

PackTexts::PackTexts(SystemServices& sys, const std::wstring& packFile, std::wstring_view section)
{
    if (packFile.empty() || !sys.FileExists(packFile))
        return;
    try {
        const IniFile pack = IniFile::Open(sys, packFile, IniOpenMode::Utf16);
        for (const IniFile::Section& s : pack.Sections()) {
            if (!SameText(s.name, section))
                continue;
            for (const IniFile::Entry& entry : s.entries) {
                // The first line of a key wins, as for every other reader of the pack.
                if (entry.hasValue && !entry.value.empty())
                    texts_.emplace(FoldCase(entry.key), std::wstring(entry.value));
            }
        }
    } catch (const AppError&) {
        // An unreadable pack leaves the built-in texts; the window's translation reports it.
    }
}

std::wstring PackTexts::Text(std::wstring_view key, std::wstring_view builtIn,
                             std::initializer_list<std::wstring> values) const
{
    const auto found = texts_.find(FoldCase(key));
    if (found == texts_.end())
        return FillPlaceholders(std::wstring(builtIn), values);
    // A pack's line can't hold a line break: "@" stands for one, as in labels.
    return FillPlaceholders(ReplaceAll(found->second, L"@", L"\r\n"), values);
}

std::wstring FillPlaceholders(std::wstring text, std::initializer_list<std::wstring> values)
{
    int number = 1;
    for (const std::wstring& value : values) {
        const std::wstring mark = L"%" + std::to_wstring(number++);
        for (size_t at = text.find(mark); at != std::wstring::npos;
             at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    }
    return text;
}

std::wstring GetUserLanguageCode(SystemServices& sys)
{
    return sys.UserCountryCode();
}

namespace {

// The files' names without extension; a file in a subfolder keeps its folder ("Old\\Ukr"), so
// that the folder + name + extension it is loaded from is the file listed.
std::vector<std::wstring> ListedNames(SystemServices& sys, const std::wstring& folder,
                                      const std::wstring& pattern)
{
    std::vector<std::wstring> names;
    for (const auto& file : sys.ListFiles(folder, pattern, true))
        names.push_back(ExtractFilePath(file) + ExtractBaseName(file));
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        return FoldCase(a) < FoldCase(b);
    });
    return names;
}

} // namespace

void FillFileList(SystemServices& sys, ItemList& box, const std::wstring& folder,
                  const std::wstring& pattern)
{
    box.Clear();
    for (const auto& name : ListedNames(sys, folder, pattern))
        box.Add(name);
}

void FillLanguageList(SystemServices& sys, ItemList& box, const std::wstring& folder,
                      const std::wstring& pattern)
{
    // "Default" is always the first item: the list is read by its index.
    box.Clear();
    box.Add(L"Default");
    for (const auto& name : ListedNames(sys, folder, pattern))
        box.Add(name);
}

} // namespace zlv
