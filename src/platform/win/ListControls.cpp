// The track bar, the up-down, the list box, the rich edit and the pages of Controls.h.

#include "platform/win/Controls.h"

#include <commctrl.h>
#include <richedit.h>

#include <algorithm>

namespace zlv {

namespace {

// Msftedit.dll stays loaded while the program runs: rich edits may be made at any time.
bool LoadRichEditLibrary()
{
    // Loaded on the first call only; later calls get the same result, a failed one included.
    static const HMODULE module = ::LoadLibraryW(L"Msftedit.dll");
    return module != nullptr;
}

// The read position in a string that one EM_STREAMIN works through. It only points to the bytes,
// so they must outlive the message.
struct StreamSource {
    const std::string* bytes;
    size_t done = 0;
};

// The rich edit calls this again and again until it gets no more bytes. With 5000 bytes and 4096
// wanted each time it gives 4096, then 904, then 0. The return value 0 means no error.
DWORD CALLBACK ReadStream(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given)
{
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    const size_t left = source->bytes->size() - source->done;
    const size_t part = std::min(left, static_cast<size_t>(wanted));
    std::copy_n(source->bytes->data() + source->done, part, buffer);
    source->done += part;
    *given = static_cast<LONG>(part);
    return 0;
}

} // namespace

// TrackBar ---------------------------------------------------------------------------------------

bool TrackBar::Create(Form& form, const ControlArgs& args)
{
    return CreateControl(form, args, TRACKBAR_CLASSW, WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                         ControlKind::OtherVisual);
}

// The minimum goes without a redraw and the maximum with one, so the bar repaints once for both.
void TrackBar::SetRange(int minimum, int maximum)
{
    ::SendMessageW(Handle(), TBM_SETRANGEMIN, FALSE, minimum);
    ::SendMessageW(Handle(), TBM_SETRANGEMAX, TRUE, maximum);
}

void TrackBar::SetSteps(int line, int page)
{
    ::SendMessageW(Handle(), TBM_SETLINESIZE, 0, line);
    ::SendMessageW(Handle(), TBM_SETPAGESIZE, 0, page);
}

int TrackBar::Position() const
{
    return static_cast<int>(::SendMessageW(Handle(), TBM_GETPOS, 0, 0));
}

// TBM_SETPOS doesn't notify the parent, so onChange is called here and runs for the program's
// changes as for the user's. A handler that calls SetPosition comes back here and must have a way
// to stop.
void TrackBar::SetPosition(int position)
{
    ::SendMessageW(Handle(), TBM_SETPOS, TRUE, position);
    if (onChange)
        onChange();
}

void TrackBar::OnScroll(WORD code)
{
    // The end of a drag repeats the last position.
    if (code != TB_ENDTRACK && onChange)
        onChange();
}

// UpDown -----------------------------------------------------------------------------------------

bool UpDown::Create(Form& form, const ControlArgs& args, Edit& buddy)
{
    // UDS_SETBUDDYINT writes the position into the edit as text, and UDS_NOTHOUSANDS keeps
    // separators out of the number. The edit must already be created, since its handle is passed
    // below.
    if (!CreateControl(form, args, UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
                       ControlKind::UpDown))
        return false;
    ::SendMessageW(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy.Handle()), 0);
    return true;
}

// The 32-bit messages are used here and below; the older ones hold only 16-bit positions.
void UpDown::SetRange(int minimum, int maximum)
{
    ::SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(minimum), maximum);
}

int UpDown::Position() const
{
    return static_cast<int>(::SendMessageW(Handle(), UDM_GETPOS32, 0, 0));
}

void UpDown::SetPosition(int position)
{
    ::SendMessageW(Handle(), UDM_SETPOS32, 0, position);
}

// ListBox ----------------------------------------------------------------------------------------

bool ListBox::Create(Form& form, const ControlArgs& args)
{
    // Without LBS_NOTIFY the clicks that OnCommand waits for wouldn't be sent.
    // LBS_NOINTEGRALHEIGHT keeps the given height instead of cutting it to whole lines.
    return CreateControl(form, args, WC_LISTBOXW,
                         WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                         ControlKind::ListBox, WS_EX_CLIENTEDGE);
}

