/*
 * Builds a square bitmap whose pixels GDI, through a memory DC, and plain code, through a pointer,
 * can both reach. If a step fails, the constructor throws with the name of the failed call.
 */
#include "platform/win/PixelSurface.h"

#include "platform/AppError.h"
#include "platform/win/ImageList.h"
#include "platform/win/Win32System.h"

#include <algorithm>
#include <string>

namespace zlv {

namespace {

[[noreturn]] void Fail(const wchar_t* call)
{
    // Read before the strings are built, as later calls could overwrite the thread's error code.
    const DWORD error = ::GetLastError();
    // GDI often fails without setting an error code.
    const std::wstring reason = error ? SystemErrorMessage(error) : L"failed";
    throw AppError(kOsError, std::wstring(call) + L": " + reason);
}

} // namespace

PixelSurface::PixelSurface(int side) : side_(side)
{
    dc_.Reset(::CreateCompatibleDC(nullptr));
    if (!dc_)
        Fail(L"CreateCompatibleDC");
    const BITMAPINFO info = TopDownBitmapInfo(side, side);
    void* bits = nullptr;
    bitmap_.Reset(::CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap_ || !bits)
        Fail(L"CreateDIBSection");
    bits_ = static_cast<std::uint32_t*>(bits);
    std::fill_n(bits_, static_cast<size_t>(side) * side, 0u);
    old_ = ::SelectObject(dc_.Get(), bitmap_.Get());
    if (!old_ || old_ == HGDI_ERROR)
        Fail(L"SelectObject");
}

} // namespace zlv
