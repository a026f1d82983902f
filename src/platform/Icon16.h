#pragma once
// A 16 x 16 picture of straight-alpha pixels: a module's icon as the icon store keeps it and
// the window layer draws it.

#include <array>
#include <cstdint>

namespace zlv {

struct Icon16 {
    static constexpr int kSize = 16;
    std::array<std::uint32_t, kSize * kSize> pixels{}; // 0xAARRGGBB, row by row from the top
    bool operator==(const Icon16&) const = default;
};

} // namespace zlv
