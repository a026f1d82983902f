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
    auto windowsPath = [](std::string path) {
        std::wstring out = L"C:" + zlv::FromUtf8(path);
        for (wchar_t& c : out)
            if (c == L'/')
                c = L'\\';
        return out;
    };
    try {
        zlv::ZipFolder(sys, windowsPath(argv[1]), windowsPath(argv[2]));
    } catch (const zlv::AppError& e) {
        std::fprintf(stderr, "%s\n", zlv::ToUtf8(e.Message()).c_str());
        return 1;
    }
    return 0;
}
