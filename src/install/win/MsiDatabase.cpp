#include "install/win/MsiDatabase.h"

#include "platform/win/Handles.h"

#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <string>

namespace zlv {

namespace {

struct MsiHandleTraits {
    using Type = MSIHANDLE;
    static Type Invalid() { return 0; }
    static void Close(Type h) { ::MsiCloseHandle(h); }
};
using MsiHandle = UniqueHandle<MsiHandleTraits>;

// The text a Windows Installer call fills into a buffer it sizes: asked once with room for a
// usual value and again with the length it reported.
template <typename Fill> std::wstring MsiText(Fill fill)
{
    std::wstring text(128, L'\0');
    DWORD length = static_cast<DWORD>(text.size());
    UINT result = fill(text.data(), &length);
    if (result == ERROR_MORE_DATA) {
        text.assign(static_cast<size_t>(length) + 1, L'\0');
        length = static_cast<DWORD>(text.size());
        result = fill(text.data(), &length);
    }
    if (result != ERROR_SUCCESS)
        return {};
    text.resize(length);
    return text;
}

std::wstring PropertyValue(MSIHANDLE database, const wchar_t* name)
{
    MsiHandle view;
    const std::wstring query =
        std::wstring(L"SELECT `Value` FROM `Property` WHERE `Property`='") + name + L"'";
    if (::MsiDatabaseOpenViewW(database, query.c_str(), view.Put()) != ERROR_SUCCESS ||
        ::MsiViewExecute(view.Get(), 0) != ERROR_SUCCESS)
        return {};
    MsiHandle record;
    if (::MsiViewFetch(view.Get(), record.Put()) != ERROR_SUCCESS)
        return {};
    return MsiText([&](wchar_t* buffer, DWORD* length) {
        return ::MsiRecordGetStringW(record.Get(), 1, buffer, length);
    });
}

// The platform part of the summary's template ("x64;1033"): which machine the package is for.
InstallerMachine PackageMachine(MSIHANDLE database)
{
    constexpr UINT kTemplate = 7; // PID_TEMPLATE
    MsiHandle summary;
    if (::MsiGetSummaryInformationW(database, nullptr, 0, summary.Put()) != ERROR_SUCCESS)
        return InstallerMachine::Unknown;
    const std::wstring text = MsiText([&](wchar_t* buffer, DWORD* length) {
        UINT type = 0;
        INT number = 0;
        FILETIME time{};
        return ::MsiSummaryInfoGetPropertyW(summary.Get(), kTemplate, &type, &number, &time, buffer,
                                            length);
    });
    return TemplateMachine(text);
}

} // namespace

std::optional<MsiProduct> MsiDatabaseReader::ReadProduct(const std::wstring& path)
{
    // Reading a database shows nothing, but the level is set so that no call of this process
    // ever brings up a Windows Installer window while the editor asks.
    const INSTALLUILEVEL previous = ::MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MsiHandle database;
    const UINT opened = ::MsiOpenDatabaseW(path.c_str(), MSIDBOPEN_READONLY, database.Put());
    std::optional<MsiProduct> product;
    if (opened == ERROR_SUCCESS) {
        product.emplace();
        product->productCode = PropertyValue(database.Get(), L"ProductCode");
        product->version = PropertyValue(database.Get(), L"ProductVersion");
        product->name = PropertyValue(database.Get(), L"ProductName");
        product->upgradeCode = PropertyValue(database.Get(), L"UpgradeCode");
        product->machine = PackageMachine(database.Get());
    }
    ::MsiSetInternalUI(previous, nullptr);
    return product;
}

} // namespace zlv
