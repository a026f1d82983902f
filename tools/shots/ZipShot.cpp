// ZipShot.exe medium state [language [dpi]]: shows the portable-archive tool for six seconds in
// one of its states, for screenshots in English or with a language pack, at the screen's DPI or
// moved to the DPI given (96, 144, 192). States: idle, program (a
// program chosen), target (a target chosen too), packing (packing a folder of 120 MB, which
// lasts a few seconds). The medium folder receives Lang\Rus.lng, the program folder Apps\Tool
// (this program as Tool.exe) and Software\Portable.

#include "ShotProgram.h"
#include "editor/win/uCreateZip.h"
#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "platform/AppError.h"
#include "platform/win/Dpi.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"

#include <windows.h>

#include <random>
#include <string>
#include <vector>

namespace {

// What the system does when the window moves to a monitor of another DPI.
void MoveToDpi(zlv::Form& form, UINT dpi)
{
    zlv::SendDpiChange(form.Handle(), form.Dpi(), dpi);
}

int Show(zlv::Win32System& sys, const std::vector<std::wstring>& args, HFONT font)
{
    zlv::AppContext ctx(sys);
    ctx.paths = zlv::ComputePaths(sys, args[0] + L"\\Zelvar.exe");
    ctx.paths.SoftwareDir = args[0] + L"\\Software";
    ctx.LogToFile = false;
    const std::wstring state = args[1];
    const std::wstring language = args.size() > 2 ? args[2] : L"Default";
    for (const std::wstring& folder :
         {ctx.paths.LangDir, ctx.paths.ModuleDir, ctx.paths.SoftwareDir + L"\\Portable"})
        sys.ForceDirectories(folder);
    zlv::WriteDefaultFile(sys, ctx.paths.LangDir + L"Rus.lng", zlv::RusPackText(), zlv::kUtf16Bom);
    ctx.paths.LanguageFile = ctx.paths.LangDir + language + L".lng";

    const std::wstring tool = args[0] + L"\\Apps\\Tool";
    sys.ForceDirectories(tool + L"\\data");
    sys.CopyFileOver(sys.ExecutablePath(), tool + L"\\Tool.exe");
    if (state == L"packing") {
        std::mt19937 gen(3);
        std::string bytes(4 << 20, '\0');
        for (int i = 0; i < 30; ++i) {
            for (char& c : bytes)
                c = static_cast<char>(gen());
            sys.WriteFileReplacing(tool + L"\\data\\part" + std::to_wstring(i) + L".bin", bytes,
                                   false);
        }
    }

    zlv::ZipAsker asker;
    asker.program = [&](HWND, const std::wstring&) {
        return std::optional<std::wstring>(tool + L"\\Tool.exe");
    };
    asker.folder = [&](HWND, const std::wstring&) {
        return std::optional<std::wstring>(ctx.paths.SoftwareDir + L"\\Portable");
    };
    asker.done = [](HWND, const std::wstring&, const std::wstring&) {};
    zlv::TFrmZip form({ctx, font, nullptr, asker});
    if (args.size() > 3)
        MoveToDpi(form, static_cast<UINT>(std::stoi(args[3])));
    if (state != L"idle")
        form.edbtnSourceRightButtonClick();
    if (state == L"target" || state == L"packing")
        form.edbtnTargetRightButtonClick();
    shots::ShowFor(form, sys,
                   state == L"packing" ? std::function<void()>([&] { form.btnOkClick(); })
                                       : std::function<void()>());
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return shots::RunShot(L"ZipShot", L"ZipShot medium state [language [dpi]]", Show);
}
