#include "dialogs/win/DirSource.h"

#include "dialogs/GroupList.h"
#include "dialogs/win/DialogButtons.h"
#include "foundation/AppContext.h"
#include "foundation/LanguagePacks.h"
#include "platform/SystemServices.h"

namespace zlv {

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
    form.clientSize96 = {320, 418};
    form.style = WS_POPUP | WS_CAPTION;
    form.exStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
    form.uiFont = args.uiFont;
    form.owner = args.owner;
    CreateForm(form);
    CreateControls();
    TranslateForm(ctx_.sys, *this, ctx_.paths.LanguageFile, L"FrmSource");
    lblSoftwareFolder.SetBold(true);
    lblGroupNames.SetBold(true);
    names_ = LoadGroupNames(ctx_);
    ShowNames(-1);
    chkGroupClick();
    CenterOver(args.owner);
}

void TFrmSource::CreateControls()
{
    windowBrush_.Reset(::CreateSolidBrush(::GetSysColor(COLOR_WINDOW)));
    lblSoftwareFolder.Create(
        *this,
        {.name = L"lblSoftwareFolder", .bounds = {12, 10}, .text = L"Folder for applications"});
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
                            .text = L"change the order and names of groups",
                            .style = WS_GROUP});
    chkGroup.onClick = [this] { chkGroupClick(); };
    edt1.Create(*this, {.name = L"edt1", .bounds = {12, 126, 200, 23}});
    struct Spec {
        PictureButton& button;
        const wchar_t* name;
        int x;
        const wchar_t* hint;
        ButtonShape shape;
    };
    const Spec specs[] = {
        {btnAdd, L"btnAdd", 221, L"Add", ButtonShape::ArrowDown},
        {btnInsert, L"btnInsert", 252, L"Insert", ButtonShape::Plus},
        {btnDelete, L"btnDelete", 283, L"Delete", ButtonShape::Minus},
    };
    for (const Spec& spec : specs) {
        spec.button.Create(*this, {.name = spec.name, .bounds = {spec.x, 125, 25, 25}});
        spec.button.SetHint(spec.hint);
        PaintDialogButton(spec.button, spec.shape);
    }
    btnAdd.onClick = [this] { btnAddClick(); };
    btnInsert.onClick = [this] { btnInsertClick(); };
    btnDelete.onClick = [this] { btnDeleteClick(); };
    lstGroup.Create(*this, {.name = L"lstGroup", .bounds = {12, 158, 296, 184}});
    lstGroup.SetDragging(true);
    lstGroup.onClick = [this] { lstGroupClick(); };
    lstGroup.onDragDrop = [this](int from, int to) { lstGroupDragDrop(from, to); };
    lblGroupOrder.Create(*this,
                         {.name = L"lblGroupOrder",
                          .bounds = {12, 348, 296, 30},
                          .text = L"The position of the group in the list determines the "
                                  L"installation order"},
                         {.autoSize = false});
    chkCreateFolderGroup.Create(*this, {.name = L"chkCreateFolderGroup",
                                        .bounds = {12, 388, 262, 18},
                                        .text = L"Create folders from group names"});
    chkCreateFolderGroup.SetChecked(true);
    btnOk.Create(*this, {.name = L"btnOk", .bounds = {283, 384, 25, 25}, .id = IDCANCEL});
    btnOk.SetHint(L"OK");
    PaintDialogButton(btnOk, ButtonShape::Picture, PictureId::Apply);
    btnOk.onClick = [this] { btnOkClick(); };
    for (Control* control :
         std::initializer_list<Control*>{&lblSoftwareFolder, &rbRoot, &rbProgramm, &lblGroupNames,
                                         &chkGroup, &lblGroupOrder, &chkCreateFolderGroup})
        control->SetBackColor(::GetSysColor(COLOR_WINDOW));
}

ModalResult TFrmSource::Execute()
{
    return ShowModal(::GetWindow(Handle(), GW_OWNER));
}

void TFrmSource::ShowNames(int selected)
{
    lstGroup.SetItems(names_);
    lstGroup.SetItemIndex(selected);
}

void TFrmSource::chkGroupClick()
{
    const bool enabled = chkGroup.Checked() && !names_.empty();
    for (Control* control :
         std::initializer_list<Control*>{&lstGroup, &edt1, &btnAdd, &btnInsert, &btnDelete})
        control->SetEnabled(enabled);
}

void TFrmSource::lstGroupClick()
{
    const int index = lstGroup.ItemIndex();
    if (index >= 0 && static_cast<size_t>(index) < names_.size())
        edt1.SetText(names_[static_cast<size_t>(index)]);
}

void TFrmSource::btnAddClick()
{
    const int index = lstGroup.ItemIndex();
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
    ShowNames(index);
    edt1.SetText(L"");
}

void TFrmSource::btnDeleteClick()
{
    if (!DeleteGroup(names_, lstGroup.ItemIndex()))
        return;
    ShowNames(-1);
    edt1.SetText(L"");
}

void TFrmSource::lstGroupDragDrop(int from, int to)
{
    if (MoveGroup(names_, from, to))
        ShowNames(to);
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
        result = 1;
        return true;
    }
    case WM_CLOSE:
        btnOkClick();
        result = 0;
        return true;
    default:
        return false;
    }
}

} // namespace zlv
