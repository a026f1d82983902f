#pragma once
// The catalogue entry: one application of a profile with its installer, switches, group,
// default state, relations, category, bitness and display data.

#include "foundation/IniFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

class TMyObject {
public:
    // Builds an entry from a section of a profile (or module file). Keys match without regard to
    // case, the first of equal keys wins, and an empty value counts as absent. Without GroupId,
    // FileName, Caption or Folder the entry stays empty: no section name, empty texts, zero
    // numbers, no lists.
    static TMyObject Create(const IniFile::Section& sData);
    // The same from the values already gathered from the section.
    static TMyObject Create(const IniFile::Section& sData, const class EntryValues& values);

    std::wstring_view Section() const { return Text(kSection); }
    std::wstring_view GroupId() const { return Text(kGroupId); }
    std::wstring_view Folder() const { return Text(kFolder); }
    std::wstring_view FileName() const { return Text(kFileName); }
    std::wstring_view URLName() const { return Text(kURL); }
    std::wstring_view SilentKey() const { return Text(kSilentKey); }
    std::wstring_view Caption() const { return Text(kCaption); }
    std::wstring_view Description() const { return Text(kDescription); }
    std::wstring_view Size() const { return Text(kSize); }
    std::wstring_view Version() const { return Text(kVersion); }
    std::wstring_view VerGUID() const { return Text(kVerGUID); }
    std::wstring_view Requires() const { return Text(kRequires); }
    std::wstring_view Excludes() const { return Text(kExcludes); }
    std::wstring_view PreFile() const { return Text(kPreFile); }
    std::wstring_view PostFile() const { return Text(kPostFile); }
    int TypeProcess() const { return FTypeProcess; }
    int Bit() const { return FBit; }
    int Selected() const { return FSelected; }
    int Licence() const { return FLicence; }
    int Reboot() const { return FReboot; }
    int Shortcut() const { return FShortcut; }
    int ImgIndex() const { return FImgIndex; }
    // The installer's SHA-256 in hexadecimal; empty when the installer is not checked.
    std::wstring_view Sha256() const { return Text(kSha256); }
    // The common name of the certificate the installer must be signed with; empty when its
    // signature is not required.
    std::wstring_view Signer() const { return Text(kSigner); }
    // The installer's exit codes that mean success, and those that mean success with a restart
    // of Windows required, as the keys hold them (comma-separated); empty when the defaults
    // apply (DescribeExitCode).
    std::wstring_view SuccessCodes() const { return Text(kSuccessCodes); }
    std::wstring_view RestartCodes() const { return Text(kRestartCodes); }
    // Minutes the installer may run; -1 when the entry leaves it to the program's setting.
    int Timeout() const { return FTimeout; }
    // The RequiresFile and ExcludeFile values split at every "," (parts not trimmed); empty when
    // the value is empty.
    const std::vector<std::wstring_view>& RequiresLst() const { return FRequiresLst; }
    const std::vector<std::wstring_view>& ExcludesLst() const { return FExcludesLst; }

    // Set by the tree builder: the entry's position in the catalogue and its node's index.
    int ObjIndex = 0;
    int ItemIndex = 0;

    TMyObject() = default;
    TMyObject(const TMyObject&) = delete;
    TMyObject& operator=(const TMyObject&) = delete;
    TMyObject(TMyObject&&) noexcept;
    TMyObject& operator=(TMyObject&&) noexcept;

private:
    enum Field : std::uint8_t {
        kSection,
        kGroupId,
        kFolder,
        kFileName,
        kURL,
        kSilentKey,
        kCaption,
        kDescription,
        kSize,
        kVersion,
        kVerGUID,
        kRequires,
        kExcludes,
        kPreFile,
        kPostFile,
        kSha256,
        kSigner,
        kSuccessCodes,
        kRestartCodes,
        kFieldCount
    };
    struct Span {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
    };
    std::wstring_view Text(Field field) const
    {
        return std::wstring_view(FText).substr(FSpans[field].start, FSpans[field].length);
    }
    void SetText(Field field, std::wstring_view value);
    void RebuildLists();

    // Every text field lives in one buffer; a field is a span of it. Keeps an entry small.
    std::wstring FText;
    Span FSpans[kFieldCount];
    int FTypeProcess = 0;
    int FBit = 0;
    int FSelected = 0;
    int FLicence = 0;
    int FReboot = 0;
    int FShortcut = 0;
    int FImgIndex = 0;
    int FTimeout = -1;
    std::vector<std::wstring_view> FRequiresLst;
    std::vector<std::wstring_view> FExcludesLst;
};

// The keys an entry is read from, in the order they are read.
enum class EntryKey {
    GroupId,
    Folder,
    FileName,
    TypeProcess,
    SilentKey,
    Bit,
    Version,
    UnInsallGUID,
    Size,
    License,
    Selected,
    Reboot,
    Shortcut,
    Caption,
    Description,
    RequiresFile,
    ExcludeFile,
    PreFile,
    PostFile,
    URL,
    ImageIndex,
    SHA256,
    Timeout,
    Signer,
    SuccessCodes,
    RestartCodes,
    Count
};

// The values of the entry keys of a section, gathered in one pass over its lines: the first
// line with a key wins; a key absent or empty gives the empty text.
class EntryValues {
public:
    explicit EntryValues(const IniFile::Section& section);
    std::wstring_view operator[](EntryKey key) const { return values_[static_cast<int>(key)]; }

private:
    std::wstring_view values_[static_cast<int>(EntryKey::Count)];
};

// The parts of a text split at every ",", in order, untrimmed, empty parts kept.
std::vector<std::wstring_view> SplitToList(std::wstring_view text);

} // namespace zlv
