#include "summary/SummaryStart.h"

#include "foundation/AppContext.h"
#include "foundation/LogFile.h"
#include "foundation/Paths.h"
#include "foundation/Text.h"
#include "install/RunOutcome.h"
#include "mainwindow/AutoLogs.h"
#include "mainwindow/AutoRecords.h"
#include "mainwindow/AutoSwitches.h"
#include "platform/AppError.h"
#include "platform/PathText.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"
#include "summary/Rollup.h"
#include "summary/SummaryCsv.h"
#include "summary/SummaryPage.h"

#include <algorithm>

namespace zlv {

bool IsSummaryStart(const std::vector<std::wstring>& arguments)
{
    return std::any_of(arguments.begin(), arguments.end(), [](const std::wstring& argument) {
        return IsSwitch(argument) && SameText(SplitSwitch(argument).name, L"summary");
    });
}

SummaryOptions ParseSummarySwitches(const std::vector<std::wstring>& arguments)
{
    SummaryOptions options;
    std::optional<std::wstring> folder;
    options.error = ParseSwitches(arguments, [&](const SwitchParts& parts) -> const wchar_t* {
        std::optional<std::wstring>* target = SameText(parts.name, L"summary") ? &folder
                                              : SameText(parts.name, L"out")   ? &options.out
                                              : SameText(parts.name, L"log")   ? &options.logPath
                                                                               : nullptr;
        return target ? TakeSwitchValue(parts, *target)
                      : L"unknown switch; /summary takes /out and /log";
    });
    options.folder = folder.value_or(L"");
    return options;
}

std::wstring CsvBeside(const std::wstring& page)
{
    const size_t name = page.find_last_of(L"\\/");
    const size_t dot = page.rfind(L'.');
    if (dot == std::wstring::npos || (name != std::wstring::npos && dot < name))
        return page + L".csv";
    return page.substr(0, dot) + L".csv";
}

namespace {

class SummaryStart {
public:
    explicit SummaryStart(AppContext& ctx) : ctx_(ctx), sys_(ctx.sys), logs_(ctx) {}

    int Run(const std::vector<std::wstring>& arguments)
    {
        const SummaryOptions options = ParseSummarySwitches(arguments);
        if (options.logPath)
            logs_.ShareTo(*options.logPath);
        Log(L"Start", UtcTimeText() + L", computer " + ComputerName(sys_) + L", summary: " +
                          ArgumentsText(arguments));
        const int code = RefuseWhatThrows([&] { return Summarize(options); },
                                          [&](const std::wstring& why) { return Refuse(why); });
        Log(L"Exit code", std::to_wstring(code));
        logs_.ReportFailures();
        return code;
    }

private:
    void Log(std::wstring_view keyword, std::wstring_view text)
    {
        ctx_.ErrorLog.Add(EventLine(sys_.TimeStamp(), keyword, text));
    }
    int Refuse(const std::wstring& reason)
    {
        AddErrorBlock(ctx_, L"Start refused: " + reason);
        return kExitStartError;
    }
    // Writes one file whole; the reason of a failure, or empty.
    std::wstring Write(const std::wstring& file, const std::string& bytes)
    {
        try {
            sys_.WriteFileAtomic(file, bytes);
            return {};
        } catch (const AppError& e) {
            return L"cannot write " + file + L": " + e.Message();
        }
    }

    int Summarize(const SummaryOptions& options);

    AppContext& ctx_;
    SystemServices& sys_;
    AutoLogs logs_;
};

int SummaryStart::Summarize(const SummaryOptions& options)
{
    if (!options.error.empty())
        return Refuse(options.error);
    const std::wstring folder = ExcludeTrailingBackslash(options.folder);
    if (!sys_.DirectoryExists(folder))
        return Refuse(L"the folder of reports " + options.folder + L" is missing");
    const std::wstring page = options.out.value_or(folder + L"\\summary.html");
    const std::wstring csv = CsvBeside(page);
    if (sys_.DirectoryExists(page))
        return Refuse(L"/out names the folder " + page + L", not a file");
    if (SameText(csv, page))
        return Refuse(L"/out names " + page + L", where the CSV would go; name the page .html");
    const auto names = ReportFileNames(sys_, folder);
    if (!names)
        return Refuse(L"the folder of reports " + folder + L" can't be listed");

    TextPool pool;
    std::vector<ReportFile> files;
    files.reserve(names->size());
    for (const std::wstring& name : *names) {
        files.push_back(ReadReportFile(sys_, folder, name, pool));
        if (!files.back().report)
            Log(L"Unreadable", name + L": " + files.back().unreadable);
    }
    const Rollup rollup = RollUp(std::move(files), std::move(pool));
    for (const LeftOutReport& left : rollup.leftOut)
        Log(L"Left out", left.file + L": " + left.computer + L" shows from " + left.keptFile);
    const PageFacts facts{folder, UtcTimeText(), sys_.GetFileVersionText(sys_.ExecutablePath())};
    if (const std::wstring failure = Write(page, SummaryPage(rollup, facts)); !failure.empty())
        return Refuse(failure);
    if (const std::wstring failure = Write(csv, SummaryCsv(rollup)); !failure.empty())
        return Refuse(failure);
    Log(L"Summary", Headline(rollup));
    Log(L"Summary", L"Written " + page + L" and " + csv);
    return kExitSucceeded;
}

} // namespace

int RunSummaryStart(AppContext& ctx, const std::vector<std::wstring>& arguments)
{
    ctx.LogToFile = true;
    ctx.Unattended = true;
    RunFoundationStart(ctx, false);
    return SummaryStart(ctx).Run(arguments);
}

} // namespace zlv
