#pragma once
// The program's entry sequence after the single-instance check: which settings file holds the
// local state, the edit switch, and the reboot-skip counter that lets restarts pass without a
// window.

#include <string>
#include <vector>

namespace zlv {

struct AppContext;

enum class StartOutcome {
    Quit,       // end without a window
    OpenWindow, // create the main and progress windows and run the message loop
};

// "edit" after "-" or "/", in any letter case, anywhere among the arguments.
bool HasEditSwitch(const std::vector<std::wstring>& arguments);

// Loads the settings (copying the defaults to start new local state), then applies the edit
// switch or the reboot-skip counter. Sets LogToFile to false in edit mode. A copy of the default
// settings that fails raises AppError.
StartOutcome RunEntrySequence(AppContext& ctx, const std::vector<std::wstring>& arguments);

} // namespace zlv
