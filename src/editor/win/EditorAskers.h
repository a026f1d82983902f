/*
 * Declares the Askers implementation that keeps a parent window, a font and the input box's
 * buttons from construction on and hands them to the dialogs its overrides open.
 */
#pragma once
// The editor's questions answered by the system's dialogs and message boxes.

#include "editor/Askers.h"
#include "platform/win/InputBox.h"

#include <windows.h>

namespace zlv {

class WindowAskers : public Askers {
public:
    // The buttons are taken by value and moved in; left out, they are a default InputBoxButtons.
    WindowAskers(HWND owner, HFONT font, InputBoxButtons inputButtons = {})
        : owner_(owner), font_(font), inputButtons_(std::move(inputButtons))
    {
    }
    std::optional<std::wstring> OpenFile(const OpenFileRequest& request) override;
    std::optional<std::wstring> SaveFile(const SaveFileRequest& request) override;
    std::optional<std::wstring> PickFolder(const std::wstring& folder) override;
    std::optional<std::wstring> InputBox(const std::wstring& caption, const std::wstring& prompt,
                                         const std::wstring& value) override;
    void ShowMessage(const std::wstring& text, const std::wstring& caption,
                     MessageIcon icon) override;
    Answer AskYesNoCancel(const std::wstring& text, const std::wstring& caption) override;
    bool AskOkCancel(const std::wstring& text, const std::wstring& caption) override;

private:
    // Plain handles that this class does not destroy; window and font must stay valid as long as
    // questions are asked.
    HWND owner_;
    HFONT font_;
    InputBoxButtons inputButtons_;
};

} // namespace zlv
