#pragma once
// The context the dialogs' logic tests start from: the paths of a fake medium with its folders.

#include "fakes/FakeSystem.h"
#include "foundation/AppContext.h"
#include "foundation/TextCodec.h"

#include <string>
#include <vector>

namespace zlv::test {

using Names = std::vector<std::wstring>;

struct Context {
    Context()
    {
        ctx.paths = ComputePaths(sys, sys.executablePath);
        ctx.paths.LocalSetDir = L"C:\\User\\LocalSet";
        ctx.paths.LocalSettingsFile = ctx.paths.LocalSetDir + L"\\Setting.ini";
        sys.AddDirectory(ctx.paths.ConfigDir);
        sys.AddDirectory(ctx.paths.LangDir);
    }
    std::wstring Text(const std::wstring& file) { return DecodeUtf16LE(sys.Bytes(file)); }

    FakeSystem sys;
    AppContext ctx{sys};
};

} // namespace zlv::test
