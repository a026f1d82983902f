/*
 * Translates between the stored program settings and the values a settings dialog shows, and
 * carries out what follows from OK. InitialSelection turns settings into list positions,
 * ApplyDialogValues copies the dialog's values back, and StoreSettings writes them to the settings
 * files. Remember has to run before the values are copied in, because TreeReloadNeeded and
 * RestartNeeded compare its snapshot with the new settings. AdoptScript works apart from these and
 * brings a chosen script into the configuration folder.
 */
#include "dialogs/SettingsChoices.h"

#include "foundation/AppContext.h"
#include "foundation/LanguagePacks.h"
#include "foundation/LogFile.h"
#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <algorithm>

namespace zlv {

const std::vector<std::wstring>& MinVersionItems()
{
    static const std::vector<std::wstring> items{L"5.1", L"5.2", L"6.0", L"6.1",
                                                 L"6.2", L"6.3", L"10.0"};
    return items;
}

// The earliest match wins, so "6" finds "6.0" and not "6.1". An empty prefix matches the first
// item; callers for whom empty means no choice have to test for it themselves.
std::optional<int> FindItemByPrefix(const std::vector<std::wstring>& items,
                                    std::wstring_view prefix)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const std::wstring_view item = items[i];
        if (item.size() >= prefix.size() && SameText(item.substr(0, prefix.size()), prefix))
            return static_cast<int>(i);
    }
    return std::nullopt;
}

int DelayPosition(int delaySeconds)
{
    // The division drops the remainder and the clamp holds the ends: 32 seconds give position 6,
    // 100 seconds give 20 and so 18, and -10 gives 0.
    return std::clamp(delaySeconds / kDelayStepSeconds, 0, kDelayMaxPosition);
}

std::wstring DelayText(int position, std::wstring_view unit)
{
    return IntToStr(static_cast<std::int64_t>(position) * kDelayStepSeconds) + std::wstring(unit);
}

std::wstring DelayUnit(std::wstring_view text)
{
    // Everything from the first character that is not a digit is the unit, its leading space
    // included. Text that is empty or all digits has none and gets " sec".
    const size_t digits = text.find_first_not_of(L"0123456789");
    return digits == std::wstring_view::npos ? L" sec" : std::wstring(text.substr(digits));
}

bool ApplyAllowed(bool editMode, std::wstring_view profile)
{
    return editMode || !profile.empty();
}

SettingsSelection InitialSelection(const TProgramSettings& settings, const SettingsLists& lists)
{
    SettingsSelection selection;
    // A language without a pack falls back to the first item, the built-in texts.
    if (!lists.languages.empty())
        selection.language = FindItemByPrefix(lists.languages, settings.Language).value_or(0);
    selection.minVersion = FindItemByPrefix(MinVersionItems(), settings.MinVerOS).value_or(-1);
    // Without this test an empty profile would match the first item and look like a choice the
    // user had made.
    if (!settings.Profile.empty())
        selection.profile = FindItemByPrefix(lists.profiles, settings.Profile).value_or(-1);
    // The style is looked up by the one in effect, not by settings.Style, and has to match
    // exactly, letter case included.
    const auto style = std::find(lists.styles.begin(), lists.styles.end(), lists.styleInEffect);
    if (style != lists.styles.end())
        selection.style = static_cast<int>(style - lists.styles.begin());
    return selection;
}

bool ApplyServerRule(bool isServer, TProgramSettings& settings)
{
    if (isServer)
        settings.RestorePoint = false;
    return !isServer;
}

