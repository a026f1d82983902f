#pragma once
// Extraction of a portable application's zip archive below a target folder.

#include <string>

namespace zlv {

struct AppContext;

// Extracts every entry of the archive below the target folder with its relative path, creating
// folders as needed and replacing existing files. Returns false, with the reason in *error, when
// the archive is missing, damaged, unsupported or names a file outside the target folder.
bool UNCompressZipFile(AppContext& ctx, const std::wstring& zipPath,
                       const std::wstring& targetFolder, std::wstring* error = nullptr);

// The path below the target folder that an entry name extracts to, with backslashes and the "."
// and ".." parts resolved; empty for the target folder itself. Throws AppError(kZipError) for a
// name that would leave the folder (absolute, with a drive, climbing above it) or that is no
// valid Windows path (forbidden characters, device names, parts ending in a dot or blank).
std::wstring SafeRelativePath(const std::wstring& entryName);

} // namespace zlv
