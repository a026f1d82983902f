#pragma once
// The settings files: the [Setting] section held in ProgramSettings, the main window's placement
// in [Form], and the single-key operations on any INI file.

#include <string>

namespace zlv {

class SystemServices;
struct AppContext;

struct TProgramSettings {
    std::wstring Language;
    bool AutoLanguage = false;
    std::wstring Style;
    std::wstring MinVerOS = L"5.1";
    int SkipReboot = 0;
    int Delay = 0;
    bool RestorePoint = false;
    std::wstring Profile;
    int TypeInstall = 0;
    std::wstring PreInstall;  // the start routine sets the default script's path
    std::wstring PostInstall; // likewise
    int EndInstall = 0;
    bool VerCmparison = false;
    // Set in the file by hand only, so the settings dialog keeps whatever the file holds.
    int InstallTimeout = 0;        // minutes an installer may run; 0: no limit
    int InstallerBusyWait = 600;   // seconds to wait for a busy Windows Installer
    bool SignerRevocation = false; // a signer's certificates are looked up as revoked (online)
};

// Fills the record from [Setting]; a key that is absent takes its "missing" value. Nothing
// changes when the file does not exist.
void LoadSettings(SystemServices& sys, const std::wstring& file, TProgramSettings& settings);
// Writes every field but the hand-set ones into [Setting], keeping the file's other sections and keys; creates the
// file when missing. Throws AppError(kFileCreateError) when it can't be written.
void SaveSettings(SystemServices& sys, const std::wstring& file, const TProgramSettings& settings);

// The value of one key, or the empty text when it is missing. With no file, `value` is left as
// the caller passed it.
void IniReadString(SystemServices& sys, const std::wstring& file, const std::wstring& section,
                   const std::wstring& key, std::wstring& value);
// Writes one key and saves at once in the file's own encoding (a new file: UTF-16LE with BOM).
void IniWriteString(SystemServices& sys, const std::wstring& file, const std::wstring& section,
                    const std::wstring& key, const std::wstring& value);

// Window placement ------------------------------------------------------------------------------
enum class WindowState { Normal, Minimized, Maximized };

struct WindowBounds {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// What the placement routines need of the main window.
class PlacementTarget {
public:
    virtual ~PlacementTarget() = default;
    virtual WindowBounds CurrentBounds() = 0;
    // Bounds the window returns to when it is not minimised or maximised (GetWindowPlacement).
    virtual WindowBounds RestoredBounds() = 0;
    virtual WindowState State() = 0;
    virtual void SetState(WindowState state) = 0;
    virtual void SetBounds(const WindowBounds& bounds) = 0;
    virtual void SetOpenCentered(bool centered) = 0;
};

const wchar_t* WindowStateName(WindowState state);

void LoadFormPlacement(AppContext& ctx, PlacementTarget& window, const std::wstring& file);
void SaveFormPlacement(AppContext& ctx, PlacementTarget& window, const std::wstring& file);

} // namespace zlv
