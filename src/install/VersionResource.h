#pragma once
// A program's version resource (VS_VERSIONINFO) read from its bytes: the fixed part's product
// version and the first string table's product and company names. The block comes from the file
// as it stands, so every length in it is checked against the bytes: a hostile or cut block gives
// what could be read before the fault, never a read outside it.

#include "install/InstallerKind.h"

#include <string_view>

namespace zlv {

// The product values of the resource's data. The version is the fixed part's "a.b.c.d"; without
// a fixed part, the ProductVersion string. Texts are trimmed; empty where the resource says
// nothing.
ProgramVersion ParseVersionResource(std::string_view bytes);

} // namespace zlv
