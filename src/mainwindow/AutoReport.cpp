#include "mainwindow/AutoReport.h"

#include "catalogue/CatalogueEntry.h"
#include "catalogue/TreeLoading.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "mainwindow/AutoPlan.h"
#include "platform/AppError.h"
#include "platform/PathText.h"
#include "platform/SystemServices.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <ctime>

namespace zlv {

namespace {

std::wstring ComputerName(SystemServices& sys)
{
    return sys.GetProcessEnvironmentVariable(L"COMPUTERNAME").value_or(L"computer");
}

// UTC, so that the reports of machines in different time zones compare.
std::wstring UtcTimeText()
{
    const std::time_t now = std::time(nullptr);
    const std::tm* utc = std::gmtime(&now);
    char text[32] = {};
    if (!utc || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", utc) == 0)
        return {};
    return FromUtf8(text);
}

struct MarkText {
    const wchar_t* outcome;
    const wchar_t* reason;
};

MarkText OutcomeOf(RunMark mark)
{
    switch (mark) {
    case RunMark::Succeeded:
        return {L"succeeded", L""};
    case RunMark::Failed:
        return {L"failed", L""};
    case RunMark::NotStarted:
        return {L"failed", L"its file could not be started"};
    case RunMark::TimedOut:
        return {L"timed out", L""};
    case RunMark::Refused:
        return {L"refused", L"its file is not the one the catalogue verified"};
    case RunMark::Interrupted:
        return {L"skipped", L"the run was stopped"};
    case RunMark::NotReached:
    case RunMark::None:
        break;
    }
    return {L"skipped", L"not reached"};
}

nlohmann::ordered_json TextOrNull(const std::wstring& text)
{
    return text.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(ToUtf8(text));
}

} // namespace

std::wstring PerMachineFile(SystemServices& sys, const std::wstring& path, const wchar_t* extension)
{
    const bool folder = sys.DirectoryExists(path) || path.back() == L'\\' || path.back() == L'/';
    if (!folder)
        return path;
    return IncludeTrailingBackslash(path) + ComputerName(sys) + L"." + extension;
}

void CreateNamedFolder(SystemServices& sys, const std::wstring& path)
{
    if (!path.empty() && (path.back() == L'\\' || path.back() == L'/') &&
        !sys.DirectoryExists(path))
        sys.ForceDirectories(ExcludeTrailingBackslash(path));
}

AutoReport::AutoReport(AppContext& ctx, std::wstring path, std::wstring file)
    : ctx_(ctx), path_(std::move(path)), file_(std::move(file)), computer_(ComputerName(ctx.sys)),
      version_(ctx.sys.GetFileVersionText(ctx.sys.ExecutablePath())), started_(UtcTimeText())
{
}

void AutoReport::SetApplications(const CatalogueSession& session,
                                 const std::vector<PlanEntry>& plan, bool planOnly)
{
    session_ = &session;
    planOnly_ = planOnly;
    rows_.clear();
    for (const PlanEntry& p : plan) {
        Row row;
        row.node = p.node;
        row.section = p.entry->Section();
        row.caption = p.entry->Caption();
        row.file = p.entry->FileName();
        if (!p.leftOut.empty()) {
            row.outcome = L"not needed";
            row.reason = p.leftOut;
        } else {
            row.outcome = planOnly ? L"planned" : L"pending";
        }
        rows_.push_back(std::move(row));
    }
}

AutoReport::Row* AutoReport::RowOf(size_t node)
{
    for (Row& row : rows_)
        if (row.node == node)
            return &row;
    return nullptr;
}

void AutoReport::ApplicationStarting(size_t)
{
    appStart_ = std::chrono::steady_clock::now();
}

void AutoReport::ApplicationDone(size_t node, std::optional<std::uint32_t> exitCode)
{
    Row* row = RowOf(node);
    if (!row || !session_)
        return;
    const MarkText text = OutcomeOf(session_->tree[node].mark);
    row->outcome = text.outcome;
    row->reason = text.reason;
    row->exitCode = exitCode;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - appStart_;
    row->seconds = std::round(took.count() * 10) / 10;
    Save();
}

void AutoReport::Finish(int exitCode)
{
    for (Row& row : rows_)
        if (row.outcome == L"pending") {
            row.outcome = L"skipped";
            row.reason =
                exitCode == 3010 ? L"left for the start after the restart" : L"not reached";
        }
    ended_ = UtcTimeText();
    exitCode_ = exitCode;
    Save();
}

void AutoReport::Save()
{
    using Json = nlohmann::ordered_json;
    Json applications = Json::array();
    for (const Row& row : rows_) {
        Json item;
        item["section"] = ToUtf8(row.section);
        item["caption"] = ToUtf8(row.caption);
        item["file"] = ToUtf8(row.file);
        item["outcome"] = ToUtf8(row.outcome);
        item["reason"] = TextOrNull(row.reason);
        item["exitCode"] = row.exitCode ? Json(*row.exitCode) : Json();
        item["seconds"] = row.seconds ? Json(*row.seconds) : Json();
        applications.push_back(std::move(item));
    }
    Json report;
    report["computer"] = ToUtf8(computer_);
    report["profile"] = TextOrNull(profile_);
    report["programVersion"] = TextOrNull(version_);
    report["mode"] = planOnly_ ? "plan" : "install";
    report["started"] = TextOrNull(started_);
    report["ended"] = TextOrNull(ended_);
    report["refused"] = TextOrNull(refusal_);
    report["applications"] = std::move(applications);
    report["exitCode"] = exitCode_ ? Json(*exitCode_) : Json();
    try {
        CreateNamedFolder(ctx_.sys, path_);
        // Invalid text (a broken surrogate in a name) is replaced rather than losing the report.
        ctx_.sys.WriteFileAtomic(file_,
                                 report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
    } catch (const AppError& e) {
        if (!failureLogged_)
            ReportErrorText(ctx_, L"Cannot write the report " + file_ + L": " + e.Message());
        failureLogged_ = true;
    }
}

} // namespace zlv
