#pragma once
// Small text helpers shared by every subsystem: trimming, numbers, comma lists, paths.

#include "platform/PathText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

// Blanks and control characters: everything up to and including U+0020.
inline bool IsBlank(wchar_t c)
{
    return static_cast<std::uint32_t>(c) <= 0x20;
}

std::wstring_view TrimView(std::wstring_view text);
std::wstring_view TrimLeftView(std::wstring_view text);
std::wstring_view TrimRightView(std::wstring_view text);
inline std::wstring Trim(std::wstring_view text)
{
    return std::wstring(TrimView(text));
}

// A whole 32-bit number: optional sign and decimal digits, or hexadecimal after "0x", "0X"
// or "$" (eight digits at most, taken as a 32-bit pattern). Nothing else, no blanks.
std::optional<int> ParseInteger(std::wstring_view text);
inline int StrToIntDef(std::wstring_view text, int fallback)
{
    return ParseInteger(text).value_or(fallback);
}
// As ParseInteger, but a text that is no number raises AppError(kConvertError).
int StrToInt(std::wstring_view text);

std::wstring IntToStr(std::int64_t value);

// Item lists in the comma syntax of language packs: items separated by commas (and, outside
// double quotes, by blanks); an item in double quotes may hold blanks and commas, a double quote
// inside it doubled.
std::vector<std::wstring> SplitCommaText(std::wstring_view text);
std::wstring JoinCommaText(const std::vector<std::wstring>& items);

// Replaces every occurrence of `from` by `to`.
std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to);

// Conversions between the program's text and UTF-8 (invalid input becomes U+FFFD).
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);

// Paths ----------------------------------------------------------------------------------------
// IncludeTrailingBackslash and ExcludeTrailingBackslash: platform/PathText.h.
// Folder part with its trailing backslash ("D:\Tools\" of "D:\Tools\Zelvar.exe").
std::wstring ExtractFilePath(std::wstring_view path);
std::wstring ExtractFileName(std::wstring_view path);
// "D:" of "D:\Tools\"; "\\server\share" of a network path; empty when there is no drive.
std::wstring ExtractFileDrive(std::wstring_view path);
// File name without its extension ("Rus" of "C:\Lang\Rus.lng").
std::wstring ExtractBaseName(std::wstring_view path);

} // namespace zlv
