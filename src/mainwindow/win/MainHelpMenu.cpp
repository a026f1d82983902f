// TFrmMain's information menu (description panel, about, readme) and its web link.

#include "mainwindow/win/aMain.h"

#include "dialogs/AboutChoices.h"
#include "dialogs/win/uAbout.h"
#include "foundation/AppContext.h"
#include "foundation/LanguagePacks.h"
#include "foundation/TextCodec.h"
#include "mainwindow/MainWindowLogic.h"
#include "platform/SystemServices.h"

#include <shellapi.h>

namespace zlv {

void TFrmMain::btnHelpClick()
{
    pmInfo.PopupAtCursor();
}

void TFrmMain::pmHelpClick(MenuItem& item)
{
    if (&item == pmAppdiscription) {
        // The entry toggles the panel. While it is hidden, the tree's handlers do not call
        // FormResize for it, so its place is worked out anew just before it appears.
        const bool show = !pnlAppInfo.Visible();
        if (show)
            FormResize();
        ShowOverlay(pnlAppInfo, show);
        return;
    }
    // The countdown stops before any dialog, as the Cancel button stops it.
    btnCancelClick();
    {
        TFrmAbout about({ctx_, FontFor(false), Handle()});
        const std::wstring name = &item == pmHelp ? L"About" : L"Readme";
        // Without a help file on the medium the built-in text is shown.
        const auto file = HelpFile(ctx_.sys, ctx_.paths.ProgramDir, name);
        // LoadBytes takes bytes either way: a file's as they are, the built-in text only after
        // encoding to UTF-16LE.
        about.redt1.LoadBytes(
            file ? ctx_.sys.ReadFileBytes(*file)
                 : EncodeUtf16LE(BuiltInHelpText(name, PackTexts(ctx_.sys, ctx_.paths.LanguageFile,
                                                                 L"FrmAbout")),
                                 true));
        about.Execute();
    }
    tv1.SetFocus();
    ::SetForegroundWindow(Handle());
}

void TFrmMain::lblURLMouseMove()
{
    // Mouse moves come in quick succession; testing the flag first spares the connection query and
    // a font change on each one. Offline there is no underline, since a double click would open
    // nothing.
    if (urlUnderlined_ || !ctx_.sys.IsInternetConnected())
        return;
    urlUnderlined_ = true;
    lblURL.SetFontSpec({.bold = true, .underline = true});
}

void TFrmMain::lblURLMouseLeave()
{
    urlUnderlined_ = false;
    lblURL.SetFontSpec({.bold = true});
}

void TFrmMain::lblURLDblClick()
{
    // tv1Change fills this label from the selected application's entry and empties it for a group,
    // which makes the double click do nothing there.
    const std::wstring url = lblURL.Text();
    if (url.empty())
        return;
    // This test comes before the connection test, so a refused address is reported offline as
    // well.
    if (!IsWebAddress(url)) {
        ReportErrorText(ctx_, L"Not a web address, not opened: " + url);
        return;
    }
    if (!ctx_.sys.IsInternetConnected())
        return;
    ::ShellExecuteW(Handle(), nullptr, url.c_str(), nullptr, nullptr, SW_RESTORE);
}

} // namespace zlv
