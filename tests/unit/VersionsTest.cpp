/*
 * Checks how version texts are split, compared, read from the registry and turned into an entry's
 * selection state. The tests walk tables of cases, and those that need a registry build a new
 * FakeSystem per row, so nothing carries over between rows. Register writes the uninstall keys
 * that the lookups read, and Entry makes a catalogue entry from ini text.
 */
#include "catalogue/Versions.h"

#include "catalogue/CatalogueEntry.h"
#include "fakes/FakeSystem.h"
#include "foundation/IniFile.h"
#include "foundation/Text.h"

#include <gtest/gtest.h>

#include <optional>

namespace zlv {
namespace {

// Ends in a backslash so that an application's key name can be appended directly.
const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

TEST(SplitVersion, DotsBlanksAndQuotes)
{
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> parts;
    } cases[] = {
        {L"", {}},
        {L"   ", {}},
        {L"19.00", {L"19", L"00"}},
        {L"3.0.11.0", {L"3", L"0", L"11", L"0"}},
        {L"1.0 beta", {L"1", L"0", L"beta"}},
        {L"  1.2  ", {L"1", L"2"}},
        {L"1 . 2", {L"1", L"2"}}, // blanks around a dot add no part
        {L"1  2\t3", {L"1", L"2", L"3"}},
        {L"1..2", {L"1", L"", L"2"}},
        {L".5", {L"", L"5"}},
        {L"1.", {L"1", L""}},
        {L"1. .", {L"1", L"", L""}},
        {L"\"1.5 x\".2", {L"1.5 x", L"2"}},
        {L"\" 7 \".1", {L" 7 ", L"1"}},
        {L"\"a\"\"b\"", {L"a\"b"}},
        {L"\"1.2", {L"1.2"}},      // an open quote runs to the end
        {L"\"1\"2", {L"1", L"2"}}, // text after a closing quote starts a new part
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitVersion(c.text), c.parts) << ToUtf8(c.text);
}

TEST(CompareVersions, PartsCompareAsNumbersWhenCountsMatch)
{
    // Different part counts give 0, so a result of 0 does not mean equal versions. A part that is
    // no number counts as 0: "1.0 beta" against "1.0.1" compares 1, 0, 0 with 1, 0, 1 and gives
    // -1. "$10" has to convert to something above 9, since a failed conversion would give -1 here.
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        int expected;
    } cases[] = {
        {L"2.0", L"1.9", 1},
        {L"1.9", L"2.0", -1},
        {L"1.10", L"1.9", 1},
        {L"3.0.11.0", L"3.0.11.0", 0},
        {L"19.00", L"19.0", 0},
        {L"1.2", L"1.2.0", 0}, // different part counts
        {L"1.2.0", L"1.2", 0},
        {L"1.0", L"", 0}, // not installed
        {L"", L"1.0", 0},
        {L"1.0 beta", L"1.0", 0}, // three parts against two
        {L"1.0 beta", L"1.0.0", 0},
        {L"1.0 beta", L"1.0.1", -1},
        {L"1.0 2", L"1.0 1", 1},
        {L" 1.2 ", L"1.1", 1},
        {L"1..3", L"1.0.2", 1}, // the empty part counts as 0
        {L"1.1.", L"1.1.1", -1},
        {L".5", L"0.4", 1},
        {L"\" 7 \".1", L"6.1", 1},  // a quoted part is trimmed before conversion
        {L"\"1.5\".2", L"3.1", -1}, // one quoted part, no number
        {L"a.2", L"b.1", 1},
        {L"1.-1", L"1.0", -1},
        {L"99999999999.0", L"1.0", -1}, // too big for a number: 0
        {L"$10.0", L"9.0", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompareVersions(c.a, c.b), c.expected) << ToUtf8(c.a) << " vs " << ToUtf8(c.b);
}

// Where an application is registered: root, view and DisplayVersion (none: a key without it).
struct Registration {
    RegRoot root;
    RegView view;
    // Three states matter: nullopt makes a key without the value, an empty text makes a value with
    // nothing in it, and other text is a real version.
    std::optional<std::wstring> version;
};

void Register(test::FakeSystem& sys, const std::wstring& name, const Registration& r)
{
    if (r.version)
        sys.RegWriteString(r.root, kUninstall + name, L"DisplayVersion", r.view, *r.version);
    else
        sys.AddRegistryKey(r.root, kUninstall + name, r.view);
}

// The three versions differ so that the returned text tells which place answered. View 1 is the
// 64-bit one and view 2 the 32-bit one.
const Registration kMachine64{RegRoot::LocalMachine, 1, L"1.0"};
const Registration kMachine32{RegRoot::LocalMachine, 2, L"2.0"};
const Registration kUser{RegRoot::CurrentUser, 0, L"3.0"};

TEST(GetInstalledVersion, TakesThePlacesInOrder)
{
    // A place without a usable version is passed over, not taken as the answer. With only the
    // 32-bit machine key and the user key present, the 64-bit lookup skips the 32-bit view and
    // gives 3.0, while the 32-bit lookup gives 2.0.
    struct Case {
        const char* what;
        std::vector<Registration> registered;
        const wchar_t* on64;
        const wchar_t* on32;
    } cases[] = {
        {"everywhere", {kMachine64, kMachine32, kUser}, L"1.0", L"2.0"},
        // The process's own view of the machine is the 64-bit one.
        {"machine 64-bit and user", {kMachine64, kUser}, L"1.0", L"1.0"},
        {"machine 32-bit and user", {kMachine32, kUser}, L"3.0", L"2.0"},
        {"user only", {kUser}, L"3.0", L"3.0"},
        {"nowhere", {}, L"", L""},
        {"empty version falls through",
         {{RegRoot::LocalMachine, 1, L""}, {RegRoot::LocalMachine, 2, L""}, kUser},
         L"3.0",
         L"3.0"},
        {"missing version falls through",
         {{RegRoot::LocalMachine, 1, std::nullopt}, kMachine32},
         L"",
         L"2.0"},
        {"no version anywhere",
         {{RegRoot::LocalMachine, 1, std::nullopt}, {RegRoot::CurrentUser, 0, L""}},
         L"",
         L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakeSystem sys;
        for (const auto& r : c.registered)
            Register(sys, L"{App}", r);
        EXPECT_EQ(GetInstalledVersion(sys, true, L"{App}"), c.on64);
        EXPECT_EQ(GetInstalledVersion(sys, false, L"{App}"), c.on32);
    }
}

TMyObject Entry(const std::wstring& version, const std::wstring& guid, int selected, IniFile& ini)
{
    // The cases that name an uninstall key depend on UnInsallGUID being read, so its spelling
    // matters. The caller owns ini, so the parsed section still exists while the returned entry is
    // in use.
    ini.Parse(L"[App]\r\nGroupId=1\r\nFolder=f\r\nFileName=x.exe\r\nCaption=A\r\nVersion=" +
              version + L"\r\nUnInsallGUID=" + guid + L"\r\nSelected=" + IntToStr(selected) +
              L"\r\n");
    return TMyObject::Create(ini.Sections()[0]);
}

TEST(VersionRuleState, OffersOnlyNewerVersions)
{
    // The entry's version is 2.0 in each case. Its own Selected value survives if it names no
    // uninstall key or if an older version is found; otherwise the state is 0. An installed "1"
    // has one part against two, which compares as 0, so the entry is not offered although 1 is
    // below 2.
    struct Case {
        const char* what;
        const wchar_t* guid;
        int selected;
        std::optional<std::wstring> installed; // in the user's uninstall key
        int expected;
        const wchar_t* shownInstalled; // the version the tree shows beside the entry
    } cases[] = {
        {"no uninstall key name", L"", 2, L"3.0", 2, L""},
        {"no uninstall key name, unchecked", L"", 1, std::nullopt, 1, L""},
        {"older installed", L"App", 2, L"1.9", 2, L""},
        {"older installed, unchecked", L"App", 1, L"1.9", 1, L""},
        {"same installed", L"App", 2, L"2.0", 0, L"2.0"},
        {"newer installed", L"App", 2, L"2.1", 0, L"2.1"},
        {"not installed", L"App", 2, std::nullopt, 0, L""},
        {"installed without version", L"App", 2, L"", 0, L""},
        {"different part counts", L"App", 2, L"1", 0, L"1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::FakeSystem sys;
        // With nullopt no key exists at all, unlike the case of a key whose version is empty.
        if (c.installed)
            Register(sys, L"App", {RegRoot::CurrentUser, 0, *c.installed});
        IniFile ini;
        TMyObject entry = Entry(L"2.0", c.guid, c.selected, ini);
        EXPECT_EQ(VersionRuleState(sys, true, entry), c.expected);
        EXPECT_EQ(DecideByVersion(sys, true, entry).installed, c.shownInstalled);
    }
}

} // namespace
} // namespace zlv
