/*
 * Runs the catalogue check in a modal window and tells the caller which module or profile the
 * author wants to open. Execute posts a message that OnMessage answers with btnRefreshClick; this
 * scans, checks and sorts, and ShowFindings then fills the list. Row n of the list is
 * findings_[n], and scan_ is the scan those findings came from, so the two are replaced together.
 * While busy_ is set, closing, opening a row and a second check are all refused.
 */
#include "editor/win/uCheckCatalogue.h"

#include "editor/EditorErrors.h"
#include "editor/NewerInstallers.h"
#include "foundation/AppContext.h"
#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/TextCase.h"
#include "platform/win/WaitCursor.h"

#include <algorithm>

namespace zlv {

namespace {

// Posted to itself when shown: the check starts once the window is up and its owner disabled.
constexpr UINT kCheckNow = WM_APP + 1;
constexpr wchar_t kSection[] = L"FrmCheckCatalogue";

// Note leaves the switch for the last return, which also gives any other value a text.
std::wstring SeverityText(const PackTexts& texts, Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return texts.Text(L"SeverityError", L"error");
    case Severity::Warning:
        return texts.Text(L"SeverityWarning", L"warning");
    case Severity::Note:
        break;
    }
    return texts.Text(L"SeverityNote", L"note");
}

// The part of `path` between `folder` + "\" and `extension`; nothing when it is not so named.
std::optional<std::wstring> NameBelow(std::wstring_view path, std::wstring_view folder,
                                      std::wstring_view extension)
{
    // The length is tested first, which keeps the substr calls and the index below within the
    // path. Being "<=", it also refuses an empty name: "Module\.txt" has 11 characters, just 6 + 1
    // + 4.
    if (path.size() <= folder.size() + 1 + extension.size() ||
        !SameText(path.substr(0, folder.size()), folder) || path[folder.size()] != L'\\' ||
        !SameText(path.substr(path.size() - extension.size()), extension))
        return std::nullopt;
    // For "Module\Foo.txt" this takes 14 - 6 - 1 - 4 = 3 characters from position 7: "Foo".
    return std::wstring(
        path.substr(folder.size() + 1, path.size() - folder.size() - 1 - extension.size()));
}

} // namespace

// Looks among the scanned modules, then the scanned profiles, then at the path itself. Only a
// profile's place carries the section. Nothing comes back for a finding about some other file, and
// lvFindingsOpen then has nothing to open.
std::optional<FindingPlace> PlaceOfFinding(const CatalogueScan& scan, const Finding& finding)
{
    for (const ScannedModule& module : scan.modules)
        if (SameText(module.file.where, finding.file))
            return FindingPlace{module.name, {}, {}};
    for (const ScannedProfile& profile : scan.profiles)
        if (SameText(profile.file.where, finding.file))
            return FindingPlace{{}, profile.name, finding.section};
    // A file the scan could not read is still named by its place below the data folder.
    if (auto module = NameBelow(finding.file, L"Module", L".txt"))
        return FindingPlace{*module, {}, {}};
    if (auto profile = NameBelow(finding.file, L"Profile", L".pf"))
        return FindingPlace{{}, *profile, finding.section};
    return std::nullopt;
}

std::wstring FindingCountsText(const PackTexts& texts, const FindingCounts& counts)
{
    // Only a count of exactly 1 takes the singular, so 0, 1 and 2 read "0 errors, 1 warning, 2
    // notes".
    const auto part = [&texts](size_t count, const wchar_t* one, const wchar_t* oneText,
                               const wchar_t* many, const wchar_t* manyText) {
        return count == 1 ? texts.Text(one, oneText, {L"1"})
                          : texts.Text(many, manyText, {std::to_wstring(count)});
    };
    return part(counts.errors, L"CountError", L"%1 error", L"CountErrors", L"%1 errors") + L", " +
           part(counts.warnings, L"CountWarning", L"%1 warning", L"CountWarnings", L"%1 warnings") +
           L", " + part(counts.notes, L"CountNote", L"%1 note", L"CountNotes", L"%1 notes");
}

