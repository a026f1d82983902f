/*
 * Turns a list of icons into one run of bytes and back, and carries it to and from a file. The
 * whole store is encoded in memory before writing; on reading, a missing file gives an empty list
 * and the decoder checks the content.
 */
#include "catalogue/IconStore.h"

#include "platform/SystemServices.h"

#include <algorithm>

namespace zlv {

namespace {

constexpr std::string_view kMagic = "ZLVICO16";
constexpr size_t kHeaderSize = kMagic.size() + 4;
constexpr size_t kIconBytes = Icon16::kSize * Icon16::kSize * 4;

void PutUint32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((value >> shift) & 0xFF);
}

std::uint32_t GetUint32(std::string_view bytes, size_t at)
{
    std::uint32_t value = 0;
    // Goes from the highest byte down. Without the unsigned cast, a byte from 0x80 up could
    // sign-extend and spoil the bytes already shifted in.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace

std::string EncodeIconStore(const std::vector<Icon16>& icons)
{
    std::string out;
    out.reserve(kHeaderSize + icons.size() * kIconBytes);
    out += kMagic;
    PutUint32(out, static_cast<std::uint32_t>(icons.size()));
    for (const Icon16& icon : icons)
        for (std::uint32_t pixel : icon.pixels)
            PutUint32(out, pixel);
    return out;
}

std::vector<Icon16> DecodeIconStore(std::string_view bytes)
{
    if (bytes.size() < kHeaderSize || bytes.substr(0, kMagic.size()) != kMagic)
        return {};
    const size_t whole = (bytes.size() - kHeaderSize) / kIconBytes;
    // The smaller count bounds the allocation and the unchecked reads below: 2060 bytes hold (2060
    // - 12) / 1024 = 2 icons, even if the header names 500.
    const size_t count = std::min<size_t>(GetUint32(bytes, kMagic.size()), whole);
    std::vector<Icon16> icons(count);
    size_t at = kHeaderSize;
    for (Icon16& icon : icons)
        for (std::uint32_t& pixel : icon.pixels) {
            pixel = GetUint32(bytes, at);
            at += 4;
        }
    return icons;
}

void WriteIconStore(SystemServices& sys, const std::wstring& path, const std::vector<Icon16>& icons)
{
    sys.WriteFileAtomic(path, EncodeIconStore(icons));
}

std::vector<Icon16> ReadIconStore(SystemServices& sys, const std::wstring& path)
{
    if (!sys.FileExists(path))
        return {};
    return DecodeIconStore(sys.ReadFileBytes(path));
}

} // namespace zlv
