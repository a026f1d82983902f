/*
 * Runs the window that packs a program's folder into a ZIP archive. The two picker buttons ask
 * through asker_ for a program file and a folder and put the answers into state_; ShowState then
 * copies state_ into the controls, so a handler changes the state first and shows it afterwards.
 * The pack runs on the window's own thread, inside the click of btnOk, and its progress callback
 * lets pending messages through so that the window can repaint. The Packing step in state_ is what
 * keeps the window from closing meanwhile. After a success the state and the icon are reset and
 * asker_ tells the result.
 */
#include "editor/win/uCreateZip.h"

#include "dialogs/win/DialogButtons.h"
#include "foundation/AppContext.h"
#include "foundation/LanguagePacks.h"
#include "foundation/LogFile.h"
#include "foundation/Text.h"
#include "platform/AppError.h"
#include "platform/SystemServices.h"
#include "platform/win/ComScope.h"
#include "platform/win/IconPixels.h"

#include <shellapi.h>
#include <shobjidl.h>

#include <new>

namespace zlv {

namespace {

// The system's Windows 6 open dialog, for a file or, with pickFolder, a folder.
std::optional<std::wstring> PickWithDialog(HWND owner, const std::wstring& folder, bool pickFolder)
{
    // Declared first so that it is destroyed last: the interface pointers below must be released
    // while COM is still initialised.
    ComScope com;
    ComPtr<IFileOpenDialog> dialog;
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IFileOpenDialog, PutVoid(dialog))))
        return std::nullopt;
    // The dialog's own default options are read first and only added to. FOS_FORCEFILESYSTEM
    // matters for the end of this function, since SIGDN_FILESYSPATH works only for items that have
    // a file system path.
    FILEOPENDIALOGOPTIONS options = 0;
    dialog.Get()->GetOptions(&options);
    options |= FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR | FOS_FORCEFILESYSTEM;
    options |= pickFolder ? FOS_PICKFOLDERS : FOS_FILEMUSTEXIST;
    dialog.Get()->SetOptions(options);
    if (!pickFolder) {
        const COMDLG_FILTERSPEC filter{L"", L"*.exe"};
        dialog.Get()->SetFileTypes(1, &filter);
    }
    // The start folder is a convenience: when the path can't be turned into a shell item, the
    // dialog still opens, at a place the system picks.
    ComPtr<IShellItem> start;
    if (SUCCEEDED(
            ::SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem, PutVoid(start))))
        dialog.Get()->SetFolder(start.Get());
    // Cancelling comes back as a failed HRESULT too, so a cancelled dialog and a failed one both
    // end as nothing.
    if (FAILED(dialog.Get()->Show(owner)))
        return std::nullopt;
    ComPtr<IShellItem> result;
    if (FAILED(dialog.Get()->GetResult(result.Put())))
        return std::nullopt;
    CoTaskMemory name;
    wchar_t* path = nullptr;
    if (FAILED(result.Get()->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        return std::nullopt;
    // GetDisplayName allocates the string and leaves freeing it to the caller. The owner takes it
    // before the copy is made, so it is freed even if building the wstring throws.
    name.Reset(path);
    return std::wstring(path);
}

} // namespace

