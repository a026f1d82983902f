#pragma once
// The logs of a start without windows: the local event log and the shared one that /log names,
// each appended line by line as the lines are written, so that a start killed from outside
// leaves what it did and other programs adding to the same file lose nothing.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zlv {

struct AppContext;
class SystemServices;

// A file that can't be written keeps the lines for the next try; the failure is kept for the
// start to report once, since the log can't be written to from inside its own echo.
class LogAppender {
public:
    LogAppender(SystemServices& sys, std::wstring file) : sys_(sys), file_(std::move(file)) {}

    void Append(std::wstring_view line);
    const std::wstring& File() const { return file_; }
    // The first failure, once: empty when there was none or it was told already.
    std::wstring TakeFailure();

private:
    SystemServices& sys_;
    std::wstring file_;
    std::wstring pending_;
    std::wstring failure_;
    bool told_ = false;
    bool written_ = false;
};

// The work of a start without windows, with whatever it throws turned into its refusal: an
// AppError by its kind and message, anything else as "an unexpected failure". Returns the work's
// exit code, or the refusal's.
int RefuseWhatThrows(const std::function<int()>& work,
                     const std::function<int(const std::wstring&)>& refuse);

// From its construction on, every line of the context's event log goes to the local log file,
// and after ShareTo to the /log file too.
class AutoLogs {
public:
    explicit AutoLogs(AppContext& ctx);
    AutoLogs(const AutoLogs&) = delete;
    AutoLogs& operator=(const AutoLogs&) = delete;

    // path: the /log value, a file or a folder that gets <computer name>.log.
    void ShareTo(const std::wstring& path);
    // Tells in the log what could not be written, once per file and start.
    void ReportFailures();

private:
    AppContext& ctx_;
    LogAppender local_;
    std::optional<LogAppender> shared_;
};

} // namespace zlv
