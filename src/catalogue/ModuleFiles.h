#pragma once
// The catalogue's two text formats written by the editor: a module file (one application, 22
// lines in a fixed order) and a profile (the sections of chosen modules, with the values that
// belong to the profile). Both are UTF-16LE with a byte-order mark and CR LF after every line,
// and both are written whole through the atomic writer.

#include "foundation/IniFile.h"
#include "foundation/TextCodec.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

class SystemServices;

// The values the module page saves.
struct ModuleData {
    std::wstring Section; // the module's name: its section and its file's base name
    std::wstring GroupId;
    std::wstring Items; // order number within the group, may be empty
    std::wstring Folder;
    std::wstring FileName;
    std::wstring Size;
    int License = 0;
    int Bit = 0;
    std::wstring Version;
    std::wstring Caption;
    // The four flags start as the run reads a section without their keys.
    bool Selected = true;
    bool TypeProcess = true; // true: run the installer; false: copy a portable application
    bool Reboot = false;
    bool Shortcut = false;
    std::wstring Description;
    std::wstring UnInsallGUID;
    std::wstring SilentKey;
    std::wstring PreFile;
    std::wstring PostFile;
    std::wstring ExcludeFile;
    std::wstring RequiresFile;
    std::wstring URL;
    // Optional lines after the 22, written only when not empty.
    std::wstring SHA256;       // the installer's SHA-256 in hexadecimal
    std::wstring Timeout;      // minutes the installer may run
    std::wstring Signer;       // the common name the installer must be signed with
    std::wstring SuccessCodes; // the installer's exit codes that mean success
    std::wstring RestartCodes; // those that mean success with a restart of Windows required
};

// A module file's text, decoded in the encoding it has (GuessEncoding): a file that another
// editor saved as UTF-8 or ANSI reads as its author sees it. Every reader of module files goes
// through these; `encoding` tells the module page to warn that Save writes UTF-16.
struct ModuleText {
    std::wstring text;
    FileEncoding encoding;
};
ModuleText DecodeModuleText(SystemServices& sys, std::string_view bytes);
// Throws AppError when the file can't be read.
ModuleText ReadModuleText(SystemServices& sys, const std::wstring& path);

// The module's values read by key from its section (keys in any case, the first line of a key
// wins). A missing key gets the value the run reads it as: strings empty, Selected on only for
// 2 (and for no value), TypeProcess installs only for 1 (and for no value), Reboot only for 1,
// Shortcut for any number but 0, License and Bit 0. Nothing when the text has no such section.
std::optional<ModuleData> ModuleFromText(std::wstring text, std::wstring_view section);
// The same from a section of an INI text already parsed.
ModuleData ModuleFromSection(const IniFile& ini, const IniFile::Section& section);

// The 22 lines of a module file, header first, then SHA256, Timeout, Signer, SuccessCodes and
// RestartCodes when they have values.
// Other readers find GroupId, Items, Folder and FileName by their line number, so the order
// never changes.
std::vector<std::wstring> ModuleFileLines(const ModuleData& module);

// Throws AppError(kFileCreateError) when the file can't be written; the old file stays whole.
void WriteModuleFile(SystemServices& sys, const std::wstring& path, const ModuleData& module);

// The value (after the first "=", trimmed) of the first line of a module's text that carries the
// key, as the profile writer finds its lines; nothing when no line carries it. In a file the
// editor wrote, GroupId is line 2 and Items line 3.
std::optional<std::wstring_view> ModuleKeyValue(std::wstring_view text, std::wstring_view key);

// Sets a module file's order number in its group. The module is read by key in whatever encoding
// it has and written whole in the module layout (a file another editor wrote comes back in the
// layout, with the values it held). Throws AppError when the file can't be read or written, or
// holds no section named after it (it is then not changed: there is nothing to write it from).
void WriteModuleItems(SystemServices& sys, const std::wstring& path, std::wstring_view items);

// What the open profile already holds for a module; empty when it holds nothing.
struct ProfileValues {
    std::wstring Selected;
    std::wstring ExcludeFile;
    std::wstring RequiresFile;
};

// A module's lines turned into its profile section: blank lines dropped, Items removed,
// Selected set to the profile's value, ExcludeFile and RequiresFile set to the profile's values
// when those are not empty, then "ImageIndex=<imageIndex>" and one empty line.
std::vector<std::wstring> ProfileSectionLines(const std::vector<std::wstring>& moduleLines,
                                              const ProfileValues& values, int imageIndex);

// Writes the profile made of the given module files, in order; the n-th section (from 0) gets
// ImageIndex n. The profile values come from openProfile's section named after each module
// file (none when openProfile is null). A module that can't be read raises AppError before
// anything is written; an empty list writes nothing. onModule, when given, is told the number of
// modules read so far after each one. `read`, when given, gives a module file's bytes in place of
// reading it (a caller that holds them already); it is called from several threads at once.
using ModuleBytesReader = std::function<std::string(const std::wstring& path)>;
void WriteProfile(SystemServices& sys, const std::wstring& profilePath,
                  const std::vector<std::wstring>& moduleFiles, const IniFile* openProfile,
                  const std::function<void(size_t)>& onModule = {},
                  const ModuleBytesReader& read = {});

} // namespace zlv
