#pragma once
// File codecs: how the bytes of a text file become the program's text and back.

#include <string>
#include <string_view>
#include <vector>

namespace zlv {

class SystemServices;

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

struct FileEncoding {
    TextEncoding encoding = TextEncoding::Ansi;
    bool byteOrderMark = false;
};

inline constexpr FileEncoding kUtf16Bom{TextEncoding::Utf16LE, true};
inline constexpr FileEncoding kUtf8Bom{TextEncoding::Utf8, true};
inline constexpr FileEncoding kUtf8NoBom{TextEncoding::Utf8, false};

// Encoding named by the byte-order mark at the start; without one, the ANSI code page.
FileEncoding DetectEncoding(std::string_view bytes);

// For a file another editor may have written: the encoding its byte-order mark names; without
// one, UTF-16LE when its first character is ASCII with a zero high byte, UTF-8 when the bytes are
// valid UTF-8 and not plain ASCII, else the ANSI code page.
FileEncoding GuessEncoding(std::string_view bytes);

// Decodes in the given encoding; a matching byte-order mark at the start is skipped. UTF-16
// ignores a last odd byte; a lone surrogate is kept as it stands.
std::wstring DecodeText(std::string_view bytes, FileEncoding encoding, SystemServices& sys);
std::string EncodeText(std::wstring_view text, FileEncoding encoding, SystemServices& sys);

// Fast paths used by the two above, without the ANSI case.
std::wstring DecodeUtf16LE(std::string_view bytes); // skips a leading FF FE
std::string EncodeUtf16LE(std::wstring_view text, bool byteOrderMark);

// Lines of a text: CR LF, LF and CR each end a line; a last line without an end counts.
std::vector<std::wstring_view> SplitLines(std::wstring_view text);
// Every line followed by CR LF.
std::wstring JoinLinesCrLf(const std::vector<std::wstring>& lines);

} // namespace zlv
