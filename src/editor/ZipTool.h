#pragma once
// The portable-archive tool's state: which program and target folder are chosen, what the
// window's controls allow in each step, where the archive and its icon go, and the progress
// bar's value.

#include "catalogue/IconStore.h"

#include <cstdint>
#include <string>

namespace zlv {

class SystemServices;

enum class ZipToolStep { Idle, ProgramChosen, TargetChosen, Packing };

struct ZipToolState {
    ZipToolStep step = ZipToolStep::Idle;
    std::wstring sourceText; // edbtnSource: App.exe, then App.zip once a target is chosen
    std::wstring targetText; // edbtnTarget: D\App\App.zip
    std::wstring ZipSourceDir;
    std::wstring ZipTargetDir; // D\App
    bool saveModuleVisible = false;

    bool SourceEnabled() const { return step != ZipToolStep::Packing; }
    bool ExitEnabled() const { return step != ZipToolStep::Packing; }
    bool TargetEnabled() const
    {
        return step == ZipToolStep::ProgramChosen || step == ZipToolStep::TargetChosen;
    }
    // Only a program and a target together make an archive.
    bool OkEnabled() const { return step == ZipToolStep::TargetChosen; }
    bool ProgressVisible() const { return step == ZipToolStep::Packing; }
};

// The author chose the program file D\App\App.exe; a target chosen for another program is
// dropped, as the archive's name comes from the program's.
void ChooseZipProgram(ZipToolState& state, const std::wstring& programFile);
// The author chose the folder D for the archive: D\App\App.zip; an archive of that name is
// deleted.
void ChooseZipTarget(ZipToolState& state, const std::wstring& folder, SystemServices& sys);
// True when packing can start: a program and a target are chosen.
bool CanPack(const ZipToolState& state);
// Packing starts: everything is disabled.
void BeginPacking(ZipToolState& state);
// After a pack: both edits emptied, OK and the target chooser disabled until the next choice.
void ResetZipTool(ZipToolState& state);
// After a failed pack: the choices stay, so the author can pack again or choose anew.
void PackingFailed(ZipToolState& state);

// Where the program's icon goes: ModuleDir\App.ico, or beside the archive.
std::wstring ZipIconFile(const ZipToolState& state, bool saveToModules,
                         const std::wstring& moduleDir);

// The bar's position in percent for the bytes done of an entry; 0 for an empty entry.
int ZipProgressPercent(std::uint64_t position, std::uint64_t size);

// An .ico file holding the 16 x 16 icon as one 32-bit image with its mask.
std::string EncodeIcoFile(const Icon16& icon);

} // namespace zlv
