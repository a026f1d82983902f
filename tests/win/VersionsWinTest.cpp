// Installed versions over the real registry: uninstall keys the test writes in each view, and the
// key a real Windows Installer package registers and removes.

#include "catalogue/CatalogueEntry.h"
#include "catalogue/Versions.h"
#include "foundation/IniFile.h"
#include "foundation/Text.h"
#include "platform/win/Handles.h"
#include "platform/win/Win32System.h"

#include <gtest/gtest.h>

#include <optional>

namespace zlv {
namespace {

const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// The ProductCode of tests/fixtures/VersionProbe.wxs.
const std::wstring kProbeCode = L"{30E07363-2C80-40C2-A2E6-74EBF126151D}";

HKEY RootKey(RegRoot root)
{
    return root == RegRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
}

REGSAM ViewFlag(RegView view)
{
    return view == 1 ? KEY_WOW64_64KEY : view == 2 ? KEY_WOW64_32KEY : 0;
}

// An uninstall key the test writes: its DisplayVersion as a string, as a number, or none at all.
struct Registration {
    RegRoot root;
    RegView view;
    enum Kind { String, Number, Missing } kind;
    const wchar_t* version = L"";
};

// Each test runs twice: as this 64-bit build, and acting as the shipped 32-bit program on
// 64-bit Windows, whose own registry view is the 32-bit one.
class VersionsWinTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { sys_.ActAsWow64Process(Wow64()); }
    void TearDown() override
    {
        Clear();
        sys_.ActAsWow64Process(false);
    }
    static bool Wow64() { return GetParam(); }

    void Clear()
    {
        for (RegView view : {1, 2})
            ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, (kUninstall + name_).c_str(), ViewFlag(view), 0);
        ::RegDeleteKeyW(HKEY_CURRENT_USER, (kUninstall + name_).c_str());
    }

    void Register(const Registration& r)
    {
        RegKey key;
        ASSERT_EQ(::RegCreateKeyExW(RootKey(r.root), (kUninstall + name_).c_str(), 0, nullptr, 0,
                                    KEY_SET_VALUE | ViewFlag(r.view), nullptr, key.Put(), nullptr),
                  ERROR_SUCCESS);
        if (r.kind == Registration::String) {
            const std::wstring text = r.version;
            ASSERT_EQ(::RegSetValueExW(key.Get(), L"DisplayVersion", 0, REG_SZ,
                                       reinterpret_cast<const BYTE*>(text.c_str()),
                                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
                      ERROR_SUCCESS);
        } else if (r.kind == Registration::Number) {
            const DWORD number = 5;
            ASSERT_EQ(::RegSetValueExW(key.Get(), L"DisplayVersion", 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&number), sizeof(number)),
                      ERROR_SUCCESS);
        }
    }

    Win32System sys_;
    // Lower case: the lookup upper-cases the name, the registry must still find it.
    const std::wstring name_ = L"zelvarin-version-test-" + std::to_wstring(::GetCurrentProcessId());
};

std::string ProcessKindName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Wow64" : "Native";
}

INSTANTIATE_TEST_SUITE_P(ProcessKinds, VersionsWinTest, ::testing::Bool(), ProcessKindName);

TEST_P(VersionsWinTest, KeyExistsOnlyInTheViewItWasWrittenIn)
{
    ASSERT_NO_FATAL_FAILURE(Register({RegRoot::LocalMachine, 2, Registration::String, L"2.0"}));
    EXPECT_TRUE(UninstallKeyExists(sys_, name_, RegRoot::LocalMachine, 2));
    EXPECT_FALSE(UninstallKeyExists(sys_, name_, RegRoot::LocalMachine, 1));
    // The process's own view is the 32-bit one only for a 32-bit process.
    EXPECT_EQ(UninstallKeyExists(sys_, name_, RegRoot::LocalMachine, 0), Wow64());
    EXPECT_EQ(sys_.IsWow64Process(), Wow64());
    EXPECT_FALSE(UninstallKeyExists(sys_, name_, RegRoot::CurrentUser, 0));
    EXPECT_EQ(GetUninstallValue(sys_, RegRoot::LocalMachine, 2, name_), L"2.0");
    EXPECT_EQ(GetUninstallValue(sys_, RegRoot::LocalMachine, 1, name_), L"");
}

