#include "foundation/DefaultFiles.h"
#include "foundation/IniFile.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zlv {
namespace {

struct SectionKeys {
    std::wstring_view name;
    std::vector<std::wstring_view> keys;
};

// Sections and keys of the pack, in file order.
const std::vector<SectionKeys> kLayout = {
    {L"Group", {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"10", L"11"}},
    {L"FrmSource",
     {L"Caption", L"chkCreateFolderGroup", L"chkGroup", L"lblGroupNames", L"lblGroupOrder",
      L"lblSoftwareFolder", L"rbProgramm", L"rbRoot", L"btnAdd", L"btnAddHint", L"btnInsert",
      L"btnInsertHint", L"btnDelete", L"btnDeleteHint", L"btnOk", L"btnOkHint", L"btnCancel",
      L"btnCancelHint", L"MsgNotFolderName"}},
    {L"FrmMain",
     {L"btnAllChk",
      L"btnAllChkHint",
      L"btnEditor",
      L"btnEditorHint",
      L"btnExit",
      L"btnExitHint",
      L"btnExpand",
      L"btnExpandHint",
      L"btnCollapse",
      L"btnFilter",
      L"btnFilterHint",
      L"btnHelp",
      L"btnHelpHint",
      L"btnInstall",
      L"btnInstallHint",
      L"btnOptions",
      L"btnOptionsHint",
      L"edtSearchHint",
      L"SearchCue",
      L"SearchNothing",
      L"EmptyNoProfile",
      L"EmptyFilter",
      L"EmptyNoInstallers",
      L"EditModeTitle",
      L"lblEditMode",
      L"lblDelay",
      L"lblEndInstall",
      L"lblPointMsg",
      L"lblTitle",
      L"pmAbout",
      L"pmAll",
      L"pmCancel",
      L"pmCheckall",
      L"pmCommercial",
      L"pmDefault",
      L"pmAppdiscription",
      L"pmFreeware",
      L"pmHelp",
      L"pmShareware",
      L"pmUnCheckall",
      L"pnlDelay",
      L"pnlDiscription",
      L"pnlEndInstall",
      L"pnlResPoint",
      L"lblPreInstall",
      L"lblPostInstall",
      L"pnlOfInstall",
      L"pmDefIcons",
      L"btnApply",
      L"btnApplyHint",
      L"btnCancel",
      L"btnCancelHint",
      L"btnLog",
      L"ResultInstalled",
      L"ResultFailed",
      L"ResultFailedCode",
      L"ResultNotStarted",
      L"ResultTimedOut",
      L"ResultRefused",
      L"ResultInterrupted",
      L"ResultNotReached",
      L"ResultInstalledVersion",
      L"ResultSummary",
      L"ResultRestartPending",
      L"ResultRetry",
      L"InstallerMissing"}},
    {L"FrmSettings",
     {L"Caption",
      L"btnApply",
      L"btnApplyHint",
      L"btnCancel",
      L"btnCancelHint",
      L"btnNext",
      L"btnNextHint",
      L"btnPrevious",
      L"btnPreviousHint",
      L"btndtPostInstallHint",
      L"btndtPostInstallRBHint",
      L"btndtPreInstallHint",
      L"btndtPreInstallRBHint",
      L"cbbCompleteInstall",
      L"cbbProfileHint",
      L"cbbTypeInstall",
      L"cbbTypeInstallHint",
      L"cbblLanguageHint",
      L"chkAutoLang",
      L"chkFrmPosition",
      L"chkPoint",
      L"chkPointHint",
      L"chkVersionComparison",
      L"chkVersionComparisonHint",
      L"lblAbout",
      L"lblAutoinstall",
      L"lblCompleteInstall",
      L"lblDefStyle",
      L"lblLanguage",
      L"lblMinVersion",
      L"lblPauseInstall",
      L"lblPostInstall",
      L"lblPreInstall",
      L"lblProfile",
      L"lblSkipReboot",
      L"lblTypeInstall",
      L"lblDelay",
      L"MsgReplaceScript"}},
    {L"FrmInstall",
     {L"Caption", L"TitleInstalling", L"btnCancel", L"btnCancelHint", L"lblFreeSpase",
      L"lblNameInstall", L"lblOwerallProgress", L"lblTotalSpase", L"lblMain", L"UnitKb", L"UnitMb",
      L"UnitGb", L"MsgInstallerBusy"}},
    {L"FrmEditor",
     {L"Caption",
      L"btnExcludeCancel",
      L"btnExcludeCancelHint",
      L"btnExcludeDelete",
      L"btnExcludeDeleteHint",
      L"btnExcludeOk",
      L"btnExcludeOkHint",
      L"btnExit",
      L"btnExitHint",
      L"btnNext",
      L"btnNextHint",
      L"btnPrevious",
      L"btnPreviousHint",
      L"btndtExcludeRBHint",
      L"btndtFileRBHint",
      L"btndtGUIDHint",
      L"btndtGUIDLBHint",
      L"btndtGUIDRBHint",
      L"btndtKeyAppHint",
      L"btndtKeyAppRBHint",
      L"btndtPostHint",
      L"btndtPostRBHint",
      L"btndtPreHint",
      L"btndtPreRBHint",
      L"btndtRequiresRBHint",
      L"cbbBitHint",
      L"cbbBit",
      L"cbbLicenseHint",
      L"cbbLicense",
      L"chkReboot",
      L"chkRebootHint",
      L"chkSelectedHint",
      L"chkShortcut",
      L"chkShortcutHint",
      L"chklstListFileHint",
      L"imgFileHint",
      L"lblBit",
      L"lblDiscription",
      L"lblExclude",
      L"lblFile",
      L"lblGUID",
      L"lblGroup",
      L"lblKeyApp",
      L"lblLicense",
      L"lblPostInstall",
      L"lblPreInstall",
      L"lblRequires",
      L"lblVersion",
      L"lblpnlExclude",
      L"lblpnlExcludeSelected",
      L"lblpnlGUID",
      L"lblpnlKey",
      L"lblpnlRequires",
      L"lstLinkHint",
      L"lstModuleHint",
      L"mmCreateZip",
      L"mmEditiConfig",
      L"mmExportaRegKey",
      L"mmModule",
      L"mmModuleDelete",
      L"mmModuleNew",
      L"mmModuleSave",
      L"mmModuleSaveAs",
      L"mmPfCreate",
      L"mmPfDelete",
      L"mmPfNew",
      L"mmPfSave",
      L"mmPfSaveAs",
      L"mmProfile",
      L"mmTools",
      L"mmHelp",
      L"rbCopy",
      L"rbCopyHint",
      L"rbInstall",
      L"rbInstallHint",
      L"udEditorPageHint",
      L"btnRequiresOk",
      L"btnRequiresOkHint",
      L"btnRequiresDelete",
      L"btnRequiresDeleteHint",
      L"btnNew",
      L"btnNewHint",
      L"btnSave",
      L"btnSaveHint",
      L"btnSaveAs",
      L"btnSaveAsHint",
      L"btnDelete",
      L"btnDeleteHint",
      L"btnRequiresCancel",
      L"btnRequiresCancelHint",
      L"InputBoxOk",
      L"InputBoxCancel",
      L"Sha256Text",
      L"MsgSaveChanges",
      L"MsgNewModule",
      L"MsgFileNotFound",
      L"MsgListReadAgain",
      L"MsgEditorLayout",
      L"MsgNothingSaved",
      L"MsgNotUtf16",
      L"MsgNoSection",
      L"MsgLineCount",
      L"MsgLineKey",
      L"MsgNameEmpty",
      L"MsgNameBlank",
      L"MsgNameDot",
      L"MsgNameSemicolon",
      L"MsgNameCharacter",
      L"MsgNameDevice",
      L"MsgOutsideSoftware",
      L"MsgDroppedSections",
      L"MsgMoreSections",
      L"MsgSaveAnyway",
      L"MsgNoChecked",
      L"MsgEmptyProfile",
      L"MsgCommandLine",
      L"MsgNoHelpFile",
      L"InstallerKindLabel",
      L"InstallerKindUnknown",
      L"MsgKindUnknownNoKey",
      L"MsgKindNoKey",
      L"MsgWizardWaits",
      L"mmCheckCatalogue",
      L"mmNewerInstallers",
      L"InstallerFile",
      L"InstallerMissingAt",
      L"InstallerMissing",
      L"CaptionURL",
      L"PromptURL"}},
    {L"FrmZip",
     {L"Caption", L"btnExit", L"btnExitHint", L"btnOk", L"btnOkHint", L"chkSaveModule",
      L"lblZipSource", L"lblZipTarget", L"MsgArchiveMade", L"MsgIconSaved"}},
    {L"FrmCheckCatalogue",
     {L"Caption", L"btnRefresh", L"btnClose", L"ColSeverity", L"ColWhere", L"ColWhat", L"ColMend",
      L"SeverityError", L"SeverityWarning", L"SeverityNote", L"CountError", L"CountErrors",
      L"CountWarning", L"CountWarnings", L"CountNote", L"CountNotes"}},
    {L"FrmNewerInstallers",
     {L"Caption", L"btnOk", L"btnCancel", L"btnClose", L"ColModule", L"ColFiles", L"ColVersion",
      L"ColProfiles", L"ColNote", L"MsgFound", L"MsgWritten", L"MsgRewriteProfiles"}},
    {L"FrmAbout",
     {L"Caption", L"btnCancel", L"btnCancelHint", L"lblVer", L"lblCopyright", L"AboutText",
      L"HelpText"}},
    {L"Message", {L"MinVerWindows", L"NoAdminPrivileges", L"ErrorTitle"}},
};

struct FixedValue {
    std::wstring_view section;
    std::wstring_view key;
    std::wstring_view value;
};

// Values that other code and stored files depend on: group names, the mode lists read by item
// index, the window titles and the start-up messages.
const FixedValue kFixedValues[] = {
    {L"Group", L"0", L"Драйверы устройств"},
    {L"Group", L"1", L"Системные обновления"},
    {L"Group", L"2", L"Системные библиотеки"},
    {L"Group", L"3", L"Антивирусы и безопасность"},
    {L"Group", L"4", L"Архиваторы и упаковщики"},
    {L"Group", L"5", L"Графика и дизайн"},
    {L"Group", L"6", L"Дисковые утилиты"},
    {L"Group", L"7", L"Интернет и сети"},
    {L"Group", L"8", L"Мультимедиа"},
    {L"Group", L"9", L"Обслуживание системы"},
    {L"Group", L"10", L"Офисные приложения"},
    {L"Group", L"11", L"Прочие утилиты"},
    {L"FrmSource", L"Caption", L"Папки и группы"},
    {L"FrmMain", L"lblDelay", L"Автоматическая установка@начнется через"},
    {L"FrmMain", L"lblPointMsg", L"Создание точки восстановления!@Пожалуйста, подождите..."},
    {L"FrmMain", L"lblPreInstall", L"Инициализация установки!@Пожалуйста, подождите..."},
    {L"FrmMain", L"lblPostInstall", L"Завершение установки!@Пожалуйста, подождите..."},
    {L"FrmSettings", L"cbbCompleteInstall",
     L"\"закрыть программу\",\"перезагрузить систему\",\"выключить компьютер\""},
    {L"FrmSettings", L"cbbTypeInstall",
     L"\"из профиля (по умолчанию)\",\"свободный выбор (режим эксперта)\","
     L"\"без файлов настроек (Pre/PostInstall)\""},
    {L"FrmInstall", L"Caption", L"Установка"},
    {L"FrmInstall", L"TitleInstalling", L"Установка %1 из %2"},
    {L"Message", L"MinVerWindows",
     L"Эта программа не поддерживает версию Windows установленную на этом компьютере!"},
    {L"Message", L"NoAdminPrivileges", L"Для установки нужны права Администратора!"},
};

IniFile ParsedPack()
{
    IniFile ini;
    ini.Parse(std::wstring(RusPackText()));
    return ini;
}

TEST(RusPack, SectionsAndKeysInOrder)
{
    const IniFile ini = ParsedPack();
    const auto& sections = ini.Sections();
    ASSERT_EQ(sections.size(), kLayout.size());
    for (size_t i = 0; i < kLayout.size(); ++i) {
        const auto& expected = kLayout[i];
        const auto& actual = sections[i];
        SCOPED_TRACE(std::wstring(expected.name));
        EXPECT_EQ(actual.name, expected.name);
        std::vector<std::wstring_view> keys;
        for (const auto& entry : actual.entries) {
            EXPECT_TRUE(entry.hasValue) << std::wstring(entry.key);
            EXPECT_FALSE(entry.value.empty()) << std::wstring(entry.key);
            keys.push_back(entry.key);
        }
        EXPECT_EQ(keys, expected.keys);
    }
}

TEST(RusPack, FixedValuesAreExact)
{
    const IniFile ini = ParsedPack();
    for (const auto& fixed : kFixedValues) {
        SCOPED_TRACE(std::wstring(fixed.section) + L"/" + std::wstring(fixed.key));
        EXPECT_EQ(ini.Find(fixed.section, fixed.key), fixed.value);
    }
}

TEST(RusPack, SharedHintsMatch)
{
    const IniFile ini = ParsedPack();
    struct KeyRef {
        std::wstring_view section;
        std::wstring_view key;
    };
    const std::pair<KeyRef, KeyRef> kSame[] = {
        {{L"FrmEditor", L"btnNextHint"}, {L"FrmSettings", L"btnNextHint"}},
        {{L"FrmEditor", L"btnPreviousHint"}, {L"FrmSettings", L"btnPreviousHint"}},
    };
    for (const auto& [copy, original] : kSame) {
        SCOPED_TRACE(std::wstring(copy.section) + L"/" + std::wstring(copy.key));
        const auto value = ini.Find(original.section, original.key);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(ini.Find(copy.section, copy.key), value);
    }
}

// The parser ignores blank lines and edge blanks, so the raw layout is checked on the text.
TEST(RusPack, RawLayout)
{
    const std::wstring_view text = RusPackText();
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(text.starts_with(L"[Group]\n"));
    EXPECT_NE(text.back(), L'\n');
    EXPECT_EQ(text.find(L'\r'), std::wstring_view::npos);

    std::vector<std::wstring_view> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find(L'\n', start);
        lines.push_back(text.substr(start, end == std::wstring_view::npos ? end : end - start));
        if (end == std::wstring_view::npos)
            break;
        start = end + 1;
    }

    size_t headers = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::wstring_view line = lines[i];
        SCOPED_TRACE(i + 1);
        if (line.empty()) {
            // An empty line stands only directly before a section header.
            ASSERT_LT(i + 1, lines.size());
            EXPECT_TRUE(lines[i + 1].starts_with(L"["));
            continue;
        }
        EXPECT_NE(line.front(), L' ');
        EXPECT_NE(line.back(), L' ');
        EXPECT_NE(line.back(), L'\t');
        if (line.starts_with(L"[")) {
            ++headers;
            if (i > 0) {
                EXPECT_TRUE(lines[i - 1].empty());
            }
        } else {
            EXPECT_NE(line.find(L'='), std::wstring_view::npos) << std::wstring(line);
        }
    }
    EXPECT_EQ(headers, kLayout.size());
    // Each section once: many readers see only the first of two sections with one name.
    std::vector<std::wstring_view> names;
    for (const auto& section : kLayout)
        names.push_back(section.name);
    EXPECT_EQ(IniFile::SectionNames(text), names);
}

} // namespace
} // namespace zlv
