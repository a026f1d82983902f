// DialogsShot.exe medium dialog [language]: shows one of the dialogs with sample settings for
// six seconds, for screenshots of its layout in English or with a language pack. The medium
// folder receives the profiles, the settings and Lang\Rus.lng the dialogs read. Dialogs:
// settings1, settings2 (the appearance page), settings2edit (the same in edit mode), source,
// about.

#include "ShotProgram.h"
#include "dialogs/AboutChoices.h"
#include "dialogs/win/DirSource.h"
#include "dialogs/win/uAbout.h"
#include "dialogs/win/uSettings.h"
#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "platform/AppError.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace {

// RTF source is plain bytes, so this is a narrow string; each doubled backslash reaches the about
// window's rich text as one.
constexpr const char* kSampleRtf =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}\\f0\\fs18 {\\b Zelvarin} installs a chosen "
    "set of applications one after another, without anybody at the keyboard.\\par\\par "
    "Tick the applications in the tree and press {\\b Install}, or let the countdown press "
    "it.\\par}";

// Has to run before a dialog is built, because the dialogs get their paths and settings through
// ctx. The folders come first, since the files below go into them. The settings are set only in
// ctx; nothing here writes them to disk.
void PrepareMedium(zlv::AppContext& ctx, const std::wstring& language)
{
    zlv::SystemServices& sys = ctx.sys;
    for (const std::wstring& folder :
         {ctx.paths.ConfigDir, ctx.paths.ProfileDir, ctx.paths.LangDir})
        sys.ForceDirectories(folder);
    zlv::WriteDefaultFile(sys, ctx.paths.LangDir + L"Rus.lng", zlv::RusPackText(), zlv::kUtf16Bom);
    // ProfileDir is joined with a leading backslash and LangDir without one, so LangDir has to end
    // in a separator. Each profile holds just one empty section.
    for (const wchar_t* profile : {L"\\Home.pf", L"\\Office.pf", L"\\Workstation.pf"})
        sys.WriteFileAtomic(ctx.paths.ProfileDir + profile, zlv::EncodeUtf16LE(L"[A]\r\n", true));
    zlv::TProgramSettings& s = ctx.ProgramSettings;
    s.Language = language;
    s.MinVerOS = L"6.0";
    s.SkipReboot = 1;
    s.Delay = 30;
    s.Profile = L"Home";
    s.TypeInstall = 0;
    s.PreInstall = L"PreInstall.cmd";
    s.PostInstall = L"PostInstall.cmd";
    s.EndInstall = 1;
    s.RestorePoint = true;
    s.VerCmparison = true;
    // "Rus" leads to the pack written above; the fallback "Default" leads to Default.lng, which
    // this function does not create.
    ctx.paths.LanguageFile = ctx.paths.LangDir + language + L".lng";
}

// Reads args[0] (medium folder) and args[1] (dialog) unchecked, so the caller must pass at least
// two arguments. An unknown dialog returns 1, but only after the medium has been prepared.
int Show(zlv::Win32System& sys, const std::vector<std::wstring>& args, HFONT font)
{
    zlv::AppContext ctx(sys);
    // The paths are computed as if Zelvar.exe lay in the medium folder, not from the place of this
    // program.
    ctx.paths = zlv::ComputePaths(sys, args[0] + L"\\Zelvar.exe");
    const std::wstring& dialog = args[1];
    PrepareMedium(ctx, args.size() > 2 ? args[2] : L"Default");
    ctx.LogToFile = dialog != L"settings2edit";
    // A prefix test: a name that starts with "settings" and is not "settings1" gets the second
    // page.
    if (dialog.rfind(L"settings", 0) == 0) {
        zlv::TFrmSettings form({ctx, font, nullptr, nullptr});
        if (dialog != L"settings1")
            form.btnPreviousClick(true);
        shots::ShowFor(form, sys);
    } else if (dialog == L"source") {
        zlv::TFrmSource form({ctx, font, nullptr});
        // The state is set from code, so the click handlers are called by hand after it. Index 2
        // is the third group, as the list counts from 0.
        form.chkGroup.SetChecked(true);
        form.chkGroupClick();
        form.lstGroup.SetItemIndex(2);
        form.lstGroupClick();
        shots::ShowFor(form, sys);
    } else if (dialog == L"about") {
        zlv::TFrmAbout form({ctx, font, nullptr});
        // 550 x 375 is the base size, fitted to the form's DPI. Centring has to follow the resize,
        // which keeps the top left corner in place and would shift the middle.
        const zlv::PixelSize size = zlv::AboutWindowSize({550, 375}, form.Dpi());
        ::SetWindowPos(form.Handle(), nullptr, 0, 0, size.width, size.height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        form.CenterOver(nullptr);
        form.redt1.LoadBytes(kSampleRtf);
        shots::ShowFor(form, sys);
    } else {
        sys.ShowMessageBox(L"Unknown dialog " + dialog, L"DialogsShot", zlv::MessageIcon::Error);
        return 1;
    }
    return 0;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    return shots::RunShot(L"DialogsShot", L"DialogsShot medium dialog [language]", Show);
}
