#pragma once
// What an installer file is, told by its content and never by its name: the tool that built it
// (which decides the switches that make it silent) and, for a program, the machine it is built
// for and the product its version resource names. The file is read through InputFile in a few
// small pieces at known places (the program's headers, section table and resource directory, its
// version resource, the start of the data appended after its sections, a compound file's root
// entry, a cabinet's file list, a zip archive's central directory), so a file of any size costs
// well under a megabyte, and a truncated or hostile file gives Unknown instead of a long or wrong
// read.

#include <cstdint>
#include <string>
#include <string_view>

namespace zlv {

class InputFile;

enum class InstallerKind : std::uint8_t {
    Unknown,
    Nsis,
    InnoSetup,
    InstallShield,
    InstallShieldMsi, // an InstallShield launcher that carries a Windows Installer package
    WixBundle,        // a WiX bundle (Burn)
    SevenZipSfx,      // a 7-Zip self-extracting archive
    WindowsInstaller, // .msi
    WindowsPatch,     // .msp
    WindowsUpdate,    // .msu
    IExpress,         // an IExpress package: a cabinet in the program's resources
    WinRarSfx,        // a WinRAR self-extracting archive
    ZipSfx,           // a zip archive appended to a self-extracting program
    AppPackage,       // .msix, .appx and their bundles, installed by Add-AppxPackage
};

// The machine a program file is built for.
enum class InstallerMachine : std::uint8_t { Unknown, X86, X64, Other };

// What a program's version resource says of its product; empty texts where it says nothing.
struct ProgramVersion {
    std::wstring productName;    // the ProductName string
    std::wstring companyName;    // the CompanyName string
    std::wstring productVersion; // the fixed part's "24.8.0.0", else the ProductVersion string
};

struct InstallerFacts {
    InstallerKind kind = InstallerKind::Unknown;
    InstallerMachine machine = InstallerMachine::Unknown; // Unknown for a file that is no program
    ProgramVersion version; // a program's version resource; empty for other files
};

// Never reads more than this many bytes of one file.
inline constexpr std::uint64_t kInstallerReadBudget = 1024 * 1024;

// The kind and machine of the file and, for a program, what its version resource says. A file
// whose reads fail (AppError) gives Unknown for both and no version.
InstallerFacts RecogniseInstaller(InputFile& file);

// The kind's name in Config.ini's [SilentInstallKey], the author's list of switches: a line
// belongs to a kind when its name is this name, letter case not counting ("NSIS=/S" to NSIS).
// Empty for Unknown.
std::wstring_view SilentKeyListName(InstallerKind kind);

} // namespace zlv
