/*
 * Checks how creating a restore point and enabling System Restore turn what the provider returns
 * or throws into a bool and lines of the error log. FakeProvider takes the place of the real
 * provider: a test puts a lambda into enable or create, and the fake records the arguments of the
 * creation call. The log lines carry a fixed time, so they can be compared whole.
 */
#include "foundation/RestorePoint.h"
#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "platform/AppError.h"
#include "platform/SystemRestore.h"

#include <gtest/gtest.h>

#include <functional>

namespace zlv {

namespace {
// The type and event start at -1, so the 0 and 100 expected later must have come from a call.
struct FakeProvider : SystemRestoreProvider {
    std::function<int()> enable = [] { return 0; };
    std::function<int()> create = [] { return 0; };
    std::wstring description;
    int type = -1, event = -1, creations = 0;
    int Enable(const std::wstring&) override { return enable(); }
    int CreateRestorePoint(const std::wstring& d, int t, int e) override
    {
        // The arguments are recorded before the lambda runs, so they can be checked even in the
        // cases where it throws.
        description = d, type = t, event = e, ++creations;
        return create();
    }
};
} // namespace

// Only a result of 0 gives true. Another code or an exception gives false and one line, and the
// exception doesn't reach the caller. An OleError code is printed as unsigned hexadecimal without
// padding: 0x1F becomes "1F".
TEST(RestorePoint, ResultsAndErrorsBecomeTheirLogLines)
{
    struct Case {
        const char* name;
        std::function<int()> provider;
        bool expected;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"created", [] { return 0; }, true, {L"14:03:22 OK: Creating a restore point"}},
        {"refused", [] { return 5; }, false, {L"14:03:22 Error: Creating a restore point 5"}},
        {"automation error",
         []() -> int { throw OleError(L"Not implemented", static_cast<long>(0x80004001)); },
         false,
         {L"14:03:22 Error: EOleException Not implemented 80004001"}},
        {"small code",
         []() -> int { throw OleError(L"M", 0x1F); },
         false,
         {L"14:03:22 Error: EOleException M 1F"}},
        {"other error",
         []() -> int { throw AppError(L"EVariantError", L"bad type"); },
         false,
         {L"14:03:22 Error: EVariantError: bad type"}},
    };
    for (const auto& c : cases) {
        test::FakeSystem sys;
        AppContext ctx(sys);
        FakeProvider provider;
        provider.create = c.provider;
        EXPECT_EQ(CreateRestorePoint(ctx, provider, L"Zelvarin_14:03:22"), c.expected) << c.name;
        EXPECT_EQ(ctx.ErrorLog.Lines(), c.lines) << c.name;
        EXPECT_EQ(provider.description, L"Zelvarin_14:03:22");
        EXPECT_EQ(provider.type, 0);
        EXPECT_EQ(provider.event, 100);
    }
}

TEST(RestorePoint, EnableLogsOnlyErrors)
{
    test::FakeSystem sys;
    AppContext ctx(sys);
    FakeProvider provider;
    EXPECT_TRUE(EnableSystemRestore(ctx, provider, L"C:\\"));
    provider.enable = [] { return 1; };
    EXPECT_FALSE(EnableSystemRestore(ctx, provider, L"C:\\"));
    EXPECT_TRUE(ctx.ErrorLog.Lines().empty());
    // As a 32-bit value, -2147217394 is 0x8004100E, the form the log shows. The refusal with code
    // 1 above left no line, so this is the only one.
    provider.enable = []() -> int { throw OleError(L"No provider", -2147217394); };
    EXPECT_FALSE(EnableSystemRestore(ctx, provider, L"C:\\"));
    EXPECT_EQ(ctx.ErrorLog.Lines(),
              std::vector<std::wstring>{L"14:03:22 Error: EOleException No provider 8004100E"});
}

} // namespace zlv
