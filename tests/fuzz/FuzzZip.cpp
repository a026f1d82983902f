// libFuzzer target: any bytes as a portable application's archive. Nothing may be written
// outside the target folder and no read may leave the archive.

#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "install/ZipReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zlv::test::FakeSystem sys;
    zlv::AppContext ctx(sys);
    sys.AddFile(L"D:\\a.zip", std::string(reinterpret_cast<const char*>(data), size));
    zlv::UNCompressZipFile(ctx, L"D:\\a.zip", L"C:\\Apps\\App");
    for (const auto& path : sys.AllPaths())
        if (path.rfind(L"C:\\Apps\\App\\", 0) != 0 && path != L"C:\\" && path != L"C:\\Apps\\" &&
            path != L"D:\\a.zip" && path != L"D:\\")
            __builtin_trap();
    return 0;
}
