/*
 * Works out what the About and help windows show: a window size derived from the main window, the
 * path of a help file on disk, and a built-in text. The three are independent of each other and
 * keep no state; a caller that finds no help file has to ask for the built-in text itself.
 */
#include "dialogs/AboutChoices.h"

#include "platform/SystemServices.h"

#include <algorithm>
#include <cmath>

namespace zlv {

namespace {

int ScaleTo(int value96, unsigned dpi)
{
    // Adding half the divisor rounds to the nearest pixel: 250 at 120 dpi is 30048 / 96, which
    // gives 313. The product is formed in long long so that it can't overflow int.
    return static_cast<int>((static_cast<long long>(value96) * dpi + 48) / 96);
}

int RoundHalfEven(double value)
{
    // Ties go to the even number under the default rounding mode, which nearbyint follows: 2.5
    // gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

// The main window's size is in real pixels, so only the limits are scaled by dpi. At 96 dpi a main
// window of 1000 by 600 gives 870 by 438, and the width is then cut to 720.
PixelSize AboutWindowSize(PixelSize mainWindow, unsigned dpi)
{
    const int width = RoundHalfEven(mainWindow.width / 1.15);
    const int height = RoundHalfEven(mainWindow.height / 1.37);
    return {std::clamp(width, ScaleTo(360, dpi), ScaleTo(720, dpi)),
            std::clamp(height, ScaleTo(250, dpi), ScaleTo(450, dpi))};
}

std::optional<std::wstring> HelpFile(SystemServices& sys, const std::wstring& programDir,
                                     const std::wstring& name)
{
    // The order sets the preference: when both files exist, the .rtf one wins.
    for (const wchar_t* extension : {L".rtf", L".txt"}) {
        // No separator is put before Help, so programDir must end with a backslash.
        const std::wstring file = programDir + L"Help\\" + name + extension;
        if (sys.FileExists(file))
            return file;
    }
    return std::nullopt;
}

// Only the exact name Readme, letter case included, gets the About text; any other name gets the
// general help.
std::wstring BuiltInHelpText(const std::wstring& name, const PackTexts& texts)
{
    // About speaks to the person at the keyboard, not to the author of the catalogue.
    if (name == L"Readme")
        return texts.Text(L"AboutText",
                          L"Zelvarin installs the applications you tick, one after another, with "
                          L"nothing to click.\r\n\r\n"
                          L"Tick what you want in the list and press Setup, or let the "
                          L"countdown start it for you.");
    return texts.Text(
        L"HelpText",
        L"Tick the applications to install in the tree: a click on a check box or the space "
        L"bar ticks the selected one. Groups are installed in their order.\r\n\r\n"
        L"Setup starts the installation. When a delay is set, a countdown starts it by itself; "
        L"Cancel stops the countdown.\r\n\r\n"
        L"Options opens the settings: profile, installation mode, scripts, what happens at "
        L"the end, language and the automatic installation.\r\n\r\n"
        L"During the installation the progress window shows the application being installed; "
        L"its Cancel button (or Esc) stops the installation after the current application.\r\n\r\n"
        L"Start the program with /edit to edit the catalogue and to make test runs.");
}

} // namespace zlv
