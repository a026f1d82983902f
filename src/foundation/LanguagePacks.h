#pragma once
// Language packs: INI files in LangDir named <language>.lng, one section per window ([FrmMain],
// [FrmSettings], ...), [Group] and [Message]. Windows are built with English texts and translate
// themselves once, when they are created, through TranslateForm.

#include "platform/Translatable.h"

#include <string>
#include <vector>

namespace zlv {

class SystemServices;

// Translates a window from its section of the pack; nothing happens when the pack is missing.
// A missing key keeps the built-in text, except "Caption", which leaves the window untitled.
void TranslateForm(SystemServices& sys, TranslatableForm& form, const std::wstring& packFile,
                   const std::wstring& section);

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
