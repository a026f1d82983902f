#include "mainwindow/AutoReport.h"
#include "catalogue/TreeLoading.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "install/RunWindows.h"
#include "mainwindow/AutoPlan.h"
#include "platform/SystemRestore.h"
#include "platform/TextCase.h"
#include "unit/TestUtil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>

namespace zlv {

namespace {

struct NoRestore : SystemRestoreProvider {
    int Enable(const std::wstring&) override { return 0; }
    int CreateRestorePoint(const std::wstring&, int, int) override { return 0; }
};

// Hands the run's progress to the report, as the start without windows does.
struct ReportObserver : RunObserver {
    explicit ReportObserver(AutoReport& r) : report(r) {}
    void ApplicationStarting(size_t node) override { report.ApplicationStarting(node); }
    void ApplicationDone(size_t node, std::optional<std::uint32_t> exitCode) override
    {
        report.ApplicationDone(node, exitCode);
    }
    AutoReport& report;
};

// A profile with an application of every kind that the plan tells apart: three chosen (one
// failing, one asking for a restart), one after them, one left unchecked, one excluded by a
// chosen one, one without a check box and one whose installer is missing.
class AutoReportTest : public ::testing::Test {
protected:
    AutoReportTest() : ctx(sys)
    {
        ctx.paths.DataDir = L"D:\\AppZLV";
        ctx.paths.ConfigDir = L"D:\\AppZLV\\Config";
        ctx.paths.ProfileDir = L"D:\\AppZLV\\Profile";
        ctx.paths.SoftwareDir = L"D:\\Software";
        ctx.paths.LocalSetDir = L"C:\\Roaming\\Zelvarin\\LocalSet";
        ctx.paths.LocalSettingsFile = L"C:\\Roaming\\Zelvarin\\LocalSet\\Setting.ini";
        ctx.paths.EventLogFile = L"C:\\Roaming\\Zelvarin\\Zelvarin.log";
        ctx.ProgramSettings.Language = L"Default";
        ctx.ProgramSettings.Profile = L"Test";
        ctx.ProgramSettings.EndInstall = 0;
        ctx.Unattended = true;
        sys.processEnvironment[L"COMPUTERNAME"] = L"PC7";
        sys.AddDirectory(L"R:\\reports");
        sys.AddFile(L"D:\\AppZLV\\Config\\DefGroup.txt", test::Utf16Bom(L"0=Tools\r\n"));
        const std::pair<const wchar_t*, const wchar_t*> apps[] = {
            {L"Good", L"Selected=2"},    {L"Later", L"Selected=1"},
            {L"Fail", L"Selected=2"},    {L"Excl", L"Selected=1\r\nExcludeFile=Good"},
            {L"Restart", L"Selected=2"}, {L"NoBox", L"Selected=0"},
            {L"After", L"Selected=2"},   {L"Missing", L"Selected=2"},
        };
        std::wstring text;
        for (const auto& [section, extra] : apps) {
            const std::wstring s = section;
            text += L"[" + s + L"]\r\nGroupId=0\r\nFolder=" + s + L"\r\nFileName=" + s +
                    L".exe\r\nCaption=" + s + L" app\r\n" + extra + L"\r\n";
            if (s != L"Missing")
                sys.AddFile(L"D:\\Software\\" + s + L"\\" + s + L".exe", "MZ");
        }
        sys.AddFile(L"D:\\AppZLV\\Profile\\Test.pf", test::Utf16Bom(text));
        LoadTree(ctx, session);
    }
    std::map<std::string, std::wstring> LeftOut(const std::vector<int>& loadedStates) const
    {
        std::map<std::string, std::wstring> reasons;
        for (const PlanEntry& p : PlanOf(ctx, session, loadedStates))
            reasons[ToUtf8(p.entry->Section())] = p.leftOut;
        return reasons;
    }
    nlohmann::json Report(const std::wstring& file) const
    {
        return nlohmann::json::parse(sys.Bytes(file));
    }

