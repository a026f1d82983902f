#include "catalogue/ModuleFiles.h"

#include "foundation/IniFile.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "platform/AppError.h"
#include "platform/ReadAhead.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <iterator>

namespace zlv {

namespace {

// A value is one line: the format has no escape for a line break, and a break would also move
// the lines that are read by position. A CR or LF inside a value becomes a blank.
std::wstring OneLine(std::wstring_view value)
{
    std::wstring out(value);
    std::replace_if(
        out.begin(), out.end(), [](wchar_t c) { return c == L'\r' || c == L'\n'; }, L' ');
    return out;
}

std::wstring Flag(bool on)
{
    return on ? L"1" : L"0";
}

bool IsBlankLine(std::wstring_view line)
{
    return TrimView(line).empty();
}

bool IsHeader(std::wstring_view line)
{
    const std::wstring_view text = TrimView(line);
    return text.size() >= 2 && text.front() == L'[' && text.back() == L']';
}

// The key of a "key=value" line as the INI reader sees it; empty for a header, a comment or a
// line without "=".
std::wstring_view KeyOf(std::wstring_view line)
{
    const std::wstring_view text = TrimView(line);
    if (text.empty() || text.front() == L';' || IsHeader(text))
        return {};
    const size_t eq = text.find(L'=');
    return eq == std::wstring_view::npos ? std::wstring_view() : TrimRightView(text.substr(0, eq));
}

std::string Utf16File(const std::vector<std::wstring>& lines)
{
    return EncodeUtf16LE(JoinLinesCrLf(lines), true);
}

// Where the line that starts at `at` ends: its CR or LF, or the end of the text.
size_t LineEnd(std::wstring_view text, size_t at)
{
    while (at < text.size() && text[at] != L'\r' && text[at] != L'\n')
        ++at;
    return at;
}

} // namespace

ModuleText DecodeModuleText(SystemServices& sys, std::string_view bytes)
{
    const FileEncoding encoding = GuessEncoding(bytes);
    return {DecodeText(bytes, encoding, sys), encoding};
}

ModuleText ReadModuleText(SystemServices& sys, const std::wstring& path)
{
    return DecodeModuleText(sys, sys.ReadFileBytes(path));
}

std::optional<ModuleData> ModuleFromText(std::wstring text, std::wstring_view section)
{
    IniFile ini;
    ini.Parse(std::move(text));
    const IniFile::Section* found = ini.FindSection(section);
    if (!found)
        return std::nullopt;
    ModuleData m = ModuleFromSection(ini, *found);
    m.Section = std::wstring(section);
    return m;
}

ModuleData ModuleFromSection(const IniFile& ini, const IniFile::Section& found)
{
    const std::wstring_view section = found.name;
    const auto str = [&](std::wstring_view key) {
        return std::wstring(ini.FindIn(found, key).value_or(std::wstring_view()));
    };
    // As the catalogue entry reads them: no value or no number gives the default.
    const auto number = [&](std::wstring_view key, int fallback) {
        return StrToIntDef(TrimView(str(key)), fallback);
    };

    ModuleData m;
    m.Section = std::wstring(section);
    m.GroupId = str(L"GroupId");
    m.Items = str(L"Items");
    m.Folder = str(L"Folder");
    m.FileName = str(L"FileName");
    m.Size = str(L"Size");
    m.License = number(L"License", 0);
    m.Bit = number(L"Bit", 0);
    m.Version = str(L"Version");
    m.Caption = str(L"Caption");
    m.Selected = number(L"Selected", 2) == 2;
    m.TypeProcess = number(L"TypeProcess", 1) == 1;
    m.Reboot = number(L"Reboot", 0) == 1;
    m.Shortcut = number(L"Shortcut", 0) != 0;
    m.Description = str(L"Description");
    m.UnInsallGUID = str(L"UnInsallGUID");
    m.SilentKey = str(L"SilentKey");
    m.PreFile = str(L"PreFile");
    m.PostFile = str(L"PostFile");
    m.ExcludeFile = str(L"ExcludeFile");
    m.RequiresFile = str(L"RequiresFile");
    m.URL = str(L"URL");
    m.SHA256 = str(L"SHA256");
    m.Timeout = str(L"Timeout");
    m.Signer = str(L"Signer");
    m.SuccessCodes = str(L"SuccessCodes");
    m.RestartCodes = str(L"RestartCodes");
    return m;
}

std::vector<std::wstring> ModuleFileLines(const ModuleData& m)
{
    const auto line = [](std::wstring_view key, std::wstring_view value) {
        return std::wstring(key) + OneLine(value);
    };
    std::vector<std::wstring> lines = {
        L"[" + OneLine(m.Section) + L"]",
        line(L"GroupId=", m.GroupId),
        line(L"Items=", m.Items),
        line(L"Folder=", m.Folder),
        line(L"FileName=", m.FileName),
        line(L"Size=", m.Size),
        line(L"License=", IntToStr(m.License)),
        line(L"Bit=", IntToStr(m.Bit)),
        line(L"Version=", m.Version),
        line(L"Caption=", m.Caption),
        m.Selected ? L"Selected=2" : L"Selected=1",
        L"TypeProcess=" + Flag(m.TypeProcess),
        L"Reboot=" + Flag(m.Reboot),
        L"Shortcut=" + Flag(m.Shortcut),
        L"Description=" + Trim(OneLine(m.Description)),
        line(L"UnInsallGUID=", m.UnInsallGUID),
        line(L"SilentKey=", m.SilentKey),
        line(L"PreFile=", m.PreFile),
        line(L"PostFile=", m.PostFile),
        line(L"ExcludeFile=", m.ExcludeFile),
        line(L"RequiresFile=", m.RequiresFile),
        line(L"URL=", m.URL),
    };
    if (!TrimView(m.SHA256).empty())
        lines.push_back(line(L"SHA256=", m.SHA256));
    if (!TrimView(m.Timeout).empty())
        lines.push_back(line(L"Timeout=", m.Timeout));
    if (!TrimView(m.Signer).empty())
        lines.push_back(line(L"Signer=", m.Signer));
    if (!TrimView(m.SuccessCodes).empty())
        lines.push_back(line(L"SuccessCodes=", m.SuccessCodes));
    if (!TrimView(m.RestartCodes).empty())
        lines.push_back(line(L"RestartCodes=", m.RestartCodes));
    return lines;
}

void WriteModuleFile(SystemServices& sys, const std::wstring& path, const ModuleData& module)
{
    sys.WriteFileAtomic(path, Utf16File(ModuleFileLines(module)));
}

std::optional<std::wstring_view> ModuleKeyValue(std::wstring_view text, std::wstring_view key)
{
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = LineEnd(text, at);
        const std::wstring_view line = text.substr(at, end - at);
        if (SameText(KeyOf(line), key)) {
            const std::wstring_view trimmed = TrimView(line);
            return TrimView(trimmed.substr(trimmed.find(L'=') + 1));
        }
        at = end + 1;
    }
    return std::nullopt;
}

