#pragma once
// Helpers shared by the native tests: byte strings of encoded text, INI text parsed.

#include "foundation/IniFile.h"
#include "foundation/TextCodec.h"

#include <string>

namespace zlv::test {

inline std::string Utf16Bom(const std::wstring& text)
{
    return EncodeUtf16LE(text, true);
}
inline std::string Utf16NoBom(const std::wstring& text)
{
    return EncodeUtf16LE(text, false);
}

inline IniFile Parse(const std::wstring& text)
{
    IniFile ini;
    ini.Parse(text);
    return ini;
}

} // namespace zlv::test
