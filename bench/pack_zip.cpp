// Packs one folder with our writer, for timing it beside the zip tool (bench/zip_pack.sh):
// pack_zip <folder> <archive>, both absolute POSIX paths.

#include "DiskSystem.h"
#include "foundation/Text.h"
#include "install/ZipWriter.h"
#include "platform/AppError.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: pack_zip <folder> <archive>\n");
        return 2;
    }
    // The system maps "C:\x" to /x.
    zlv::bench::DiskSystem sys("/");
    try {
        zlv::ZipFolder(sys, zlv::bench::WindowsPath(argv[1]), zlv::bench::WindowsPath(argv[2]));
    } catch (const zlv::AppError& e) {
        std::fprintf(stderr, "%s\n", zlv::ToUtf8(e.Message()).c_str());
        return 1;
    }
    return 0;
}
