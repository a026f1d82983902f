#include "platform/win/Memo.h"

namespace zlv {

bool Memo::Create(Form& form, const ControlArgs& args)
{
    ControlArgs own = args;
    own.kind = args.kind.value_or(ControlKind::Memo);
    own.style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL;
    own.style &= ~static_cast<DWORD>(ES_AUTOHSCROLL);
    return Edit::Create(form, own);
}

void Memo::SetVerticalScrollBar(bool on)
{
    if (!Handle())
        return;
    LONG_PTR style = ::GetWindowLongPtrW(Handle(), GWL_STYLE);
    style = on ? (style | WS_VSCROLL) : (style & ~static_cast<LONG_PTR>(WS_VSCROLL));
    ::SetWindowLongPtrW(Handle(), GWL_STYLE, style);
    ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Memo::AddLine(const std::wstring& line)
{
    const std::wstring now = Text();
    SetText(now.empty() ? line : now + L"\r\n" + line);
}

bool Memo::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg == WM_GETDLGCODE) {
        // A multi-line edit keeps Tab for itself; here Tab moves on to the next control, as in
        // every other field (a value is one line, a tab in it has no use).
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        result = DefaultProc(msg, wParam, lParam);
        if (key && key->message == WM_KEYDOWN && key->wParam == VK_TAB)
            result &= ~static_cast<LRESULT>(DLGC_WANTMESSAGE | DLGC_WANTTAB);
        return true;
    }
    if (msg != WM_CONTEXTMENU)
        return false;
    result = 0;
    return true;
}

} // namespace zlv