ImageList MakeSeverityImages(int size)
{
    ImageList images = ImageList::Create(size);
    // The order must match the Severity values, because ShowFindings passes the severity as the
    // image index.
    for (const wchar_t* icon : {IDI_ERROR, IDI_WARNING, IDI_INFORMATION}) {
        IconHandle loaded(
            static_cast<HICON>(::LoadImageW(nullptr, icon, IMAGE_ICON, size, size, 0)));
        // Index -1 appends. The list keeps its own copy of the image, so the loaded icon can go at
        // the end of each round.
        if (!loaded || ::ImageList_ReplaceIcon(images.Get(), -1, loaded.Get()) < 0)
            throw AppError(kOsError, L"Cannot load the system's icons: " + LastErrorText());
    }
    return images;
}

TFrmCheckCatalogue::TFrmCheckCatalogue(const CheckFormArgs& args)
    : ctx_(args.ctx), msi_(args.msi), askers_(args.askers)
{
    // Set before FormCreate, so that it is in place while the window and its controls are made.
    onError = [this](const std::wstring& message) {
        askers_.ShowMessage(message, L"ZLV", MessageIcon::Error);
    };
    FormCreate(args);
}

// The order matters: CreateControls takes its column titles from texts_ and the address of
// severityImages_, so both are filled before it, and TranslateForm needs the controls to exist.
void TFrmCheckCatalogue::FormCreate(const CheckFormArgs& args)
{
    FormArgs form;
    form.className = kClassName;
    form.title = L"Check the catalogue";
    form.clientSize96 = {780, 400};
    form.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    form.exStyle = WS_EX_CONTROLPARENT;
    form.uiFont = args.uiFont;
    form.owner = args.owner;
    CreateForm(form);
    texts_ = PackTexts(ctx_.sys, ctx_.paths.LanguageFile, kSection);
    severityImages_ = MakeSeverityImages(Scale(16));
    CreateControls();
    TranslateForm(ctx_.sys, *this, ctx_.paths.LanguageFile, kSection);
    ShowBusy(false);
    CenterOver(args.owner);
}

void TFrmCheckCatalogue::CreateControls()
{
    lvFindings.Create(*this, {.name = L"lvFindings", .bounds = {8, 8, 764, 346}});
    lvFindings.SetColumns({{texts_.Text(L"ColSeverity", L"Severity"), 135},
                           {texts_.Text(L"ColWhere", L"Where"), 170},
                           {texts_.Text(L"ColWhat", L"What is wrong"), 240},
                           {texts_.Text(L"ColMend", L"How to mend it"), 0}});
    lvFindings.SetImages(&severityImages_);
    lvFindings.onOpen = [this](int row) { lvFindingsOpen(row); };
    // The bar and the count label share the same corner of the window; ShowBusy shows one of them
    // at a time.
    pbCheck.Create(*this, {.name = L"pbCheck", .bounds = {8, 369, 300, 16}});
    pbCheck.SetRange(100);
    lblCount.Create(*this, {.name = L"lblCount", .bounds = {8, 370}});
    btnRefresh.Create(*this,
                      {.name = L"btnRefresh", .bounds = {596, 364, 84, 26}, .text = L"&Refresh"});
    btnRefresh.onClick = [this] { btnRefreshClick(); };
    btnClose.Create(
        *this,
        {.name = L"btnClose", .bounds = {688, 364, 84, 26}, .text = L"&Close", .id = IDCANCEL});
    btnClose.onClick = [this] { EndModal(ModalResult::Cancel); };
}

ModalResult TFrmCheckCatalogue::Execute()
{
    ::PostMessageW(Handle(), kCheckNow, 0, 0);
    return ShowModal(::GetWindow(Handle(), GW_OWNER));
}

// The one place that sets busy_, so the flag, the buttons and the bar can't disagree.
void TFrmCheckCatalogue::ShowBusy(bool busy)
{
    busy_ = busy;
    pbCheck.SetPosition(0);
    pbCheck.SetVisible(busy);
    lblCount.SetVisible(!busy);
    btnRefresh.SetEnabled(!busy);
    btnClose.SetEnabled(!busy);
}

