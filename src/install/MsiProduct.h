#pragma once
// What a Windows Installer package says of the product it installs, read through the system's
// Windows Installer database functions (install/win/MsiDatabase) behind this seam, so that the
// portable code that fills a module from it runs in tests without them.

#include "install/InstallerKind.h"

#include <optional>
#include <string>

namespace zlv {

struct MsiProduct {
    std::wstring productCode; // "{30E07363-...}": the key the package registers under Uninstall
    std::wstring version;     // ProductVersion
    std::wstring name;        // ProductName
    // From the package's platform (its summary's template): x64 packages install 64-bit files.
    InstallerMachine machine = InstallerMachine::Unknown;
};

class MsiProductReader {
public:
    virtual ~MsiProductReader() = default;
    // The package's product values, read without changing the file and without any window;
    // nothing when it can't be opened as a package.
    virtual std::optional<MsiProduct> ReadProduct(const std::wstring& path) = 0;
};

} // namespace zlv
