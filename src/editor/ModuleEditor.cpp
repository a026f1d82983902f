#include "editor/ModuleEditor.h"

#include "foundation/IniFile.h"
#include "foundation/Paths.h"
#include "foundation/SystemLogic.h"
#include "foundation/Text.h"
#include "foundation/TextCodec.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <array>

namespace zlv {

namespace {

// The keys of a module file's lines 2 to 22, in the order the writer puts them.
constexpr std::array<std::wstring_view, 21> kModuleKeys = {
    L"GroupId",     L"Items",        L"Folder",       L"FileName",  L"Size",        L"License",
    L"Bit",         L"Version",      L"Caption",      L"Selected",  L"TypeProcess", L"Reboot",
    L"Shortcut",    L"Description",  L"UnInsallGUID", L"SilentKey", L"PreFile",     L"PostFile",
    L"ExcludeFile", L"RequiresFile", L"URL"};
// Lines the writer adds after those when they have values, in this order.
constexpr std::array<std::wstring_view, 5> kOptionalKeys = {L"SHA256", L"Timeout", L"Signer",
                                                            L"SuccessCodes", L"RestartCodes"};

std::wstring_view LineKey(std::wstring_view line)
{
    const size_t eq = line.find(L'=');
    return eq == std::wstring_view::npos ? std::wstring_view() : TrimView(line.substr(0, eq));
}

// Empty when the lines are the header and the 21 keys in the writer's order, then any of the
// optional keys in theirs.
std::wstring LayoutProblem(std::wstring_view text, std::wstring_view section,
                           const PackTexts& texts)
{
    std::vector<std::wstring_view> lines = SplitLines(text);
    while (!lines.empty() && TrimView(lines.back()).empty())
        lines.pop_back();
    if (lines.empty() || !SameText(TrimView(lines.front()), L"[" + std::wstring(section) + L"]"))
        return texts.Text(L"MsgNoSection", L"The file does not begin with the section [%1].",
                          {std::wstring(section)});
    size_t optional = 0;
    for (size_t at = kModuleKeys.size() + 1, key = 0; at < lines.size(); ++at, ++key) {
        while (key < kOptionalKeys.size() && !SameText(LineKey(lines[at]), kOptionalKeys[key]))
            ++key;
        if (key == kOptionalKeys.size())
            break;
        ++optional;
    }
    if (lines.size() != kModuleKeys.size() + 1 + optional)
        return texts.Text(L"MsgLineCount", L"The file holds %1 lines instead of 22.",
                          {IntToStr(static_cast<std::int64_t>(lines.size()))});
    for (size_t i = 0; i < kModuleKeys.size(); ++i)
        if (!SameText(LineKey(lines[i + 1]), kModuleKeys[i]))
            return texts.Text(
                L"MsgLineKey", L"Line %1 should hold %2.",
                {IntToStr(static_cast<std::int64_t>(i + 2)), std::wstring(kModuleKeys[i])});
    return {};
}

bool IsDeviceName(std::wstring_view name)
{
    std::wstring stem(name.substr(0, name.find(L'.')));
    stem = Trim(stem);
    static constexpr std::array<std::wstring_view, 4> kPlain = {L"CON", L"PRN", L"AUX", L"NUL"};
    for (auto device : kPlain)
        if (SameText(stem, device))
            return true;
    if (stem.size() == 4 && (stem[3] >= L'1' && stem[3] <= L'9'))
        return SameText(std::wstring_view(stem).substr(0, 3), L"COM") ||
               SameText(std::wstring_view(stem).substr(0, 3), L"LPT");
    return false;
}

std::wstring ExtensionOf(std::wstring_view fileName)
{
    const std::wstring name = ExtractFileName(fileName);
    const size_t dot = name.rfind(L'.');
    return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

bool IsBelow(std::wstring_view folder, std::wstring_view path)
{
    const std::wstring prefix = IncludeTrailingBackslash(folder);
    return path.size() > prefix.size() && SameText(path.substr(0, prefix.size()), prefix);
}

} // namespace

std::wstring ModuleFilePath(const Paths& paths, std::wstring_view name)
{
    return paths.ModuleDir + L"\\" + std::wstring(name) + L".txt";
}

std::wstring ModuleIconPath(const Paths& paths, std::wstring_view name)
{
    return paths.ModuleDir + L"\\" + std::wstring(name) + L".ico";
}

std::vector<std::wstring> ListModules(SystemServices& sys, const Paths& paths)
{
    std::vector<std::wstring> names;
    for (const std::wstring& file : sys.ListFiles(paths.ModuleDir, L"*.txt", false))
        names.push_back(ModuleNameOfFile(file));
    return names;
}

std::optional<ModuleRead> ReadSection(SystemServices& sys, const std::wstring& file,
                                      std::wstring_view section, const PackTexts& texts)
{
    if (!sys.FileExists(file))
        return std::nullopt;
    ModuleText text = ReadModuleText(sys, file);
    ModuleRead read;
    if (text.encoding.encoding == TextEncoding::Utf16LE && text.encoding.byteOrderMark)
        read.problem = LayoutProblem(text.text, section, texts);
    else
        read.problem = texts.Text(L"MsgNotUtf16",
                                  L"The file is not UTF-16 text; it was read in its own encoding.");
    if (std::optional<ModuleData> found = ModuleFromText(std::move(text.text), section))
        read.data = std::move(*found);
    else
        read.data.Section = std::wstring(section);
    return read;
}

std::optional<std::wstring> ModuleNameProblem(std::wstring_view name, const PackTexts& texts)
{
    const std::wstring quoted = L"\"" + std::wstring(name) + L"\"";
    if (TrimView(name).empty())
        return texts.Text(L"MsgNameEmpty", L"A module needs a name.");
    if (IsBlank(name.front()) || IsBlank(name.back()))
        return texts.Text(L"MsgNameBlank", L"The name %1 begins or ends with a blank.", {quoted});
    if (name.back() == L'.')
        return texts.Text(L"MsgNameDot", L"The name %1 ends with a dot.", {quoted});
    if (name.front() == L';')
        return texts.Text(L"MsgNameSemicolon", L"The name %1 begins with \";\".", {quoted});
    // A comma would split the name in the exclusion and requirement lists.
    constexpr std::wstring_view kForbidden = L"\\/:*?\"<>|[],";
    for (wchar_t c : name)
        if (kForbidden.find(c) != std::wstring_view::npos || (IsBlank(c) && c != L' '))
            return texts.Text(
                L"MsgNameCharacter",
                L"The name %1 holds a character that a module name can't hold: \\ / : * ? \" < > | [ ] ,",
                {quoted});
    if (IsDeviceName(name))
        return texts.Text(L"MsgNameDevice", L"The name %1 is a device name of Windows.", {quoted});
    return std::nullopt;
}

std::wstring ModuleNameOfFile(std::wstring_view path)
{
    std::wstring name = ExtractFileName(path);
    if (name.size() >= 4 && SameText(std::wstring_view(name).substr(name.size() - 4), L".txt"))
        name.resize(name.size() - 4);
    return name;
}

std::wstring ShortSha256Text(std::wstring_view sha256, const PackTexts& texts)
{
    const std::wstring_view hash = TrimView(sha256);
    if (hash.empty())
        return {};
    if (hash.size() <= 12)
        return texts.Text(L"Sha256Text", L"SHA-256 %1", {std::wstring(hash)});
    return texts.Text(
        L"Sha256Text", L"SHA-256 %1",
        {std::wstring(hash.substr(0, 8)) + L"\x2026" + std::wstring(hash.substr(hash.size() - 4))});
}

ModuleData ClearedModule(const ModuleData& shown)
{
    ModuleData m;
    m.Folder = shown.Folder;
    m.FileName = shown.FileName;
    m.Size = shown.Size;
    m.SHA256 = shown.SHA256; // it belongs to the installer, kept with it
    m.Signer = shown.Signer;
    m.Items = shown.Items;
    m.Reboot = shown.Reboot;
    m.Shortcut = shown.Shortcut;
    m.Selected = true;
    m.TypeProcess = true;
    return m;
}

OpenFileRequest InstallerDialogRequest(SystemServices& sys, const Paths& paths,
                                       const ModuleData& shown, bool editingExisting)
{
    OpenFileRequest request;
    const std::wstring own = paths.SoftwareDir + L"\\" + shown.Folder;
    if (editingExisting && sys.DirectoryExists(own)) {
        request.folder = own;
        request.fileName = shown.FileName;
    } else {
        request.folder = paths.SoftwareDir;
    }
    const bool updatePackages = sys.GetWindowsVersion().major >= 6;
    request.filters = {
        {L"", updatePackages ? L"*.exe;*.msi;*.msu;*.zip;*.hta" : L"*.exe;*.msi;*.zip;*.hta"}};
    return request;
}

std::wstring InstallerSigner(SystemServices& sys, const std::wstring& path)
{
    try {
        const SignatureCheck check = sys.HoldFile(path)->Signature(false);
        return check.status == SignatureCheck::Status::Valid ? check.signer : std::wstring();
    } catch (const AppError&) {
        return {}; // someone is writing it: the author sees no signer and can pick it again
    }
}

std::optional<std::wstring> InstallerFolder(const std::wstring& softwareDir, std::wstring_view path)
{
    if (IsBelow(softwareDir, path))
        return ExcludeTrailingBackslash(
            ExtractFilePath(path.substr(IncludeTrailingBackslash(softwareDir).size())));
    const std::wstring folded = FoldCase(path);
    const size_t at = folded.find(FoldCase(L"software"));
    if (at == std::wstring::npos)
        return std::nullopt;
    const size_t from = std::min(path.size(), at + 9);
    return ExcludeTrailingBackslash(ExtractFilePath(path.substr(from)));
}

InstallerOutcome ApplyInstallerFile(SystemServices& sys, const Paths& paths,
                                    const std::wstring& path, ModuleData& m,
                                    const PickedInstaller& picked, const std::vector<KeyRow>& keys,
                                    const PackTexts& texts)
{
    InstallerOutcome outcome;
    m.FileName = ExtractFileName(path);
    if (auto folder = InstallerFolder(paths.SoftwareDir, path))
        m.Folder = std::move(*folder);
    if (!IsBelow(paths.SoftwareDir, path))
        outcome.warning = texts.Text(
            L"MsgOutsideSoftware",
            L"The installer lies outside the applications folder %1.\r\nThe module looks for it "
            L"as %2; copy it there before a run.",
            {paths.SoftwareDir,
             paths.SoftwareDir + L"\\" + (m.Folder.empty() ? L"" : m.Folder + L"\\") + m.FileName});

    if (!m.GroupId.empty())
        outcome.selectGroup = true;
    else
        m.GroupId = L"0";
    m.TypeProcess = ExtensionOf(m.FileName) != L".zip";
    // The run checks an installer against them; a portable archive is not checked, and an
    // unsigned installer gets no Signer.
    m.SHA256 = m.TypeProcess ? sys.FileSha256(path) : std::wstring();
    m.Signer = m.TypeProcess ? InstallerSigner(sys, path) : std::wstring();
    m.Size = FormatSize(sys.GetFileSize(path), sys.DecimalSeparator());
    m.Version = sys.GetFileVersionText(path);
    if (m.Version.empty() && picked.product)
        m.Version = picked.product->version;
    FillFromInstaller(picked, keys, m);
    const std::wstring base = ExtractBaseName(path);
    if (m.Caption.empty()) {
        // The file's name and, when the file tells it, its version; no part left empty.
        const std::wstring version = Trim(m.Version);
        m.Caption = version.empty() ? base : base + L" " + version;
        m.Description = m.Description.empty() ? m.Caption : m.Description + L"\r\n" + m.Caption;
    }

    IconChoice& icon = outcome.icon;
    const std::wstring besideInstaller = ExtractFilePath(path) + base + L".ico";
    const std::wstring inModules = ModuleIconPath(paths, base);
    if (sys.FileExists(besideInstaller)) {
        icon = {IconSource::InstallerFolderIco, besideInstaller, {}};
    } else if (sys.FileExists(inModules)) {
        icon = {IconSource::ModuleDirIco, inModules, {}};
    } else {
        const std::wstring installer =
            paths.SoftwareDir + L"\\" + (m.Folder.empty() ? L"" : m.Folder + L"\\") + m.FileName;
        if (ExtensionOf(installer) == L".zip")
            icon = {IconSource::ZipArchive, {}, inModules};
        else if (sys.FileExists(installer))
            icon = {IconSource::ShellIcon, installer, inModules};
        else
            icon = {IconSource::Application, {}, inModules};
    }
    return outcome;
}

std::optional<int> ExistingModuleIndex(const std::vector<std::wstring>& modules,
                                       std::wstring_view installerPath)
{
    const std::wstring base = ExtractBaseName(installerPath);
    const auto found = std::find_if(modules.begin(), modules.end(),
                                    [&](const std::wstring& name) { return SameText(name, base); });
    if (found == modules.end())
        return std::nullopt;
    return static_cast<int>(found - modules.begin());
}

SaveFileRequest SaveModuleRequest(const Paths& paths, const std::optional<std::wstring>& selected,
                                  const ModuleData& shown)
{
    SaveFileRequest request;
    request.folder = paths.ModuleDir;
    request.fileName = selected ? *selected : ExtractBaseName(shown.FileName);
    request.filters = {{L"", L"*.txt"}};
    request.defaultExtension = L"txt";
    return request;
}

} // namespace zlv
