/*
 * Asks Windows for its message font and keeps the resulting HFONT beside a flag saying whether
 * this object must delete it. Create fills that pair, a move hands it on and leaves the source
 * empty, and Reset is the one place that deletes. The queries read the LOGFONTW of whatever handle
 * is held.
 */
#include "platform/win/UiFont.h"

#include <cstddef>
#include <cwchar>
#include <utility>

namespace zlv {

namespace {
// Windows before 6.0 refuses the structure with iPaddedBorderWidth; later ones expect it.
constexpr UINT kMetricsSizeBeforeVista = 500;
constexpr UINT kMetricsSize = 504;
static_assert(offsetof(NONCLIENTMETRICSW, iPaddedBorderWidth) == kMetricsSizeBeforeVista);
static_assert(sizeof(NONCLIENTMETRICSW) == kMetricsSize);

HFONT StockFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}
} // namespace

UiFont::UiFont(UiFont&& other) noexcept
    : font_(std::exchange(other.font_, nullptr)), owned_(std::exchange(other.owned_, false))
{
}

UiFont& UiFont::operator=(UiFont&& other) noexcept
{
    if (this != &other) {
        // The font held so far is released before the new one is taken; without the self-move test
        // above, this would delete the font being moved.
        Reset();
        font_ = std::exchange(other.font_, nullptr);
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

UiFont::~UiFont()
{
    Reset();
}

void UiFont::Reset()
{
    if (font_ && owned_)
        DeleteObject(font_);
    font_ = nullptr;
    owned_ = false;
}

UiFont UiFont::Create(WindowsVersion version)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = version.major >= 6 ? kMetricsSize : kMetricsSizeBeforeVista;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0))
        return UiFont(StockFont(), false);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    if (!font)
        return UiFont(StockFont(), false);
    return UiFont(font, true);
}

LOGFONTW UiFont::LogFont() const
{
    LOGFONTW description{};
    if (!font_ || GetObjectW(font_, sizeof(description), &description) == 0)
        return LOGFONTW{};
    return description;
}

std::wstring UiFont::FaceName() const
{
    const LOGFONTW description = LogFont();
    // A name that fills all LF_FACESIZE characters has no terminator, so the array's size bounds
    // the search.
    return std::wstring(description.lfFaceName, wcsnlen(description.lfFaceName, LF_FACESIZE));
}

int UiFont::Height() const
{
    return LogFont().lfHeight;
}

} // namespace zlv
