/*
 * Derives the program's folders and files from the executable's path, then prepares them at start.
 * RunFoundationStart is the entry: it publishes the drive variable, fills ctx.paths through
 * ComputePaths, points the two script settings at their defaults, and only then touches the disk.
 * Folders come before files, because the default files are written into folders made a few lines
 * earlier. With writeMedium false it stops after creating the user's data folder.
 */
#include "foundation/Paths.h"

#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "foundation/Registry.h"
#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"

namespace zlv {

// LanguageFile stays empty here. Callers that assign the result over an existing record therefore
// clear a language file chosen earlier.
Paths ComputePaths(SystemServices& sys, const std::wstring& executablePath)
{
    Paths p;
    p.ProgramDir = IncludeTrailingBackslash(ExtractFilePath(executablePath));
    const std::wstring rootSoftware = ExtractFileDrive(p.ProgramDir) + L"\\Software";
    // A Software folder in the drive's root wins. For D:\Tools\app.exe that is D:\Software when it
    // exists, otherwise D:\Tools\Software, which is returned without checking that it is there.
    p.SoftwareDir = sys.DirectoryExists(rootSoftware) ? rootSoftware : p.ProgramDir + L"Software";
    p.DataDir = p.ProgramDir + L"AppZLV";
    p.ConfigDir = p.DataDir + L"\\Config";
    p.ProfileDir = p.DataDir + L"\\Profile";
    p.LangDir = p.ProgramDir + L"Lang\\";
    p.ModuleDir = p.DataDir + L"\\Module";
    // Shares the name Setting.ini with LocalSettingsFile; only the folder tells the two apart.
    p.DefaultSettingsFile = p.ConfigDir + L"\\Setting.ini";
    p.ConfigFile = p.ConfigDir + L"\\Config.ini";
    p.PreInstallScript = p.ConfigDir + L"\\PreInstall.cmd";
    p.PostInstallScript = p.ConfigDir + L"\\PostInstall.cmd";
    p.UserDataDir = sys.GetHomeDir() + L"\\Zelvarin";
    p.LocalSetDir = p.UserDataDir + L"\\LocalSet";
    p.LocalSettingsFile = p.LocalSetDir + L"\\Setting.ini";
    p.EventLogFile = p.UserDataDir + L"\\Zelvarin.log";
    return p;
}

std::wstring ResumeCommand(SystemServices& sys)
{
    // The quotes keep a path with spaces, such as D:\My Tools\app.exe, together as one program
    // name on the command line.
    return L"\"" + sys.ExecutablePath() + L"\"";
}

namespace {
void EnsureFile(SystemServices& sys, const std::wstring& path, std::wstring_view text,
                FileEncoding encoding)
{
    // An existing file is left as it is, so a user's edits survive later starts.
    if (sys.FileExists(path))
        return;
    // The check above and the write are separate steps, so the file may appear between them. An
    // AppError counts as a failure only if the file is still absent afterwards.
    try {
        WriteDefaultFile(sys, path, text, encoding);
    } catch (const AppError&) {
        // Another copy of the program that started at the same moment wrote it meanwhile.
        if (!sys.FileExists(path))
            throw;
    }
}
} // namespace

void RunFoundationStart(AppContext& ctx, bool writeMedium)
{
    SystemServices& sys = ctx.sys;
    const std::wstring exe = sys.ExecutablePath();
    const std::wstring programDir = IncludeTrailingBackslash(ExtractFilePath(exe));
    // Published before anything else, so that every installer the program starts can use it.
    SetEnvVar(ctx, L"ZLVRDisk", ExtractFileDrive(programDir), true);

    Paths& p = ctx.paths;
    p = ComputePaths(sys, exe);
    // Set before the early return, so both modes get them. They hold until LoadSettings reads an
    // existing file, which replaces both, with empty text where a key is absent.
    ctx.ProgramSettings.PreInstall = p.PreInstallScript;
    ctx.ProgramSettings.PostInstall = p.PostInstallScript;
    if (!writeMedium) {
        // EventLogFile lies directly in this folder, so it is needed even when the medium isn't
        // written.
        sys.ForceDirectories(p.UserDataDir);
        return;
    }
    sys.ForceDirectories(p.ConfigDir);
    sys.ForceDirectories(p.ProfileDir);
    // LangDir is stored with its trailing backslash so that file names can be appended directly;
    // it is taken off for this call.
    sys.ForceDirectories(ExcludeTrailingBackslash(p.LangDir));
    sys.ForceDirectories(p.ModuleDir);
    sys.ForceDirectories(p.UserDataDir);
    sys.ForceDirectories(p.LocalSetDir);

    // Both scripts start from the same default text, in UTF-8, while the INI files below are
    // written as UTF-16.
    EnsureFile(sys, p.PreInstallScript, DefaultScriptText(), kUtf8Bom);
    EnsureFile(sys, p.PostInstallScript, DefaultScriptText(), kUtf8Bom);
    EnsureFile(sys, p.DefaultSettingsFile, DefaultSettingsText(), kUtf16Bom);
    EnsureFile(sys, p.ConfigFile, DefaultConfigText(), kUtf16Bom);
    // Any file already in the folder, such as another language's pack, keeps the Russian pack from
    // being written. Deleting Rus.lng therefore brings it back only when nothing else is left
    // there.
    if (sys.IsDirectoryEmpty(p.LangDir))
        EnsureFile(sys, p.LangDir + L"Rus.lng", RusPackText(), kUtf16Bom);
}

} // namespace zlv