void WriteModuleItems(SystemServices& sys, const std::wstring& path, std::wstring_view items)
{
    const std::wstring section = ExtractBaseName(path);
    std::optional<ModuleData> module = ModuleFromText(ReadModuleText(sys, path).text, section);
    if (!module)
        throw AppError(kFileOpenError, path + L" holds no section [" + section +
                                           L"]; its order number was not written.");
    module->Items = OneLine(items);
    WriteModuleFile(sys, path, *module);
}

namespace {

// The profile section of a module's text, appended to `out` with CR LF after every line: blank
// lines dropped, the header [section] put first when the text has none (section not empty),
// Items removed, Selected set to the profile's value, ExcludeFile and RequiresFile set when the
// profile's values are not blank, then "ImageIndex=<n>" and one empty line. `lines` is scratch
// space, kept by the caller so that a long profile reuses it.
//
// Each line is found as the catalogue reader finds it: the first line carrying its key. In a file
// the editor wrote that is the line at the layout's position (Items on line 3, then Selected,
// ExcludeFile and RequiresFile on lines 10, 19 and 20 once Items is gone). In a file that is short
// or out of order no other value is overwritten, and a key the profile must set but the file
// lacks is added at the end of the section, where the reader finds it.
void AppendProfileSection(std::wstring& out, std::wstring_view text, std::wstring_view section,
                          const ProfileValues& values, int imageIndex,
                          std::vector<std::wstring_view>& lines)
{
    lines.clear();
    for (size_t at = 0; at < text.size();) {
        const size_t end = LineEnd(text, at);
        const std::wstring_view line = text.substr(at, end - at);
        if (!IsBlankLine(line))
            lines.push_back(line);
        at = end + (end + 1 < text.size() && text[end] == L'\r' && text[end + 1] == L'\n' ? 2 : 1);
    }

    constexpr size_t kNone = static_cast<size_t>(-1);
    enum { kItems, kSelected, kExclude, kRequires, kKeys };
    static constexpr std::wstring_view kKeyNames[kKeys] = {L"Items", L"Selected", L"ExcludeFile",
                                                           L"RequiresFile"};
    // The values the profile sets; Selected always, the other two only when not blank.
    std::optional<std::wstring_view> newValues[kKeys];
    newValues[kSelected] = TrimView(values.Selected);
    if (!IsBlankLine(values.ExcludeFile))
        newValues[kExclude] = TrimView(values.ExcludeFile);
    if (!IsBlankLine(values.RequiresFile))
        newValues[kRequires] = TrimView(values.RequiresFile);

    size_t found[kKeys] = {kNone, kNone, kNone, kNone};
    // SHA256, Timeout, Signer, SuccessCodes and RestartCodes lines go after ImageIndex, so that
    // every key older readers know keeps its place. More than a few such lines stay where they
    // are.
    static constexpr std::wstring_view kTrailingKeys[] = {L"SHA256", L"Timeout", L"Signer",
                                                          L"SuccessCodes", L"RestartCodes"};
    const auto isTrailing = [](std::wstring_view key) {
        return std::any_of(
            std::begin(kTrailingKeys), std::end(kTrailingKeys),
            [&](std::wstring_view trailingKey) { return SameText(key, trailingKey); });
    };
    size_t trailing[10];
    size_t trailingCount = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::wstring_view key = KeyOf(lines[i]);
        if (key.empty())
            continue;
        if (isTrailing(key) && trailingCount < std::size(trailing)) {
            trailing[trailingCount++] = i;
            continue;
        }
        for (int k = 0; k < kKeys; ++k)
            if (found[k] == kNone && SameText(key, kKeyNames[k])) {
                found[k] = i;
                break;
            }
    }