// The check runs inside this click without handling other messages, so nothing can close the
// window or start a second check meanwhile; the bar is drawn at once instead.
void TFrmCheckCatalogue::btnRefreshClick()
{
    if (busy_)
        return;
    ShowBusy(true);
    // The old results go before the scan starts. If the check fails, the window shows an empty
    // list and not findings from the run before.
    scan_.reset();
    findings_.clear();
    lvFindings.Clear();
    lblCount.SetText(L"");
    {
        WaitCursor wait;
        Guarded(askers_, L"CheckCatalogue", [this] {
            ScanOptions options;
            options.progress = [this](size_t done, size_t total) {
                // A total of 0 is shown as 0 instead of being divided by; 30 of 120 gives 25.
                pbCheck.SetPosition(total > 0 ? static_cast<int>(done * 100 / total) : 0);
                ::UpdateWindow(pbCheck.Handle());
            };
            // Scan and findings are built in locals and moved to the members at the end, so a
            // failure halfway leaves scan_ empty and never a scan without its findings.
            CatalogueScan scan = ScanCatalogue(ctx_, msi_, options);
            std::vector<Finding> findings = CheckCatalogue(scan, {});
            for (Finding& note : NewerInstallerFindings(PlanNewerInstallers(ctx_.sys, scan, false)))
                findings.push_back(std::move(note));
            // Errors first, then warnings, then notes; each in the check's own order.
            std::stable_sort(findings.begin(), findings.end(),
                             [](const Finding& a, const Finding& b) {
                                 return static_cast<int>(a.severity) < static_cast<int>(b.severity);
                             });
            scan_ = std::move(scan);
            findings_ = std::move(findings);
        });
    }
    ShowBusy(false);
    ShowFindings();
}

// Rebuilds the rows in the order of findings_, with painting off meanwhile. That order must be
// kept, since lvFindingsOpen uses the row number as an index.
void TFrmCheckCatalogue::ShowFindings()
{
    ::SendMessageW(lvFindings.Handle(), WM_SETREDRAW, FALSE, 0);
    lvFindings.Clear();
    for (const Finding& finding : findings_)
        lvFindings.AddRow({SeverityText(texts_, finding.severity), FindingWhere(finding),
                           finding.what, finding.mend},
                          static_cast<int>(finding.severity));
    ::SendMessageW(lvFindings.Handle(), WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(lvFindings.Handle(), nullptr, TRUE);
    lvFindings.SetCurrentRow(findings_.empty() ? -1 : 0);
    // An empty scan_ means the check didn't finish. The label then stays blank, because "0 errors"
    // would read as a good result.
    lblCount.SetText(scan_ ? FindingCountsText(texts_, CountFindings(findings_)) : L"");
    lvFindings.SetFocus();
}

void TFrmCheckCatalogue::lvFindingsOpen(int row)
{
    // Rows are checked against findings_ before use, and the negative test comes before the cast
    // to an unsigned type.
    if (busy_ || !scan_ || row < 0 || static_cast<size_t>(row) >= findings_.size())
        return;
    // The place stays in opened_ after the window ends with Ok. Without a place the window beeps
    // and stays open.
    opened_ = PlaceOfFinding(*scan_, findings_[static_cast<size_t>(row)]);
    if (!opened_) {
        ::MessageBeep(MB_OK);
        return;
    }
    EndModal(ModalResult::Ok);
}

// Returning true marks the message as dealt with, so a WM_CLOSE that arrives during a check goes
// no further.
bool TFrmCheckCatalogue::OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result)
{
    if (msg == kCheckNow) {
        btnRefreshClick();
        result = 0;
        return true;
    }
    if (msg == WM_CLOSE && busy_) {
        result = 0;
        return true;
    }
    return false;
}

// Esc closes the window from any control, once no check runs.
bool TFrmCheckCatalogue::KeyPreview(UINT key)
{
    if (key != VK_ESCAPE)
        return false;
    // Esc is taken during a check as well, so no control sees it, but it has no effect then.
    if (!busy_)
        EndModal(ModalResult::Cancel);
    return true;
}

void TFrmCheckCatalogue::DpiChanged()
{
    ImageList fresh = MakeSeverityImages(Scale(16));
    // The swap leaves severityImages_ at the same address, and the old images live on in fresh
    // until the list has been given the new ones. If making the new ones throws, the old ones are
    // still in use.
    std::swap(severityImages_, fresh);
    lvFindings.SetImages(&severityImages_);
}

} // namespace zlv
