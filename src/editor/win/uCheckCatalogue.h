#pragma once
// TFrmCheckCatalogue: the catalogue check of the editor's Tools menu. It reads the whole medium,
// lists what is wrong with it (errors, warnings, and notes of newer installers) with what would
// mend each, and on a double click or Enter closes on the finding, whose place the editor then
// shows.

#include "editor/Askers.h"
#include "editor/CatalogueCheck.h"
#include "editor/CatalogueScan.h"
#include "foundation/LanguagePacks.h"
#include "platform/win/Controls.h"
#include "platform/win/ImageList.h"
#include "platform/win/ListView.h"
#include "platform/win/Window.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zlv {

struct AppContext;
class MsiProductReader;

// Where the editor shows a finding: a module on the module page, or a profile (and one of its
// sections) on the Profile page.
struct FindingPlace {
    std::wstring module;  // the module's name; empty for a profile's finding
    std::wstring profile; // the profile's name as the profile list shows it
    std::wstring section; // the profile's section; empty for the whole profile
};

// The module or profile of the scan that the finding names; nothing when it names neither.
std::optional<FindingPlace> PlaceOfFinding(const CatalogueScan& scan, const Finding& finding);

// "2 errors, 1 warning, 3 notes" in the words of the pack's section.
std::wstring FindingCountsText(const PackTexts& texts, const FindingCounts& counts);

// The system's error, warning and information icons, in the order of Severity. Throws
// AppError(kOsError) when they can't be loaded.
ImageList MakeSeverityImages(int size);

struct CheckFormArgs {
    AppContext& ctx;
    HFONT uiFont = nullptr;
    HWND owner = nullptr;
    MsiProductReader* msi = nullptr; // reads packages' product values; nullptr: not read
    Askers& askers;                  // shows a failed check's error
};

class TFrmCheckCatalogue : public Form {
public:
    static constexpr const wchar_t* kClassName = L"TFrmCheckCatalogue";

    // Creates the window hidden; throws AppError when it can't be made.
    explicit TFrmCheckCatalogue(const CheckFormArgs& args);

    // Shows the window, checks the medium, and is modal until closed: Ok when a finding was
    // opened (Opened tells where), Cancel otherwise.
    ModalResult Execute();
    const std::vector<Finding>& Findings() const { return findings_; }
    const std::optional<FindingPlace>& Opened() const { return opened_; }

    void btnRefreshClick();
    void lvFindingsOpen(int row);

    ListView lvFindings;
    ProgressBar pbCheck;
    Label lblCount;
    Button btnRefresh;
    Button btnClose;

protected:
    bool KeyPreview(UINT key) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
    void DpiChanged() override;

private:
    void FormCreate(const CheckFormArgs& args);
    void CreateControls();
    void ShowFindings();
    void ShowBusy(bool busy);

    AppContext& ctx_;
    MsiProductReader* msi_;
    Askers& askers_;
    PackTexts texts_;
    ImageList severityImages_;
    std::optional<CatalogueScan> scan_;
    std::vector<Finding> findings_;
    std::optional<FindingPlace> opened_;
    bool busy_ = false;
};

} // namespace zlv