    const auto put = [&](std::wstring_view a, std::wstring_view b = {}) {
        out.append(a).append(b).append(L"\r\n");
    };
    const auto putValue = [&](int k) {
        out.append(kKeyNames[k]).append(L"=").append(*newValues[k]).append(L"\r\n");
    };
    // Keys without a header of their own would join the section written before them.
    if (!section.empty() && (lines.empty() || !IsHeader(lines.front())))
        out.append(L"[").append(section).append(L"]\r\n");
    size_t nextTrailing = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i == found[kItems])
            continue;
        if (nextTrailing < trailingCount && i == trailing[nextTrailing]) {
            ++nextTrailing;
            continue;
        }
        int replaced = -1;
        for (int k = kSelected; k < kKeys; ++k)
            if (i == found[k] && newValues[k])
                replaced = k;
        if (replaced >= 0)
            putValue(replaced);
        else
            put(lines[i]);
    }
    for (int k = kSelected; k < kKeys; ++k)
        if (found[k] == kNone && newValues[k])
            putValue(k);
    put(L"ImageIndex=", IntToStr(imageIndex));
    for (size_t t = 0; t < trailingCount; ++t)
        put(lines[trailing[t]]);
    put({});
}

// The profile's own values for a module: the first line of each key in the module's section.
ProfileValues ValuesFor(const IniFile* openProfile, std::wstring_view section)
{
    ProfileValues values;
    const IniFile::Section* found = openProfile ? openProfile->FindSection(section) : nullptr;
    if (!found)
        return values;
    bool seen[3] = {false, false, false};
    std::wstring* targets[3] = {&values.Selected, &values.ExcludeFile, &values.RequiresFile};
    static constexpr std::wstring_view kKeys[3] = {L"Selected", L"ExcludeFile", L"RequiresFile"};
    for (const IniFile::Entry& entry : found->entries) {
        if (!entry.hasValue)
            continue;
        for (int k = 0; k < 3; ++k)
            if (!seen[k] && SameText(entry.key, kKeys[k])) {
                seen[k] = true;
                *targets[k] = entry.value;
            }
    }
    return values;
}

} // namespace

std::vector<std::wstring> ProfileSectionLines(const std::vector<std::wstring>& moduleLines,
                                              const ProfileValues& values, int imageIndex)
{
    std::wstring out;
    std::vector<std::wstring_view> scratch;
    AppendProfileSection(out, JoinLinesCrLf(moduleLines), {}, values, imageIndex, scratch);
    std::vector<std::wstring> lines;
    for (std::wstring_view line : SplitLines(out))
        lines.emplace_back(line);
    return lines;
}

void WriteProfile(SystemServices& sys, const std::wstring& profilePath,
                  const std::vector<std::wstring>& moduleFiles, const IniFile* openProfile,
                  const std::function<void(size_t)>& onModule, const ModuleBytesReader& read)
{
    if (moduleFiles.empty())
        return;
    std::wstring profile;
    std::vector<std::wstring_view> scratch;
    int written = 0;
    ReadAhead<std::string> files(moduleFiles.size(), [&](size_t i) {
        return read ? read(moduleFiles[i]) : sys.ReadFileBytes(moduleFiles[i]);
    });
    for (const std::wstring& file : moduleFiles) {
        const std::wstring section = ExtractBaseName(file);
        const ProfileValues values = ValuesFor(openProfile, section);
        const std::wstring text = DecodeModuleText(sys, files.Take()).text;
        if (profile.empty())
            profile.reserve(moduleFiles.size() * (text.size() + 64));
        AppendProfileSection(profile, text, section, values, written++, scratch);
        if (onModule)
            onModule(static_cast<size_t>(written));
    }
    sys.WriteFileAtomic(profilePath, EncodeUtf16LE(profile, true));
}

} // namespace zlv
