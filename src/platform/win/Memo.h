#pragma once
// A multi-line edit without its context menu, with a vertical scroll bar that can be switched
// off while something covers it.

#include "platform/win/Controls.h"

namespace zlv {

class Memo : public Edit {
public:
    bool Create(Form& form, const ControlArgs& args);
    void SetVerticalScrollBar(bool on);
    // Adds the text as a line of its own below what the memo holds.
    void AddLine(const std::wstring& line);

protected:
    bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};

} // namespace zlv
