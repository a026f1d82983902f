// EditorShot.exe medium page [language [dpi]]: shows the editor on a sample medium for six
// seconds, for screenshots of its pages in English or with a language pack, at the screen's DPI
// or moved to the DPI given (96, 144, 192). Pages: module, new (the module page after New),
// picked (a new module from the NSIS installer beside this program, its kind beside the silent
// key), pickedkey (the same with the silent-key card open), builder, profile, the pages with a
// card open: guid, key (module page), exclude, requires (profile page), tools (the Tools menu
// open), and the Tools windows over the editor: check (Check catalogue, after a check) and newer
// (Newer installers). The medium lacks the installers of Notepad++, which the Builder and
// Profile pages mark.

#include "ShotProgram.h"
#include "catalogue/ModuleFiles.h"
#include "catalogue/TreeLoading.h"
#include "editor/win/uCheckCatalogue.h"
#include "editor/win/uEditor.h"
#include "editor/win/uNewerInstallers.h"
#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "foundation/TextCodec.h"
#include "platform/AppError.h"
#include "platform/win/Dpi.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// What the system does when the window moves to a monitor of another DPI.
void MoveToDpi(zlv::Form& form, UINT dpi)
{
    zlv::SendDpiChange(form.Handle(), form.Dpi(), dpi);
}

// Answers the installer picker with one file and nothing else.
class PickAskers : public zlv::Askers {
public:
    explicit PickAskers(std::wstring file) : file_(std::move(file)) {}
    std::optional<std::wstring> OpenFile(const zlv::OpenFileRequest&) override { return file_; }
    std::optional<std::wstring> SaveFile(const zlv::SaveFileRequest&) override { return {}; }
    std::optional<std::wstring> PickFolder(const std::wstring&) override { return {}; }
    std::optional<std::wstring> InputBox(const std::wstring&, const std::wstring&,
                                         const std::wstring&) override
    {
        return {};
    }
    void ShowMessage(const std::wstring&, const std::wstring&, zlv::MessageIcon) override {}
    zlv::Answer AskYesNoCancel(const std::wstring&, const std::wstring&) override
    {
        return zlv::Answer::No;
    }
    bool AskOkCancel(const std::wstring&, const std::wstring&) override { return false; }

private:
    std::wstring file_;
};

