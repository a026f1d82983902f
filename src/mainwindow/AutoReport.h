#pragma once
// The JSON report of an /auto start for whoever collects the machines' results: the machine,
// the profile, the program's version, when the start began and ended, each application of the
// profile with what became of it, and the program's exit code. It is written whole, replacing
// the file, after every application and at the end, so a reader never meets half a report.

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

class AutoReport : public RunObserver {
public:
    // path: the /report value; file: where the report goes.
    AutoReport(AppContext& ctx, std::wstring path, std::wstring file);

    const std::wstring& File() const { return file_; }
    void SetProfile(const std::wstring& profile) { profile_ = profile; }
    // Why the start was refused before it installed anything.
    void SetRefusal(const std::wstring& reason) { refusal_ = reason; }
    // The applications of the profile and what this start means to do with each. planOnly: a
    // /plan start, which installs nothing.
    void SetApplications(const CatalogueSession& session, const std::vector<PlanEntry>& plan,
                         bool planOnly);
    void ApplicationStarting(size_t node) override;
    void ApplicationDone(size_t node, std::optional<std::uint32_t> exitCode) override;
    // The end: what is left of the chosen applications, the end time, the program's exit code.
    void Finish(int exitCode);
    // Replaces the file; the first failure is logged, the start goes on either way.
    void Save();

private:
    struct Row {
        std::optional<size_t> node;
        std::wstring section, caption, file;
        std::wstring outcome, reason;
        std::optional<std::uint32_t> exitCode;
        std::optional<double> seconds;
    };
    Row* RowOf(size_t node);

    AppContext& ctx_;
    std::wstring path_, file_;
    std::wstring computer_, version_, profile_, started_, ended_, refusal_;
    bool planOnly_ = false;
    const CatalogueSession* session_ = nullptr;
    std::vector<Row> rows_;
    std::optional<int> exitCode_;
    std::chrono::steady_clock::time_point appStart_;
    bool failureLogged_ = false;
};

} // namespace zlv
