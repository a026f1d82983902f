/*
 * Gives each dialog test a scratch folder on the real file system, filled with what the windows
 * read, and removes it afterwards. The constructor sets the paths, creates the folders and files,
 * and selects the built-in English. A test may then call UseLanguage and make its windows, which
 * share the fixture's font and, except for the progress window, its context.
 */
#pragma once
// A scratch medium for the dialogs and the progress window: the folders they read (profiles,
// configuration, the Russian pack in Lang) and each window made in the language asked for.

#include "dialogs/win/DirSource.h"
#include "dialogs/win/uAbout.h"
#include "dialogs/win/uSettings.h"
#include "foundation/AppContext.h"
#include "foundation/DefaultFiles.h"
#include "foundation/TextCodec.h"
#include "install/win/uInstall.h"
#include "platform/win/UiFont.h"
#include "platform/win/Win32System.h"
#include "win/ScratchFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace zlv::test {

class DialogMedium : public ::testing::Test {
protected:
    DialogMedium()
    {
        root = MakeScratchFolder(sys, L"dialog-medium");
        ctx.paths = ScratchMediumPaths(sys, root);
        for (const std::wstring& folder :
             {ctx.paths.ConfigDir, ctx.paths.ProfileDir, ctx.paths.LocalSetDir, ctx.paths.LangDir})
            sys.ForceDirectories(folder);
        // LangDir is joined without a separator, so it must end in one; ProfileDir below gets its
        // own.
        WriteDefaultFile(sys, ctx.paths.LangDir + L"Rus.lng", RusPackText(), kUtf16Bom);
        for (const wchar_t* profile : {L"\\Home.pf", L"\\Office.pf"})
            sys.WriteFileAtomic(ctx.paths.ProfileDir + profile,
                                EncodeUtf16LE(L"[A]\r\nGroupId=0\r\n", true));
        ctx.ProgramSettings.Profile = L"Home";
        ctx.ProgramSettings.PreInstall = L"PreInstall.cmd";
        ctx.ProgramSettings.PostInstall = L"PostInstall.cmd";
        UseLanguage(L"Default");
    }
    // Runs after a failed ASSERT too, so the scratch folder doesn't outlive the test.
    ~DialogMedium() override { sys.DeleteDirectoryTree(root); }

    // "Default" for the built-in English, "Rus" for the Russian pack.
    void UseLanguage(const std::wstring& language)
    {
        // Both settings change together: the progress window is handed only the file path, the
        // dialogs the whole context.
        ctx.ProgramSettings.Language = language;
        ctx.paths.LanguageFile = ctx.paths.LangDir + language + L".lng";
    }

    std::unique_ptr<TFrmSettings> MakeSettings()
    {
        return std::make_unique<TFrmSettings>(SettingsFormArgs{ctx, font.Handle(), nullptr, {}});
    }
    std::unique_ptr<TFrmSource> MakeSource()
    {
        return std::make_unique<TFrmSource>(SourceFormArgs{ctx, font.Handle(), nullptr});
    }
    std::unique_ptr<TFrmAbout> MakeAbout()
    {
        return std::make_unique<TFrmAbout>(AboutFormArgs{ctx, font.Handle(), nullptr});
    }
    std::unique_ptr<TFrmInstall> MakeProgress()
    {
        return std::make_unique<TFrmInstall>(
            InstallFormArgs{sys, font.Handle(), ctx.paths.LanguageFile, stopRequested, nullptr});
    }

    // Declared first because font and ctx are initialized from it, and members are built in this
    // order.
    Win32System sys;
    UiFont font = UiFont::Create(sys.GetWindowsVersion());
    AppContext ctx{sys};
    std::wstring root;
    bool stopRequested = false;
};

} // namespace zlv::test