ZipAsker SystemZipAsker()
{
    ZipAsker asker;
    asker.program = [](HWND owner, const std::wstring& folder) {
        ::SetCurrentDirectoryW(folder.c_str());
        return PickWithDialog(owner, folder, false);
    };
    asker.folder = [](HWND owner, const std::wstring& folder) {
        ::SetCurrentDirectoryW(folder.c_str());
        return PickWithDialog(owner, folder, true);
    };
    asker.done = [](HWND owner, const std::wstring& caption, const std::wstring& text) {
        ::MessageBoxW(owner, text.c_str(), caption.c_str(),
                      MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
    };
    return asker;
}

TFrmZip::TFrmZip(const ZipFormArgs& args) : ctx_(args.ctx), asker_(args.asker)
{
    // Set before FormCreate, so that it is in place by the time the controls have their handlers.
    onError = [this](const std::wstring& message) { zlv::ReportErrorText(ctx_, message); };
    FormCreate(args);
}

void TFrmZip::FormCreate(const ZipFormArgs& args)
{
    FormArgs form;
    form.className = L"TFrmZip";
    form.title = L"Create a ZIP File";
    form.clientSize96 = {360, kClientHeight};
    form.style = WS_POPUP | WS_CAPTION;
    form.exStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT;
    form.uiFont = args.uiFont;
    form.owner = args.owner;
    CreateForm(form);
    CreateControls();
    // Must come before LayoutButtons: the buttons are as wide as their captions need, so the
    // captions have to be in their final language first.
    TranslateForm(ctx_.sys, *this, ctx_.paths.LanguageFile, L"FrmZip");
    LayoutButtons();
    ShowState();
    CenterOver(args.owner);
}

void TFrmZip::CreateControls()
{
    lblZipSource.Create(*this,
                        {.name = L"lblZipSource", .bounds = {12, 10}, .text = L"Program file"});
    edbtnSource.Create(*this, {.name = L"edbtnSource", .bounds = {12, 28, 296, 23}});
    // Typing is shut out, so the path shown can only come from state_, which the picker fills.
    edbtnSource.SetReadOnly(true);
    edbtnSource.onRightButtonClick = [this] { edbtnSourceRightButtonClick(); };
    imgAss.Create(*this, {.name = L"imgAss", .bounds = {318, 22, 32, 32}});
    imgAss.onPaint = [this](HDC dc, const RECT& rect) {
        if (!icon_)
            return;
        // The small icon is centred in the picture: in a box from 0 to 32 at 96 DPI it starts at
        // (0 + 32 - 16) / 2 = 8.
        const int size = Scale(16);
        ::DrawIconEx(dc, (rect.left + rect.right - size) / 2, (rect.top + rect.bottom - size) / 2,
                     icon_.Get(), size, size, 0, nullptr, DI_NORMAL);
    };
    lblZipTarget.Create(*this,
                        {.name = L"lblZipTarget", .bounds = {12, 62}, .text = L"Archive folder"});
    // As wide as the program's edit, so that the two "..." buttons stand one above the other.
    edbtnTarget.Create(*this, {.name = L"edbtnTarget", .bounds = {12, 80, 296, 23}});
    edbtnTarget.SetReadOnly(true);
    edbtnTarget.onRightButtonClick = [this] { edbtnTargetRightButtonClick(); };
    pb1.Create(*this, {.name = L"pb1", .bounds = {12, 114, 338, 14}});
    pb1.SetRange(100);
    chkSaveModule.Create(*this, {.name = L"chkSaveModule",
                                 .bounds = {12, 136, 338, 20},
                                 .text = L"Save the icon in the module folder"});
    chkSaveModule.SetChecked(true);
    btnOk.Create(*this, {.name = L"btnOk",
                         .bounds = {12, kButtonTop, kButtonHeight, kButtonHeight},
                         .text = L"&Pack",
                         .id = IDOK});
    btnOk.SetHint(L"Pack the program's folder into the archive");
    PaintDialogButton(btnOk, ButtonShape::Picture, PictureId::ZipArchive);
    btnOk.onClick = [this] { btnOkClick(); };
    btnExit.Create(*this, {.name = L"btnExit",
                           .bounds = {12, kButtonTop, kButtonHeight, kButtonHeight},
                           .text = L"&Close",
                           .id = IDCANCEL});
    btnExit.SetHint(L"Close the archive tool");
    // Closes this window only: the picture of closing, not the program's power button.
    PaintDialogButton(btnExit, ButtonShape::Picture, PictureId::Cancel);
    btnExit.onClick = [this] { EndModal(ModalResult::Cancel); };
}

void TFrmZip::LayoutButtons()
{
    // Works from the right edge shared with the controls above (12 + 338 = 350) towards the left.
    // If btnExit needs 90, it spans 260 to 350, and btnOk then ends at 350 - 96 = 254, which
    // leaves a gap of 6.
    int right = 350;
    for (PictureButton* button : {&btnExit, &btnOk}) {
        const int width = button->NeededWidth96(kButtonHeight);
        button->SetBounds96({right - width, kButtonTop, width, kButtonHeight});
        right -= width + 6;
    }
}

// The buttons' widths follow their texts in the fonts of the new DPI.
void TFrmZip::Relayout()
{
    Form::Relayout();
    LayoutButtons();
}

ModalResult TFrmZip::Execute()
{
    return ShowModal(::GetWindow(Handle(), GW_OWNER));
}

// To be called after every change of state_ or icon_. The picture is invalidated as well, because
// its paint handler reads icon_ and would otherwise keep showing the former one.
void TFrmZip::ShowState()
{
    edbtnSource.SetText(state_.sourceText);
    edbtnTarget.SetText(state_.targetText);
    edbtnSource.SetEnabled(state_.SourceEnabled());
    edbtnTarget.SetEnabled(state_.TargetEnabled());
    btnOk.SetEnabled(state_.OkEnabled());
    btnExit.SetEnabled(state_.ExitEnabled());
    pb1.SetVisible(state_.ProgressVisible());
    chkSaveModule.SetVisible(state_.saveModuleVisible);
    ::InvalidateRect(imgAss.Handle(), nullptr, TRUE);
}

void TFrmZip::edbtnSourceRightButtonClick()
{
    const auto file = asker_.program(Handle(), ctx_.paths.ProgramDir);
    if (!file)
        return;
    ChooseZipProgram(state_, *file);
    // LoadFileIcon: the shell's small icon of the file; the picture stays when there is none.
    SHFILEINFOW info = {};
    // With SHGFI_ICON the caller owns the returned icon, so icon_ takes it over.
    if (::SHGetFileInfoW(file->c_str(), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON) &&
        info.hIcon)
        icon_.Reset(info.hIcon);
    ShowState();
}

void TFrmZip::edbtnTargetRightButtonClick()
{
    const auto folder = asker_.folder(Handle(), ctx_.paths.SoftwareDir);
    if (!folder)
        return;
    // A refused folder is reported, and ShowState still runs, so the controls match whatever state
    // the attempt left.
    try {
        ChooseZipTarget(state_, *folder, ctx_.sys);
    } catch (const AppError& e) {
        zlv::ReportError(ctx_, e);
    }
    ShowState();
}

void TFrmZip::btnOkClick()
{
    // The method is public, so the condition is tested here and not left to the button's enabled
    // state alone.
    if (!CanPack(state_))
        return;
    try {
        // Done before BeginPacking, so a failure here leaves no packing step to undo.
        ctx_.sys.ForceDirectories(state_.ZipTargetDir);
    } catch (const AppError&) {
        return; // a target folder that can't be made ends the pack silently
    }
    BeginPacking(state_);
    // Without this, a pack whose first entry has the same name as the last entry of the former
    // pack would not count as a new file.
    PreviousFilename.clear();
    pb1.SetPosition(0);
    ShowState();
    std::wstring failure;
    // Copied now because the closing message is built after ResetZipTool has run on state_.
    const std::wstring archive = state_.targetText;
    std::wstring iconFile;
    try {
        ZipFolder(ctx_.sys, state_.ZipSourceDir, state_.targetText,
                  [this](const std::wstring& name, const ZipEntryHeader& header,
                         std::uint64_t position) { OnZipProgressEvent(name, header, position); });
        // Inside the same try as the archive: an icon that can't be written ends the run as
        // failed, although ZipFolder has already finished.
        iconFile = SaveIcon();
    } catch (const AppError& e) {
        PackingFailed(state_);
        ShowState();
        zlv::ReportError(ctx_, e);
        return;
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the one for std::exception, its base class, or it would
        // never be reached.
        failure = L"Not enough memory to pack the archive.";
    } catch (const std::exception& e) {
        failure = FromUtf8(e.what());
    }
    if (!failure.empty()) {
        PackingFailed(state_);
        ShowState();
        zlv::ReportErrorText(ctx_, failure);
        return;
    }
    // The icon is not part of state_, so it is dropped separately. Both must wait until SaveIcon
    // has used them.
    ResetZipTool(state_);
    icon_.Reset();
    pb1.SetPosition(0);
    ShowState();
    const PackTexts texts(ctx_.sys, ctx_.paths.LanguageFile, L"FrmZip");
    std::wstring text = texts.Text(L"MsgArchiveMade", L"The archive %1 is made.", {archive});
    if (!iconFile.empty())
        text +=
            L"\n" + texts.Text(L"MsgIconSaved", L"The program's icon is saved as %1.", {iconFile});
    asker_.done(Handle(), Title(), text);
}

// An empty result means that no icon was written, and btnOkClick then leaves the second line out
// of its message.
std::wstring TFrmZip::SaveIcon()
{
    if (!icon_)
        return {};
    const std::wstring file = ZipIconFile(state_, chkSaveModule.Checked(), ctx_.paths.ModuleDir);
    ctx_.sys.WriteFileAtomic(file, EncodeIcoFile(IconToPixels(icon_.Get())));
    return file;
}

void TFrmZip::OnZipProgressEvent(const std::wstring& fileName, const ZipEntryHeader& header,
                                 std::uint64_t position)
{
    // The bar counts within one file, not over the archive. A name that differs from the last one
    // restarts it at 0 whatever the position; for calls named a, a, b, b it shows 0, a's
    // percentage, 0, b's percentage.
    if (fileName != PreviousFilename) {
        PreviousFilename = fileName;
        pb1.SetPosition(0);
    } else {
        pb1.SetPosition(ZipProgressPercent(position, header.size));
    }
    // The pack holds this thread, so without this the bar would not repaint. Input is dispatched
    // here as well, which is why ShowState runs before packing starts and OnMessage checks the
    // step.
    ctx_.sys.ProcessPendingMessages();
}

bool TFrmZip::OnMessage(UINT msg, WPARAM, LPARAM, LRESULT& result)
{
    // While packing the window stays: the pack runs inside its click.
    if (msg == WM_CLOSE) {
        if (state_.step != ZipToolStep::Packing)
            EndModal(ModalResult::Cancel);
        // Counted as handled in both cases, since the default handling of WM_CLOSE would destroy
        // the window.
        result = 0;
        return true;
    }
    return false;
}

} // namespace zlv
