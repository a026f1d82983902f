/*
 * Provides the text primitives: trimming, number parsing, comma lists, replacement, UTF-8
 * conversion and path splitting. The functions keep no state. Trimming returns views into the
 * caller's characters, which must outlive them, while the other text results are new strings. Bad
 * input is answered in three ways: ParseInteger returns no value, StrToInt turns that into an
 * AppError, and the UTF-8 converters put U+FFFD in place of what they can't convert.
 */
#include "foundation/Text.h"

#include "platform/AppError.h"

#include <cstdio>

namespace zlv {

std::wstring_view TrimLeftView(std::wstring_view text)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return text.substr(i);
}

std::wstring_view TrimRightView(std::wstring_view text)
{
    size_t n = text.size();
    // Testing n first keeps text[n - 1] in range; a text of blanks alone shrinks to an empty view.
    while (n > 0 && IsBlank(text[n - 1]))
        --n;
    return text.substr(0, n);
}

std::wstring_view TrimView(std::wstring_view text)
{
    return TrimRightView(TrimLeftView(text));
}

namespace {
// Value of one hexadecimal digit in either case, or -1, which ParseInteger takes as the end of the
// attempt.
int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}
} // namespace

// Strips the sign, then a hexadecimal prefix, and requires every remaining character to be a digit
// of that base. The sign comes before the prefix: "-$10" is -16, "$-10" is no number.
std::optional<int> ParseInteger(std::wstring_view text)
{
    if (text.empty())
        return std::nullopt;
    size_t i = 0;
    bool negative = false;
    if (text[0] == L'+' || text[0] == L'-') {
        negative = text[0] == L'-';
        i = 1;
    }
    std::wstring_view rest = text.substr(i);
    bool hex = false;
    // A prefix counts only with something after it. A bare "0x" or "$" goes on to the decimal
    // loop, which rejects the "x" or "$".
    if (rest.size() > 2 && rest[0] == L'0' && (rest[1] == L'x' || rest[1] == L'X')) {
        hex = true;
        rest.remove_prefix(2);
    } else if (rest.size() > 1 && rest[0] == L'$') {
        hex = true;
        rest.remove_prefix(1);
    }
    // Reached with nothing left when the text was a lone sign.
    if (rest.empty())
        return std::nullopt;
    if (hex) {
        // Eight digits fill 32 bits exactly, so the accumulation below can't lose high bits.
        // Leading zeros count towards the eight.
        if (rest.size() > 8)
            return std::nullopt;
        std::uint32_t value = 0;
        for (wchar_t c : rest) {
            int d = HexDigit(c);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + static_cast<std::uint32_t>(d);
        }
        // The pattern is reinterpreted as signed: "$FFFFFFFF" gives -1, not an error.
        auto result = static_cast<std::int32_t>(value);
        return negative ? -result : result;
    }
    std::int64_t value = 0;
    for (wchar_t c : rest) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        value = value * 10 + (c - L'0');
        // The limit is one above the largest int because the sign is applied later: "-2147483648"
        // must pass here. Checking after every digit also keeps the 64-bit value from overflowing
        // on long input.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    // Catches the one value let through above when it has no minus sign: "2147483648".
    if (value > 2147483647LL)
        return std::nullopt;
    return static_cast<int>(value);
}

int StrToInt(std::wstring_view text)
{
    if (auto value = ParseInteger(text))
        return *value;
    throw AppError(kConvertError, L"'" + std::wstring(text) + L"' is not a valid integer value");
}

std::wstring IntToStr(std::int64_t value)
{
    return std::to_wstring(value);
}

