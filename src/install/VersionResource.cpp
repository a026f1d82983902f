#include "install/VersionResource.h"

#include "foundation/Text.h"
#include "foundation/TextCodec.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace zlv {

namespace {

// Zero where the bytes end: the callers check the block's range, this only keeps a read inside.
std::uint16_t U16(std::string_view b, size_t at)
{
    if (at > b.size() || b.size() - at < 2)
        return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

std::uint32_t U32(std::string_view b, size_t at)
{
    return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2))
                                                        << 16;
}

// Blocks, keys and values begin at 32-bit boundaries of the resource.
size_t Align4(size_t at)
{
    return (at + 3) / 4 * 4;
}

// One block of the resource: its length, value length and type, a NUL-ended UTF-16 key, the value
// after the key and the child blocks after the value.
struct Block {
    std::string_view key;   // UTF-16LE, without the NUL
    std::string_view value; // from the value's start to the block's end
    std::uint16_t valueLength = 0;
    std::uint16_t type = 0; // 1: the value is text, its length counted in characters
    size_t children = 0;    // where the first child begins
    size_t end = 0;         // where the block ends
};

constexpr std::uint16_t kTextValue = 1;

// The block at `at`, which must end by `limit`. Nothing when its length can't hold its header,
// runs past the limit (a length of zero ends a walk this way), or its key has no end.
std::optional<Block> ReadBlock(std::string_view bytes, size_t at, size_t limit)
{
    constexpr size_t kHeader = 6;
    limit = std::min(limit, bytes.size());
    if (at > limit || limit - at < kHeader)
        return std::nullopt;
    const size_t length = U16(bytes, at);
    if (length < kHeader || length > limit - at)
        return std::nullopt;
    Block block;
    block.end = at + length;
    block.valueLength = U16(bytes, at + 2);
    block.type = U16(bytes, at + 4);
    size_t keyEnd = at + kHeader;
    while (keyEnd + 2 <= block.end && U16(bytes, keyEnd) != 0)
        keyEnd += 2;
    if (keyEnd + 2 > block.end)
        return std::nullopt;
    block.key = bytes.substr(at + kHeader, keyEnd - at - kHeader);
    const size_t value = std::min(Align4(keyEnd + 2), block.end);
    block.value = bytes.substr(value, block.end - value);
    const size_t valueBytes =
        block.type == kTextValue ? 2 * size_t{block.valueLength} : block.valueLength;
    block.children = std::min(Align4(value + valueBytes), block.end);
    return block;
}

// Calls `visit` with each child of `parent` in turn, until one can't be read or `visit` says
// to stop. Every step moves on by at least a header, so the walk ends.
template <typename Visit>
void ForEachChild(std::string_view bytes, const Block& parent, Visit visit)
{
    size_t at = parent.children;
    while (const std::optional<Block> child = ReadBlock(bytes, at, parent.end)) {
        if (!visit(*child))
            return;
        at = Align4(child->end);
    }
}

// Whether the block's key is `name`, ASCII letter case not counting, as the system looks keys up.
bool KeyIs(const Block& block, std::string_view name)
{
    const auto lower = [](std::uint32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (block.key.size() != 2 * name.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (lower(U16(block.key, 2 * i)) != lower(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

// A string's text: its value up to the first NUL or the block's end, trimmed. The value length
// is not trusted: compilers count it in bytes or in characters, and the system's readers take the
// text as NUL-ended.
std::wstring Text(const Block& string)
{
    size_t length = 0;
    while (length + 2 <= string.value.size() && U16(string.value, length) != 0)
        length += 2;
    return Trim(DecodeUtf16LE(string.value.substr(0, length)));
}

// "a.b.c.d" from the fixed part (VS_FIXEDFILEINFO) that is the root's value; empty when the
// root has none.
std::wstring FixedProductVersion(const Block& root)
{
    constexpr std::uint32_t kSignature = 0xFEEF04BDu;
    constexpr size_t kFixedSize = 52;
    if (root.valueLength < kFixedSize || root.value.size() < kFixedSize ||
        U32(root.value, 0) != kSignature)
        return {};
    const std::uint32_t high = U32(root.value, 16); // dwProductVersionMS
    const std::uint32_t low = U32(root.value, 20);  // dwProductVersionLS
    return std::to_wstring(high >> 16) + L'.' + std::to_wstring(high & 0xFFFF) + L'.' +
           std::to_wstring(low >> 16) + L'.' + std::to_wstring(low & 0xFFFF);
}

} // namespace

ProgramVersion ParseVersionResource(std::string_view bytes)
{
    ProgramVersion version;
    const std::optional<Block> root = ReadBlock(bytes, 0, bytes.size());
    if (!root || !KeyIs(*root, "VS_VERSION_INFO"))
        return version;
    std::wstring versionText;
    // The strings of the first table of the StringFileInfo, whatever its language.
    const auto readTable = [&](const Block& table) {
        ForEachChild(bytes, table, [&](const Block& string) {
            if (KeyIs(string, "ProductName"))
                version.productName = Text(string);
            else if (KeyIs(string, "CompanyName"))
                version.companyName = Text(string);
            else if (KeyIs(string, "ProductVersion"))
                versionText = Text(string);
            return true;
        });
        return false;
    };
    ForEachChild(bytes, *root, [&](const Block& info) {
        if (!KeyIs(info, "StringFileInfo"))
            return true;
        ForEachChild(bytes, info, readTable);
        return false;
    });
    version.productVersion = FixedProductVersion(*root);
    if (version.productVersion.empty())
        version.productVersion = versionText;
    return version;
}

} // namespace zlv
