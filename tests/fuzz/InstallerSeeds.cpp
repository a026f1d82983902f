// Writes one small file of each installer kind the recogniser knows into the folder given, as
// the fuzzer's first corpus: from them it reaches the deeper structures at once.

#include "unit/InstallerFixtures.h"

#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    using namespace zlv::test;
    const std::string inno = "rDlPtS\xCD\xE6\xD7{\x0B*" + std::string(40, '\0');
    const std::vector<std::string> seeds = {
        MakeProgram(Spec(NsisFirstHeader())),
        MakeProgram(Spec("Inno Setup Setup Data (6.2.0)", {{10, 11111, inno}})),
        MakeProgram(Spec(std::string("InstallShield\0", 14) + WideBytes("Product.msi"),
                         {{16, 1, WideBytes("InstallShield")}})),
        MakeProgram(Spec("", {}, {".text", ".wixburn"})),
        MakeProgram(Spec("", {{16, 1,
                               VersionResource(FixedFileInfo(0x00010002, 0x00030004),
                                               {{VersionString("ProductName", "Tool"),
                                                 VersionString("CompanyName", "Maker"),
                                                 VersionString("ProductVersion", "1.2")}})}})),
        MakeProgram(Spec(std::string("7z\xBC\xAF\x27\x1C", 6), {}, {".text"}, 0x014C, false)),
        CompoundFile(0x84),
        CompoundFile(0x86),
        Cabinet({"WSUSSCAN.cab", "Windows6.1-KB1-x64-pkgProperties.txt"}),
    };
    for (size_t i = 0; i < seeds.size(); ++i)
        std::ofstream(std::string(argv[1]) + "/seed" + std::to_string(i), std::ios::binary)
            << seeds[i];
    return 0;
}