void PrepareMedium(zlv::AppContext& ctx, const std::wstring& language)
{
    zlv::SystemServices& sys = ctx.sys;
    for (const std::wstring& folder :
         {ctx.paths.ConfigDir, ctx.paths.ProfileDir, ctx.paths.LangDir, ctx.paths.ModuleDir})
        sys.ForceDirectories(folder);
    zlv::WriteDefaultFile(sys, ctx.paths.LangDir + L"Rus.lng", zlv::RusPackText(), zlv::kUtf16Bom);
    sys.WriteFileAtomic(
        ctx.paths.ConfigDir + L"\\DefGroup.txt",
        zlv::EncodeUtf16LE(L"0=Drivers\r\n1=Browsers\r\n2=Office\r\n10=Tools\r\n", true));
    sys.WriteFileAtomic(ctx.paths.ConfigFile,
                        zlv::EncodeUtf16LE(L"[GUIDKeyUnInstall]\r\n"
                                           L"7-Zip=7-Zip\r\n"
                                           L"Mozilla Firefox 115.0 (x64 en-US)=Mozilla Firefox "
                                           L"115.0 (x64 en-US)\r\n"
                                           L"Notepad++=Notepad++\r\n"
                                           L"Opera Stable=Opera 101.0.4843.43\r\n"
                                           L"[SilentInstallKey]\r\n"
                                           L"NSIS=/S\r\n"
                                           L"Inno Setup=/VERYSILENT /SP- /NORESTART\r\n"
                                           L"Inno Setup=/SILENT\r\n"
                                           L"MSI=/qn /norestart\r\n"
                                           L"InstallShield=/s /v\"/qn\"\r\n",
                                           true));
    const auto section = [](const wchar_t* name, const wchar_t* group, const wchar_t* extra) {
        return std::wstring(L"[") + name + L"]\r\nGroupId=" + group +
               L"\r\nFolder=Apps\r\nFileName=" + name + L".exe\r\nCaption=" + name +
               L"\r\nSelected=2\r\n" + extra + L"\r\n";
    };
    sys.WriteFileAtomic(
        ctx.paths.ProfileDir + L"\\Home.pf",
        zlv::EncodeUtf16LE(section(L"Firefox", L"1", L"ExcludeFile=Opera\r\n") +
                               section(L"Opera", L"1", L"ExcludeFile=Firefox\r\n") +
                               section(L"Notepad++ 7.8", L"10", L"RequiresFile=7-Zip\r\n") +
                               section(L"7-Zip", L"10", L""),
                           true));
    sys.WriteFileAtomic(ctx.paths.ProfileDir + L"\\Office.pf",
                        zlv::EncodeUtf16LE(section(L"7-Zip", L"10", L""), true));
    struct Sample {
        const wchar_t* name;
        const wchar_t* group;
        const wchar_t* file;
        const wchar_t* caption;
        bool install;
        const wchar_t* guid = L"";
    };
    const Sample samples[] = {
        {L"Firefox", L"1", L"Firefox Setup 115.exe", L"Mozilla Firefox 115 - a fast web browser",
         true, L"Mozilla Firefox 115.0 (x64 en-US)"},
        {L"Opera", L"1", L"OperaSetup.exe", L"Opera 101 - a web browser", true,
         L"Opera 101.0.4843.43"},
        {L"Notepad++ 7.8", L"10", L"npp.7.8.Installer.x64.exe", L"Notepad++ 7.8", true,
         L"Notepad++"},
        {L"7-Zip", L"10", L"7z1900-x64.msi",
         L"7-Zip 19.00 - file archiver with a high "
         L"compression ratio and many formats",
         true, L"7-Zip"},
        {L"PortableTool", L"10", L"PortableTool.zip", L"Portable Tool", false},
    };
    for (const Sample& s : samples) {
        zlv::ModuleData m;
        m.Section = s.name;
        m.GroupId = s.group;
        m.Folder = L"Apps";
        m.FileName = s.file;
        m.Size = L"52.40 Mb";
        m.Version = L"115.0.2.0";
        m.Caption = s.caption;
        m.TypeProcess = s.install;
        m.Reboot = false;
        m.Shortcut = !s.install;
        m.Description = L"A sample application of the editor's screenshot.";
        m.SilentKey = s.install ? L"/S" : L"";
        m.UnInsallGUID = s.guid;
        m.URL = L"https://example.org";
        if (s.install)
            m.SHA256 = L"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
        zlv::WriteModuleFile(sys, ctx.paths.ModuleDir + L"\\" + s.name + L".txt", m);
    }
    // Every installer but Notepad++'s is on the medium.
    sys.ForceDirectories(ctx.paths.SoftwareDir + L"\\Apps");
    for (const wchar_t* file : {L"Firefox Setup 115.exe", L"OperaSetup.exe", L"7z1900-x64.msi",
                                L"PortableTool.zip", L"Firefox.exe", L"Opera.exe", L"7-Zip.exe"})
        sys.WriteFileAtomic(ctx.paths.SoftwareDir + L"\\Apps\\" + file, "MZ");
    zlv::TProgramSettings& settings = ctx.ProgramSettings;
    settings.Language = language;
    settings.Profile = L"Home";
    ctx.paths.LanguageFile = ctx.paths.LangDir + language + L".lng";
    ctx.LogToFile = false;
}

