/*
 * Copies each line of the event log to one or two files as it is written, and turns exceptions of
 * a start into exit codes. AutoLogs hooks a LogAppender into the log as an echo, and ShareTo adds
 * a second. A write failure is stored by the appender and reaches the log only through
 * ReportFailures, outside the echo. The echoes hold a pointer to the AutoLogs object, so it must
 * live as long as lines are logged.
 */
#include "mainwindow/AutoLogs.h"

#include "foundation/AppContext.h"
#include "foundation/LogFile.h"
#include "foundation/TextCodec.h"
#include "mainwindow/AutoReport.h"
#include "mainwindow/MainWindowLogic.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"

namespace zlv {

void LogAppender::Append(std::wstring_view line)
{
    // Lines collect here until a write succeeds. If A fails and B follows, the next write holds
    // both, in order; clearing before the write would lose A.
    pending_ += line;
    pending_ += L"\r\n";
    try {
        // Once a line is in, the file has its byte-order mark: no more look at it is due.
        const bool newFile = !written_ && (!sys_.FileExists(file_) || sys_.GetFileSize(file_) == 0);
        sys_.AppendToFile(file_, EncodeUtf16LE(pending_, newFile));
        pending_.clear();
        written_ = true;
    } catch (const AppError& e) {
        if (failure_.empty())
            failure_ = e.Message();
    }
}

int RefuseWhatThrows(const std::function<int()>& work,
                     const std::function<int(const std::wstring&)>& refuse)
{
    try {
        return work();
    } catch (const AppError& e) {
        // What refuse itself throws isn't caught here and goes to the caller.
        return refuse(e.Kind() + L": " + e.Message());
    } catch (const std::exception&) {
        return refuse(L"an unexpected failure");
    }
}

std::wstring LogAppender::TakeFailure()
{
    if (told_ || failure_.empty())
        return {};
    told_ = true;
    return failure_;
}

AutoLogs::AutoLogs(AppContext& ctx) : ctx_(ctx), local_(ctx.sys, ctx.paths.EventLogFile)
{
    // Looked up before the echo is added, since the first echoed line creates the file. The header
    // is added after it, so that it reaches the file as well.
    const bool newLog = !ctx.sys.FileExists(ctx.paths.EventLogFile);
    ctx.ErrorLog.Clear();
    ctx.ErrorLog.SetAppendedFile(ctx.paths.EventLogFile);
    ctx.ErrorLog.AddEcho([this](std::wstring_view line) { local_.Append(line); });
    if (newLog) {
        try {
            SystemServices& sys = ctx.sys;
            AddLogHeader(ctx, WindowsDescription(sys.GetWindowsVersion(), sys.GetWindowsProduct(),
                                                 sys.IsWindows64Bit()));
        } catch (const AppError& e) {
            ReportError(ctx, e);
        }
    }
}

void AutoLogs::ShareTo(const std::wstring& path)
{
    const std::wstring file = PerMachineFile(ctx_.sys, path, L"log");
    try {
        CreateNamedFolder(ctx_.sys, path);
    } catch (const AppError&) {
        // The append below fails and tells.
    }
    // Must come before AddEcho, whose function uses shared_ unchecked. Call ShareTo once, as each
    // call adds another echo.
    shared_.emplace(ctx_.sys, file);
    ctx_.ErrorLog.AddEcho([this](std::wstring_view line) { shared_->Append(line); });
}

void AutoLogs::ReportFailures()
{
    if (shared_)
        if (const std::wstring failure = shared_->TakeFailure(); !failure.empty())
            ReportErrorText(ctx_, L"Cannot write the log " + shared_->File() + L": " + failure);
    // The local log's own failure reaches the console and the shared log.
    if (const std::wstring failure = local_.TakeFailure(); !failure.empty())
        ReportErrorText(ctx_, L"Cannot write the log " + local_.File() + L": " + failure);
}

} // namespace zlv
