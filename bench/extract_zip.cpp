// Extracts one archive with our reader, for measuring time and peak memory from outside
// (bench/zip_memory.sh): extract_zip <archive> <target folder>, both absolute POSIX paths.

#include "DiskSystem.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "install/ZipReader.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: extract_zip <archive> <target folder>\n");
        return 2;
    }
    // The system maps "C:\x" to /x.
    zlv::bench::DiskSystem sys("/");
    zlv::AppContext ctx(sys);
    std::wstring error;
    if (!zlv::UNCompressZipFile(ctx, zlv::bench::WindowsPath(argv[1]),
                                zlv::bench::WindowsPath(argv[2]), &error)) {
        std::fprintf(stderr, "%s\n", zlv::ToUtf8(error).c_str());
        return 1;
    }
    return 0;
}
