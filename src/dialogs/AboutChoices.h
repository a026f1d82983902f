#pragma once
// The about window without its window: its size from the main window's and the help text it
// shows.

#include "foundation/LanguagePacks.h"

#include <optional>
#include <string>

namespace zlv {

class SystemServices;

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The main window's size divided by 1.15 and 1.37, rounded half to even, held between
// 360 x 250 and 720 x 450 (96-DPI pixels, scaled to the DPI).
PixelSize AboutWindowSize(PixelSize mainWindow, unsigned dpi);

// ProgramDir\Help\<name>.rtf, else <name>.txt, when one exists ("About" or "Readme").
std::optional<std::wstring> HelpFile(SystemServices& sys, const std::wstring& programDir,
                                     const std::wstring& name);

// The text shown when the medium has no help file of that name, so the window is never empty:
// for "Readme" (the About item) what the program does for its user, for "About" (Help) how it
// is used.
std::wstring BuiltInHelpText(const std::wstring& name, const PackTexts& texts = {});

} // namespace zlv
