// TFrmEditor's controls: the button band, the lists on the left, the fields on the right and the
// picker panel over them, with the pictures of the buttons and the list rows.

#include "dialogs/win/DialogButtons.h"
#include "editor/win/EditorPictures.h"
#include "editor/win/uEditor.h"

#include <algorithm>

namespace zlv {

namespace {

constexpr int kLeftWidth = 210;
constexpr int kPanelHeight = 456;
constexpr int kRightWidth = 506;
constexpr int kColumn2 = 250;   // the right column of the field panel
constexpr int kWideField = 480; // a card of the picker panel covers it whole
constexpr int kHalfField = 234;

} // namespace

void TFrmEditor::MakeImageLists()
{
    ilMenu_ = MakeEditorMenuImages(Scale(16));
    ilButton_ = MakeButtonImages(Scale(16));
}

void TFrmEditor::CreateButtonPanel()
{
    pnlButton.Create(*this, {.name = L"pnlButton",
                             .bounds = {0, kPanelHeight, kLeftWidth + kRightWidth, 44},
                             .exStyle = WS_EX_CONTROLPARENT});
    Control* band = &pnlButton;
    const auto button = [&](PictureButton& b, const wchar_t* name, int x) {
        b.Create(*this, {.name = name, .parent = band, .bounds = {x, 8, 28, 28}});
    };
    button(btnDelete, L"btnDelete", 8);
    button(btnNew, L"btnNew", 40);
    button(btnSaveAs, L"btnSaveAs", 72);
    button(btnSave, L"btnSave", 104);
    lblLongFileName.Create(
        *this, {.name = L"lblLongFileName", .parent = band, .bounds = {142, 4, 440, 36}},
        {.autoSize = false});
    button(btnPrevious, L"btnPrevious", 600);
    button(btnNext, L"btnNext", 632);
    button(btnExit, L"btnExit", 680);
    btnPrevious.SetHint(L"Back");
    btnNext.SetHint(L"Next");
    btnNext.SetEnabled(false);
    btnExit.SetHint(L"Exit");
    btnDelete.onClick = [this] { btnDeleteClick(); };
    btnNew.onClick = [this] { btnNewClick(); };
    btnSaveAs.onClick = [this] { btnSaveAsClick(); };
    btnSave.onClick = [this] { btnSaveClick(); };
    btnPrevious.onClick = [this] { btnPreviousClick(); };
    btnNext.onClick = [this] { btnNextClick(); };
    btnExit.onClick = [this] { btnExitClick(); };
    PaintButtons();
}

void TFrmEditor::PaintButtons()
{
    const std::pair<PictureButton*, EditorPicture> files[] = {{&btnDelete, EditorPicture::Delete},
                                                              {&btnNew, EditorPicture::New},
                                                              {&btnSaveAs, EditorPicture::SaveAs},
                                                              {&btnSave, EditorPicture::Save}};
    for (auto [button, picture] : files) {
        button->onPaintPicture = [button, picture](HDC dc, const RECT& rect) {
            RECT inner = rect;
            ::InflateRect(&inner, -5, -5);
            DrawEditorPicture(dc, inner, picture, ::IsWindowEnabled(button->Handle()) != FALSE);
        };
    }
    PaintDialogButton(btnPrevious, ButtonShape::ArrowLeft);
    PaintDialogButton(btnNext, ButtonShape::ArrowRight);
    PaintDialogButton(btnExit, ButtonShape::Picture, PictureId::Exit);
    PaintDialogButton(btnExcludeOk, ButtonShape::Picture, PictureId::Apply);
    PaintDialogButton(btnExcludeCancel, ButtonShape::Picture, PictureId::Cancel);
    PaintDialogButton(btnExcludeDelete, ButtonShape::Minus);
    PaintDialogButton(btnRequiresOk, ButtonShape::Picture, PictureId::Apply);
    PaintDialogButton(btnRequiresCancel, ButtonShape::Picture, PictureId::Cancel);
    PaintDialogButton(btnRequiresDelete, ButtonShape::Minus);
}

void TFrmEditor::LayoutFlagBoxes()
{
    // The row ends where the fields (and a picker card over them) end, so an open card hides
    // it whole; the radio buttons keep their column at the left, the check boxes close up to
    // the right.
    constexpr int kGap = 4;
    constexpr int kRowRight = kColumn2 + 238;
    const int install = rbInstall.TextWidth96();
    const int copy = rbCopy.TextWidth96();
    rbInstall.SetBounds96({8, 60, install, 20});
    rbCopy.SetBounds96({8 + install + kGap, 60, copy, 20});
    const int reboot = chkReboot.TextWidth96();
    const int shortcut = chkShortcut.TextWidth96();
    const int copyRight = 8 + install + kGap + copy;
    const int left = std::max(copyRight + kGap, kRowRight - shortcut - kGap - reboot);
    chkReboot.SetBounds96({left, 60, reboot, 20});
    chkShortcut.SetBounds96({left + reboot + kGap, 60, shortcut, 20});
}

void TFrmEditor::DrawListRow(const OwnerDrawListBox& list, const RowPaint& row)
{
    PaintRowBackground(row);
    const int height = row.rect.bottom - row.rect.top;
    const RECT picture{row.rect.left + Scale(2), row.rect.top + Scale(1),
                       row.rect.left + Scale(2) + height, row.rect.top + Scale(1) + height};
    DrawPicture(row.dc, picture, PictureId::Application);
    PaintRowText(row, list.ItemText(row.index), Scale(22), list.CurrentFont());
}

void TFrmEditor::CreateLeftPanel()
{
    pnlLeft.Create(*this, {.name = L"pnlLeft",
                           .bounds = {0, 0, kLeftWidth, kPanelHeight},
                           .exStyle = WS_EX_CONTROLPARENT});
    Control* panel = &pnlLeft;
    lstModule.Create(*this, {.name = L"lstModule", .parent = panel, .bounds = {8, 8, 196, 440}});
    lstModule.SetHint(L"All modules");
    lstModule.onDrawRow = [this](const RowPaint& row) { DrawListRow(lstModule, row); };
    lstModule.onClick = [this] { lstModuleClick(); };
    chklstListFile.Create(*this,
                          {.name = L"chklstListFile", .parent = panel, .bounds = {8, 8, 196, 398}});
    chklstListFile.SetHint(L"Modules in profile");
    chklstListFile.SetDragging(true);
    chklstListFile.SetVisible(false);
    lstLink.Create(*this, {.name = L"lstLink", .parent = panel, .bounds = {8, 8, 196, 398}});
    lstLink.SetHint(L"The application in the list");
    lstLink.onDrawRow = [this](const RowPaint& row) { DrawListRow(lstLink, row); };
    lstLink.SetVisible(false);
    // In the order of the folder listing, as the builder keeps them.
    cbbProfile.Create(*this, {.name = L"cbbProfile", .parent = panel, .bounds = {8, 412, 196, 21}});
    cbbProfile.SetVisible(false);
    pbLoad.Create(*this, {.name = L"pbLoad", .parent = panel, .bounds = {8, 440, 196, 6}});
    pbLoad.SetVisible(false);
}

void TFrmEditor::CreateFieldPanel()
{
    pnlRight.Create(*this, {.name = L"pnlRight",
                            .bounds = {kLeftWidth, 0, kRightWidth, kPanelHeight},
                            .exStyle = WS_EX_CONTROLPARENT});
    Control* p = &pnlRight;
    const auto label = [&](Label& l, const wchar_t* name, int x, int y, const wchar_t* text) {
        l.Create(*this, {.name = name, .parent = p, .bounds = {x, y}, .text = text});
    };
    label(lblFile, L"lblFile", 8, 10, L"Name in installation list");
    btndtFile.Create(*this, {.name = L"btndtFile", .parent = p, .bounds = {8, 28, 420, 22}},
                     {.leftButton = true});
    btndtFile.onRightButtonClick = [this] { btndtFileRightButtonClick(); };
    btndtFile.onLeftButtonClick = [this] { btndtFileLeftButtonClick(); };
    btndtFile.onChange = [this] { btndtFileChange(); };
    btndtFile.SetLeftButtonHint(L"URL");
    chkSelected.Create(*this, {.name = L"chkSelected", .parent = p, .bounds = {436, 30, 18, 18}});
    chkSelected.SetHint(L"Selected");
    imgFile.Create(*this, {.name = L"imgFile", .parent = p, .bounds = {460, 10, 38, 38}});
    imgFile.onPaint = [this](HDC dc, const RECT& rect) {
        ::DrawEdge(dc, const_cast<RECT*>(&rect), EDGE_ETCHED, BF_RECT);
        RECT inner = rect;
        ::InflateRect(&inner, -Scale(3), -Scale(3));
        icon_.Paint(dc, inner);
    };

    rbInstall.Create(*this, {.name = L"rbInstall",
                             .parent = p,
                             .bounds = {8, 60, 110, 20},
                             .text = L"Installation",
                             .style = WS_GROUP});
    rbCopy.Create(
        *this, {.name = L"rbCopy", .parent = p, .bounds = {122, 60, 110, 20}, .text = L"Copying"});
    rbInstall.onClick = [this] { rbInstallClick(); };
    rbCopy.onClick = [this] { rbInstallClick(); };
    chkReboot.Create(*this, {.name = L"chkReboot",
                             .parent = p,
                             .bounds = {kColumn2 - 6, 60, 122, 20},
                             .text = L"Reboot PC",
                             .style = WS_GROUP});
    chkShortcut.Create(*this, {.name = L"chkShortcut",
                               .parent = p,
                               .bounds = {kColumn2 + 118, 60, 134, 20},
                               .text = L"Creating shortcuts"});

    label(lblGroup, L"lblGroup", 8, 90, L"Group");
    cbbGroup.Create(*this, {.name = L"cbbGroup", .parent = p, .bounds = {8, 108, kHalfField, 21}});
    cbbGroup.SetVisibleRows(16);
    cbbGroup.onChange = [this] { cbbGroupChange(); };
    label(lblLicense, L"lblLicense", kColumn2, 90, L"License");
    cbbLicense.Create(*this,
                      {.name = L"cbbLicense", .parent = p, .bounds = {kColumn2, 108, 114, 21}});
    label(lblBit, L"lblBit", kColumn2 + 124, 90, L"Architecture");
    cbbBit.Create(*this,
                  {.name = L"cbbBit", .parent = p, .bounds = {kColumn2 + 124, 108, 114, 21}});

    label(lblDiscription, L"lblDiscription", 8, 140, L"Description");
    mmoDiscription.Create(
        *this, {.name = L"mmoDiscription", .parent = p, .bounds = {8, 158, kWideField, 92}});

    label(lblVersion, L"lblVersion", 8, 258, L"Version");
    edtVer.Create(*this, {.name = L"edtVer", .parent = p, .bounds = {8, 276, kHalfField, 22}});
    label(lblGUID, L"lblGUID", kColumn2, 258, L"UnInstall GUID");
    btndtGUID.Create(*this,
                     {.name = L"btndtGUID", .parent = p, .bounds = {kColumn2, 276, 238, 22}});
    btndtGUID.SetRightButtonHint(L"List GUID");

    label(lblKeyApp, L"lblKeyApp", 8, 306, L"Silent Key");
    btndtKeyApp.Create(*this,
                       {.name = L"btndtKeyApp", .parent = p, .bounds = {8, 324, kWideField, 22}},
                       {.leftButton = true});
    btndtKeyApp.SetRightButtonHint(L"List silent key");
    // Right-aligned with the field's end, on the line of its label.
    lblKeyKind.Create(*this,
                      {.name = L"lblKeyKind",
                       .parent = p,
                       .bounds = {kColumn2, 306, kWideField + 8 - kColumn2, 16},
                       .style = SS_RIGHT},
                      {.autoSize = false});

    label(lblPreInstall, L"lblPreInstall", 8, 354, L"PreInstall file");
    btndtPre.Create(*this, {.name = L"btndtPre", .parent = p, .bounds = {8, 372, kHalfField, 22}});
    btndtPre.SetRightButtonHint(L"File");
    label(lblPostInstall, L"lblPostInstall", kColumn2, 354, L"PostInstall file ");
    btndtPost.Create(*this,
                     {.name = L"btndtPost", .parent = p, .bounds = {kColumn2, 372, 238, 22}});
    btndtPost.SetRightButtonHint(L"File");

    label(lblExclude, L"lblExclude", 8, 402, L"Excludes installation");
    btndtExclude.Create(*this,
                        {.name = L"btndtExclude", .parent = p, .bounds = {8, 420, kHalfField, 22}});
    btndtExclude.SetReadOnly(true);
    label(lblRequires, L"lblRequires", kColumn2, 402, L"Requires installation");
    btndtRequires.Create(
        *this, {.name = L"btndtRequires", .parent = p, .bounds = {kColumn2, 420, 238, 22}});
    btndtRequires.SetReadOnly(true);
}

void TFrmEditor::CreatePickerPanel()
{
    // Placed over the fields; each card sets its own place when it opens. The exclusion lists
    // come sorted from the pickers, so their lines keep the pickers' order.
    crdHelper.Create(*this, {.name = L"crdHelper",
                             .parent = &pnlRight,
                             .bounds = {3, 58, 485, 214},
                             .exStyle = WS_EX_CONTROLPARENT});
    Control* panel = &crdHelper;
    const auto card = [&](Panel& c, const wchar_t* name, int width, int height) {
        c.Create(*this, {.name = name,
                         .parent = panel,
                         .bounds = {0, 0, width, height},
                         .style = WS_BORDER,
                         .exStyle = WS_EX_CONTROLPARENT});
        crdHelper.AddCard(c);
    };
    card(crdGUID, L"crdGUID", 485, 214);
    lblpnlGUID.Create(
        *this, {.name = L"lblpnlGUID", .parent = &crdGUID, .bounds = {6, 4}, .text = L"GUID"});
    lstGUID.Create(*this, {.name = L"lstGUID", .parent = &crdGUID, .bounds = {4, 22, 475, 186}});

    card(crdKey, L"crdKey", 485, 260);
    lblpnlKey.Create(
        *this, {.name = L"lblpnlKey", .parent = &crdKey, .bounds = {6, 4}, .text = L"Silent key"});
    vlstKey.Create(*this, {.name = L"vlstKey", .parent = &crdKey, .bounds = {4, 22, 475, 232}});
    // The card's label names the rows; a title row would only repeat it.
    ::SetWindowLongPtrW(vlstKey.Handle(), GWL_STYLE,
                        ::GetWindowLongPtrW(vlstKey.Handle(), GWL_STYLE) | LVS_NOCOLUMNHEADER);

    card(crdExlude, L"crdExlude", 240, 352);
    lblpnlExclude.Create(*this, {.name = L"lblpnlExclude",
                                 .parent = &crdExlude,
                                 .bounds = {6, 4},
                                 .text = L"Program group"});
    chklstExclude.Create(
        *this, {.name = L"chklstExclude", .parent = &crdExlude, .bounds = {4, 22, 230, 170}});
    lblpnlExcludeSelected.Create(*this, {.name = L"lblpnlExcludeSelected",
                                         .parent = &crdExlude,
                                         .bounds = {6, 196},
                                         .text = L"Selected"});
    chklstExcludeSelected.Create(
        *this,
        {.name = L"chklstExcludeSelected", .parent = &crdExlude, .bounds = {4, 214, 230, 96}});
    const auto cardButton = [&](PictureButton& b, const wchar_t* name, Panel& on, int x,
                                const wchar_t* hint) {
        b.Create(*this, {.name = name, .parent = &on, .bounds = {x, 316, 28, 28}});
        b.SetHint(hint);
    };
    cardButton(btnExcludeOk, L"btnExcludeOk", crdExlude, 138, L"OK");
    cardButton(btnExcludeCancel, L"btnExcludeCancel", crdExlude, 170, L"Cancel");
    cardButton(btnExcludeDelete, L"btnExcludeDelete", crdExlude, 202, L"Delete");

    card(crdRequires, L"crdRequires", 240, 352);
    lblpnlRequires.Create(*this, {.name = L"lblpnlRequires",
                                  .parent = &crdRequires,
                                  .bounds = {6, 4},
                                  .text = L"Installation required "});
    chklstRequires.Create(
        *this, {.name = L"chklstRequires", .parent = &crdRequires, .bounds = {4, 22, 230, 288}});
    cardButton(btnRequiresOk, L"btnRequiresOk", crdRequires, 170, L"OK");
    cardButton(btnRequiresCancel, L"btnRequiresCancel", crdRequires, 202, L"Cancel");
    cardButton(btnRequiresDelete, L"btnRequiresDelete", crdRequires, 138, L"Delete");
    btnRequiresDelete.SetVisible(false);
    crdHelper.SetActiveCard(0);
    crdHelper.SetVisible(false);
    // Above the fields it covers; the fields leave the panel out of what they paint, or an edit
    // redrawn under an open card would show through it.
    ::SetWindowPos(crdHelper.Handle(), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    for (HWND field = ::GetWindow(pnlRight.Handle(), GW_CHILD); field;
         field = ::GetWindow(field, GW_HWNDNEXT))
        ::SetWindowLongPtrW(field, GWL_STYLE,
                            ::GetWindowLongPtrW(field, GWL_STYLE) | WS_CLIPSIBLINGS);
}

} // namespace zlv
