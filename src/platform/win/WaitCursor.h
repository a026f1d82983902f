#pragma once
// The hourglass for as long as the object lives, for work done inside one message, while no
// other message is handled.

#include <windows.h>

namespace zlv {

class WaitCursor {
public:
    WaitCursor() : old_(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { ::SetCursor(old_); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR old_;
};

} // namespace zlv
