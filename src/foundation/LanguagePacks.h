#pragma once
// Language packs: INI files in LangDir named <language>.lng, one section per window ([FrmMain],
// [FrmSettings], ...), [Group] and [Message]. Windows are built with English texts and translate
// themselves once, when they are created, through TranslateForm.

#include "platform/Translatable.h"

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

class SystemServices;

// Translates a window from its section of the pack; nothing happens when the pack is missing.
// A missing key keeps the built-in text, except "Caption", which leaves the window untitled.
void TranslateForm(SystemServices& sys, TranslatableForm& form, const std::wstring& packFile,
                   const std::wstring& section);

// Texts that code composes while it runs (messages, questions, values put into labels), looked
// up by key in one section of the pack. A missing pack, an unreadable one or a missing key gives
// the built-in English text. "%1", "%2", ... in a text are replaced by the values given; "@" in
// the pack's text is a line break.
class PackTexts {
public:
    PackTexts() = default; // the built-in texts only
    PackTexts(SystemServices& sys, const std::wstring& packFile, std::wstring_view section);

    std::wstring Text(std::wstring_view key, std::wstring_view builtIn,
                      std::initializer_list<std::wstring> values = {}) const;

private:
    std::map<std::wstring, std::wstring> texts_; // by folded key
};

// The text with "%1", "%2", ... replaced by the values in order.
std::wstring FillPlaceholders(std::wstring text, std::initializer_list<std::wstring> values);

// The user's country code ("RUS", "USA", "DEU"), which names the pack chosen automatically.
std::wstring GetUserLanguageCode(SystemServices& sys);
// "Default", then the base name of every file matching the pattern in the folder and its
// subfolders.
void FillLanguageList(SystemServices& sys, ItemList& box, const std::wstring& folder,
                      const std::wstring& pattern);
// The same without "Default".
void FillFileList(SystemServices& sys, ItemList& box, const std::wstring& folder,
                  const std::wstring& pattern);

} // namespace zlv
