#pragma once
// Portable applications: the entry's zip archive is unpacked into the user's PortableApps
// folder and the program gets a shortcut on the desktop.

#include <string>

namespace zlv {

struct AppContext;
class TMyObject;

// Unpacks the entry's archive (install run) or logs what it would do (test run). False when the
// archive could not be unpacked.
bool CopyPortableApplication(AppContext& ctx, const TMyObject& entry);

// A desktop shortcut "<program file>.lnk" to the program; false when one is already there (it is
// never replaced) or it could not be written.
bool CreatePortableShortcut(AppContext& ctx, const std::wstring& programPath);

} // namespace zlv