TEST_P(VersionsWinTest, TakesThePlacesInOrder)
{
    using R = Registration;
    const R machine64{RegRoot::LocalMachine, 1, R::String, L"1.0"};
    const R machine32{RegRoot::LocalMachine, 2, R::String, L"2.0"};
    const R user{RegRoot::CurrentUser, 0, R::String, L"3.0"};
    // on64: 64-bit Windows as this build sees it; on32: the 32-bit branch of the lookup;
    // wow64: 64-bit Windows as the shipped 32-bit program sees it (its own view is 32-bit).
    struct Case {
        const char* what;
        std::vector<Registration> registered;
        const wchar_t* on64;
        const wchar_t* on32;
        const wchar_t* wow64;
    } cases[] = {
        {"everywhere", {machine64, machine32, user}, L"1.0", L"2.0", L"1.0"},
        // This process's own view is the 64-bit one: 32-bit Windows then falls back to it.
        {"machine 64-bit and user", {machine64, user}, L"1.0", L"1.0", L"1.0"},
        // Registered only in the 32-bit view: found by the 32-bit program in its own view.
        {"machine 32-bit and user", {machine32, user}, L"3.0", L"2.0", L"2.0"},
        {"machine 32-bit only", {machine32}, L"", L"2.0", L"2.0"},
        {"user only", {user}, L"3.0", L"3.0", L"3.0"},
        {"nowhere", {}, L"", L"", L""},
        {"empty version falls through",
         {{RegRoot::LocalMachine, 1, R::String, L""}, machine32, user},
         L"3.0",
         L"2.0",
         L"2.0"},
        {"missing version falls through",
         {{RegRoot::LocalMachine, 1, R::Missing}, user},
         L"3.0",
         L"3.0",
         L"3.0"},
        {"number version falls through",
         {{RegRoot::LocalMachine, 1, R::Number}, user},
         L"3.0",
         L"3.0",
         L"3.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& r : c.registered)
            ASSERT_NO_FATAL_FAILURE(Register(r));
        EXPECT_EQ(GetInstalledVersion(sys_, true, name_), Wow64() ? c.wow64 : c.on64);
        if (!Wow64()) {
            EXPECT_EQ(GetInstalledVersion(sys_, false, name_), c.on32);
        }
        Clear();
    }
}

// Runs msiexec hidden with the arguments and gives its exit code; nothing when it did not end.
std::optional<DWORD> RunMsiexec(const std::wstring& msiexec, const std::wstring& arguments)
{
    std::wstring commandLine = L"\"" + msiexec + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &info)) {
        ADD_FAILURE() << "CreateProcessW failed: " << ::GetLastError();
        return std::nullopt;
    }
    Handle process(info.hProcess), thread(info.hThread);
    if (::WaitForSingleObject(process.Get(), 120000) != WAIT_OBJECT_0) {
        ::TerminateProcess(process.Get(), 1);
        ADD_FAILURE() << "msiexec " << ToUtf8(arguments) << " did not end in time";
        return std::nullopt;
    }
    DWORD code = 0;
    if (!::GetExitCodeProcess(process.Get(), &code))
        return std::nullopt;
    return code;
}

int RuleState(SystemServices& sys, const std::wstring& catalogueVersion)
{
    IniFile ini;
    ini.Parse(L"[Probe]\r\nGroupId=1\r\nFolder=f\r\nFileName=x.msi\r\nCaption=Probe\r\nVersion=" +
              catalogueVersion + L"\r\nUnInsallGUID=" + kProbeCode + L"\r\nSelected=2\r\n");
    TMyObject entry = TMyObject::Create(ini.Sections()[0]);
    return VersionRuleState(sys, true, entry);
}

TEST(VersionsMsiTest, InstalledPackageIsOfferedOnlyInANewerVersion)
{
    Win32System sys;
    const std::wstring msiexec = sys.GetSystemDir() + L"msiexec.exe";
    if (!sys.FileExists(msiexec))
        GTEST_SKIP() << "msiexec.exe is not available";
    const std::wstring msi = ExtractFilePath(sys.ExecutablePath()) + L"VersionProbe.msi";
    if (!sys.FileExists(msi))
        GTEST_SKIP() << "VersionProbe.msi was not built (wixl missing)";
    const std::wstring install = L"/i \"" + msi + L"\" /qn";
    const std::wstring remove = L"/x \"" + msi + L"\" /qn";

    // Whatever happens below, the package does not outlive the test.
    struct Remover {
        Win32System& sys;
        const std::wstring& msiexec;
        const std::wstring& remove;
        ~Remover()
        {
            if (!GetInstalledVersion(sys, true, kProbeCode).empty())
                RunMsiexec(msiexec, remove);
        }
    } remover{sys, msiexec, remove};
    if (!GetInstalledVersion(sys, true, kProbeCode).empty()) {
        ASSERT_EQ(RunMsiexec(msiexec, remove), 0u) << "left over from an earlier run";
    }

    ASSERT_EQ(RunMsiexec(msiexec, install), 0u);
    EXPECT_EQ(GetInstalledVersion(sys, true, kProbeCode), L"1.2.3");
    EXPECT_EQ(RuleState(sys, L"1.2.4"), 2);
    EXPECT_EQ(RuleState(sys, L"1.2.3"), 0);
    EXPECT_EQ(RuleState(sys, L"1.2"), 0);

    ASSERT_EQ(RunMsiexec(msiexec, remove), 0u);
    EXPECT_EQ(GetInstalledVersion(sys, true, kProbeCode), L"");
    EXPECT_EQ(RuleState(sys, L"1.2.4"), 0);
}

} // namespace
} // namespace zlv
