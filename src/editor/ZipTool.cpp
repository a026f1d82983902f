/*
 * Moves the archive tool through its steps by rewriting one ZipToolState, and works out the file
 * names, progress value and icon bytes that go with a pack. A chosen program fills the source
 * fields and drops the target; a chosen folder then derives the target from the source name, so
 * the program must come first. BeginPacking just marks the step, and the caller ends it with
 * ResetZipTool or PackingFailed. ZipIconFile builds on targetText, so it must be asked before
 * ResetZipTool empties that.
 */
#include "editor/ZipTool.h"

#include "foundation/Text.h"
#include "platform/SystemServices.h"

#include <algorithm>

namespace zlv {

namespace {

std::wstring WithExtension(const std::wstring& name, const wchar_t* extension)
{
    // The last dot counts, so App.v2.exe gives App.v2.zip; a name without a dot just gains the
    // extension.
    const size_t dot = name.rfind(L'.');
    return (dot == std::wstring::npos ? name : name.substr(0, dot)) + extension;
}

void Put16(std::string& out, unsigned v)
{
    // Low byte first, as the ICO format wants: 0x0128 goes out as 28 01.
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

void ChooseZipProgram(ZipToolState& state, const std::wstring& programFile)
{
    state.sourceText = ExtractFileName(programFile);
    state.ZipSourceDir = ExcludeTrailingBackslash(ExtractFilePath(programFile));
    state.targetText.clear();
    state.ZipTargetDir.clear();
    state.saveModuleVisible = false;
    state.step = ZipToolStep::ProgramChosen;
}

void ChooseZipTarget(ZipToolState& state, const std::wstring& folder, SystemServices& sys)
{
    // The extension is replaced before the path is built. A second folder choice finds App.zip
    // here, which maps to itself, so the name stays the same under the new folder.
    state.sourceText = WithExtension(state.sourceText, L".zip");
    const std::wstring base = ExtractBaseName(state.sourceText);
    state.ZipTargetDir = IncludeTrailingBackslash(folder) + base;
    state.targetText = state.ZipTargetDir + L"\\" + state.sourceText;
    if (sys.FileExists(state.targetText))
        sys.RemoveFile(state.targetText);
    state.saveModuleVisible = true;
    state.step = ZipToolStep::TargetChosen;
}

bool CanPack(const ZipToolState& state)
{
    return !state.sourceText.empty() && !state.ZipSourceDir.empty() && !state.targetText.empty();
}

void BeginPacking(ZipToolState& state)
{
    state.step = ZipToolStep::Packing;
}

void ResetZipTool(ZipToolState& state)
{
    state.step = ZipToolStep::Idle;
    state.sourceText.clear();
    state.targetText.clear();
    state.ZipSourceDir.clear();
    state.ZipTargetDir.clear();
    state.saveModuleVisible = false;
}

void PackingFailed(ZipToolState& state)
{
    state.step = ZipToolStep::TargetChosen;
}

std::wstring ZipIconFile(const ZipToolState& state, bool saveToModules,
                         const std::wstring& moduleDir)
{
    if (saveToModules)
        return IncludeTrailingBackslash(moduleDir) + ExtractBaseName(state.targetText) + L".ico";
    return WithExtension(state.targetText, L".ico");
}

int ZipProgressPercent(std::uint64_t position, std::uint64_t size)
{
    if (size == 0)
        return 0;
    // The cap holds the result at 100 when position runs past size; 50 of 200 gives 25.
    return static_cast<int>(std::min<std::uint64_t>(position, size) * 100 / size);
}

std::string EncodeIcoFile(const Icon16& icon)
{
    constexpr int n = Icon16::kSize;
    constexpr std::uint32_t maskRow = 4; // 16 bits padded to 32
    // 40 header bytes, 16 * 16 * 4 = 1024 of colour and 4 * 16 = 64 of mask: 1128.
    constexpr std::uint32_t imageSize = 40 + n * n * 4 + maskRow * n;
    std::string out;
    Put16(out, 0); // reserved
    Put16(out, 1); // icon
    Put16(out, 1); // one image
    out += static_cast<char>(n);
    out += static_cast<char>(n);
    out += '\0'; // no palette
    out += '\0';
    Put16(out, 1);  // planes
    Put16(out, 32); // bits per pixel
    Put32(out, imageSize);
    Put32(out, 6 + 16); // the image follows the directory
    // BITMAPINFOHEADER: the height counts the colour image and the mask together.
    Put32(out, 40);
    Put32(out, n);
    Put32(out, n * 2);
    Put16(out, 1);
    Put16(out, 32);
    // Compression, image size, two resolutions and two colour counts; zero compression means plain
    // pixels.
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    for (int y = n - 1; y >= 0; --y) // rows from the bottom
        for (int x = 0; x < n; ++x)
            Put32(out, icon.pixels[y * n + x]);
    for (int y = n - 1; y >= 0; --y) {
        // A set mask bit marks a see-through pixel, one whose alpha byte is zero. Column 0 is bit
        // 31 and column 15 is bit 16, so the low two bytes stay zero as padding.
        std::uint32_t bits = 0;
        for (int x = 0; x < n; ++x)
            if ((icon.pixels[y * n + x] >> 24) == 0)
                bits |= 0x80000000u >> x;
        // The mask's bytes in reading order, most significant first.
        for (int b = 3; b >= 0; --b)
            out += static_cast<char>((bits >> (b * 8)) & 0xFF);
    }
    return out;
}

} // namespace zlv
