/*
 * Keeps one row for each application of a start and writes the rows, with facts about the start
 * itself, as a JSON report. SetApplications builds the rows from the plan, ApplicationStarting and
 * ApplicationDone bracket each install, and Finish settles what is still pending; ApplicationDone
 * and Finish rewrite the whole report through Save and Write. SaveOutcomes keeps the finished rows
 * in a second file for a later start of the same run. That start must call LoadEarlierOutcomes
 * before SetApplications, because the old outcomes are merged only there.
 */
#include "mainwindow/AutoReport.h"

#include "catalogue/CatalogueEntry.h"
#include "catalogue/TreeLoading.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "mainwindow/AutoPlan.h"
#include "mainwindow/AutoRecords.h"
#include "platform/AppError.h"
#include "platform/PathText.h"
#include "platform/SystemServices.h"
#include "platform/TextCase.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace zlv {

namespace {

using Json = nlohmann::ordered_json;

// A reader that holds the report open without delete sharing keeps it from being replaced;
// such readers come and go, so the replace is tried a few times before the file is written in
// place.
constexpr int kReplaceTries = 5;
constexpr unsigned kReplacePauseMs = 200;

struct MarkText {
    const wchar_t* outcome;
    const wchar_t* reason;
};

// Turns the mark left in the tree into the report's words. Marks that share an outcome are told
// apart by the reason: NotStarted reads as "failed" too, but says that the file could not be
// started.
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

// Compares the words that OutcomeOf produces, so a change of wording there must be made here as
// well. "skipped" does not count as a failure.
bool IsFailure(const std::wstring& outcome)
{
    return outcome == L"failed" || outcome == L"timed out" || outcome == L"refused";
}

// Empty text becomes a JSON null, so the key stays in the file; TextOf turns the null back into
// empty text when outcomes are read again.
Json TextOrNull(const std::wstring& text)
{
    return text.empty() ? Json() : Json(ToUtf8(text));
}

std::wstring TextOf(const Json& value)
{
    return value.is_string() ? FromUtf8(value.get<std::string>()) : std::wstring();
}

} // namespace

// The path must not be empty, since its last character is read. With the extension "json" on a
// computer named PC7, the folder D:\logs gives D:\logs\PC7.json, while D:\logs\run.json, if it is
// no folder, comes back unchanged.
std::wstring PerMachineFile(SystemServices& sys, const std::wstring& path, const wchar_t* extension)
{
    const bool folder = sys.DirectoryExists(path) || path.back() == L'\\' || path.back() == L'/';
    if (!folder)
        return path;
    return IncludeTrailingBackslash(path) + ComputerName(sys) + L"." + extension;
}

void CreateNamedFolder(SystemServices& sys, const std::wstring& path)
{
    // Only a trailing separator marks the path as a folder. Without one, a missing path is taken
    // for a file name and nothing is created.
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
    // Only the pointer is kept, so the session must live as long as ApplicationDone may be called.
    // The rows hold their own copies of the texts, which lets Finish and Save work after the
    // session is gone.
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
    // What an earlier start of the run did stands for what this one leaves alone.
    for (Row& row : rows_) {
        // Rows that this start will handle itself keep "pending" or "planned"; an old outcome must
        // not hide that they run again.
        if (row.outcome != L"not needed")
            continue;
        for (const Row& before : earlier_)
            if (SameText(before.section, row.section)) {
                // The saved outcomes hold no node, so the current one is put back after the
                // earlier row overwrites everything else; RowOf could not find the row otherwise.
                const std::optional<size_t> node = row.node;
                row = before;
                row.node = node;
            }
    }
}

void AutoReport::LoadEarlierOutcomes(const std::wstring& file)
{
    earlier_.clear();
    try {
        if (!ctx_.sys.FileExists(file))
            return;
        const Json saved = Json::parse(ctx_.sys.ReadFileBytes(file));
        // at() throws when a key is missing, so a single incomplete item ends the reading and the
        // handler below drops the rows already read too.
        for (const Json& item : saved.at("applications")) {
            Row row;
            row.section = TextOf(item.at("section"));
            row.caption = TextOf(item.at("caption"));
            row.file = TextOf(item.at("file"));
            row.outcome = TextOf(item.at("outcome"));
            row.reason = TextOf(item.at("reason"));
            // A null here means that no exit code was recorded; the field then stays empty instead
            // of becoming 0.
            if (item.at("exitCode").is_number())
                row.exitCode = item.at("exitCode").get<std::uint32_t>();
            if (item.at("seconds").is_number())
                row.seconds = item.at("seconds").get<double>();
            row.start = TextOf(item.at("start"));
            earlier_.push_back(std::move(row));
        }
    } catch (const std::exception&) {
        // A damaged file (or an AppError of an unreadable one) only loses what the report tells
        // of earlier starts.
        earlier_.clear();
    }
}

