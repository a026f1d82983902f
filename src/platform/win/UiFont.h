#pragma once
// The interface font every window takes: the system's message-box font, or the stock GUI font
// when the system won't tell. Owns the font it created; the stock font is never deleted.

#include "platform/SystemServices.h"
#include <windows.h>

#include <string>

namespace zlv {

class UiFont {
public:
    UiFont() = default;
    UiFont(UiFont&& other) noexcept;
    UiFont& operator=(UiFont&& other) noexcept;
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;
    ~UiFont();

    static UiFont Create(WindowsVersion version);

    HFONT Handle() const { return font_; }
    // The font's description; all zero for an empty object.
    LOGFONTW LogFont() const;
    std::wstring FaceName() const;
    int Height() const;

private:
    UiFont(HFONT font, bool owned) : font_(font), owned_(owned) {}
    void Reset();

    HFONT font_ = nullptr;
    bool owned_ = false;
};

} // namespace zlv
