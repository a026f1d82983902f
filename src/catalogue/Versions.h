#pragma once
// Installed versions: the DisplayVersion of an application's uninstall key, the comparison of
// version texts, and the check-box state the tree gives an entry when versions are compared.

#include "platform/SystemServices.h"

#include <string>
#include <string_view>
#include <vector>

namespace zlv {

class TMyObject;

// True when the uninstall key of that name opens under the root in the view.
bool UninstallKeyExists(SystemServices& sys, const std::wstring& name, RegRoot root, RegView view);

// The string value DisplayVersion of the uninstall key; empty when the key or a string value of
// that name is missing.
std::wstring GetUninstallValue(SystemServices& sys, RegRoot root, RegView view,
                               const std::wstring& name);

// The installed version from the first place whose DisplayVersion is not empty: the machine's
// native view (64-bit or 32-bit Windows), the machine's view of this process, the user's.
std::wstring GetInstalledVersion(SystemServices& sys, bool systemIs64Bit, const std::wstring& name);

// The parts of a version text: trimmed, split at "." and at runs of blanks, a double-quoted text
// kept whole. "1..2" gives an empty middle part, "" gives none.
std::vector<std::wstring> SplitVersion(std::wstring_view text);

// 1 when a is newer than b, -1 when older; 0 when equal or when the part counts differ.
int CompareVersions(std::wstring_view a, std::wstring_view b);

struct VersionRule {
    int state = 0;
    // The installed version that left the entry without a check box; empty otherwise.
    std::wstring installed;
};

// The state the tree gives an entry under version comparison: its own Selected when it has no
// uninstall key name or its version is newer than the installed one, otherwise 0 (no check box).
VersionRule DecideByVersion(SystemServices& sys, bool systemIs64Bit, const TMyObject& entry);
int VersionRuleState(SystemServices& sys, bool systemIs64Bit, const TMyObject& entry);

} // namespace zlv
