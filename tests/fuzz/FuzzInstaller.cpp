// libFuzzer target: any bytes as an installer picked in the editor. The recogniser must end,
// read nothing past the file's end and no more than its budget.

#include "install/InstallerKind.h"
#include "unit/InstallerFixtures.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zlv::test::CountingFile file(std::string(reinterpret_cast<const char*>(data), size));
    zlv::RecogniseInstaller(file);
    if (file.bytesRead > zlv::kInstallerReadBudget)
        __builtin_trap();
    return 0;
}
