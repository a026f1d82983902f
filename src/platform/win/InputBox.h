#pragma once
// A small modal window that asks for one line of text: a prompt, an edit and OK and Cancel.

#include "platform/win/Controls.h"
#include "platform/win/Window.h"

#include <optional>
#include <string>

namespace zlv {

// The buttons' captions, in the words of the caller's language pack.
struct InputBoxButtons {
    std::wstring ok = L"OK";
    std::wstring cancel = L"Cancel";
};

class InputBoxForm : public Form {
public:
    static constexpr const wchar_t* kClassName = L"ZlvInputBox";

    // Creates the window hidden; throws AppError when it can't be made.
    InputBoxForm(HWND owner, HFONT font, const std::wstring& caption, const std::wstring& prompt,
                 const std::wstring& value, const InputBoxButtons& buttons = {});
    // Modal over the owner; the text on OK, nothing on Cancel, Esc or close.
    std::optional<std::wstring> Execute();

    Label lblPrompt;
    Edit edtValue;
    Button btnOk;
    Button btnCancel;

protected:
    bool KeyPreview(UINT key) override;
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    HWND owner_ = nullptr;
};

std::optional<std::wstring> ShowInputBox(HWND owner, HFONT font, const std::wstring& caption,
                                         const std::wstring& prompt, const std::wstring& value,
                                         const InputBoxButtons& buttons = {});

} // namespace zlv
