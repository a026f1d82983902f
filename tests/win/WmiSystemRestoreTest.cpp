// The restore point against the real WMI provider. Wine's System Restore class has no working
// Enable or CreateRestorePoint (or the provider is missing), so both calls take the automation
// error path: each must log one line and report false without raising.

#include "platform/win/WmiSystemRestore.h"
#include "foundation/AppContext.h"
#include "foundation/RestorePoint.h"
#include "platform/AppError.h"
#include "platform/win/Win32System.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace zlv;

void Print(const std::wstring& line)
{
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return;
    std::string bytes(static_cast<size_t>(size), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, bytes.data(), size, nullptr, nullptr))
        std::printf("    log: %s\n", bytes.c_str());
}

struct Operation {
    const char* name;
    std::function<bool(AppContext&, SystemRestoreProvider&)> call;
};

const Operation kOperations[] = {
    {"EnableSystemRestore",
     [](AppContext& ctx, SystemRestoreProvider& provider) {
         return EnableSystemRestore(ctx, provider, L"C:\\");
     }},
    {"CreateRestorePoint",
     [](AppContext& ctx, SystemRestoreProvider& provider) {
         return CreateRestorePoint(ctx, provider, L"Zelvarin_test");
     }},
};

TEST(RestorePointWmi, AutomationFailureLogsOneLineAndReportsFalse)
{
    for (const auto& op : kOperations) {
        SCOPED_TRACE(op.name);
        Win32System sys;
        AppContext ctx(sys);
        WmiSystemRestore provider;
        bool result = true;
        EXPECT_NO_THROW(result = op.call(ctx, provider));
        EXPECT_FALSE(result);
        const auto lines = ctx.ErrorLog.Lines();
        for (const auto& line : lines)
            Print(line);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0][0] >= L'0' && lines[0][0] <= L'9'); // the time stamp comes first
        EXPECT_LT(lines[0].find(L':'), lines[0].find(L" Error: "));
        EXPECT_NE(lines[0].find(L" Error: EOleException "), std::wstring::npos);
    }
}

// Whatever state COM was in before the call, it is the same afterwards: a thread left in the
// single-threaded apartment would refuse the multithreaded one.
TEST(RestorePointWmi, LeavesComInitialisationAsItFoundIt)
{
    for (const bool callerInitialised : {false, true}) {
        SCOPED_TRACE(callerInitialised ? "caller initialised COM" : "COM not initialised");
        if (callerInitialised) {
            ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        }
        WmiSystemRestore provider;
        EXPECT_THROW(provider.Enable(L"C:\\"), OleError);
        EXPECT_THROW(provider.CreateRestorePoint(L"Zelvarin_test", 0, 100), OleError);
        if (callerInitialised)
            CoUninitialize();
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(hr, S_OK);
        if (SUCCEEDED(hr))
            CoUninitialize();
    }
}

TEST(RestorePointText, FormatsCodeAsUnpaddedUpperCaseHexOf32Bits)
{
    const struct {
        long code;
        const wchar_t* expected;
    } cases[] = {
        {static_cast<long>(0x80004001), L"EOleException M 80004001"},
        {0x1F, L"EOleException M 1F"},
        {-1, L"EOleException M FFFFFFFF"},
        {0, L"EOleException M 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatOleErrorText(L"M", c.code), c.expected) << c.code;
}

} // namespace
