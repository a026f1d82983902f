#pragma once
// /check: the catalogue check of the whole medium without any window, for an author's script or
// a pipeline. One line per finding goes to whoever started the program; the exit code says
// whether the medium has errors. /update writes the newer installers into their modules and the
// profiles' copies of them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

struct AppContext;
class MsiProductReader;

inline constexpr int kExitCheckClean = 0;  // no error (warnings and notes may be)
inline constexpr int kExitCheckErrors = 1; // one or more errors

struct CheckSwitches {
    std::optional<std::wstring> profile;    // /profile=NAME
    std::optional<std::wstring> reportPath; // /report=PATH
    std::optional<std::wstring> logPath;    // /log=PATH
    bool hash = false;                      // /hash
    bool update = false;                    // /update
    std::wstring error;                     // the first offending argument; empty when all are good
};

// True when one of the arguments is /check.
bool IsCheckStart(const std::vector<std::wstring>& arguments);
CheckSwitches ParseCheckSwitches(const std::vector<std::wstring>& arguments);

// The whole start; returns the exit code: 0 without errors, 1 with errors, 4 when the start was
// refused. `print` gets each finding's line, each change's line and the closing count.
int RunCheckStart(AppContext& ctx, const std::vector<std::wstring>& arguments,
                  MsiProductReader* msi, const std::function<void(std::wstring_view)>& print);

} // namespace zlv
