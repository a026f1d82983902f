#pragma once
// The editor's two reference lists from ConfigFile, without their cards: uninstall key names
// ([GUIDKeyUnInstall], display name = key name) and silent-install switches ([SilentInstallKey],
// installer kind = switches), with the searches that mark a module's current value and the
// command-line preview of the silent-key edit.

#include "foundation/LanguagePacks.h"
#include "install/InstallerKind.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

class SystemServices;

// The key name attached to an entry of the GUID list.
class ObjGUID {
public:
    explicit ObjGUID(std::wstring strGUID) : sAddGUID(std::move(strGUID)) {}
    const std::wstring& sGUID() const { return sAddGUID; }

private:
    std::wstring sAddGUID;
};

// An entry of `lstGUID`: the display name shown, the key name attached.
struct GuidListEntry {
    std::wstring text;
    ObjGUID guid;
};

// A row of `vlstKey`: installer kind and switches. Kinds may repeat.
struct KeyRow {
    std::wstring name;
    std::wstring value;
};

// Whether the row is a line of the installer kind: its name is the kind's list name, letter case
// and blanks around it not counting. No row is of the unknown kind.
bool KeyRowOfKind(const KeyRow& row, InstallerKind kind);

// Fills the GUID list from ConfigFile's [GUIDKeyUnInstall], ordered by the whole "name=value"
// line without regard to letter case; a line equal to one before it (case not counting) is
// dropped. Without the file or the section the list keeps what it held; so does a failure,
// which is shown in the editor's error box "LoadGUID".
void LoadGUID(SystemServices& sys, const std::wstring& configFile,
              std::vector<GuidListEntry>& lstGUID);

// Replaces the rows by the lines of the file's [SilentInstallKey] in file order. Without the file
// or the section the rows stay; so do they after a failure (error box "LoadKey").
void LoadKey(SystemServices& sys, std::vector<KeyRow>& vlstKey, const std::wstring& file);

// The first entry whose key name equals the GUID edit's text, letter case not counting; none
// when no entry does.
std::optional<size_t> SearchGUID(const std::vector<GuidListEntry>& lstGUID,
                                 std::wstring_view guidText);

// The row to make current: the first whose switches equal the silent-key edit's text exactly
// (case counts), else row 0; none for an empty grid.
std::optional<size_t> SearchKey(const std::vector<KeyRow>& vlstKey, std::wstring_view keyText);

// What a double click takes into the edit: the selected entry's key name, or the current row's
// switches; nothing (the edit keeps its text) without a selection.
std::optional<std::wstring> TakeGUID(const std::vector<GuidListEntry>& lstGUID,
                                     std::optional<size_t> selected);
std::optional<std::wstring> TakeSilentKey(const std::vector<KeyRow>& vlstKey,
                                          std::optional<size_t> current);

// The preview of the silent-key edit's left button: "Command line:", CR LF, then
// "\"...\<Folder>\<FileName>\" <switches>", with %NAME% references expanded. The text is always
// expanded whole, however long it grows.
std::wstring CommandLinePreview(SystemServices& sys, std::wstring_view folder,
                                std::wstring_view fileName, std::wstring_view silentKey,
                                const PackTexts& texts = {});

} // namespace zlv
