#pragma once
// The main window's decisions that need no window: the description of the running Windows, the
// event log's header, the start-up checks, the countdown's conditions and the geometry of the
// panels over the tree.

#include "platform/SystemServices.h"

#include <optional>
#include <string>
#include <string_view>

namespace zlv {

struct AppContext;

// "Windows 7 Service Pack 1 (Version 6.1, Build 7601, 64-bit Edition)".
std::wstring WindowsDescription(const WindowsVersion& version, const WindowsProduct& product,
                                bool windows64Bit);

// The seven label lines that open a new event log.
void AddLogHeader(AppContext& ctx, const std::wstring& windowsDescription);

// A start-up message from the [Message] section of the language pack, or the built-in English
// text when the language is "Default" or empty. A key the pack lacks gives the empty text.
std::wstring StartupMessage(AppContext& ctx, const std::wstring& key, const std::wstring& builtIn);

// The Windows-version, administrator and applications-folder checks, with their error blocks.
// True when the program must end without installing. SoftwareDir that does not exist raises
// AppError(kFileOpenError).
bool RunStartupChecks(AppContext& ctx);

// Delay in LocalSettingsFile as the countdown reads it; none when the file, the key or a whole
// number is missing. Text that is no whole number is reported by the error convention.
std::optional<int> LocalDelay(AppContext& ctx);

// The seconds the visible countdown starts from: the whole Delay on a fresh start, the short
// five seconds after a restart (Delay 1 in the local settings), in edit mode or below 5.
int CountdownLength(AppContext& ctx);

// Whether showing the window starts the countdown.
bool CountdownStarts(AppContext& ctx, bool autoStartAllowed, bool testRunStarted,
                     int checkedApplications);

// Rounds to the nearest whole number, halves to the even one.
int RoundHalfEven(double value);

struct PanelBounds {
    int left = 0;
    int top = 0;
    int width = 0;
};

// The left and top of a message panel centred in the window's outer size.
PanelBounds CentredPanel(int windowWidth, int windowHeight, int panelWidth, int panelHeight);

// The information panel along the tree's right edge; scrollBarWidth is 0 without a scroll bar.
PanelBounds InformationPanel(int treeTop, int treeWidth, int scrollBarWidth);

struct ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Shifts a window being dragged back into the work area, left and top edges first.
void KeepInWorkArea(ScreenRect& window, const ScreenRect& workArea);

// An address the information panel may hand to the shell: only one that begins with
// "http://" or "https://" (any letter case). A catalogue's URL is opened from an elevated
// process, so anything else (a program, a file, another protocol) is refused.
bool IsWebAddress(std::wstring_view address);

} // namespace zlv
