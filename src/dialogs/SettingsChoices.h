#pragma once
// What the settings dialog shows for the settings, and how the main window takes its controls
// back into the settings and stores them after OK.

#include "foundation/Settings.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

struct AppContext;

inline constexpr int kDelayStepSeconds = 5;
inline constexpr int kDelayMaxPosition = 18;
inline constexpr int kSkipRebootMax = 5;

// "5.1" to "10.0", the versions the minimum-version list offers.
const std::vector<std::wstring>& MinVersionItems();

// The first item that begins with the prefix, letter case ignored.
std::optional<int> FindItemByPrefix(const std::vector<std::wstring>& items,
                                    std::wstring_view prefix);

// The track bar's position for a delay in seconds, held within the bar's range.
int DelayPosition(int delaySeconds);
// "30 sec" for position 6.
std::wstring DelayText(int position, std::wstring_view unit = L" sec");
// The unit of a delay text as a language pack writes it ("00 сек" gives " сек").
std::wstring DelayUnit(std::wstring_view text);

// OK needs a profile in normal use; the catalogue author may confirm without one.
bool ApplyAllowed(bool editMode, std::wstring_view profile);

// Which item each list of the dialog shows at first; -1 for none.
struct SettingsSelection {
    int language = -1;
    int minVersion = -1;
    int profile = -1;
    int style = -1;
};

struct SettingsLists {
    std::vector<std::wstring> languages; // in the order the sorted box holds them
    std::vector<std::wstring> profiles;
    std::vector<std::wstring> styles;
    std::wstring styleInEffect;
};

SettingsSelection InitialSelection(const TProgramSettings& settings, const SettingsLists& lists);

// A server edition has no restore points: the setting goes off at once, whatever the dialog
// ends with. True when the restore-point box may be used.
bool ApplyServerRule(bool isServer, TProgramSettings& settings);

// The dialog's controls as the main window reads them after OK.
struct SettingsDialogValues {
    bool autoLanguage = false;
    bool centerOnDesktop = false;
    bool restorePoint = false;
    bool verComparison = false;
    int skipReboot = 0;
    int delayPosition = 0;
    int endInstall = 0;                     // item index, -1 when nothing is selected
    int typeInstall = 0;                    // likewise
    std::optional<std::wstring> minVersion; // the selected items
    std::optional<std::wstring> language;
    std::optional<std::wstring> profile;
    std::optional<std::wstring> style;
    std::wstring preInstall;
    std::wstring postInstall;
};

// Copies the values in; a list without a selection leaves its setting as it was.
void ApplyDialogValues(const SettingsDialogValues& values, TProgramSettings& settings,
                       bool& centerOnDesktop);

// Stores the settings after OK. Normal use: the local copy, when there is one, is written and
// read back. Edit mode: both files are written and the medium's is read back.
void StoreSettings(AppContext& ctx);

// What the settings as they were before the dialog are compared with.
struct RememberedSettings {
    std::wstring profile;
    std::wstring style;
    bool verComparison = false;
    bool autoLanguage = false;
};

RememberedSettings Remember(const TProgramSettings& settings);
bool TreeReloadNeeded(const RememberedSettings& before, const TProgramSettings& now);
bool RestartNeeded(const RememberedSettings& before, const TProgramSettings& now,
                   bool languageChanged);

// A script chosen with the file picker, made one the run finds: the run looks for PreInstall and
// PostInstall in the configuration folder, so a file from elsewhere is copied there. A
// different file of that name there is replaced only when askReplace (given the question)
// says yes. Gives the name to store, or nothing when nothing may change: the user kept the
// other file, or the copy failed (reported by the error convention).
std::optional<std::wstring> AdoptScript(AppContext& ctx, const std::wstring& chosen,
                                        const std::function<bool(const std::wstring&)>& askReplace);

} // namespace zlv
