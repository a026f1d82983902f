#pragma once
// The default files that the start routine writes when they are missing. Each text holds its
// lines separated by "\n"; WriteDefaultFile ends every line, the last one too, with CR LF.

#include "foundation/TextCodec.h"

#include <string>
#include <string_view>

namespace zlv {

class SystemServices;

std::wstring_view DefaultScriptText();   // PreInstall.cmd and PostInstall.cmd
std::wstring_view DefaultSettingsText(); // Setting.ini
std::wstring_view DefaultConfigText();   // Config.ini
std::wstring_view RusPackText();         // Lang\Rus.lng

void WriteDefaultFile(SystemServices& sys, const std::wstring& path, std::wstring_view text,
                      FileEncoding encoding);

} // namespace zlv
