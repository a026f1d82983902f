#pragma once
// The icon store beside a profile (<profile>.dat): the icons of the profile's sections, the n-th
// icon belonging to the section with ImageIndex n. Bytes:
//   "ZLVICO16"                    8 bytes of magic
//   count                         32-bit unsigned, little-endian
//   count icons, each 16 x 16     pixels of 4 bytes B, G, R, A (a little-endian 0xAARRGGBB),
//                                 top row first, left to right, alpha straight (not
//                                 premultiplied)
// Bytes after the last whole icon are ignored.

#include "platform/Icon16.h"

#include <string>
#include <string_view>
#include <vector>

namespace zlv {

class SystemServices;

std::string EncodeIconStore(const std::vector<Icon16>& icons);
// The whole icons the bytes hold, at most the count they name; none when the magic is wrong.
std::vector<Icon16> DecodeIconStore(std::string_view bytes);

// Throws AppError(kFileCreateError) when the file can't be written; the old file stays whole.
void WriteIconStore(SystemServices& sys, const std::wstring& path,
                    const std::vector<Icon16>& icons);
// A missing file holds no icons; throws AppError(kFileOpenError) when an existing one can't be
// read.
std::vector<Icon16> ReadIconStore(SystemServices& sys, const std::wstring& path);

} // namespace zlv
