// libFuzzer target: any bytes as an INI file, read both ways, written back and read again.

#include "fakes/FakeSystem.h"
#include "foundation/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static zlv::test::FakeSystem sys;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    sys.AddFile(L"C:\\f.ini", bytes);
    for (auto mode : {zlv::IniOpenMode::Utf16, zlv::IniOpenMode::AsFileIs}) {
        zlv::IniFile ini = zlv::IniFile::Open(sys, L"C:\\f.ini", mode);
        for (const auto& section : ini.Sections())
            for (const auto& entry : section.entries)
                ini.Find(section.name, entry.key);
        ini.WriteString(L"Setting", L"Delay", L"1");
        zlv::IniFile again;
        again.Parse(ini.ToText());
        if (again.ReadString(L"Setting", L"Delay", L"") != L"1")
            __builtin_trap();
    }
    return 0;
}