int Show(zlv::Win32System& sys, const std::vector<std::wstring>& args, HFONT font)
{
    zlv::AppContext ctx(sys);
    ctx.paths = zlv::ComputePaths(sys, args[0] + L"\\Zelvar.exe");
    PrepareMedium(ctx, args.size() > 2 ? args[2] : L"Default");
    // The main window's catalogue as the program's start loads it: the pickers offer its entries.
    zlv::CatalogueSession session;
    zlv::OpenProfile(ctx, session, ctx.paths.ProfileDir + L"\\Home.pf");
    const std::wstring& page = args[1];
    // The picked pages take the real NSIS installer the tests build beside this program.
    const std::wstring installer = ctx.paths.SoftwareDir + L"\\Apps\\DemoSetup.exe";
    PickAskers picker(installer);
    const bool picked = page == L"picked" || page == L"pickedkey";
    if (picked) {
        sys.ForceDirectories(ctx.paths.SoftwareDir + L"\\Apps");
        const std::wstring exe = sys.ExecutablePath();
        if (!sys.CopyFileOver(exe.substr(0, exe.rfind(L'\\') + 1) + L"NsisProbe.exe", installer)) {
            sys.ShowMessageBox(L"No NsisProbe.exe beside the program", L"EditorShot",
                               zlv::MessageIcon::Error);
            return 1;
        }
    }
    zlv::TFrmEditor form(
        {.ctx = ctx, .uiFont = font, .askers = picked ? &picker : nullptr, .session = &session});
    const UINT dpi = args.size() > 3 ? static_cast<UINT>(std::stoi(args[3])) : form.Dpi();
    form.FormShow();
    MoveToDpi(form, dpi);
    if (picked) {
        form.mmModuleNewClick();
        form.btndtFileRightButtonClick();
        if (page == L"pickedkey")
            form.btndtKeyAppRightButtonClick();
    } else if (page == L"new") {
        form.mmModuleNewClick();
    } else if (page == L"builder") {
        form.btnNextClick();
    } else if (page == L"profile" || page == L"exclude" || page == L"requires") {
        form.btnNextClick();
        form.btnNextClick();
        if (page == L"exclude") {
            form.btndtExcludeRightButtonClick();
        } else if (page == L"requires") {
            // Notepad++ needs 7-Zip.
            form.lstLink.SetItemIndex(2);
            form.lstLinkClick();
            form.btndtRequiresRightButtonClick();
        }
    } else if (page == L"guid") {
        form.btndtGUIDRightButtonClick();
    } else if (page == L"key") {
        form.btndtKeyAppRightButtonClick();
    } else if (page == L"tools") {
        // The Tools menu opened below its bar item, closed again after five seconds.
        shots::ShowFor(form, sys, [&form] {
            const HMENU bar = ::GetMenu(form.Handle());
            RECT item{};
            ::GetMenuItemRect(form.Handle(), bar, 3, &item);
            ::SetTimer(nullptr, 0, 5000, [](HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); });
            ::TrackPopupMenu(::GetSubMenu(bar, 3), TPM_LEFTALIGN | TPM_TOPALIGN, item.left,
                             item.bottom, 0, form.Handle(), nullptr);
        });
        return 0;
    } else if (page == L"check") {
        zlv::TFrmCheckCatalogue check({ctx, font, form.Handle(), nullptr, picker});
        MoveToDpi(check, dpi);
        shots::ShowFor(check, sys, [&check] { check.btnRefreshClick(); });
        return 0;
    } else if (page == L"newer") {
        zlv::TFrmNewerInstallers newer({ctx, font, form.Handle(), nullptr, picker});
        MoveToDpi(newer, dpi);
        shots::ShowFor(newer, sys, [&newer] { newer.Search(); });
        return 0;
    } else if (page != L"module") {
        sys.ShowMessageBox(L"Unknown page " + page, L"EditorShot", zlv::MessageIcon::Error);
        return 1;
    }
    shots::ShowFor(form, sys);
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return shots::RunShot(L"EditorShot", L"EditorShot medium page [language [dpi]]", Show);
}