    test::FakeSystem sys;
    AppContext ctx;
    CatalogueSession session;
};

} // namespace

TEST_F(AutoReportTest, PlanKeepsTheRunsOrderAndTellsWhyEachOtherIsLeftOut)
{
    std::vector<std::string> order;
    for (const PlanEntry& p : PlanOf(ctx, session, {}))
        order.push_back(ToUtf8(p.entry->Section()));
    EXPECT_EQ(order, (std::vector<std::string>{"Good", "Later", "Fail", "Excl", "Restart", "NoBox",
                                               "After", "Missing"}));
    const std::map<std::string, std::wstring> expected = {
        {"Good", L""},    {"Later", L"not checked"},
        {"Fail", L""},    {"Excl", L"excluded by Good"},
        {"Restart", L""}, {"NoBox", L"not offered: the profile gives it no check box"},
        {"After", L""},   {"Missing", L"file missing: D:\\Software\\Missing\\Missing.exe"},
    };
    EXPECT_EQ(LeftOut({}), expected);

    // A run resumed after a restart: what the tree chose at load but is unticked now was done.
    std::vector<int> loaded;
    for (size_t node = 0; node < session.tree.Count(); ++node)
        loaded.push_back(session.tree[node].state);
    session.tree.SetState(1, StateUnchecked); // Good
    const auto resumed = LeftOut(loaded);
    EXPECT_EQ(resumed.at("Good"), L"done by this installation before the restart");
    EXPECT_EQ(resumed.at("Excl"), L"not checked"); // Good no longer shuts it out
    EXPECT_EQ(resumed.at("Later"), L"not checked");
}

TEST_F(AutoReportTest, FollowsTheRunAndIsReplacedAfterEveryApplication)
{
    AutoReport report(ctx, L"R:\\reports\\", PerMachineFile(sys, L"R:\\reports\\", L"json"));
    ASSERT_EQ(report.File(), L"R:\\reports\\PC7.json");
    report.SetProfile(L"Test");
    report.SetApplications(session, PlanOf(ctx, session, {}), false);
    report.Save();

    // What the report says of Good when each installer starts.
    std::vector<std::string> goodSeen;
    sys.onRun = [&](const test::FakeSystem::ProcessRun& run) -> ProcessOutcome {
        const nlohmann::json now = Report(report.File());
        for (const auto& app : now["applications"])
            if (app["section"] == "Good")
                goodSeen.push_back(app["outcome"]);
        if (run.commandLine.find(L"Fail.exe") != std::wstring::npos)
            return {.exitCode = 1603};
        if (run.commandLine.find(L"Restart.exe") != std::wstring::npos)
            return {.exitCode = 3010};
        return {};
    };
    NoRunWindows windows;
    NoRestore restore;
    TRunFlags flags;
    ReportObserver observer(report);
    InstallRun run{ctx, session, windows, restore, flags, &observer};
    btnInstallClick(run);
    EXPECT_EQ(goodSeen, (std::vector<std::string>{"pending", "succeeded", "succeeded"}));
    const nlohmann::json running = Report(report.File());
    EXPECT_TRUE(running["exitCode"].is_null());
    EXPECT_TRUE(running["ended"].is_null());

    report.Finish(ctx.ExitCode);
    const nlohmann::json r = Report(report.File());
    EXPECT_EQ(r["computer"], "PC7");
    EXPECT_EQ(r["profile"], "Test");
    EXPECT_EQ(r["mode"], "install");
    EXPECT_EQ(r["exitCode"], 3010);
    EXPECT_TRUE(r["ended"].is_string());
    EXPECT_TRUE(r["refused"].is_null());
    struct Expected {
        const char* section;
        const char* outcome;
        nlohmann::json reason;
        nlohmann::json exitCode;
    };
    const Expected expected[] = {
        {"Good", "succeeded", nullptr, 0},
        {"Later", "not needed", "not checked", nullptr},
        {"Fail", "failed", nullptr, 1603},
        {"Excl", "not needed", "excluded by Good", nullptr},
        {"Restart", "succeeded", nullptr, 3010},
        {"NoBox", "not needed", "not offered: the profile gives it no check box", nullptr},
        {"After", "skipped", "left for the start after the restart", nullptr},
        {"Missing", "not needed", "file missing: D:\\Software\\Missing\\Missing.exe", nullptr},
    };
    ASSERT_EQ(r["applications"].size(), std::size(expected));
    for (size_t k = 0; k < std::size(expected); ++k) {
        const nlohmann::json& app = r["applications"][k];
        SCOPED_TRACE(expected[k].section);
        EXPECT_EQ(app["section"], expected[k].section);
        EXPECT_EQ(app["caption"], std::string(expected[k].section) + " app");
        EXPECT_EQ(app["file"], std::string(expected[k].section) + ".exe");
        EXPECT_EQ(app["outcome"], expected[k].outcome);
        EXPECT_EQ(app["reason"], expected[k].reason);
        EXPECT_EQ(app["exitCode"], expected[k].exitCode);
        EXPECT_EQ(app["seconds"].is_number(), app["exitCode"].is_number());
    }
}

TEST_F(AutoReportTest, PlanAndRefusal)
{
    AutoReport report(ctx, L"R:\\reports\\plan.json", L"R:\\reports\\plan.json");
    report.SetApplications(session, PlanOf(ctx, session, {}), true);
    report.Finish(0);
    nlohmann::json r = Report(report.File());
    EXPECT_EQ(r["mode"], "plan");
    EXPECT_EQ(r["applications"][0]["outcome"], "planned");
    EXPECT_EQ(r["applications"][1]["outcome"], "not needed");

    AutoReport refused(ctx, L"R:\\reports\\refused.json", L"R:\\reports\\refused.json");
    refused.SetRefusal(L"unknown profile \"Nope\"");
    refused.Finish(4);
    r = Report(refused.File());
    EXPECT_EQ(r["refused"], "unknown profile \"Nope\"");
    EXPECT_EQ(r["exitCode"], 4);
    EXPECT_TRUE(r["applications"].empty());
}

TEST_F(AutoReportTest, AReaderThatHoldsTheReportGetsItWrittenInPlaceAndEveryFailureIsLogged)
{
    const auto linesWith = [&](const wchar_t* text) {
        const auto lines = ctx.ErrorLog.Lines();
        return std::count_if(lines.begin(), lines.end(), [&](const std::wstring& line) {
            return line.find(text) != std::wstring::npos;
        });
    };
    // A reader keeps the file from being replaced: it is written in place, to the end.
    AutoReport held(ctx, L"R:\\reports\\held.json", L"R:\\reports\\held.json");
    held.Save();
    sys.heldByReaders.insert(FoldCase(held.File()));
    held.SetProfile(L"Test");
    held.Finish(1);
    EXPECT_EQ(Report(held.File())["exitCode"], 1);
    EXPECT_EQ(linesWith(L"The report R:\\reports\\held.json could not be replaced"), 1);

    // A file that can't be written at all: each failed write is told.
    AutoReport report(ctx, L"R:\\reports\\x.json", L"R:\\reports\\x.json");
    sys.failingWrites.insert(FoldCase(report.File()));
    report.Save();
    report.Save();
    report.Finish(0);
    EXPECT_EQ(linesWith(L"Cannot write the report R:\\reports\\x.json"), 3);
    // The folder that a path ending with a backslash names is made.
    AutoReport made(ctx, L"R:\\new\\", PerMachineFile(sys, L"R:\\new\\", L"json"));
    made.Save();
    EXPECT_TRUE(sys.FileExists(L"R:\\new\\PC7.json"));
}

TEST_F(AutoReportTest, PerMachineFile)
{
    const struct {
        const wchar_t* path;
        const wchar_t* file;
    } cases[] = {
        {L"R:\\reports", L"R:\\reports\\PC7.log"},   // an existing folder
        {L"R:\\missing\\", L"R:\\missing\\PC7.log"}, // named as a folder
        {L"R:\\reports\\all.log", L"R:\\reports\\all.log"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PerMachineFile(sys, c.path, L"log"), c.file) << ToUtf8(c.path);
}

} // namespace zlv