void ApplyDialogValues(const SettingsDialogValues& values, TProgramSettings& settings,
                       bool& centerOnDesktop)
{
    settings.AutoLanguage = values.autoLanguage;
    centerOnDesktop = values.centerOnDesktop;
    settings.RestorePoint = values.restorePoint;
    settings.VerCmparison = values.verComparison;
    settings.SkipReboot = values.skipReboot;
    // Only whole steps come back: a stored delay of 32 seconds is shown at position 6 and saved as
    // 30, even when the user never touched the bar.
    settings.Delay = values.delayPosition * kDelayStepSeconds;
    settings.EndInstall = values.endInstall;
    settings.TypeInstall = values.typeInstall;
    if (values.minVersion)
        settings.MinVerOS = *values.minVersion;
    if (values.language)
        settings.Language = *values.language;
    // The script names are plain strings, so an empty one clears the setting, while an unselected
    // list above leaves its setting alone.
    settings.PostInstall = values.postInstall;
    settings.PreInstall = values.preInstall;
    if (values.profile)
        settings.Profile = *values.profile;
    if (values.style)
        settings.Style = *values.style;
}

void StoreSettings(AppContext& ctx)
{
    SystemServices& sys = ctx.sys;
    const Paths& paths = ctx.paths;
    if (ctx.LogToFile) {
        // Without a local copy there is no installation to change.
        if (!sys.FileExists(paths.LocalSettingsFile))
            return;
        SaveSettings(sys, paths.LocalSettingsFile, ctx.ProgramSettings);
        // Reading back makes the settings in memory match what the file now holds.
        LoadSettings(sys, paths.LocalSettingsFile, ctx.ProgramSettings);
        return;
    }
    SaveSettings(sys, paths.DefaultSettingsFile, ctx.ProgramSettings);
    // A test run deletes LocalSetDir at its end; the local copy is made again beside it.
    sys.ForceDirectories(paths.LocalSetDir);
    SaveSettings(sys, paths.LocalSettingsFile, ctx.ProgramSettings);
    // The medium's file is read last, so its content is what stays in memory.
    LoadSettings(sys, paths.DefaultSettingsFile, ctx.ProgramSettings);
}

RememberedSettings Remember(const TProgramSettings& settings)
{
    // The values follow the field order of RememberedSettings; the two flags at the end could be
    // swapped without a compile error.
    return {settings.Profile, settings.Style, settings.VerCmparison, settings.AutoLanguage};
}

bool TreeReloadNeeded(const RememberedSettings& before, const TProgramSettings& now)
{
    // Clearing the profile does not count as a change; only a new, non-empty one reloads the tree.
    if (!now.Profile.empty() && now.Profile != before.profile)
        return true;
    return now.VerCmparison != before.verComparison;
}

bool RestartNeeded(const RememberedSettings& before, const TProgramSettings& now,
                   bool languageChanged)
{
    return languageChanged || now.AutoLanguage != before.autoLanguage;
}

std::optional<std::wstring> AdoptScript(AppContext& ctx, const std::wstring& chosen,
                                        const std::function<bool(const std::wstring&)>& askReplace)
{
    SystemServices& sys = ctx.sys;
    const std::wstring name = ExtractFileName(chosen);
    const std::wstring target = ctx.paths.ConfigDir + L"\\" + name;
    // A file picked from the configuration folder itself is already in place; going on would copy
    // it onto itself.
    if (SameText(chosen, target))
        return name;
    try {
        // The order matters: the bytes are read only when the target exists, and the question
        // comes only when they differ. An identical file is copied over without asking.
        if (sys.FileExists(target) && sys.ReadFileBytes(target) != sys.ReadFileBytes(chosen) &&
            !askReplace(PackTexts(sys, ctx.paths.LanguageFile, L"FrmSettings")
                            .Text(L"MsgReplaceScript",
                                  L"The configuration folder holds another \"%1\". Replace it "
                                  L"with \"%2\"?",
                                  {name, chosen})))
            return std::nullopt;
        if (!sys.CopyFileOver(chosen, target)) {
            ReportErrorText(ctx, L"Cannot copy \"" + chosen + L"\" to \"" + target + L"\"");
            return std::nullopt;
        }
    } catch (const AppError& e) {
        ReportError(ctx, e);
        return std::nullopt;
    }
    return name;
}

} // namespace zlv
