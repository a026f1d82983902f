#pragma once
// A module's icon file: one square 32-bit image with its alpha and a mask, the .ico layout that
// Windows loads with LoadImage.

#include <cstdint>
#include <string>
#include <vector>

namespace zlv {

// size x size straight-alpha 0xAARRGGBB pixels, top row first, as an .ico file's bytes.
std::string EncodeIcoFile(const std::vector<std::uint32_t>& argb, int size);

} // namespace zlv
