/*
 * Converts file bytes to wide text and back, and splits or joins that text by lines. A caller gets
 * a FileEncoding from DetectEncoding, which looks only at byte-order marks, or from GuessEncoding,
 * which also examines the content, and hands it to DecodeText or EncodeText. UTF-16 is handled
 * here, UTF-8 goes through the converters in Text, and only the ANSI case needs SystemServices.
 * The guess for unmarked files rests on the strict check in IsUtf8.
 */
#include "foundation/TextCodec.h"

#include "foundation/Text.h"
#include "platform/SystemServices.h"

#include <cstdint>

namespace zlv {

namespace {
bool StartsWith(std::string_view bytes, std::string_view prefix)
{
    // substr stops at the end, so input shorter than the prefix compares unequal instead of
    // reading past it.
    return bytes.substr(0, prefix.size()) == prefix;
}
const std::string_view kBomUtf16LE("\xFF\xFE", 2);
const std::string_view kBomUtf16BE("\xFE\xFF", 2);
const std::string_view kBomUtf8("\xEF\xBB\xBF", 3);

// Expects the byte-order mark to be gone already; its callers strip it. Bytes are read one by one
// as unsigned values, so neither the alignment of the data nor the machine's byte order matters.
std::wstring DecodeUtf16(std::string_view bytes, bool bigEndian)
{
    const size_t units = bytes.size() / 2;
    std::wstring out;
    out.resize(units);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // Where wchar_t has 16 bits, the units are copied one to one and surrogate pairs stay as
    // pairs.
    if constexpr (sizeof(wchar_t) == 2) {
        for (size_t i = 0; i < units; ++i, p += 2)
            out[i] = static_cast<wchar_t>(bigEndian ? (p[0] << 8) | p[1] : p[0] | (p[1] << 8));
        return out;
    }
    // Wide characters hold code points here: join surrogate pairs. Text without surrogates,
    // nearly all text, takes the plain widening loop.
    bool surrogates = false;
    for (size_t i = 0; i < units; ++i)
        surrogates |= (p[2 * i + (bigEndian ? 0 : 1)] & 0xF8) == 0xD8;
    if (!surrogates) {
        for (size_t i = 0; i < units; ++i)
            out[i] = static_cast<wchar_t>(bigEndian ? (p[2 * i] << 8) | p[2 * i + 1]
                                                    : p[2 * i] | (p[2 * i + 1] << 8));
        return out;
    }
    size_t n = 0;
    for (size_t i = 0; i < units; ++i) {
        std::uint32_t c =
            bigEndian ? (p[2 * i] << 8) | p[2 * i + 1] : p[2 * i] | (p[2 * i + 1] << 8);
        // A high surrogate is joined only with a low one right behind it. Otherwise it is stored
        // as it is and the next unit gets its own round.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units) {
            std::uint32_t low =
                bigEndian ? (p[2 * i + 2] << 8) | p[2 * i + 3] : p[2 * i + 2] | (p[2 * i + 3] << 8);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        out[n++] = static_cast<wchar_t>(c);
    }
    // A joined pair takes one place instead of two, so the text may be shorter than the unit count
    // it was sized for.
    out.resize(n);
    return out;
}

std::string EncodeUtf16(std::wstring_view text, bool bigEndian, bool byteOrderMark)
{
    std::string out;
    out.reserve(text.size() * 2 + 2);
    auto put = [&](std::uint32_t unit) {
        char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
        if (bigEndian) {
            out += hi;
            out += lo;
        } else {
            out += lo;
            out += hi;
        }
    };
    if (byteOrderMark)
        put(0xFEFF);
    for (wchar_t ch : text) {
        auto c = static_cast<std::uint32_t>(ch);
        // Only 32-bit characters need splitting here; 16-bit text already contains its pairs.
        // U+1F600 is written as D83D DE00.
        if (sizeof(wchar_t) == 4 && c >= 0x10000) {
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}
} // namespace

FileEncoding DetectEncoding(std::string_view bytes)
{
    if (StartsWith(bytes, kBomUtf16LE))
        return {TextEncoding::Utf16LE, true};
    if (StartsWith(bytes, kBomUtf16BE))
        return {TextEncoding::Utf16BE, true};
    if (StartsWith(bytes, kBomUtf8))
        return {TextEncoding::Utf8, true};
    // No mark means no evidence, so ANSI is reported; the false flag is what GuessEncoding takes
    // as a sign to look further.
    return {TextEncoding::Ansi, false};
}

namespace {
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. `nonAscii` tells
// whether any byte was above 0x7F.
bool IsUtf8(std::string_view bytes, bool& nonAscii)
{
    nonAscii = false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        nonAscii = true;
        size_t extra = 0;
        std::uint32_t min = 0, cp = 0;
        // C0 and C1 could only begin overlong forms, and bytes from F5 up only values above
        // U+10FFFF, so neither is accepted as a lead byte. Stray continuation bytes fail here too.
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1, min = 0x80, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2, min = 0x800, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        // The lead byte and its continuation bytes must all fit in what is left; a file cut in the
        // middle of a character is therefore not UTF-8.
        if (n - i <= extra)
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // The lead byte ranges don't exclude everything: E0 80 80 is overlong, ED A0 80 is a
        // surrogate and F4 90 80 80 lies above U+10FFFF.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}
} // namespace

FileEncoding GuessEncoding(std::string_view bytes)
{
    const FileEncoding marked = DetectEncoding(bytes);
    if (marked.byteOrderMark)
        return marked;
    // This must come before the UTF-8 test: zero bytes are valid ASCII there, so unmarked UTF-16
    // holding only ASCII characters would end up as ANSI.
    if (bytes.size() >= 2 && bytes[0] != '\0' && static_cast<unsigned char>(bytes[0]) < 0x80 &&
        bytes[1] == '\0')
        return {TextEncoding::Utf16LE, false};
    bool nonAscii = false;
    // IsUtf8 has to run first because it sets nonAscii. Plain ASCII is valid UTF-8 as well but is
    // reported as ANSI.
    if (IsUtf8(bytes, nonAscii) && nonAscii)
        return kUtf8NoBom;
    return {TextEncoding::Ansi, false};
}

std::wstring DecodeUtf16LE(std::string_view bytes)
{
    if (StartsWith(bytes, kBomUtf16LE))
        bytes.remove_prefix(2);
    return DecodeUtf16(bytes, false);
}

std::string EncodeUtf16LE(std::wstring_view text, bool byteOrderMark)
{
    return EncodeUtf16(text, false, byteOrderMark);
}

// The encoding passed in decides, not the mark: a mark is removed only if it belongs to that
// encoding. Left in place, it would become a U+FEFF character at the start of the text.
std::wstring DecodeText(std::string_view bytes, FileEncoding encoding, SystemServices& sys)
{
    switch (encoding.encoding) {
    case TextEncoding::Utf16LE:
        return DecodeUtf16LE(bytes);
    case TextEncoding::Utf16BE:
        if (StartsWith(bytes, kBomUtf16BE))
            bytes.remove_prefix(2);
        return DecodeUtf16(bytes, true);
    case TextEncoding::Utf8:
        if (StartsWith(bytes, kBomUtf8))
            bytes.remove_prefix(3);
        return FromUtf8(bytes);
    case TextEncoding::Ansi:
        break;
    }
    return sys.AnsiToWide(std::string(bytes));
}

// The mark is written only if the encoding asks for it; for ANSI the flag has no effect.
std::string EncodeText(std::wstring_view text, FileEncoding encoding, SystemServices& sys)
{
    switch (encoding.encoding) {
    case TextEncoding::Utf16LE:
        return EncodeUtf16(text, false, encoding.byteOrderMark);
    case TextEncoding::Utf16BE:
        return EncodeUtf16(text, true, encoding.byteOrderMark);
    case TextEncoding::Utf8:
        return (encoding.byteOrderMark ? std::string(kBomUtf8) : std::string()) + ToUtf8(text);
    case TextEncoding::Ansi:
        break;
    }
    return sys.WideToAnsi(std::wstring(text));
}

// The lines are views into the given text, without their line ends, and are valid only as long as
// its characters are.
std::vector<std::wstring_view> SplitLines(std::wstring_view text)
{
    std::vector<std::wstring_view> lines;
    size_t start = 0;
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        wchar_t c = text[i];
        if (c != L'\r' && c != L'\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        // CR LF counts as one end; without skipping the LF, an empty line would appear after every
        // CR LF.
        if (c == L'\r' && i + 1 < n && text[i + 1] == L'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last line end is a line of its own, but a closing line end adds no empty one:
    // "a\n\nb\n" gives "a", "" and "b".
    if (start < n)
        lines.push_back(text.substr(start));
    return lines;
}

std::wstring JoinLinesCrLf(const std::vector<std::wstring>& lines)
{
    // Adds up the exact length first, so the appends need no further allocation. The last line
    // gets its CR LF too, so a text that had no final line end gains one when split and joined
    // again.
    size_t total = 0;
    for (const auto& line : lines)
        total += line.size() + 2;
    std::wstring out;
    out.reserve(total);
    for (const auto& line : lines) {
        out += line;
        out += L"\r\n";
    }
    return out;
}

} // namespace zlv