// Each round of the loop reads one item, quoted or plain, then at most one comma with the blanks
// around it. Blanks alone separate too, so "a b" and "a , b" both give two items, while "a,,b"
// gives three with an empty one in the middle. A blank text gives no items.
std::vector<std::wstring> SplitCommaText(std::wstring_view text)
{
    std::vector<std::wstring> items;
    size_t i = 0;
    const size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i]))
            ++i;
    };
    skipBlanks();
    while (i < n) {
        std::wstring item;
        if (text[i] == L'"') {
            ++i;
            while (i < n) {
                if (text[i] == L'"') {
                    // A doubled quote stands for one quote and the item goes on; a single one
                    // closes it. Without a closing quote the item runs to the end of the text.
                    if (i + 1 < n && text[i + 1] == L'"') {
                        item += L'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            // Only a quote at the start of an item is special; in a"b it is an ordinary character.
            // At a comma the item is empty, and the comma is consumed below, so the loop still
            // advances.
            size_t start = i;
            while (i < n && !IsBlank(text[i]) && text[i] != L',')
                ++i;
            item.assign(text.substr(start, i - start));
        }
        items.push_back(std::move(item));
        skipBlanks();
        if (i < n && text[i] == L',') {
            ++i;
            skipBlanks();
            if (i == n)
                items.emplace_back(); // a trailing comma ends with an empty item
        }
    }
    return items;
}

// Writes a list so that SplitCommaText reads the same items back, quoting only those it would
// otherwise cut or misread.
std::wstring JoinCommaText(const std::vector<std::wstring>& items)
{
    std::wstring out;
    for (size_t k = 0; k < items.size(); ++k) {
        if (k > 0)
            out += L',';
        const std::wstring& item = items[k];
        // A single empty item is written as "" because an empty text would read back as no items.
        // Among several items the commas already show an empty one.
        bool quote = item.empty() && items.size() == 1;
        for (wchar_t c : item)
            if (IsBlank(c) || c == L',' || c == L'"')
                quote = true;
        if (!quote) {
            out += item;
            continue;
        }
        out += L'"';
        for (wchar_t c : item) {
            if (c == L'"')
                out += L'"';
            out += c;
        }
        out += L'"';
    }
    return out;
}

std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to)
{
    std::wstring out;
    // An empty pattern would be found at the same position for ever, so the text is returned
    // unchanged.
    if (from.empty())
        return std::wstring(text);
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(from, pos);
        if (hit == std::wstring_view::npos)
            break;
        out.append(text.substr(pos, hit - pos));
        out.append(to);
        // The search goes on behind the match in the source, so inserted text isn't searched
        // again: replacing "aa" by "a" in "aaa" gives "aa".
        pos = hit + from.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string ToUtf8(std::wstring_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = static_cast<std::uint32_t>(text[i]);
        // Where wchar_t has 16 bits, a character above U+FFFF arrives as two surrogates and must
        // be joined before encoding.
        if constexpr (sizeof(wchar_t) == 2) {
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
                std::uint32_t low = static_cast<std::uint32_t>(text[i + 1]);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                    // U+1F600.
                    c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                }
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        // The value decides the length, one to four bytes, with six bits in each continuation
        // byte: U+20AC becomes E2 82 AC.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {
// Reverses the joining in ToUtf8 where wchar_t has 16 bits: U+1F600 is stored as D83D DE00. With
// wider characters the code point is stored whole.
void AppendCodePoint(std::wstring& out, std::uint32_t c)
{
    if constexpr (sizeof(wchar_t) == 2) {
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<wchar_t>(0xD800 + (c >> 10));
            out += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
            return;
        }
    }
    out += static_cast<wchar_t>(c);
}
} // namespace

// Decodes one sequence per round. When a sequence is malformed, only its first byte is replaced by
// U+FFFD and decoding resumes at the next byte, so valid text behind a damaged byte is kept.
std::wstring FromUtf8(std::string_view bytes)
{
    std::wstring out;
    out.reserve(bytes.size());
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        int extra = 0;
        std::uint32_t c = 0;
        // Smallest code point that needs this sequence length. It exposes overlong forms: C0 80
        // decodes to 0, below 0x80, and is rejected.
        std::uint32_t minimum = 0;
        if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, minimum = 0x10000;
        } else {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        // The last continuation byte is at i + extra, so this check must come before the loop that
        // reads them.
        if (i + static_cast<size_t>(extra) >= n) {
            out += L'\xFFFD'; // truncated sequence at the end
            ++i;
            continue;
        }
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            auto cont = static_cast<unsigned char>(bytes[i + k]);
            if ((cont & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (cont & 0x3F);
        }
        if (!valid || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        AppendCodePoint(out, c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::wstring ExtractFilePath(std::wstring_view path)
{
    // A colon also ends the folder part, so "C:file" gives "C:". A forward slash is not taken as a
    // separator.
    size_t slash = path.find_last_of(L"\\:");
    if (slash == std::wstring_view::npos)
        return {};
    return std::wstring(path.substr(0, slash + 1));
}

std::wstring ExtractFileName(std::wstring_view path)
{
    size_t slash = path.find_last_of(L"\\:");
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

std::wstring ExtractFileDrive(std::wstring_view path)
{
    if (path.size() >= 2 && path[1] == L':')
        return std::wstring(path.substr(0, 2));
    if (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\') {
        // \\server\share: up to the backslash after the share name
        size_t server = path.find(L'\\', 2);
        if (server == std::wstring_view::npos)
            return std::wstring(path);
        // For "\\server\share\dir" this finds the backslash before "dir" and the result is
        // "\\server\share"; without a further backslash the whole path is the drive.
        size_t share = path.find(L'\\', server + 1);
        return std::wstring(share == std::wstring_view::npos ? path : path.substr(0, share));
    }
    return {};
}

std::wstring ExtractBaseName(std::wstring_view path)
{
    // Taking the file name first keeps a dot in a folder name from being mistaken for the
    // extension. Only the last dot counts: "a.tar.gz" gives "a.tar", and ".ini" gives an empty
    // name.
    std::wstring name = ExtractFileName(path);
    size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos)
        name.resize(dot);
    return name;
}

} // namespace zlv
