#include "dialogs/AboutChoices.h"

#include "platform/SystemServices.h"

#include <algorithm>
#include <cmath>

namespace zlv {

namespace {

int ScaleTo(int value96, unsigned dpi)
{
    return static_cast<int>((static_cast<long long>(value96) * dpi + 48) / 96);
}

int RoundHalfEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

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
    for (const wchar_t* extension : {L".rtf", L".txt"}) {
        const std::wstring file = programDir + L"Help\\" + name + extension;
        if (sys.FileExists(file))
            return file;
    }
    return std::nullopt;
}

} // namespace zlv
