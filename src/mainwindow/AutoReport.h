#pragma once
// The JSON report of an /auto start for whoever collects the machines' results: the machine,
// the profile, the program's version, when the start began and ended, each application of the
// profile with what became of it (also in the earlier starts of the same run), which application
// asked for a restart, and the program's exit code. It is replaced whole after every application
// and at the end, so a reader never meets half a report; a reader that keeps the file from being
// replaced gets it written in place.

#include "install/InstallRun.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zlv {

struct AppContext;
struct CatalogueSession;
struct PlanEntry;
class SystemServices;

// The file a per-machine log or report goes to: `path` itself, or <computer name>.<extension>
// in it when it is a folder or ends with a backslash, so one share collects one per machine.
std::wstring PerMachineFile(SystemServices& sys, const std::wstring& path,
                            const wchar_t* extension);
// Creates the folder that a PATH ending with a backslash names, when it is missing: a machine's
// local folder for logs need not exist before the first start. Throws AppError when it can't.
void CreateNamedFolder(SystemServices& sys, const std::wstring& path);

class AutoReport {
public:
    // path: the /report value; file: where the report goes; both empty: no report is written,
    // the outcomes are only kept for the run.
    AutoReport(AppContext& ctx, std::wstring path, std::wstring file);

    const std::wstring& File() const { return file_; }
    void SetFile(std::wstring path, std::wstring file)
    {
        path_ = std::move(path);
        file_ = std::move(file);
    }
    void SetProfile(const std::wstring& profile) { profile_ = profile; }
    // Why the start was refused before it installed anything.
    void SetRefusal(const std::wstring& reason) { refusal_ = reason; }
    // The applications of the profile and what this start means to do with each. planOnly: a
    // /plan start, which installs nothing.
    void SetApplications(const CatalogueSession& session, const std::vector<PlanEntry>& plan,
                         bool planOnly);
    // What the earlier starts of the same run came to, as SaveOutcomes kept it: the applications
    // that this start leaves alone show it with the time of their start.
    void LoadEarlierOutcomes(const std::wstring& file);
    void SaveOutcomes(const std::wstring& file);
    void ApplicationStarting(size_t node);
    void ApplicationDone(size_t node, std::optional<std::uint32_t> exitCode);
    void RestartRequested(const std::wstring& section) { restartRequestedBy_ = section; }
    // The sections that failed, timed out or were refused in this run, comma-separated.
    std::wstring FailedSections() const;
    // The end: what is left of the chosen applications, the end time, the program's exit code.
    void Finish(int exitCode);
    // Writes the file (when there is one); every failure is logged, the start goes on either way.
    void Save();

private:
    struct Row {
        std::optional<size_t> node;
        std::wstring section, caption, file;
        std::wstring outcome, reason;
        std::optional<std::uint32_t> exitCode;
        std::optional<double> seconds;
        std::wstring start; // the start it came to this in; empty: none yet
    };
    Row* RowOf(size_t node);
    bool Write(const std::string& bytes);

    AppContext& ctx_;
    std::wstring path_, file_;
    std::wstring computer_, version_, profile_, started_, ended_, refusal_, restartRequestedBy_;
    bool planOnly_ = false;
    const CatalogueSession* session_ = nullptr;
    std::vector<Row> rows_;
    std::vector<Row> earlier_;
    std::optional<int> exitCode_;
    std::chrono::steady_clock::time_point appStart_;
};

} // namespace zlv
