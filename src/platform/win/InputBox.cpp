/*
 * Builds a small modal form around one edit field and returns what was typed. The constructor
 * creates the window first and then its controls, since they are made as its children. Buttons and
 * keys both finish through EndModal, and Execute turns that result into the text or nothing.
 */
#include "platform/win/InputBox.h"

namespace zlv {

InputBoxForm::InputBoxForm(HWND owner, HFONT font, const std::wstring& caption,
                           const std::wstring& prompt, const std::wstring& value,
                           const InputBoxButtons& buttons)
    : owner_(owner)
{
    FormArgs form;
    form.className = kClassName;
    form.title = caption;
    // The edit and the Cancel button both end at 328 (12 + 316 and 253 + 75), which leaves a
    // margin of 12 on the right; change these numbers together.
    form.clientSize96 = {340, 104};
    form.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    form.exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    form.uiFont = font;
    form.owner = owner;
    CreateForm(form);
    lblPrompt.Create(*this, {.name = L"lblPrompt", .bounds = {12, 12}, .text = prompt});
    edtValue.Create(*this, {.name = L"edtValue", .bounds = {12, 32, 316, 22}, .text = value});
    btnOk.Create(*this, {.name = L"btnOk",
                         .bounds = {172, 68, 75, 25},
                         .text = buttons.ok,
                         .style = BS_DEFPUSHBUTTON,
                         .id = IDOK});
    btnCancel.Create(*this, {.name = L"btnCancel",
                             .bounds = {253, 68, 75, 25},
                             .text = buttons.cancel,
                             .id = IDCANCEL});
    // The callbacks capture this, which holds because the buttons are members of the form.
    btnOk.onClick = [this] { EndModal(ModalResult::Ok); };
    btnCancel.onClick = [this] { EndModal(ModalResult::Cancel); };
    CenterOver(owner);
}

bool InputBoxForm::KeyPreview(UINT key)
{
    if (key == VK_ESCAPE) {
        EndModal(ModalResult::Cancel);
        return true;
    }
    if (key == VK_RETURN) {
        EndModal(ModalResult::Ok);
        return true;
    }
    return false;
}

// Both messages are posted rather than sent, so they run after the show message has been dealt
// with. TRUE in WM_NEXTDLGCTL says that wParam is a window handle.
bool InputBoxForm::OnMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT&)
{
    // The edit takes the focus once the window shows, with its text selected.
    if (msg == WM_SHOWWINDOW && wParam) {
        ::PostMessageW(edtValue.Handle(), EM_SETSEL, 0, -1);
        ::PostMessageW(Handle(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edtValue.Handle()), TRUE);
    }
    return false;
}

// Pressing OK with an empty edit gives an empty string, which differs from the nullopt of a
// cancelled box.
std::optional<std::wstring> InputBoxForm::Execute()
{
    if (ShowModal(owner_) != ModalResult::Ok)
        return std::nullopt;
    return edtValue.Text();
}

std::optional<std::wstring> ShowInputBox(HWND owner, HFONT font, const std::wstring& caption,
                                         const std::wstring& prompt, const std::wstring& value,
                                         const InputBoxButtons& buttons)
{
    InputBoxForm box(owner, font, caption, prompt, value, buttons);
    return box.Execute();
}

} // namespace zlv
