#pragma once
// The editor's tools outside its pages: the export of the uninstall registry into GUIDTmp.txt,
// and the configuration file opened for editing.

#include "platform/SystemServices.h"

#include <string>
#include <vector>

namespace zlv {

struct AppContext;
struct Paths;

inline constexpr const wchar_t* kUninstallKey =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Lines kept sorted in the user's locale order, letter case not counting; a line equal to one
// already present is dropped.
class TExportList {
public:
    explicit TExportList(SystemServices& sys) : sys_(sys) {}
    void Add(const std::wstring& line);
    const std::vector<std::wstring>& Lines() const { return lines_; }

private:
    SystemServices& sys_;
    std::vector<std::wstring> lines_;
};

// Adds "DisplayName=key" for every subkey of the Uninstall key of one root and view that has
// both a display name and an uninstall command. A key that can't be opened adds nothing. The
// keys are opened for reading only.
void ExportUninstallKeys(SystemServices& sys, RegRoot root, RegView view, TExportList& list);

// <DataDir>\Config\GUIDTmp.txt.
std::wstring GuidTmpFile(const Paths& paths);

// Lists the uninstall keys of the 64-bit view (on 64-bit Windows), the program's own view and
// the current user into GUIDTmp.txt (UTF-16LE with a byte-order mark, CR LF) and opens it in the
// program registered for ".txt". The file is opened also when the export failed; the failure is
// thrown after that.
void ExportUninstallRegistry(AppContext& ctx);

// Opens ConfigFile in the program registered for ".ini".
void EditConfigFile(AppContext& ctx);

} // namespace zlv
