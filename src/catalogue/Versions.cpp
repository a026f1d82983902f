/*
 * Decides from the registry whether an application still needs installing. DecideByVersion takes
 * the entry's uninstall key name, has GetInstalledVersion look through up to three places for a
 * version, and compares that with the catalogue's version part by part. Nothing is cached, so each
 * decision reads the registry again.
 */
#include "catalogue/Versions.h"

#include "catalogue/CatalogueEntry.h"
#include "foundation/Text.h"
#include "platform/TextCase.h"

namespace zlv {

namespace {

const std::wstring kUninstallKey = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

constexpr RegView kOwnView = 0;
constexpr RegView kView64 = 1;
constexpr RegView kView32 = 2;

// The version of a key that exists; empty when it doesn't or has no usable DisplayVersion.
std::wstring VersionAt(SystemServices& sys, RegRoot root, RegView view, const std::wstring& name)
{
    if (!UninstallKeyExists(sys, name, root, view))
        return {};
    return GetUninstallValue(sys, root, view, name);
}

// A part in double quotes: a doubled quote stands for one; an open quote runs to the end.
std::wstring QuotedPart(std::wstring_view text, size_t& i)
{
    // On entry i stands on the opening quote; on return it is just past the closing one, or at the
    // end of the text. The input "a""b" gives a"b.
    std::wstring part;
    for (++i; i < text.size(); ++i) {
        if (text[i] != L'"') {
            part += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == L'"') {
            part += L'"';
            ++i;
        } else {
            ++i;
            break;
        }
    }
    return part;
}

} // namespace

bool UninstallKeyExists(SystemServices& sys, const std::wstring& name, RegRoot root, RegView view)
{
    return sys.RegKeyExists(root, kUninstallKey + name, view);
}

std::wstring GetUninstallValue(SystemServices& sys, RegRoot root, RegView view,
                               const std::wstring& name)
{
    // Registry key names ignore letter case, so the folded name opens the same key.
    return sys.RegReadString(root, kUninstallKey + FoldCase(name), L"DisplayVersion", view)
        .value_or(std::wstring());
}

std::wstring GetInstalledVersion(SystemServices& sys, bool systemIs64Bit, const std::wstring& name)
{
    // A 32-bit process on 64-bit Windows sees a separate machine branch in its own view, so an
    // application may be registered in one and not in the other. A key without a usable version
    // counts as not found, and the search goes on.
    std::wstring version =
        VersionAt(sys, RegRoot::LocalMachine, systemIs64Bit ? kView64 : kView32, name);
    if (version.empty())
        version = VersionAt(sys, RegRoot::LocalMachine, kOwnView, name);
    if (version.empty())
        version = VersionAt(sys, RegRoot::CurrentUser, kOwnView, name);
    return version;
}

std::vector<std::wstring> SplitVersion(std::wstring_view text)
{
    text = TrimView(text);
    std::vector<std::wstring> parts;
    size_t i = 0;
    const size_t n = text.size();
    auto skipBlanks = [&] {
        while (i < n && IsBlank(text[i]))
            ++i;
    };
    // Each round adds one part and then takes at most one dot, with blanks on either side of it.
    // "1.2 beta" gives 1, 2 and beta, while "1 . 2" gives 1 and 2. An empty part arises only at a
    // dot, which is then consumed, so the loop always moves forward.
    while (i < n) {
        if (text[i] == L'"') {
            parts.push_back(QuotedPart(text, i));
        } else {
            size_t start = i;
            while (i < n && !IsBlank(text[i]) && text[i] != L'.')
                ++i;
            parts.emplace_back(text.substr(start, i - start));
        }
        skipBlanks();
        if (i < n && text[i] == L'.') {
            ++i;
            skipBlanks();
            // The loop ends at n and would otherwise drop the part after a final dot.
            if (i == n)
                parts.emplace_back(); // "1." has an empty last part
        }
    }
    return parts;
}

int CompareVersions(std::wstring_view a, std::wstring_view b)
{
    if (a == b)
        return 0;
    const std::vector<std::wstring> left = SplitVersion(a);
    const std::vector<std::wstring> right = SplitVersion(b);
    // Texts with different part counts are not ranked: "1.2" against "1.2.0" gives 0, as does "2"
    // against "1.5".
    if (left.size() != right.size())
        return 0;
    for (size_t k = 0; k < left.size(); ++k) {
        // Parts compare as numbers, so 10 is above 9. A part that is no number counts as 0, which
        // makes "1.beta" equal to "1.0". The trim matters for quoted parts, which keep their
        // blanks.
        int x = StrToIntDef(TrimView(left[k]), 0);
        int y = StrToIntDef(TrimView(right[k]), 0);
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}

VersionRule DecideByVersion(SystemServices& sys, bool systemIs64Bit, const TMyObject& entry)
{
    // Without a key name there is nothing to look up, so the registry is not touched.
    if (entry.VerGUID().empty())
        return {entry.Selected(), {}};
    std::wstring installed = GetInstalledVersion(sys, systemIs64Bit, std::wstring(entry.VerGUID()));
    // Only a result of 1 keeps the entry's own Selected. Catalogue version 2.10 over an installed
    // 2.9 does so; 2.9 over 2.9 gives 0 and takes the check box away.
    if (CompareVersions(entry.Version(), installed) == 1)
        return {entry.Selected(), {}};
    return {0, std::move(installed)};
}

int VersionRuleState(SystemServices& sys, bool systemIs64Bit, const TMyObject& entry)
{
    return DecideByVersion(sys, systemIs64Bit, entry).state;
}

} // namespace zlv
