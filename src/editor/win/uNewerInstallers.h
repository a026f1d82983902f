#pragma once
// TFrmNewerInstallers: the newer installers of the editor's Tools menu. It reads the medium,
// lists each newer installer found beside a module's own with a tick, and OK takes the ticked
// ones into their module files and, when the author agrees, into the profile sections that copy
// those modules; then it shows each value it changed.

#include "editor/Askers.h"
#include "editor/CatalogueScan.h"
#include "editor/NewerInstallers.h"
#include "foundation/LanguagePacks.h"
#include "platform/win/Controls.h"
#include "platform/win/ListView.h"
#include "platform/win/Memo.h"
#include "platform/win/Window.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zlv {

struct AppContext;
class MsiProductReader;

struct NewerFormArgs {
    AppContext& ctx;
    HFONT uiFont = nullptr;
    HWND owner = nullptr;
    MsiProductReader* msi = nullptr; // reads packages' product values; nullptr: not read
    Askers& askers;                  // the question about the profiles, and errors
};

class TFrmNewerInstallers : public Form {
public:
    static constexpr const wchar_t* kClassName = L"TFrmNewerInstallers";

    // Creates the window hidden; throws AppError when it can't be made.
    explicit TFrmNewerInstallers(const NewerFormArgs& args);

    // Shows the window, looks for newer installers, and is modal until closed.
    ModalResult Execute();
    const std::vector<PlannedUpdate>& Updates() const { return updates_; }
    // Some file was written (or may have been, when writing failed half way): the editor reads
    // its lists again.
    bool Wrote() const { return wrote_; }

    void Search();
    void btnOkClick();
    void lvUpdatesClickCheck(int row);

    ListView lvUpdates;
    Memo mmoWritten;
    ProgressBar pbNewer;
    Label lblNewer;
    Button btnOk;
    Button btnCancel;
    Button btnClose;

protected:
    bool KeyPreview(UINT key) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void FormCreate(const NewerFormArgs& args);
    void CreateControls();
    void ShowUpdates();
    void ShowWritten(const std::vector<std::wstring>& lines, size_t files);
    // The ticked updates that can be taken, in list order.
    std::vector<PlannedUpdate> Ticked() const;

    AppContext& ctx_;
    MsiProductReader* msi_;
    Askers& askers_;
    PackTexts texts_;
    std::optional<CatalogueScan> scan_;
    std::vector<PlannedUpdate> updates_;
    bool busy_ = false;
    bool wrote_ = false;
};

} // namespace zlv
