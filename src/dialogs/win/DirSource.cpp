/*
 * Runs the modal window in which the user picks the place of the applications folder and edits the
 * list of groups. Its working copy is names_: the buttons and dragging change it through the
 * functions of GroupList, and ShowNames then copies it into the list box, which is never the
 * source of a name. Nothing reaches the disk before OK, which passes names_ and the choices to
 * ApplySourceChoice; Cancel simply drops them. Relayout replaces the starting bounds, since
 * translated button texts can need a wider window.
 */
#include "dialogs/win/DirSource.h"

#include "dialogs/GroupList.h"
#include "dialogs/win/DialogButtons.h"
#include "foundation/AppContext.h"
#include "foundation/LanguagePacks.h"
#include "platform/SystemServices.h"

#include <algorithm>

namespace zlv {

namespace {

// The bounds in CreateControls are made for this width: 320 less two margins of 12 gives the 296
// of the full-width controls.
constexpr int kMinClientWidth = 320;
constexpr int kClientHeight = 480;
constexpr int kMargin = 12;

} // namespace

TFrmSource::TFrmSource(const SourceFormArgs& args) : ctx_(args.ctx)
{
    // At start the log is not loaded yet: what goes wrong here is shown at once.
    onError = [this](const std::wstring& message) {
        ctx_.sys.ShowMessageBox(message, L"ZLV", MessageIcon::Error);
    };
    FormCreate(args);
}

void TFrmSource::FormCreate(const SourceFormArgs& args)
{
    FormArgs form;
    form.className = L"TFrmSource";
    form.title = L"Folders and groups";
    form.clientSize96 = {kMinClientWidth, kClientHeight};
    // Without WS_SYSMENU the caption has no close button.
    form.style = WS_POPUP | WS_CAPTION;
    form.exStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
    form.uiFont = args.uiFont;
    form.owner = args.owner;
    CreateForm(form);
    CreateControls();
    // Translation comes after the controls exist, since it works on them, and before Relayout,
    // which measures the translated texts.
    TranslateForm(ctx_.sys, *this, ctx_.paths.LanguageFile, L"FrmSource");
    lblSoftwareFolder.SetBold(true);
    lblGroupNames.SetBold(true);
    names_ = LoadGroupNames(ctx_);
    ShowNames(-1);
    // Called by hand because no click has happened yet; the editing controls start out matching
    // the state of chkGroup.
    chkGroupClick();
    Relayout(); // the buttons take the room their translated texts need
    // Centring comes last, as Relayout may have widened the window.
    CenterOver(args.owner);
}

void TFrmSource::CreateControls()
{
    windowBrush_.Reset(::CreateSolidBrush(::GetSysColor(COLOR_WINDOW)));
    lblSoftwareFolder.Create(
        *this,
        {.name = L"lblSoftwareFolder", .bounds = {12, 10}, .text = L"Folder for applications"});
    // WS_GROUP here and on chkGroup encloses the two radio buttons, so choosing one clears the
    // other and the arrow keys stay between them.
    rbRoot.Create(*this, {.name = L"rbRoot",
                          .bounds = {24, 30, 284, 18},
                          .text = L"At the root of the disk",
                          .style = WS_GROUP});
    rbProgramm.Create(
        *this,
        {.name = L"rbProgramm", .bounds = {24, 50, 284, 18}, .text = L"In the program folder"});
    rbProgramm.SetChecked(true);
    lblGroupNames.Create(*this,
                         {.name = L"lblGroupNames", .bounds = {12, 80}, .text = L"Group names"});
    chkGroup.Create(*this, {.name = L"chkGroup",
                            .bounds = {24, 100, 284, 18},
                            .text = L"Change the names and order of the groups",
                            .style = WS_GROUP});
    chkGroup.onClick = [this] { chkGroupClick(); };
    edt1.Create(*this, {.name = L"edt1", .bounds = {12, 126, 296, 23}});
    // The buttons are held by reference, so the loop below creates the form's own members and not
    // copies.
    struct Spec {
        PictureButton& button;
        const wchar_t* name;
        const wchar_t* text;
        const wchar_t* hint;
        ButtonShape shape;
        PictureId picture;
        int id;
    };
    const Spec specs[] = {
        {btnAdd, L"btnAdd", L"&Rename", L"Give the selected group the name typed above",
         ButtonShape::Picture, PictureId::Rename, 0},
        {btnInsert, L"btnInsert", L"&Insert",
         L"Insert the name typed above before the selected group", ButtonShape::Plus,
         PictureId::Apply, 0},
        {btnDelete, L"btnDelete", L"&Delete", L"Delete the selected group", ButtonShape::Minus,
         PictureId::Apply, 0},
        {btnOk, L"btnOk", L"&OK", L"Create the folders and write the groups", ButtonShape::Picture,
         PictureId::Ok, 0},
        {btnCancel, L"btnCancel", L"&Cancel", L"Close without creating anything",
         ButtonShape::Picture, PictureId::Cancel, IDCANCEL},
    };
    for (const Spec& spec : specs) {
        // The shared bounds are placeholders; Relayout gives each button its place and width.
        spec.button.Create(
            *this,
            {.name = spec.name, .bounds = {12, 156, 25, 25}, .text = spec.text, .id = spec.id});
        spec.button.SetHint(spec.hint);
        PaintDialogButton(spec.button, spec.shape, spec.picture);
    }
    btnAdd.onClick = [this] { btnAddClick(); };
    btnInsert.onClick = [this] { btnInsertClick(); };
    btnDelete.onClick = [this] { btnDeleteClick(); };
    lstGroup.Create(*this, {.name = L"lstGroup", .bounds = {12, 190, 296, 184}});
    lstGroup.SetDragging(true);
    lstGroup.onClick = [this] { lstGroupClick(); };
    lstGroup.onDragDrop = [this](int from, int to) { lstGroupDragDrop(from, to); };
    // This label keeps its fixed box instead of sizing itself, which leaves its long sentence room
    // for a second line.
    lblGroupOrder.Create(*this,
                         {.name = L"lblGroupOrder",
                          .bounds = {12, 380, 296, 32},
                          .text = L"The position of the group in the list determines the "
                                  L"installation order"},
                         {.autoSize = false});
    chkCreateFolderGroup.Create(*this, {.name = L"chkCreateFolderGroup",
                                        .bounds = {12, 418, 296, 18},
                                        .text = L"Create folders from group names"});
    chkCreateFolderGroup.SetChecked(true);
    // OK has no IDOK: Enter in the name field must not create the folders. Esc is IDCANCEL's.
    btnOk.onClick = [this] { btnOkClick(); };
    btnCancel.onClick = [this] { btnCancelClick(); };
    // These controls paint their own background, so they take the colour OnMessage fills the
    // window with and do not stand out as patches.
    for (Control* control :
         std::initializer_list<Control*>{&lblSoftwareFolder, &rbRoot, &rbProgramm, &lblGroupNames,
                                         &chkGroup, &lblGroupOrder, &chkCreateFolderGroup})
        control->SetBackColor(::GetSysColor(COLOR_WINDOW));
}

void TFrmSource::Relayout()
{
    Form::Relayout();
    RECT client{};
    // Relayout can run before the controls exist. btnCancel is the last button created, so its
    // handle shows that both rows can be measured.
    if (!btnCancel.Handle() || !::GetClientRect(Handle(), &client))
        return;
    const ButtonRow editRow{{&btnAdd, &btnInsert, &btnDelete}};
    const ButtonRow endRow{{&btnOk, &btnCancel}, 25, 80};
    const int needed = std::max(
        {kMinClientWidth, editRow.Width96() + 2 * kMargin, endRow.Width96() + 2 * kMargin});
    // Wider where a language's button texts need it; the new size lays the window out again.
    if (client.right < Scale(needed) && SetClientSize96(*this, {needed, kClientHeight}))
        return;
    const int width = UnscaleForDpi(client.right, Dpi());
    const int inner = width - 2 * kMargin;
    // Indented by 24 instead of 12, these lose 12 in width and end at the same right edge: 24 +
    // 284 is 308 in a window of 320.
    rbRoot.SetBounds96({24, 30, inner - 12, 18});
    rbProgramm.SetBounds96({24, 50, inner - 12, 18});
    chkGroup.SetBounds96({24, 100, inner - 12, 18});
    edt1.SetBounds96({kMargin, 126, inner, 23});
    editRow.PlaceFrom(kMargin, 156);
    lstGroup.SetBounds96({kMargin, 190, inner, 184});
    lblGroupOrder.SetBounds96({kMargin, 380, inner, 32});
    chkCreateFolderGroup.SetBounds96({kMargin, 418, inner, 18});
    // The row starts at 443 and is 25 high, so it ends at 468 and leaves the usual margin of 12
    // below.
    endRow.PlaceTo(width - kMargin, kClientHeight - 37);
}

ModalResult TFrmSource::Execute()
{
    // The owner given to CreateForm is read back from the window, so the form needs no field for
    // it.
    return ShowModal(::GetWindow(Handle(), GW_OWNER));
}

void TFrmSource::ShowNames(int selected)
{
    lstGroup.SetItems(names_);
    // The selection follows the items because its index refers to the new list; -1 selects
    // nothing.
    lstGroup.SetItemIndex(selected);
}

void TFrmSource::chkGroupClick()
{
    // An empty list keeps the controls off even when the box is ticked, as each list operation
    // needs an existing line.
    const bool enabled = chkGroup.Checked() && !names_.empty();
    for (Control* control :
         std::initializer_list<Control*>{&lstGroup, &edt1, &btnAdd, &btnInsert, &btnDelete})
        control->SetEnabled(enabled);
}

void TFrmSource::lstGroupClick()
{
    const int index = lstGroup.ItemIndex();
    // Puts the name in the edit field, so a rename can start from the present one.
    if (index >= 0 && static_cast<size_t>(index) < names_.size())
        edt1.SetText(names_[static_cast<size_t>(index)]);
}

void TFrmSource::btnAddClick()
{
    const int index = lstGroup.ItemIndex();
    // A refused name stays in the field, where the user can correct it.
    if (!RenameGroup(names_, index, edt1.Text()))
        return;
    ShowNames(index);
    edt1.SetText(L"");
}

void TFrmSource::btnInsertClick()
{
    const int index = lstGroup.ItemIndex();
    if (!InsertGroup(names_, index, edt1.Text()))
        return;
    // The new name took the position of the selected one, so the same index now selects the new
    // line.
    ShowNames(index);
    edt1.SetText(L"");
}

void TFrmSource::btnDeleteClick()
{
    if (!DeleteGroup(names_, lstGroup.ItemIndex()))
        return;
    // The index would now point at the group that moved up, so the selection is cleared and a
    // second click on Delete does nothing.
    ShowNames(-1);
    edt1.SetText(L"");
}

void TFrmSource::lstGroupDragDrop(int from, int to)
{
    // A drop on the same line or outside the list is refused by MoveGroup, and the display stays
    // as it is.
    if (MoveGroup(names_, from, to))
        ShowNames(to);
}

void TFrmSource::btnCancelClick()
{
    EndModal(ModalResult::Cancel);
}

void TFrmSource::btnOkClick()
{
    const std::wstring message =
        ApplySourceChoice(ctx_, {rbRoot.Checked(), chkCreateFolderGroup.Checked(), names_});
    if (!message.empty())
        ctx_.sys.ShowMessageBox(message, L"ZLV", MessageIcon::Error);
    EndModal(ModalResult::Ok);
}

bool TFrmSource::OnMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT& result)
{
    switch (msg) {
    case WM_ERASEBKGND: {
        RECT client{};
        ::GetClientRect(Handle(), &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, windowBrush_.Get());
        // A non-zero result tells Windows that the background is done, so it is not erased again.
        result = 1;
        return true;
    }
    default:
        return false;
    }
}

} // namespace zlv