namespace {
// Rows of every kind in one shape: the report and the outcomes kept for later starts.
Json RowJson(const std::wstring& section, const std::wstring& caption, const std::wstring& file,
             const std::wstring& outcome, const std::wstring& reason,
             std::optional<std::uint32_t> exitCode, std::optional<double> seconds,
             const std::wstring& start)
{
    Json item;
    item["section"] = ToUtf8(section);
    item["caption"] = ToUtf8(caption);
    item["file"] = ToUtf8(file);
    item["outcome"] = ToUtf8(outcome);
    item["reason"] = TextOrNull(reason);
    item["exitCode"] = exitCode ? Json(*exitCode) : Json();
    item["seconds"] = seconds ? Json(*seconds) : Json();
    item["start"] = TextOrNull(start);
    return item;
}
} // namespace

void AutoReport::SaveOutcomes(const std::wstring& file)
{
    Json applications = Json::array();
    // A row gets a start time only from ApplicationDone or from an earlier start's outcome.
    // Pending rows are thus left out, while carried-over ones are saved again and survive several
    // restarts.
    for (const Row& row : rows_)
        if (!row.start.empty())
            applications.push_back(RowJson(row.section, row.caption, row.file, row.outcome,
                                           row.reason, row.exitCode, row.seconds, row.start));
    Json saved;
    saved["applications"] = std::move(applications);
    try {
        ctx_.sys.WriteFileAtomic(file,
                                 saved.dump(1, ' ', false, Json::error_handler_t::replace) + "\n");
    } catch (const AppError& e) {
        ReportError(ctx_, e);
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
    // There is one start point for all rows, so applications must be reported one after another,
    // each start followed by its own end.
    appStart_ = std::chrono::steady_clock::now();
}

void AutoReport::ApplicationDone(size_t node, std::optional<std::uint32_t> exitCode)
{
    Row* row = RowOf(node);
    if (!row || !session_)
        return;
    // The mark is read from the tree at this moment, so it must be set before this method is
    // called.
    const MarkText text = OutcomeOf(session_->tree[node].mark);
    row->outcome = text.outcome;
    row->reason = text.reason;
    row->exitCode = exitCode;
    row->start = started_;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - appStart_;
    // Rounds to tenths of a second: 12.34 becomes 123.4, then 123, then 12.3.
    row->seconds = std::round(took.count() * 10) / 10;
    Save();
}

std::wstring AutoReport::FailedSections() const
{
    std::wstring failed;
    // Carried-over rows bear the time of their own start, so the comparison with started_ leaves
    // their failures out. Failures in A and B give "A,B".
    for (const Row& row : rows_)
        if (IsFailure(row.outcome) && row.start == started_)
            failed += (failed.empty() ? L"" : L",") + row.section;
    return failed;
}

void AutoReport::Finish(int exitCode)
{
    // Only "pending" rows change; the "planned" rows of a plan stay as they are. 3010 is the
    // Windows code for success that needs a restart, so the rows left over then are still to be
    // done rather than missed.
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

bool AutoReport::Write(const std::string& bytes)
{
    std::wstring failure;
    // Each failed try is followed by a pause, the last one included, so five failures wait one
    // second in all before the file is written in place.
    for (int attempt = 0; attempt < kReplaceTries; ++attempt) {
        try {
            // Takes path_, not file_, because only the path as given can still end with the
            // separator that names a folder. A failure to create it counts as a failed try.
            CreateNamedFolder(ctx_.sys, path_);
            ctx_.sys.WriteFileAtomic(file_, bytes);
            return true;
        } catch (const AppError& e) {
            failure = e.Message();
        }
        ctx_.sys.WaitMilliseconds(kReplacePauseMs);
    }
    try {
        ctx_.sys.OverwriteFileInPlace(file_, bytes);
        ReportErrorText(ctx_, L"The report " + file_ + L" could not be replaced (" + failure +
                                  L"); it was written in place");
        return true;
    } catch (const AppError& e) {
        ReportErrorText(ctx_, L"Cannot write the report " + file_ + L": " + e.Message());
    }
    return false;
}

void AutoReport::Save()
{
    // Without a file name there is no report, but the rows are still kept for SaveOutcomes and
    // FailedSections.
    if (file_.empty())
        return;
    Json applications = Json::array();
    for (const Row& row : rows_)
        applications.push_back(RowJson(row.section, row.caption, row.file, row.outcome, row.reason,
                                       row.exitCode, row.seconds, row.start));
    Json report;
    report["computer"] = ToUtf8(computer_);
    report["profile"] = TextOrNull(profile_);
    report["programVersion"] = TextOrNull(version_);
    report["mode"] = planOnly_ ? "plan" : "install";
    report["started"] = TextOrNull(started_);
    // The end time and the exit code stay null until Finish sets them, which tells a reader that
    // the report is an interim one.
    report["ended"] = TextOrNull(ended_);
    report["refused"] = TextOrNull(refusal_);
    report["restartRequestedBy"] = TextOrNull(restartRequestedBy_);
    report["applications"] = std::move(applications);
    report["exitCode"] = exitCode_ ? Json(*exitCode_) : Json();
    // Invalid text (a broken surrogate in a name) is replaced rather than losing the report.
    Write(report.dump(2, ' ', false, Json::error_handler_t::replace) + "\n");
}

} // namespace zlv
