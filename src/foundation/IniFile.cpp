#include "foundation/IniFile.h"

#include "foundation/Text.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

namespace zlv {

size_t FoldedHash::operator()(std::wstring_view text) const
{
    // FNV-1a over the upper-cased characters.
    std::uint64_t hash = 1469598103934665603ULL;
    for (wchar_t c : text) {
        hash ^= static_cast<std::uint32_t>(FoldChar(c));
        hash *= 1099511628211ULL;
    }
    return static_cast<size_t>(hash);
}

bool FoldedEqual::operator()(std::wstring_view a, std::wstring_view b) const
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && FoldChar(a[i]) != FoldChar(b[i]))
            return false;
    return true;
}

IniFile IniFile::Open(SystemServices& sys, const std::wstring& path, IniOpenMode mode)
{
    IniFile ini;
    if (!sys.FileExists(path))
        return ini;
    const std::string bytes = sys.ReadFileBytes(path);
    if (mode == IniOpenMode::Utf16) {
        ini.Parse(DecodeUtf16LE(bytes));
        ini.encoding_ = kUtf16Bom;
    } else {
        ini.encoding_ = DetectEncoding(bytes);
        ini.Parse(DecodeText(bytes, ini.encoding_, sys));
    }
    return ini;
}

void IniFile::Save(SystemServices& sys, const std::wstring& path) const
{
    sys.WriteFileAtomic(path, EncodeText(ToText(), encoding_, sys));
}

void IniFile::Parse(std::wstring_view text)
{
    sections_.clear();
    sectionIndex_.clear();
    Section* current = nullptr;
    size_t start = 0;
    const size_t n = text.size();
    while (start <= n) {
        size_t end = start;
        while (end < n && text[end] != L'\r' && text[end] != L'\n')
            ++end;
        std::wstring_view line = TrimView(text.substr(start, end - start));
        if (end < n && text[end] == L'\r' && end + 1 < n && text[end + 1] == L'\n')
            ++end;
        start = end + 1;

        if (line.empty() || line[0] == L';')
            continue;
        if (line.front() == L'[' && line.back() == L']' && line.size() >= 2) {
            current = &SectionFor(TrimView(line.substr(1, line.size() - 2)));
            continue;
        }
        if (current == nullptr)
            continue;
        Entry entry;
        size_t eq = line.find(L'=');
        if (eq == std::wstring_view::npos) {
            entry.key.assign(line);
            entry.hasValue = false;
            current->entries.push_back(std::move(entry));
            continue;
        }
        entry.key.assign(TrimRightView(line.substr(0, eq)));
        entry.value.assign(TrimLeftView(line.substr(eq + 1)));
        current->index.try_emplace(entry.key, static_cast<std::uint32_t>(current->entries.size()));
        current->entries.push_back(std::move(entry));
    }
}

std::wstring IniFile::ToText() const
{
    std::wstring out;
    size_t total = 0;
    for (const auto& section : sections_) {
        total += section.name.size() + 6;
        for (const auto& entry : section.entries)
            total += entry.key.size() + entry.value.size() + 3;
    }
    out.reserve(total);
    for (const auto& section : sections_) {
        out += L'[';
        out += section.name;
        out += L"]\r\n";
        for (const auto& entry : section.entries) {
            out += entry.key;
            if (entry.hasValue) {
                out += L'=';
                out += entry.value;
            }
            out += L"\r\n";
        }
        out += L"\r\n";
    }
    return out;
}

const IniFile::Section* IniFile::FindSection(std::wstring_view section) const
{
    auto it = sectionIndex_.find(section);
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

std::optional<std::wstring_view> IniFile::Find(std::wstring_view section,
                                               std::wstring_view key) const
{
    const Section* found = FindSection(section);
    if (found == nullptr)
        return std::nullopt;
    auto it = found->index.find(key);
    if (it == found->index.end())
        return std::nullopt;
    return std::wstring_view(found->entries[it->second].value);
}

std::wstring IniFile::ReadString(std::wstring_view section, std::wstring_view key,
                                 std::wstring_view fallback) const
{
    return std::wstring(Find(section, key).value_or(fallback));
}

int IniFile::ReadInteger(std::wstring_view section, std::wstring_view key, int fallback) const
{
    auto value = Find(section, key);
    return value ? StrToIntDef(*value, fallback) : fallback;
}

bool IniFile::ReadBool(std::wstring_view section, std::wstring_view key, bool fallback) const
{
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

IniFile::Section& IniFile::SectionFor(std::wstring_view name)
{
    auto it = sectionIndex_.find(name);
    if (it != sectionIndex_.end())
        return sections_[it->second];
    sections_.push_back(Section{std::wstring(name), {}, {}});
    sectionIndex_.emplace(sections_.back().name, static_cast<std::uint32_t>(sections_.size() - 1));
    return sections_.back();
}

void IniFile::WriteString(std::wstring_view section, std::wstring_view key,
                          std::wstring_view value)
{
    Section& target = SectionFor(section);
    auto it = target.index.find(key);
    if (it != target.index.end()) {
        target.entries[it->second].value.assign(value);
        return;
    }
    target.entries.push_back(Entry{std::wstring(key), std::wstring(value), true});
    target.index.emplace(target.entries.back().key,
                         static_cast<std::uint32_t>(target.entries.size() - 1));
}

void IniFile::WriteInteger(std::wstring_view section, std::wstring_view key, int value)
{
    WriteString(section, key, IntToStr(value));
}

void IniFile::WriteBool(std::wstring_view section, std::wstring_view key, bool value)
{
    WriteString(section, key, value ? L"1" : L"0");
}

bool IniFile::SectionExists(std::wstring_view section) const
{
    return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(std::wstring_view section, std::wstring_view key) const
{
    return Find(section, key).has_value();
}

void IniFile::ReindexSections()
{
    sectionIndex_.clear();
    for (std::uint32_t i = 0; i < sections_.size(); ++i)
        sectionIndex_.emplace(sections_[i].name, i);
}

void IniFile::EraseSection(std::wstring_view section)
{
    auto it = sectionIndex_.find(section);
    if (it == sectionIndex_.end())
        return;
    sections_.erase(sections_.begin() + it->second);
    ReindexSections();
}

void IniFile::DeleteKey(std::wstring_view section, std::wstring_view key)
{
    auto sit = sectionIndex_.find(section);
    if (sit == sectionIndex_.end())
        return;
    Section& target = sections_[sit->second];
    auto it = target.index.find(key);
    if (it == target.index.end())
        return;
    target.entries.erase(target.entries.begin() + it->second);
    target.index.clear();
    for (std::uint32_t i = 0; i < target.entries.size(); ++i)
        if (target.entries[i].hasValue)
            target.index.try_emplace(target.entries[i].key, i);
}

} // namespace zlv
