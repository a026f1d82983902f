#include "catalogue/ModuleFiles.h"

#include "foundation/IniFile.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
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

// A module file's lines, read as UTF-16LE whatever its first bytes.
std::vector<std::wstring> ReadModuleLines(SystemServices& sys, const std::wstring& path)
{
    const std::wstring text = DecodeUtf16LE(sys.ReadFileBytes(path));
    std::vector<std::wstring> lines;
    for (std::wstring_view line : SplitLines(text))
        lines.emplace_back(line);
    return lines;
}

std::vector<std::wstring>::iterator FindKeyLine(std::vector<std::wstring>& lines,
                                                std::wstring_view key)
{
    return std::find_if(lines.begin(), lines.end(),
                        [&](const std::wstring& line) { return SameText(KeyOf(line), key); });
}

} // namespace

std::vector<std::wstring> ModuleFileLines(const ModuleData& m)
{
    const auto line = [](std::wstring_view key, std::wstring_view value) {
        return std::wstring(key) + OneLine(value);
    };
    return {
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
}

void WriteModuleFile(SystemServices& sys, const std::wstring& path, const ModuleData& module)
{
    sys.WriteFileAtomic(path, Utf16File(ModuleFileLines(module)));
}

std::optional<std::wstring_view> ModuleKeyValue(std::wstring_view text, std::wstring_view key)
{
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of(L"\r\n", at);
        if (end == std::wstring_view::npos)
            end = text.size();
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
    std::vector<std::wstring> lines = ReadModuleLines(sys, path);
    std::wstring line = L"Items=" + OneLine(items);
    if (const auto it = FindKeyLine(lines, L"Items"); it != lines.end()) {
        *it = std::move(line);
    } else {
        // After GroupId is where the editor's layout has it, so the position readers find it too.
        auto after = FindKeyLine(lines, L"GroupId");
        if (after == lines.end())
            after = std::find_if(lines.begin(), lines.end(),
                                 [](const std::wstring& l) { return IsHeader(l); });
        lines.insert(after == lines.end() ? lines.begin() : after + 1, std::move(line));
    }
    sys.WriteFileAtomic(path, Utf16File(lines));
}

std::vector<std::wstring> ProfileSectionLines(const std::vector<std::wstring>& moduleLines,
                                              const ProfileValues& values, int imageIndex)
{
    std::vector<std::wstring> lines;
    std::copy_if(moduleLines.begin(), moduleLines.end(), std::back_inserter(lines),
                 [](const std::wstring& line) { return !IsBlankLine(line); });

    // Each line is found as the catalogue reader finds it: the first line carrying its key. In a
    // file the editor wrote that is the line at the layout's position (Items on line 3, then
    // Selected, ExcludeFile and RequiresFile on lines 10, 19 and 20 once Items is gone). In a
    // file that is short or out of order no other value is overwritten, and a key the profile
    // must set but the file lacks is added at the end of the section, where the reader finds it.
    const auto find = [&](std::wstring_view key) { return FindKeyLine(lines, key); };
    const auto set = [&](std::wstring_view key, std::wstring_view value) {
        std::wstring text = std::wstring(key) + L"=" + Trim(value);
        if (const auto it = find(key); it != lines.end())
            *it = std::move(text);
        else
            lines.push_back(std::move(text));
    };

    if (const auto items = find(L"Items"); items != lines.end())
        lines.erase(items);
    set(L"Selected", values.Selected);
    if (!IsBlankLine(values.ExcludeFile))
        set(L"ExcludeFile", values.ExcludeFile);
    if (!IsBlankLine(values.RequiresFile))
        set(L"RequiresFile", values.RequiresFile);
    lines.push_back(L"ImageIndex=" + IntToStr(imageIndex));
    lines.emplace_back();
    return lines;
}

void WriteProfile(SystemServices& sys, const std::wstring& profilePath,
                  const std::vector<std::wstring>& moduleFiles, const IniFile* openProfile,
                  const std::function<void(size_t)>& onModule)
{
    if (moduleFiles.empty())
        return;
    std::vector<std::wstring> profile;
    int written = 0;
    for (const std::wstring& file : moduleFiles) {
        const std::wstring section = ExtractBaseName(file);
        ProfileValues values;
        if (openProfile) {
            const auto read = [&](std::wstring_view key) {
                return std::wstring(openProfile->Find(section, key).value_or(std::wstring_view()));
            };
            values = {read(L"Selected"), read(L"ExcludeFile"), read(L"RequiresFile")};
        }

        std::vector<std::wstring> lines = ReadModuleLines(sys, file);
        // Keys without a header of their own would join the section written before them.
        const auto first = std::find_if_not(lines.begin(), lines.end(), IsBlankLine);
        if (first == lines.end() || !IsHeader(*first))
            lines.insert(lines.begin(), L"[" + section + L"]");

        const std::vector<std::wstring> sectionLines =
            ProfileSectionLines(lines, values, written++);
        profile.insert(profile.end(), sectionLines.begin(), sectionLines.end());
        if (onModule)
            onModule(static_cast<size_t>(written));
    }
    sys.WriteFileAtomic(profilePath, Utf16File(profile));
}

} // namespace zlv
