#include "editor/IcoFile.h"

#include <stdexcept>

namespace zlv {

namespace {

void Put16(std::string& out, unsigned value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

} // namespace

std::string EncodeIcoFile(const std::vector<std::uint32_t>& argb, int size)
{
    if (size <= 0 || size > 256 || argb.size() != static_cast<size_t>(size) * size)
        throw std::invalid_argument("icon pixels do not match the size");
    const std::uint32_t side = static_cast<std::uint32_t>(size);
    const std::uint32_t maskRow = (side + 31) / 32 * 4; // rows of the mask are 32-bit aligned
    const std::uint32_t imageBytes = 40 + side * side * 4 + maskRow * side;
    std::string out;
    out.reserve(22 + imageBytes);
    // ICONDIR, then the one ICONDIRENTRY (a side of 256 is written as 0).
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    out += static_cast<char>(side & 0xFF);
    out += static_cast<char>(side & 0xFF);
    out += '\0'; // no palette
    out += '\0';
    Put16(out, 1);  // planes
    Put16(out, 32); // bits a pixel
    Put32(out, imageBytes);
    Put32(out, 22);
    // BITMAPINFOHEADER: the height counts the colour rows and the mask rows.
    Put32(out, 40);
    Put32(out, side);
    Put32(out, side * 2);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 0); // BI_RGB
    Put32(out, side * side * 4 + maskRow * side);
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    // Rows bottom-up: the colours (B, G, R, A), then the mask (1 = transparent).
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x)
            Put32(out, argb[static_cast<size_t>(y) * side + static_cast<size_t>(x)]);
    for (int y = size - 1; y >= 0; --y) {
        std::string row(maskRow, '\0');
        for (int x = 0; x < size; ++x)
            if ((argb[static_cast<size_t>(y) * side + static_cast<size_t>(x)] >> 24) == 0)
                row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

} // namespace zlv
