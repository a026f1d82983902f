#pragma once
// What a Windows Installer package says of the product it installs, read through the system's
// Windows Installer database functions (install/win/MsiDatabase) behind this seam, so that the
// portable code that fills a module from it runs in tests without them.

#include "foundation/Text.h"
#include "install/InstallerKind.h"
#include "platform/TextCase.h"

#include <optional>
#include <string>
#include <string_view>

namespace zlv {

struct MsiProduct {
    std::wstring productCode; // "{30E07363-...}": the key the package registers under Uninstall
    std::wstring version;     // ProductVersion
    std::wstring name;        // ProductName
    // From the package's platform (its summary's template): x64 packages install 64-bit files.
    InstallerMachine machine = InstallerMachine::Unknown;
    std::wstring upgradeCode; // UpgradeCode: the same in every version of a product
};

// The machine a package's summary Template names before its languages ("x64;1033"): x64 or
// AMD64 is x64, Intel x86, Intel64 (Itanium), Arm and Arm64 are other machines. Letter case and
// blanks around the platform don't count. Windows Installer takes a Template without a platform
// (";1033") for Intel; an empty Template (none could be read) names no machine.
inline InstallerMachine TemplateMachine(std::wstring_view templateText)
{
    if (templateText.empty())
        return InstallerMachine::Unknown;
    const std::wstring_view platform = TrimView(templateText.substr(0, templateText.find(L';')));
    if (platform.empty())
        return InstallerMachine::X86;
    const auto is = [&](std::wstring_view name) { return SameText(platform, name); };
    if (is(L"x64") || is(L"amd64"))
        return InstallerMachine::X64;
    if (is(L"intel"))
        return InstallerMachine::X86;
    return InstallerMachine::Other;
}

class MsiProductReader {
public:
    virtual ~MsiProductReader() = default;
    // The package's product values, read without changing the file and without any window;
    // nothing when it can't be opened as a package.
    virtual std::optional<MsiProduct> ReadProduct(const std::wstring& path) = 0;
};

} // namespace zlv