void ListBox::SetItems(const std::vector<std::wstring>& items)
{
    const int index = ItemIndex();
    ::SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
    ::SendMessageW(Handle(), LB_RESETCONTENT, 0, 0);
    for (const auto& item : items) {
        const LRESULT added =
            ::SendMessageW(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
        if (added == LB_ERR || added == LB_ERRSPACE)
            OwnerForm()->ReportError(L"Cannot add a line to " + Name());
    }
    ::SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(Handle(), nullptr, TRUE);
    if (index >= 0 && index < Count())
        SetItemIndex(index);
}

std::vector<std::wstring> ListBox::Items() const
{
    std::vector<std::wstring> items;
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        const LRESULT length = ::SendMessageW(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring text(length == LB_ERR ? 1 : static_cast<size_t>(length) + 1, L'\0');
        const LRESULT got = ::SendMessageW(Handle(), LB_GETTEXT, static_cast<WPARAM>(i),
                                           reinterpret_cast<LPARAM>(text.data()));
        // A line that can't be read becomes an empty string, so positions in the result still
        // match the list's indexes.
        text.resize(got == LB_ERR ? 0 : static_cast<size_t>(got));
        items.push_back(std::move(text));
    }
    return items;
}

int ListBox::Count() const
{
    const LRESULT count = ::SendMessageW(Handle(), LB_GETCOUNT, 0, 0);
    return count == LB_ERR ? 0 : static_cast<int>(count);
}

int ListBox::ItemIndex() const
{
    // LB_ERR is -1, which serves as the index for no selection; SetItemIndex takes -1 to clear it.
    return static_cast<int>(::SendMessageW(Handle(), LB_GETCURSEL, 0, 0));
}

void ListBox::SetItemIndex(int index)
{
    ::SendMessageW(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

std::optional<int> ListBox::ItemAt(POINT client) const
{
    const LRESULT hit =
        ::SendMessageW(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(client.x, client.y));
    // The high word says the point lies outside every line.
    if (HIWORD(hit) != 0)
        return std::nullopt;
    return static_cast<int>(LOWORD(hit));
}

void ListBox::OnCommand(WORD code)
{
    if (code == LBN_SELCHANGE && onClick)
        onClick();
    else if (code == LBN_DBLCLK && onDoubleClick)
        onDoubleClick();
}

bool ListBox::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Without dragging no message is handled here and the list behaves as usual.
    if (!dragging_)
        return false;
    // The casts keep the sign: while the mouse is captured it can be left of or above the list,
    // and -5 would otherwise read as 65531.
    const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    switch (msg) {
    case WM_LBUTTONDOWN:
        // The list selects the line first; the drag starts from it at once.
        result = DefaultProc(msg, wParam, lParam);
        dragFrom_ = ItemAt(point);
        if (dragFrom_)
            ::SetCapture(Handle());
        return true;
    case WM_MOUSEMOVE:
        if (!dragFrom_)
            return false;
        ::SetCursor(::LoadCursorW(nullptr, ItemAt(point) ? IDC_HAND : IDC_NO));
        result = 0;
        return true;
    case WM_LBUTTONUP: {
        if (!dragFrom_)
            return false;
        // The start line is copied and the drag ended first, because giving up the capture sends
        // WM_CAPTURECHANGED, which may reset dragFrom_ as well.
        const int from = *dragFrom_;
        dragFrom_.reset();
        // The list ends its own tracking first.
        result = DefaultProc(msg, wParam, lParam);
        if (::GetCapture() == Handle())
            ::ReleaseCapture();
        const std::optional<int> to = ItemAt(point);
        // A drop outside the lines or on the starting line does nothing. The callback runs last,
        // with the capture already released, so it can change the list.
        if (to && *to != from && onDragDrop)
            onDragDrop(from, *to);
        return true;
    }
    case WM_CAPTURECHANGED:
        // Another window took the capture, or nobody holds it: the drag is cancelled. When the
        // list itself gains it, the drag goes on.
        if (reinterpret_cast<HWND>(lParam) != Handle())
            dragFrom_.reset();
        return false;
    default:
        return false;
    }
}

// RichEdit ---------------------------------------------------------------------------------------

bool RichEdit::Create(Form& form, const ControlArgs& args)
{
    // The library registers the window class, so it must be loaded before the control is created.
    if (!LoadRichEditLibrary()) {
        form.ReportError(L"Cannot load Msftedit.dll: " + LastErrorText());
        return false;
    }
    return CreateControl(form, args, MSFTEDIT_CLASS,
                         WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                         ControlKind::Memo, WS_EX_CLIENTEDGE);
}

bool RichEdit::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (msg != WM_GETDLGCODE)
        return false;
    // Without DLGC_WANTTAB the Tab key moves on to the next control.
    result = DefaultProc(msg, wParam, lParam) & ~static_cast<LRESULT>(DLGC_WANTTAB);
    const auto* key = reinterpret_cast<const MSG*>(lParam);
    // The message is given only when the question is about one key. For Tab, Escape and Enter the
    // control then gives up its claim, so the window can use them to move on, cancel or confirm.
    if (key && (key->message == WM_KEYDOWN || key->message == WM_CHAR) &&
        (key->wParam == VK_TAB || key->wParam == VK_ESCAPE || key->wParam == VK_RETURN))
        result &= ~static_cast<LRESULT>(DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
    return true;
}

// Picks the stream format from the first bytes: RTF, UTF-16 or UTF-8 by its byte order mark, else
// text in the system's code page. The mark is cut off so that it isn't loaded as text: FF FE 41 00
// leaves 41 00.
bool RichEdit::LoadBytes(const std::string& bytes)
{
    WPARAM format = SF_TEXT;
    std::string body = bytes;
    if (bytes.rfind("{\\rtf", 0) == 0) {
        format = SF_RTF;
    } else if (bytes.rfind("\xFF\xFE", 0) == 0) {
        format = SF_TEXT | SF_UNICODE;
        body = bytes.substr(2);
    } else if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
        // With SF_USECODEPAGE the code page goes in the high word: 65001 becomes 0xFDE90000.
        format = (CP_UTF8 << 16) | SF_USECODEPAGE | SF_TEXT;
        body = bytes.substr(3);
    }
    StreamSource source{&body};
    EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, &ReadStream};
    ::SendMessageW(Handle(), EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    // ReadStream itself reports no errors, so a non-zero value comes from the control.
    return stream.dwError == 0;
}

std::wstring RichEdit::PlainText() const
{
    return Text();
}

// Pages ------------------------------------------------------------------------------------------

void Pages::Show(int index)
{
    // A wrong index leaves the present page showing.
    if (index < 0 || index >= Count())
        return;
    index_ = index;
    for (int i = 0; i < Count(); ++i)
        pages_[static_cast<size_t>(i)]->SetVisible(i == index);
}

} // namespace zlv
