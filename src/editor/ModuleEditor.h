#pragma once
// The module page's work without its window: the module list, reading one module into the
// page's values, the checks of names and files, the installer picker's steps and what Save,
// Save As and Delete write. Module files are written by the catalogue's one module writer.

#include "catalogue/ModuleFiles.h"
#include "editor/Askers.h"
#include "editor/InstallerFill.h"
#include "foundation/LanguagePacks.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zlv {

struct Paths;
class SystemServices;

std::wstring ModuleFilePath(const Paths& paths, std::wstring_view name);
std::wstring ModuleIconPath(const Paths& paths, std::wstring_view name);

// Base names of the *.txt files directly in ModuleDir, in the order of the folder listing.
std::vector<std::wstring> ListModules(SystemServices& sys, const Paths& paths);

// A module as the page reads it, with what the author should know about its file.
struct ModuleRead {
    ModuleData data;
    // Empty, or why the file does not follow the module layout (it is read by key all the same,
    // and Save writes it in the layout).
    std::wstring problem;
};

// Reads the section of the file by key (ModuleFromText: a missing key shows what the run will
// do). Nothing when the file does not exist. A file that is not UTF-16 is read in the encoding it
// has. Throws AppError when the file can't be read.
std::optional<ModuleRead> ReadSection(SystemServices& sys, const std::wstring& file,
                                      std::wstring_view section, const PackTexts& texts = {});

// Why a name can't be a module's file and section name; nothing when it can.
std::optional<std::wstring> ModuleNameProblem(std::wstring_view name, const PackTexts& texts = {});

// The module name a Save As dialog's answer gives: the file name without ".txt" (any case), so
// that a name with a dot of its own ("Notepad++ 7.8") keeps it.
std::wstring ModuleNameOfFile(std::wstring_view path);

// "SHA-256 1a2b3c4d…9f0e": the hash of an installer in a form short enough to show; empty for
// an empty hash.
std::wstring ShortSha256Text(std::wstring_view sha256, const PackTexts& texts = {});

// The values New leaves: fields emptied or set to their first choice, GroupId and URL emptied;
// Folder, FileName, Size, SHA256 and Items kept until an installer is chosen.
ModuleData ClearedModule(const ModuleData& shown);

// The installer picker ----------------------------------------------------------------------

// Step 1: where the open dialog starts and what it offers. An existing module being edited
// (the module list has the focus) opens in its own folder with its file named.
OpenFileRequest InstallerDialogRequest(SystemServices& sys, const Paths& paths,
                                       const ModuleData& shown, bool editingExisting);

// Step 3's folder rule: the folder of the path below SoftwareDir; for a path elsewhere, what
// follows the first "software" (any case) and one separator; nothing when neither applies.
// The common name of a validly signed installer's signer; empty for any other file.
std::wstring InstallerSigner(SystemServices& sys, const std::wstring& path);

std::optional<std::wstring> InstallerFolder(const std::wstring& softwareDir,
                                            std::wstring_view path);

// Where the module's icon comes from (step 8), first match wins.
enum class IconSource {
    InstallerFolderIco, // <folder of P>\<base name>.ico
    ModuleDirIco,       // ModuleDir\<base name>.ico
    ShellIcon,          // the shell's small icon of SoftwareDir\Folder\FileName
    Application,        // the generic application picture
    ZipArchive,         // the archive picture
};
struct IconChoice {
    IconSource source = IconSource::Application;
    std::wstring file;   // the .ico to load or the file whose shell icon is shown
    std::wstring saveTo; // where the icon shown is saved; empty when it is not
};

// Steps 3 to 8 applied to the shown values for the chosen path, with what the file's content
// tells (FillFromInstaller, before the caption step, so a package's name is its caption; a
// package without a version record has its product version).
struct InstallerOutcome {
    bool selectGroup = false; // GroupId was set: the group list selects it
    IconChoice icon;
    // The installer lies outside SoftwareDir: the module can't find it there.
    std::wstring warning;
};
InstallerOutcome ApplyInstallerFile(SystemServices& sys, const Paths& paths,
                                    const std::wstring& path, ModuleData& shown,
                                    const PickedInstaller& picked = {},
                                    const std::vector<KeyRow>& keys = {},
                                    const PackTexts& texts = {});

// Step 9: the module list's entry named as the installer's base name (any case), if any.
std::optional<int> ExistingModuleIndex(const std::vector<std::wstring>& modules,
                                       std::wstring_view installerPath);

// Save As: where the dialog opens and the name it proposes.
SaveFileRequest SaveModuleRequest(const Paths& paths, const std::optional<std::wstring>& selected,
                                  const ModuleData& shown);

} // namespace zlv
