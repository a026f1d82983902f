// The restore point against the real WMI provider. Wine's System Restore class has no working
// Enable or CreateRestorePoint (or the provider is missing), so both calls take the automation
// error path: each must log one line and report false without raising.

#include "foundation/AppContext.h"
#include "foundation/RestorePoint.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/win/WmiSystemRestore.h"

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

// Only the clock matters here; the log is never saved.
class ClockOnlySystem final : public SystemServices {
public:
    std::wstring ExecutablePath() override { return L"C:\\Zelvar.exe"; }
    bool IsUserAdmin() override { return true; }
    std::wstring GetCurrentUserName() override { return L"test"; }
    WindowsVersion GetWindowsVersion() override { return {10, 0}; }
    bool IsWindows64Bit() override { return true; }
    bool IsWow64Process() override { return false; }
    void TrimWorkingSet() override {}
    bool ShutdownSystem(unsigned) override { return false; }
    std::wstring SystemErrorText(SysError) override { return {}; }
    std::wstring GetWindowsDir() override { return L"C:\\windows\\"; }
    std::wstring GetSystemDir() override { return L"C:\\windows\\system32\\"; }
    std::wstring GetHomeDir() override { return {}; }
    std::wstring GetDesktopDir() override { return {}; }
    std::optional<DiskSpace> GetDiskSpace(const std::wstring&) override { return {}; }
    std::wstring GetFileVersionText(const std::wstring&) override { return {}; }
    std::int64_t GetFileSize(const std::wstring&) override { return 0; }
    bool FileExists(const std::wstring&) override { return false; }
    bool DirectoryExists(const std::wstring&) override { return false; }
    void ForceDirectories(const std::wstring&) override {}
    bool IsDirectoryEmpty(const std::wstring&) override { return true; }
    std::vector<std::wstring> ListFiles(const std::wstring&, const std::wstring&, bool) override
    {
        return {};
    }
    std::string ReadFileBytes(const std::wstring&) override { return {}; }
    void WriteFileAtomic(const std::wstring&, const std::string&) override {}
    bool RemoveFile(const std::wstring&) override { return false; }
    bool CopyFileOver(const std::wstring&, const std::wstring&) override { return false; }
    SysError RegWriteString(RegRoot, const std::wstring&, const std::wstring&, RegView,
                            const std::wstring&) override
    {
        return 0;
    }
    std::optional<std::wstring> RegReadString(RegRoot, const std::wstring&, const std::wstring&,
                                              RegView) override
    {
        return {};
    }
    SysError RegRemoveValue(RegRoot, const std::wstring&, const std::wstring&, RegView) override
    {
        return 0;
    }
    bool SetProcessEnvironmentVariable(const std::wstring&, const std::wstring&) override
    {
        return true;
    }
    std::optional<std::wstring> GetProcessEnvironmentVariable(const std::wstring&) override
    {
        return {};
    }
    void BroadcastEnvironmentChange() override {}
    void ProcessPendingMessages() override {}
    void Sleep(unsigned) override {}
    void WaitMilliseconds(unsigned) override {}
    // The first test expects its log line to begin with this exact stamp and a space, so the two
    // texts must change together.
    std::wstring TimeStamp() override { return L"12:00:00"; }
    std::wstring UserCountryCode() override { return L"USA"; }
    wchar_t DecimalSeparator() override { return L'.'; }
    bool IsInternetConnected() override { return false; }
    void ShowMessageBox(const std::wstring&, const std::wstring&, MessageIcon) override {}
    // No code page is involved: each byte becomes one wide character, so only ASCII text is sure
    // to come through unchanged.
    std::wstring AnsiToWide(const std::string& bytes) override
    {
        return std::wstring(bytes.begin(), bytes.end());
    }
    // Each character is cut to its low eight bits, so U+20AC would become the byte AC; only ASCII
    // survives the trip.
    std::string WideToAnsi(const std::wstring& text) override
    {
        return std::string(text.begin(), text.end());
    }
};

void Print(const std::wstring& line)
{
    // A length of -1 makes the call count the terminating null as well: "abc" gives 4. Even an
    // empty line gives 1, so 0 means that the conversion failed.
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
    // One signature for both operations lets a single loop test them; each lambda supplies its own
    // last argument.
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
        // A new context for each operation keeps the logs apart. With a shared one the second pass
        // would find two lines and fail the count below.
        ClockOnlySystem sys;
        AppContext ctx(sys);
        WmiSystemRestore provider;
        // Starting from true means that only a call which really returned false passes the check;
        // after an exception the value would still be true.
        bool result = true;
        EXPECT_NO_THROW(result = op.call(ctx, provider));
        EXPECT_FALSE(result);
        // The lines are printed before they are counted, so a wrong count can be understood from
        // the test output.
        const auto lines = ctx.ErrorLog.Lines();
        for (const auto& line : lines)
            Print(line);
        // This must be an ASSERT, since lines[0] is read next and does not exist in an empty log.
        // A failure leaves the whole test, so later operations are not tried.
        ASSERT_EQ(lines.size(), 1u);
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(lines[0].rfind(L"12:00:00 ", 0), 0u);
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
            // CoInitialize puts the thread in the single-threaded apartment. Only a successful
            // call may be balanced by CoUninitialize, so a failure ends the test here.
            ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        }
        WmiSystemRestore provider;
        // Called directly, the provider raises the error; it is the functions in the first test
        // that turn it into a log line and false.
        EXPECT_THROW(provider.Enable(L"C:\\"), OleError);
        EXPECT_THROW(provider.CreateRestorePoint(L"Zelvarin_test", 0, 100), OleError);
        // The test gives back its own initialisation first, so that the probe below can only meet
        // one the provider left behind.
        if (callerInitialised)
            CoUninitialize();
        // S_OK means that COM was not initialised on this thread. A leftover multithreaded
        // initialisation would give S_FALSE, a leftover single-threaded one RPC_E_CHANGED_MODE.
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(hr, S_OK);
        // S_FALSE counts as success too and also needs its CoUninitialize, so the test is not for
        // S_OK alone.
        if (SUCCEEDED(hr))
            CoUninitialize();
    }
}

TEST(RestorePointText, FormatsCodeAsUnpaddedUpperCaseHexOf32Bits)
{
    // A long has 32 bits on Windows, so 0x80004001 is negative and must be shown by its bit
    // pattern: -1 gives FFFFFFFF, not a minus sign. Zero still gives one digit.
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
