#include "editor/win/uNewerInstallers.h"

#include "editor/EditorErrors.h"
#include "foundation/AppContext.h"
#include "platform/win/WaitCursor.h"

#include <algorithm>

namespace zlv {

namespace {

// Posted to itself when shown: the search starts once the window is up and its owner disabled.
constexpr UINT kSearchNow = WM_APP + 1;
constexpr wchar_t kSection[] = L"FrmNewerInstallers";

size_t ProfileSections(const PlannedUpdate& update)
{
    return static_cast<size_t>(std::count_if(update.sections.begin(), update.sections.end(),
                                             [](const SectionChange& s) { return s.profile; }));
}

} // namespace

TFrmNewerInstallers::TFrmNewerInstallers(const NewerFormArgs& args)
    : ctx_(args.ctx), msi_(args.msi), askers_(args.askers)
{
    onError = [this](const std::wstring& message) {
        askers_.ShowMessage(message, L"ZLV", MessageIcon::Error);
    };
    FormCreate(args);
}

void TFrmNewerInstallers::FormCreate(const NewerFormArgs& args)
{
    FormArgs form;
    form.className = kClassName;
    form.title = L"Newer installers";
    form.clientSize96 = {780, 400};
    form.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    form.exStyle = WS_EX_CONTROLPARENT;
    form.uiFont = args.uiFont;
    form.owner = args.owner;
    CreateForm(form);
    texts_ = PackTexts(ctx_.sys, ctx_.paths.LanguageFile, kSection);
    CreateControls();
    TranslateForm(ctx_.sys, *this, ctx_.paths.LanguageFile, kSection);
    CenterOver(args.owner);
}

void TFrmNewerInstallers::CreateControls()
{
    lvUpdates.Create(*this, {.name = L"lvUpdates", .bounds = {8, 8, 764, 346}},
                     {.checkBoxes = true});
    lvUpdates.SetColumns({{texts_.Text(L"ColModule", L"Module"), 110},
                          {texts_.Text(L"ColFiles", L"Old file -> new file"), 260},
                          {texts_.Text(L"ColVersion", L"New version"), 95},
                          {texts_.Text(L"ColProfiles", L"Profile copies"), 115},
                          {texts_.Text(L"ColNote", L"Not taken because"), 0}});
    lvUpdates.onCheck = [this](int row) { lvUpdatesClickCheck(row); };
    mmoWritten.Create(*this, {.name = L"mmoWritten", .bounds = {8, 8, 764, 346}});
    mmoWritten.SetReadOnly(true);
    mmoWritten.SetVisible(false);
    pbNewer.Create(*this, {.name = L"pbNewer", .bounds = {8, 369, 300, 16}});
    pbNewer.SetRange(100);
    pbNewer.SetVisible(false);
    lblNewer.Create(*this, {.name = L"lblNewer", .bounds = {8, 370}});
    btnOk.Create(*this,
                 {.name = L"btnOk", .bounds = {596, 364, 84, 26}, .text = L"&OK", .id = IDOK});
    btnOk.onClick = [this] { btnOkClick(); };
    btnCancel.Create(
        *this,
        {.name = L"btnCancel", .bounds = {688, 364, 84, 26}, .text = L"&Cancel", .id = IDCANCEL});
    btnCancel.onClick = [this] { EndModal(ModalResult::Cancel); };
    btnClose.Create(*this, {.name = L"btnClose", .bounds = {688, 364, 84, 26}, .text = L"&Close"});
    btnClose.onClick = [this] { EndModal(ModalResult::Ok); };
    btnClose.SetVisible(false);
}

ModalResult TFrmNewerInstallers::Execute()
{
    ::PostMessageW(Handle(), kSearchNow, 0, 0);
    return ShowModal(::GetWindow(Handle(), GW_OWNER));
}

// The search runs inside one message without handling others, as the catalogue check does.
void TFrmNewerInstallers::Search()
{
    busy_ = true;
    pbNewer.SetPosition(0);
    pbNewer.SetVisible(true);
    lblNewer.SetVisible(false);
    btnOk.SetEnabled(false);
    btnCancel.SetEnabled(false);
    {
        WaitCursor wait;
        Guarded(askers_, L"NewerInstallers", [this] {
            ScanOptions options;
            options.progress = [this](size_t done, size_t total) {
                pbNewer.SetPosition(total > 0 ? static_cast<int>(done * 100 / total) : 0);
                ::UpdateWindow(pbNewer.Handle());
            };
            CatalogueScan scan = ScanCatalogue(ctx_, msi_, options);
            updates_ = PlanNewerInstallers(ctx_.sys, scan, true);
            scan_ = std::move(scan);
        });
    }
    busy_ = false;
    pbNewer.SetVisible(false);
    lblNewer.SetVisible(true);
    btnCancel.SetEnabled(true);
    ShowUpdates();
}

void TFrmNewerInstallers::ShowUpdates()
{
    lvUpdates.Clear();
    for (const PlannedUpdate& update : updates_) {
        const int row = lvUpdates.AddRow(
            {update.module, update.oldFile + L" -> " + update.newFile, update.newVersion,
             std::to_wstring(ProfileSections(update)), update.blocked});
        if (row < 0)
            continue;
        // What can be taken is ticked; what can't stays unticked and can't be ticked.
        if (update.blocked.empty())
            lvUpdates.SetChecked(row, true);
        else
            lvUpdates.SetRowEnabled(row, false);
    }
    lvUpdates.SetCurrentRow(updates_.empty() ? -1 : 0);
    lblNewer.SetText(
        texts_.Text(L"MsgFound", L"Newer installers: %1", {std::to_wstring(updates_.size())}));
    btnOk.SetEnabled(!Ticked().empty());
    lvUpdates.SetFocus();
}

std::vector<PlannedUpdate> TFrmNewerInstallers::Ticked() const
{
    std::vector<PlannedUpdate> ticked;
    for (size_t row = 0; row < updates_.size(); ++row)
        if (updates_[row].blocked.empty() && lvUpdates.Checked(static_cast<int>(row)))
            ticked.push_back(updates_[row]);
    return ticked;
}

void TFrmNewerInstallers::lvUpdatesClickCheck(int)
{
    btnOk.SetEnabled(!busy_ && !wrote_ && !Ticked().empty());
}

void TFrmNewerInstallers::btnOkClick()
{
    if (busy_ || wrote_ || !scan_)
        return;
    std::vector<PlannedUpdate> ticked = Ticked();
    if (ticked.empty())
        return;
    size_t profileSections = 0;
    for (const PlannedUpdate& update : ticked)
        profileSections += ProfileSections(update);
    if (profileSections > 0) {
        const Answer answer = askers_.AskYesNoCancel(
            texts_.Text(L"MsgRewriteProfiles",
                        L"%1 sections of profiles copy the ticked modules.\r\nRewrite them too?"
                        L"\r\n\r\nYes: the module files and the profiles.\r\nNo: the module "
                        L"files only.",
                        {std::to_wstring(profileSections)}),
            Title());
        if (answer == Answer::Cancel)
            return;
        if (answer == Answer::No)
            for (PlannedUpdate& update : ticked)
                std::erase_if(update.sections, [](const SectionChange& s) { return s.profile; });
    }
    std::vector<std::wstring> files;
    const bool written = Guarded(askers_, L"WriteNewerInstallers", [&] {
        WaitCursor wait;
        files = WriteNewerInstallers(ctx_.sys, *scan_, ticked);
    });
    // A failure half way leaves the files before it written: the editor reads them either way.
    wrote_ = true;
    if (!written) {
        EndModal(ModalResult::Ok);
        return;
    }
    std::vector<std::wstring> lines;
    for (const PlannedUpdate& update : ticked)
        for (const SectionChange& section : update.sections)
            for (const KeyChange& change : section.changes)
                lines.push_back(ChangeLine(section, change));
    ShowWritten(lines, files.size());
}

void TFrmNewerInstallers::ShowWritten(const std::vector<std::wstring>& lines, size_t files)
{
    std::wstring text;
    for (const std::wstring& line : lines)
        text += (text.empty() ? L"" : L"\r\n") + line;
    mmoWritten.SetText(text);
    lvUpdates.SetVisible(false);
    mmoWritten.SetVisible(true);
    lblNewer.SetText(texts_.Text(L"MsgWritten", L"Files written: %1", {std::to_wstring(files)}));
    btnOk.SetEnabled(false);
    btnOk.SetVisible(false);
    btnCancel.SetVisible(false);
    btnClose.SetVisible(true);
    btnClose.SetFocus();
}

// Esc closes the window from any control, once no search runs.
bool TFrmNewerInstallers::KeyPreview(UINT key)
{
    if (key != VK_ESCAPE)
        return false;
    if (!busy_)
        EndModal(ModalResult::Cancel);
    return true;
}

bool TFrmNewerInstallers::OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result)
{
    if (msg == kSearchNow) {
        Search();
        result = 0;
        return true;
    }
    if (msg == WM_CLOSE && busy_) {
        result = 0;
        return true;
    }
    return false;
}

} // namespace zlv
