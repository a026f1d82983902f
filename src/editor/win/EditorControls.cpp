// TFrmEditor's controls: the button band, the lists on the left, the fields on the right and the
// picker panel over them, with the pictures of the buttons and the list rows.

#include "dialogs/win/DialogButtons.h"
#include "editor/win/EditorPictures.h"
#include "editor/win/uEditor.h"

#include <algorithm>
#include <array>

namespace zlv {

namespace {

// Widths, heights and tops here are in the unit of SetBounds96, before any scaling; drawing code
// that works on real pixels goes through Scale instead.
constexpr int kLeftWidth = 210;
// The two upper panels share this height, and the button band starts where they end, so the three
// fill the client area without a gap.
constexpr int kPanelHeight = TFrmEditor::kClientHeight - TFrmEditor::kBarHeight;
constexpr int kRightWidth = 506;
// The left column runs from 8 to 8 + 234 = 242, and a gap of 8 puts the second column at 250. Its
// fields are 238 wide, so they end at 488, as a wide field does (8 + 480). Change one of these
// numbers and the others have to follow.
constexpr int kColumn2 = 250;   // the right column of the field panel
constexpr int kWideField = 480; // a card of the picker panel covers it whole
constexpr int kHalfField = 234;
// The version is short; the uninstall GUID beside it takes the rest of the row, room for a
// whole "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and its button.
constexpr int kVersionWidth = 130;
// 8 + 130 + 8 = 146. The GUID field is given kWideField + 8 - 146 = 342, which brings its right
// edge to 488 like the other rows.
constexpr int kGuidLeft = 8 + kVersionWidth + 8;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 4;
// The line above, lblLongFileName, covers 46 to 62, so the row of radio buttons and check boxes
// starts 4 below it.
constexpr int kFlagRow = 66;
// In both tall cards the lowest list ends at 258 (174 + 84, and 22 + 236), which leaves 6 above
// the buttons.
constexpr int kCardButtonTop = 264;

} // namespace

// CreatePickerPanel gives the six buttons a placeholder square at the left of their card; this
// method sets the real places from the width each text needs. The widths depend on the text and
// the font, so it has to run again when either changes.
void TFrmEditor::LayoutCardButtons()
{
    // Cancel at the card's right edge, OK before it, Remove further left.
    for (const auto& row :
         {std::array<PictureButton*, 3>{&btnExcludeCancel, &btnExcludeOk, &btnExcludeDelete},
          std::array<PictureButton*, 3>{&btnRequiresCancel, &btnRequiresOk, &btnRequiresDelete}}) {
        // 485 is the width of the cards and 6 the margin. The position restarts for each card,
        // because the two rows lie on different parents and don't share space.
        int right = 485 - 6;
        for (PictureButton* b : row) {
            const int width = b->NeededWidth96(kButtonHeight);
            b->SetBounds96({right - width, kCardButtonTop, width, kButtonHeight});
            // Moves the right edge for the next button. With a Cancel 80 wide, Cancel starts at
            // 479 - 80 = 399, and OK then ends at 479 - 84 = 395.
            right -= width + kButtonGap;
        }
    }
}

namespace {

} // namespace

// CreateMenu indexes ilMenu_ with EditorPicture and ilButton_ with PictureId. The two enums aren't
// interchangeable: a value of one used with the other list picks the wrong picture.
void TFrmEditor::MakeImageLists()
{
    ilMenu_ = MakeEditorMenuImages(Scale(16));
    ilButton_ = MakeButtonImages(Scale(16));
}

// The band spans the left and right panels, 210 + 506 = 716. WS_EX_CONTROLPARENT lets Tab go from
// the panel into its child buttons; without it dialog navigation would treat the panel as one
// control. The order of the calls below is also the order in which the buttons are created, and
// with it their Tab order.
void TFrmEditor::CreateButtonPanel()
{
    pnlButton.Create(*this, {.name = L"pnlButton",
                             .bounds = {0, kPanelHeight, kLeftWidth + kRightWidth, kBarHeight},
                             .exStyle = WS_EX_CONTROLPARENT});
    Control* band = &pnlButton;
    // Each button's place and width follow its text in LayoutButtonBar.
    const auto button = [&](PictureButton& b, const wchar_t* name, const wchar_t* text,
                            const wchar_t* hint) {
        b.Create(*this, {.name = name,
                         .parent = band,
                         .bounds = {8, 6, kButtonHeight, kButtonHeight},
                         .text = text});
        b.SetHint(hint);
    };
    button(btnNew, L"btnNew", L"Ne&w", L"New");
    button(btnSave, L"btnSave", L"&Save", L"Save");
    button(btnSaveAs, L"btnSaveAs", L"Save &As...", L"Save As...");
    button(btnDelete, L"btnDelete", L"&Delete", L"Delete");
    button(btnPrevious, L"btnPrevious", L"&Back", L"The previous page");
    button(btnNext, L"btnNext", L"&Next", L"The next page");
    button(btnExit, L"btnExit", L"&Close", L"Close the editor");
    btnNext.SetEnabled(false);
    btnDelete.onClick = [this] { btnDeleteClick(); };
    btnNew.onClick = [this] { btnNewClick(); };
    btnSaveAs.onClick = [this] { btnSaveAsClick(); };
    btnSave.onClick = [this] { btnSaveClick(); };
    btnPrevious.onClick = [this] { btnPreviousClick(); };
    btnNext.onClick = [this] { btnNextClick(); };
    btnExit.onClick = [this] { btnExitClick(); };
    // This also sets the pictures of the six card buttons, which belong to the picker panel and
    // not to this band.
    PaintButtons();
}

// Two independent runs: x grows from the left edge, right shrinks from the other. Run it after the
// texts are set, since the widths are measured from them; CreateButtonPanel leaves all seven
// buttons on the same square.
void TFrmEditor::LayoutButtonBar()
{
    // The file buttons from the left, the page buttons and Close from the right, each as wide
    // as its picture and text need in the language and at the DPI.
    int x = 6;
    for (PictureButton* b : {&btnNew, &btnSave, &btnSaveAs, &btnDelete}) {
        const int width = b->NeededWidth96(kButtonHeight);
        b->SetBounds96({x, 6, width, kButtonHeight});
        // A New button 70 wide starts at 6, so Save starts at 6 + 70 + 4 = 80.
        x += width + kButtonGap;
    }
    int right = kLeftWidth + kRightWidth - 6;
    const int close = btnExit.NeededWidth96(kButtonHeight);
    btnExit.SetBounds96({right - close, 6, close, kButtonHeight});
    // The double gap sets Close apart from the page buttons. The edge starts at 716 - 6 = 710; a
    // Close 80 wide begins at 630, and Next then ends at 710 - 80 - 8 = 622.
    right -= close + 2 * kButtonGap;
    // Next comes first because the run goes from right to left; this is what puts Back on the left
    // of Next.
    for (PictureButton* b : {&btnNext, &btnPrevious}) {
        const int width = b->NeededWidth96(kButtonHeight);
        b->SetBounds96({right - width, 6, width, kButtonHeight});
        right -= width + kButtonGap;
    }
}

// Two kinds of picture: the four file buttons draw an EditorPicture through a callback of their
// own, the others get theirs from PaintDialogButton. A new button in the band or on a card needs
// an entry here to have a picture.
void TFrmEditor::PaintButtons()
{
    const std::pair<PictureButton*, EditorPicture> files[] = {{&btnDelete, EditorPicture::Delete},
                                                              {&btnNew, EditorPicture::New},
                                                              {&btnSaveAs, EditorPicture::SaveAs},
                                                              {&btnSave, EditorPicture::Save}};
    for (auto [button, picture] : files) {
        // Button and picture are captured by value, as the files array is gone when the callback
        // runs. The button pointer stays good because it points to a member of the form.
        button->onPaintPicture = [this, button, picture](HDC dc, const RECT& rect) {
            RECT inner = rect;
            ::InflateRect(&inner, -Scale(2), -Scale(2));
            // The enabled state is asked at each paint, so the picture follows SetEnabled without
            // being assigned again.
            DrawEditorPicture(dc, inner, picture, ::IsWindowEnabled(button->Handle()) != FALSE);
        };
    }
    PaintDialogButton(btnPrevious, ButtonShape::ArrowLeft);
    PaintDialogButton(btnNext, ButtonShape::ArrowRight);
    // Closes the editor, not the program: the picture of closing a window.
    PaintDialogButton(btnExit, ButtonShape::Picture, PictureId::Cancel);
    PaintDialogButton(btnExcludeOk, ButtonShape::Picture, PictureId::Apply);
    PaintDialogButton(btnExcludeCancel, ButtonShape::Picture, PictureId::Cancel);
    PaintDialogButton(btnExcludeDelete, ButtonShape::Minus);
    PaintDialogButton(btnRequiresOk, ButtonShape::Picture, PictureId::Apply);
    PaintDialogButton(btnRequiresCancel, ButtonShape::Picture, PictureId::Cancel);
    PaintDialogButton(btnRequiresDelete, ButtonShape::Minus);
}

// Places four controls whose widths depend on the language. The radio buttons are laid out from
// the left, the check boxes from the right edge, and the two halves meet in the computation of
// left.
void TFrmEditor::LayoutFlagBoxes()
{
    // The row ends where the fields (and a picker card over them) end, so an open card hides
    // it whole; the radio buttons keep their column at the left, the check boxes close up to
    // the right.
    constexpr int kGap = 4;
    // 250 + 238 = 488, the same right edge as a field of kWideField that starts at 8.
    constexpr int kRowRight = kColumn2 + 238;
    const int install = rbInstall.TextWidth96();
    const int copy = rbCopy.TextWidth96();
    rbInstall.SetBounds96({8, kFlagRow, install, 20});
    rbCopy.SetBounds96({8 + install + kGap, kFlagRow, copy, 20});
    const int reboot = chkReboot.TextWidth96();
    const int shortcut = chkShortcut.TextWidth96();
    const int copyRight = 8 + install + kGap + copy;
    const int left = std::max(copyRight + kGap, kRowRight - shortcut - kGap - reboot);
    chkReboot.SetBounds96({left, kFlagRow, reboot, 20});
    chkShortcut.SetBounds96({left + reboot + kGap, kFlagRow, shortcut, 20});
}

// Shared by lstModule and lstLink, whose onDrawRow callbacks pass their own list. The background
// goes first, then the picture, then the text, since each is painted over the one before.
void TFrmEditor::DrawListRow(const OwnerDrawListBox& list, const RowPaint& row)
{
    PaintRowBackground(row);
    const int height = row.rect.bottom - row.rect.top;
    // A square with the height of the row as its side, moved in by the scaled margins; it grows
    // with the row height and needs no size of its own.
    const RECT picture{row.rect.left + Scale(2), row.rect.top + Scale(1),
                       row.rect.left + Scale(2) + height, row.rect.top + Scale(1) + height};
    DrawPicture(row.dc, picture, PictureId::Application);
    // A profile entry whose installer is missing is greyed and says so, as in the main window.
    const auto& details = builder_.EntryDetails;
    // EntryDetails is read by row number, so its order has to match the rows of lstLink. The
    // address test keeps module rows away from it, and the range tests come before the subscript,
    // because a row may have no detail or an index of -1.
    if (&list == &lstLink && row.index >= 0 && row.index < static_cast<int>(details.size()) &&
        details[static_cast<size_t>(row.index)].installerMissing) {
        const std::wstring text = ListedName(list.ItemText(row.index), true);
        // The device context is the caller's, so the font selected before is kept and put back
        // after the text is drawn. List.CurrentFont() stays owned by the list and isn't deleted
        // here.
        const HGDIOBJ old = ::SelectObject(row.dc, list.CurrentFont());
        ::SetBkMode(row.dc, TRANSPARENT);
        ::SetTextColor(row.dc, ::GetSysColor(row.selected ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT));
        RECT rect = row.rect;
        // The same 22 as in PaintRowText below, so greyed and normal names line up.
        rect.left += Scale(22);
        ::DrawTextW(row.dc, text.c_str(), static_cast<int>(text.size()), &rect,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        ::SelectObject(row.dc, old);
        return;
    }
    PaintRowText(row, list.ItemText(row.index), Scale(22), list.CurrentFont());
}

// The three lists share the top left corner of the panel, and one is meant to be seen at a time:
// lstModule starts visible, the other two hidden. Whoever shows one has to hide the others, or
// they overlap.
void TFrmEditor::CreateLeftPanel()
{
    pnlLeft.Create(*this, {.name = L"pnlLeft",
                           .bounds = {0, 0, kLeftWidth, kPanelHeight},
                           .exStyle = WS_EX_CONTROLPARENT});
    Control* panel = &pnlLeft;
    // The module list takes the height of the panel less 12. The two profile lists stop at 8 + 354
    // = 362, which leaves room for the profile box at 368 and the progress bar at 394.
    lstModule.Create(
        *this, {.name = L"lstModule", .parent = panel, .bounds = {8, 8, 196, kPanelHeight - 12}});
    lstModule.SetHint(L"All modules");
    lstModule.onDrawRow = [this](const RowPaint& row) { DrawListRow(lstModule, row); };
    lstModule.onClick = [this] { lstModuleClick(); };
    chklstListFile.Create(*this,
                          {.name = L"chklstListFile", .parent = panel, .bounds = {8, 8, 196, 354}});
    chklstListFile.SetHint(L"Modules in profile");
    chklstListFile.SetDragging(true);
    chklstListFile.SetVisible(false);
    lstLink.Create(*this, {.name = L"lstLink", .parent = panel, .bounds = {8, 8, 196, 354}});
    lstLink.SetHint(L"The application in the list");
    lstLink.onDrawRow = [this](const RowPaint& row) { DrawListRow(lstLink, row); };
    lstLink.SetVisible(false);
    // In the order of the folder listing, as the builder keeps them.
    cbbProfile.Create(*this, {.name = L"cbbProfile", .parent = panel, .bounds = {8, 368, 196, 21}});
    cbbProfile.SetVisible(false);
    // Shown only while a profile or the module list is read: at rest it would be an empty bar.
    pbLoad.Create(*this, {.name = L"pbLoad", .parent = panel, .bounds = {8, 394, 196, 6}});
    pbLoad.SetVisible(false);
}

// Creates the fields from top to bottom; since they are siblings, this order is also their Tab
// order. ShowModule fills them and ShownModule reads them back, so a new field needs a line in
// both. It runs before CreatePickerPanel, which places its panel inside pnlRight and changes the
// style of the fields found there.
void TFrmEditor::CreateFieldPanel()
{
    pnlRight.Create(*this, {.name = L"pnlRight",
                            .bounds = {kLeftWidth, 0, kRightWidth, kPanelHeight},
                            .exStyle = WS_EX_CONTROLPARENT});
    Control* p = &pnlRight;
    // Gives a place but no size. The two labels that need a fixed width, lblLongFileName and
    // lblKeyKind, are created directly with autoSize off.
    const auto label = [&](Label& l, const wchar_t* name, int x, int y, const wchar_t* text) {
        l.Create(*this, {.name = name, .parent = p, .bounds = {x, y}, .text = text});
    };
    label(lblFile, L"lblFile", 8, 4, L"Name in the installation list");
    btndtFile.Create(*this, {.name = L"btndtFile", .parent = p, .bounds = {8, 20, 420, 22}},
                     {.leftButton = true});
    btndtFile.onRightButtonClick = [this] { btndtFileRightButtonClick(); };
    btndtFile.onLeftButtonClick = [this] { btndtFileLeftButtonClick(); };
    btndtFile.onChange = [this] { btndtFileChange(); };
    btndtFile.SetLeftButtonHint(L"URL");
    chkSelected.Create(*this, {.name = L"chkSelected", .parent = p, .bounds = {436, 22, 18, 18}});
    chkSelected.SetHint(L"Selected");
    imgFile.Create(*this, {.name = L"imgFile", .parent = p, .bounds = {460, 4, 38, 38}});
    // DrawEdge takes a pointer to a non-const RECT but changes it only with BF_ADJUST, which isn't
    // passed, so the cast leaves the caller's rectangle as it was. The icon is drawn on a smaller
    // copy to keep it off the etched edge.
    imgFile.onPaint = [this](HDC dc, const RECT& rect) {
        ::DrawEdge(dc, const_cast<RECT*>(&rect), EDGE_ETCHED, BF_RECT);
        RECT inner = rect;
        ::InflateRect(&inner, -Scale(3), -Scale(3));
        icon_.Paint(dc, inner);
    };

    // The installer the module runs or copies (or the long caption the field cuts), with its
    // hash in short.
    lblLongFileName.Create(*this,
                           {.name = L"lblLongFileName",
                            .parent = p,
                            .bounds = {8, 46, kWideField, 16},
                            .style = SS_NOPREFIX | SS_ENDELLIPSIS},
                           {.autoSize = false});

    // WS_GROUP starts the radio group, and the same style on chkReboot ends it: the arrow keys
    // then move between Installation and Copying and don't run on into the check boxes. The bounds
    // of all four are placeholders until LayoutFlagBoxes runs.
    rbInstall.Create(*this, {.name = L"rbInstall",
                             .parent = p,
                             .bounds = {8, kFlagRow, 110, 20},
                             .text = L"Installation",
                             .style = WS_GROUP});
    rbCopy.Create(
        *this,
        {.name = L"rbCopy", .parent = p, .bounds = {122, kFlagRow, 110, 20}, .text = L"Copying"});
    rbInstall.onClick = [this] { rbInstallClick(); };
    // Both radio buttons share one handler, which therefore has to look at their state to know
    // which was chosen.
    rbCopy.onClick = [this] { rbInstallClick(); };
    chkReboot.Create(*this, {.name = L"chkReboot",
                             .parent = p,
                             .bounds = {kColumn2 - 6, kFlagRow, 122, 20},
                             .text = L"Restart afterwards",
                             .style = WS_GROUP});
    chkShortcut.Create(*this, {.name = L"chkShortcut",
                               .parent = p,
                               .bounds = {kColumn2 + 118, kFlagRow, 134, 20},
                               .text = L"Create shortcuts"});

    label(lblGroup, L"lblGroup", 8, 92, L"Group");
    cbbGroup.Create(*this, {.name = L"cbbGroup", .parent = p, .bounds = {8, 108, kHalfField, 21}});
    cbbGroup.SetVisibleRows(16);
    cbbGroup.onChange = [this] { cbbGroupChange(); };
    label(lblLicense, L"lblLicense", kColumn2, 92, L"License");
    cbbLicense.Create(*this,
                      {.name = L"cbbLicense", .parent = p, .bounds = {kColumn2, 108, 114, 21}});
    label(lblBit, L"lblBit", kColumn2 + 124, 92, L"Architecture");
    cbbBit.Create(*this,
                  {.name = L"cbbBit", .parent = p, .bounds = {kColumn2 + 124, 108, 114, 21}});

    label(lblDiscription, L"lblDiscription", 8, 134, L"Description");
    mmoDiscription.Create(
        *this, {.name = L"mmoDiscription", .parent = p, .bounds = {8, 150, kWideField, 62}});

    label(lblVersion, L"lblVersion", 8, 218, L"Version");
    edtVer.Create(*this, {.name = L"edtVer", .parent = p, .bounds = {8, 234, kVersionWidth, 22}});
    label(lblGUID, L"lblGUID", kGuidLeft, 218, L"Uninstall GUID");
    btndtGUID.Create(*this, {.name = L"btndtGUID",
                             .parent = p,
                             .bounds = {kGuidLeft, 234, kWideField + 8 - kGuidLeft, 22}});
    btndtGUID.SetRightButtonHint(L"List GUID");

    label(lblKeyApp, L"lblKeyApp", 8, 262, L"Silent key");
    btndtKeyApp.Create(*this,
                       {.name = L"btndtKeyApp", .parent = p, .bounds = {8, 278, kWideField, 22}},
                       {.leftButton = true});
    btndtKeyApp.SetRightButtonHint(L"List silent key");
    // Right-aligned with the field's end, on the line of its label.
    lblKeyKind.Create(*this,
                      {.name = L"lblKeyKind",
                       .parent = p,
                       .bounds = {kColumn2, 262, kWideField + 8 - kColumn2, 16},
                       .style = SS_RIGHT},
                      {.autoSize = false});

    label(lblPreInstall, L"lblPreInstall", 8, 306, L"Run before installing");
    btndtPre.Create(*this, {.name = L"btndtPre", .parent = p, .bounds = {8, 322, kHalfField, 22}});
    btndtPre.SetRightButtonHint(L"File");
    label(lblPostInstall, L"lblPostInstall", kColumn2, 306, L"Run after installing");
    // 238 and not kHalfField: the second column is 4 wider than the first, so that it ends at 488.
    btndtPost.Create(*this,
                     {.name = L"btndtPost", .parent = p, .bounds = {kColumn2, 322, 238, 22}});
    btndtPost.SetRightButtonHint(L"File");

    label(lblExclude, L"lblExclude", 8, 350, L"Excludes installing");
    btndtExclude.Create(*this,
                        {.name = L"btndtExclude", .parent = p, .bounds = {8, 366, kHalfField, 22}});
    // Read-only keeps typing out; code can still set the text, as ShowModule does. The same goes
    // for btndtRequires.
    btndtExclude.SetReadOnly(true);
    label(lblRequires, L"lblRequires", kColumn2, 350, L"Requires installing");
    btndtRequires.Create(
        *this, {.name = L"btndtRequires", .parent = p, .bounds = {kColumn2, 366, 238, 22}});
    btndtRequires.SetReadOnly(true);
}

// Needs pnlRight and its fields first. It builds one panel with four cards, of which one is shown
// at a time, and ends by lifting the panel over the fields and making them leave its area alone.
void TFrmEditor::CreatePickerPanel()
{
    // Placed over the fields; each card sets its own place when it opens. The exclusion lists
    // come sorted from the pickers, so their lines keep the pickers' order.
    crdHelper.Create(*this, {.name = L"crdHelper",
                             .parent = &pnlRight,
                             .bounds = {3, 64, 485, 166},
                             .exStyle = WS_EX_CONTROLPARENT});
    Control* panel = &crdHelper;
    // The cards are added in the order GUID, key, exclusions, requirements. SetActiveCard is given
    // a number, so a card inserted between them would shift the ones after it.
    const auto card = [&](Panel& c, const wchar_t* name, int width, int height) {
        c.Create(*this, {.name = name,
                         .parent = panel,
                         .bounds = {0, 0, width, height},
                         .style = WS_BORDER,
                         .exStyle = WS_EX_CONTROLPARENT});
        crdHelper.AddCard(c);
    };
    card(crdGUID, L"crdGUID", 485, 166);
    lblpnlGUID.Create(
        *this,
        {.name = L"lblpnlGUID", .parent = &crdGUID, .bounds = {6, 4}, .text = L"Uninstall GUID"});
    lstGUID.Create(*this, {.name = L"lstGUID", .parent = &crdGUID, .bounds = {4, 22, 475, 138}});

    card(crdKey, L"crdKey", 485, 210);
    lblpnlKey.Create(
        *this, {.name = L"lblpnlKey", .parent = &crdKey, .bounds = {6, 4}, .text = L"Silent key"});
    vlstKey.Create(*this, {.name = L"vlstKey", .parent = &crdKey, .bounds = {4, 22, 475, 182}});
    // The card's label names the rows; a title row would only repeat it.
    ::SetWindowLongPtrW(vlstKey.Handle(), GWL_STYLE,
                        ::GetWindowLongPtrW(vlstKey.Handle(), GWL_STYLE) | LVS_NOCOLUMNHEADER);

    // Two lists share this card: the choices from 22 to 152, the selected lines from 174 to 258,
    // with a label between them at 156 and the buttons from 264.
    card(crdExlude, L"crdExlude", 485, kTallCardHeight);
    lblpnlExclude.Create(*this, {.name = L"lblpnlExclude",
                                 .parent = &crdExlude,
                                 .bounds = {6, 4},
                                 .text = L"Program group"});
    chklstExclude.Create(
        *this, {.name = L"chklstExclude", .parent = &crdExlude, .bounds = {4, 22, 475, 130}});
    lblpnlExcludeSelected.Create(*this, {.name = L"lblpnlExcludeSelected",
                                         .parent = &crdExlude,
                                         .bounds = {6, 156},
                                         .text = L"Selected"});
    chklstExcludeSelected.Create(
        *this,
        {.name = L"chklstExcludeSelected", .parent = &crdExlude, .bounds = {4, 174, 475, 84}});
    // The parent is the card itself, so the buttons come and go with it. The place is provisional;
    // LayoutCardButtons sets the final one.
    const auto cardButton = [&](PictureButton& b, const wchar_t* name, Panel& on,
                                const wchar_t* text, const wchar_t* hint) {
        b.Create(*this, {.name = name,
                         .parent = &on,
                         .bounds = {4, kCardButtonTop, kButtonHeight, kButtonHeight},
                         .text = text});
        b.SetHint(hint);
    };
    cardButton(btnExcludeOk, L"btnExcludeOk", crdExlude, L"&OK", L"OK");
    // The access key is l, as C is already used by Close in the button band.
    cardButton(btnExcludeCancel, L"btnExcludeCancel", crdExlude, L"Cance&l", L"Cancel");
    cardButton(btnExcludeDelete, L"btnExcludeDelete", crdExlude, L"&Remove",
               L"Remove the group of exclusions");

    card(crdRequires, L"crdRequires", 485, kTallCardHeight);
    lblpnlRequires.Create(*this, {.name = L"lblpnlRequires",
                                  .parent = &crdRequires,
                                  .bounds = {6, 4},
                                  .text = L"Installing required"});
    chklstRequires.Create(
        *this, {.name = L"chklstRequires", .parent = &crdRequires, .bounds = {4, 22, 475, 236}});
    cardButton(btnRequiresOk, L"btnRequiresOk", crdRequires, L"&OK", L"OK");
    cardButton(btnRequiresCancel, L"btnRequiresCancel", crdRequires, L"Cance&l", L"Cancel");
    cardButton(btnRequiresDelete, L"btnRequiresDelete", crdRequires, L"&Remove", L"Remove");
    btnRequiresDelete.SetVisible(false);
    crdHelper.SetActiveCard(0);
    crdHelper.SetVisible(false);
    // Above the fields it covers; the fields leave the panel out of what they paint, or an edit
    // redrawn under an open card would show through it.
    ::SetWindowPos(crdHelper.Handle(), HWND_TOP, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // WS_CLIPSIBLINGS works between children of one parent, so the direct children of pnlRight are
    // enough. The loop sees the windows that exist now: a field created later would have to get
    // the style itself.
    for (HWND field = ::GetWindow(pnlRight.Handle(), GW_CHILD); field;
         field = ::GetWindow(field, GW_HWNDNEXT))
        ::SetWindowLongPtrW(field, GWL_STYLE,
                            ::GetWindowLongPtrW(field, GWL_STYLE) | WS_CLIPSIBLINGS);
}

} // namespace zlv
