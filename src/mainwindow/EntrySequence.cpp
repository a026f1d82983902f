#include "mainwindow/EntrySequence.h"

#include "foundation/AppContext.h"
#include "foundation/LogFile.h"
#include "foundation/Registry.h"
#include "foundation/Settings.h"
#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

namespace zlv {

bool HasEditSwitch(const std::vector<std::wstring>& arguments)
{
    for (const auto& argument : arguments)
        if (argument.size() == 5 && (argument[0] == L'-' || argument[0] == L'/') &&
            SameText(std::wstring_view(argument).substr(1), L"edit"))
            return true;
    return false;
}

StartOutcome RunEntrySequence(AppContext& ctx, const std::vector<std::wstring>& arguments)
{
    SystemServices& sys = ctx.sys;
    const Paths& p = ctx.paths;
    if (sys.FileExists(p.LocalSettingsFile)) {
        LoadSettings(sys, p.LocalSettingsFile, ctx.ProgramSettings);
    } else {
        LoadSettings(sys, p.DefaultSettingsFile, ctx.ProgramSettings);
        // New local state starts as a byte-for-byte copy of the defaults, written whole: a power
        // cut leaves either no file or all of it. The bytes, not the file: a copy would keep the
        // read-only mark of a read-only medium.
        try {
            sys.WriteFileAtomic(p.LocalSettingsFile, sys.ReadFileBytes(p.DefaultSettingsFile));
        } catch (const AppError&) {
            throw AppError(kFileCreateError,
                           L"Cannot create file \"" + p.LocalSettingsFile + L"\".");
        }
    }

    if (HasEditSwitch(arguments)) {
        if (!sys.FileExists(p.LocalSettingsFile))
            return StartOutcome::Quit;
        IniWriteString(sys, p.LocalSettingsFile, L"Setting", L"SkipReboot", L"0");
        IniWriteString(sys, p.LocalSettingsFile, L"Setting", L"Delay", L"1");
        ctx.LogToFile = false;
        if (sys.FileExists(p.EventLogFile) && !sys.RemoveFile(p.EventLogFile))
            ReportErrorText(ctx, L"Cannot delete " + p.EventLogFile);
        return StartOutcome::OpenWindow;
    }

    if (!sys.FileExists(p.LocalSettingsFile))
        return StartOutcome::Quit;
    std::wstring text;
    IniReadString(sys, p.LocalSettingsFile, L"Setting", L"SkipReboot", text);
    // A counter that is missing or no number lets the window open: a hand-edited file must not
    // keep the program from ever starting again. The log says so; the main window keeps the
    // line when it loads the log.
    // A negative counter would never reach 0: it opens the window too.
    // A missing or empty key takes its default, 0, without a word.
    const std::optional<int> counter =
        TrimView(text).empty() ? std::optional<int>(0) : ParseInteger(TrimView(text));
    if (!counter)
        ReportErrorText(ctx, L"SkipReboot \"" + text + L"\" is no whole number, taken as 0");
    const int skip = counter.value_or(0);
    if (skip <= 0)
        return StartOutcome::OpenWindow;
    IniWriteString(sys, p.LocalSettingsFile, L"Setting", L"SkipReboot", IntToStr(skip - 1));
    AddRunOnce(ctx, L"Zelvarin", ResumeCommand(sys));
    return StartOutcome::Quit;
}

} // namespace zlv
