// WindowProbe: looks at and pokes the windows of another program, for the end-to-end scripts.
//   wait CLASS SECONDS    until a visible top-level window of the class exists
//   gone CLASS SECONDS    until no top-level window of the class exists
//   children CLASS        one line per descendant: visible TAB enabled TAB class TAB text
//   click CLASS TEXT [N]  BM_CLICK to the descendant button with that text (the Nth, from 1)
//   close CLASS           posts WM_CLOSE
//   minimize CLASS        minimises the window and waits until it is
//   state CLASS           normal, minimized, maximized or hidden
//   foreground            the class of the foreground window
//   front CLASS           makes the window the foreground window
//   menu CLASS TOP [ITEM] chooses the menu bar's item (a top menu without items when ITEM is
//                         left out) by its text, as a click on it does
//                         (Wine keeps a menu inside its process: there, use command)
//   command CLASS ID      posts WM_COMMAND with the menu item's id, as choosing it does
//   settext CLASS CHILD TEXT  puts the text into the first visible descendant of class CHILD
//                         (a file dialog's file-name box, an input box)
//   lines CLASS N         the lines of the Nth visible list box (from 1): ticked (its item data
//                         not 0: a check list's tick) TAB text
//   lineclick CLASS N LINE X  a press and release of the left button at X pixels into the line
//                         (from 0) of the Nth visible list box: a check list's box lies at the
//                         left, its text further right
//   linedrag CLASS N FROM TO  presses on line FROM, moves over TO and releases there
//   tree CLASS            the check state image and caption of every item of the first tree
//                         view, in the order shown, one line each: level TAB state (0 none,
//                         1 unticked, 2 ticked, 3 mixed) TAB caption
//   treetoggle CLASS K    selects the Kth item of the tree (from 0, in that order) and presses
//                         the space bar on it
// CLASS "#32770" is the system's dialog class: file dialogs and message boxes. Texts are
// compared without their "&" marks.
// Exits with 0 on success and 1 on a failure or a timeout. Output is UTF-8 with LF line ends;
// CR, LF and TAB inside a window text are written as \r, \n and \t.

#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr DWORD kPollMs = 100;
// Long enough for a window that handles messages; a click that starts a long handler is
// delivered anyway and the probe does not wait for its end.
constexpr UINT kSendTimeoutMs = 2000;

void Write(HANDLE out, const std::wstring& text)
{
    if (text.empty())
        return;
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                             nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return;
    std::string bytes(static_cast<size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(),
                          length, nullptr, nullptr);
    DWORD written = 0;
    ::WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

void Print(const std::wstring& line)
{
    Write(::GetStdHandle(STD_OUTPUT_HANDLE), line + L"\n");
}

int Fail(const std::wstring& message)
{
    Write(::GetStdHandle(STD_ERROR_HANDLE), L"WindowProbe: " + message + L"\n");
    return 1;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[256] = {};
    const int length = ::GetClassNameW(window, name, 256);
    return length > 0 ? std::wstring(name, static_cast<size_t>(length)) : std::wstring();
}

// GetWindowText sends no message to another process's window, so a busy program cannot hang us.
std::wstring TextOf(HWND window)
{
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(window, text.data(), length + 1)));
    return text;
}

std::wstring Escaped(const std::wstring& text)
{
    std::wstring result;
    for (const wchar_t c : text) {
        if (c == L'\r')
            result += L"\\r";
        else if (c == L'\n')
            result += L"\\n";
        else if (c == L'\t')
            result += L"\\t";
        else
            result += c;
    }
    return result;
}

std::vector<HWND> TopLevelWindows(const std::wstring& className)
{
    struct Search {
        const std::wstring* className;
        std::vector<HWND> found;
    } search{&className, {}};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (::lstrcmpiW(ClassOf(window).c_str(), s->className->c_str()) == 0)
                s->found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The visible window of the class, else any: a program may keep a hidden one of the same class.
HWND FindTopLevel(const std::wstring& className, bool visibleOnly = false)
{
    const std::vector<HWND> windows = TopLevelWindows(className);
    for (HWND window : windows)
        if (::IsWindowVisible(window))
            return window;
    return visibleOnly || windows.empty() ? nullptr : windows.front();
}

std::vector<HWND> Descendants(HWND parent)
{
    std::vector<HWND> result;
    ::EnumChildWindows(
        parent,
        [](HWND window, LPARAM data) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&result));
    return result;
}

double Seconds(const wchar_t* text)
{
    wchar_t* end = nullptr;
    const double value = std::wcstod(text, &end);
    return end != text && *end == L'\0' && value >= 0 ? value : -1;
}

template <typename Done> bool PollUntil(double seconds, Done done)
{
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000);
    for (;;) {
        if (done())
            return true;
        if (::GetTickCount64() >= deadline)
            return false;
        ::Sleep(kPollMs);
    }
}

int Wait(const std::wstring& className, const std::wstring& seconds)
{
    if (PollUntil(Seconds(seconds.c_str()),
                  [&] { return FindTopLevel(className, true) != nullptr; }))
        return 0;
    return Fail(L"no visible " + className + L" window after " + seconds + L" s");
}

int Gone(const std::wstring& className, const std::wstring& seconds)
{
    if (PollUntil(Seconds(seconds.c_str()), [&] { return TopLevelWindows(className).empty(); }))
        return 0;
    return Fail(L"a " + className + L" window still exists after " + seconds + L" s");
}

int Children(HWND window)
{
    for (HWND child : Descendants(window)) {
        Print(std::wstring(::IsWindowVisible(child) ? L"1" : L"0") + L"\t" +
              (::IsWindowEnabled(child) ? L"1" : L"0") + L"\t" + ClassOf(child) + L"\t" +
              Escaped(TextOf(child)));
    }
    return 0;
}

// The text as shown: "&" marks removed ("&&" is one "&"), anything after a TAB dropped.
std::wstring Plain(const std::wstring& text)
{
    std::wstring result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\t')
            break;
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        result += text[i];
    }
    return result;
}

int Click(HWND window, const std::wstring& text, int nth)
{
    for (HWND child : Descendants(window)) {
        if (::lstrcmpiW(ClassOf(child).c_str(), L"Button") != 0 || Plain(TextOf(child)) != text)
            continue;
        if (--nth > 0)
            continue;
        if (!::IsWindowEnabled(child))
            return Fail(L"the button \"" + text + L"\" is disabled");
        DWORD_PTR result = 0;
        if (::SendMessageTimeoutW(child, BM_CLICK, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &result))
            return 0;
        // A timeout only means the click's handler is still running.
        if (::GetLastError() == ERROR_TIMEOUT)
            return 0;
        return Fail(L"BM_CLICK to \"" + text + L"\" failed: " + std::to_wstring(::GetLastError()));
    }
    return Fail(L"no button \"" + text + L"\"");
}

const wchar_t* StateOf(HWND window)
{
    if (!::IsWindowVisible(window))
        return L"hidden";
    if (::IsIconic(window))
        return L"minimized";
    if (::IsZoomed(window))
        return L"maximized";
    return L"normal";
}

int Minimize(HWND window)
{
    // Async: the probe must not wait on the program's thread.
    if (!::ShowWindowAsync(window, SW_MINIMIZE))
        return Fail(L"ShowWindowAsync failed: " + std::to_wstring(::GetLastError()));
    if (PollUntil(5, [&] { return ::IsIconic(window) != FALSE; }))
        return 0;
    return Fail(L"the window was not minimised");
}

int PostCommand(HWND window, UINT id)
{
    if (!::PostMessageW(window, WM_COMMAND, MAKEWPARAM(id, 0), 0))
        return Fail(L"PostMessage failed: " + std::to_wstring(::GetLastError()));
    return 0;
}

// The id of the item with the text in the menu; 0 when there is none. A top menu's drop-down is
// searched when it has one.
UINT MenuItemId(HMENU menu, const std::wstring& text, HMENU* submenu)
{
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t buffer[256] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), buffer, 256, MF_BYPOSITION);
        if (Plain(buffer) != text)
            continue;
        if (submenu)
            *submenu = ::GetSubMenu(menu, i);
        const UINT id = ::GetMenuItemID(menu, i);
        return id == static_cast<UINT>(-1) ? 0 : id;
    }
    return 0;
}

int ChooseMenu(HWND window, const std::wstring& top, const std::wstring* item)
{
    const HMENU bar = ::GetMenu(window);
    if (!bar)
        return Fail(L"the window has no menu bar");
    if (::GetMenuItemCount(bar) < 0)
        return Fail(L"the menu bar cannot be read from this process");
    HMENU submenu = nullptr;
    UINT id = MenuItemId(bar, top, &submenu);
    if (item) {
        if (!submenu)
            return Fail(L"no top menu \"" + top + L"\" with items");
        id = MenuItemId(submenu, *item, nullptr);
    }
    if (id == 0)
        return Fail(L"no menu item \"" + (item ? *item : top) + L"\"");
    // Posted: the item may open a modal window, which the probe must not wait for.
    return PostCommand(window, id);
}

int SetText(HWND window, const std::wstring& childClass, const std::wstring& text)
{
    for (HWND child : Descendants(window)) {
        if (::lstrcmpiW(ClassOf(child).c_str(), childClass.c_str()) != 0 ||
            !::IsWindowVisible(child))
            continue;
        DWORD_PTR result = 0;
        if (!::SendMessageTimeoutW(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                                   SMTO_NORMAL, kSendTimeoutMs, &result))
            return Fail(L"WM_SETTEXT failed: " + std::to_wstring(::GetLastError()));
        // The control keeps its own text: ask it, the window title may not follow.
        std::wstring shown(text.size() + 2, L'\0');
        DWORD_PTR length = 0;
        if (!::SendMessageTimeoutW(child, WM_GETTEXT, shown.size(),
                                   reinterpret_cast<LPARAM>(shown.data()), SMTO_NORMAL,
                                   kSendTimeoutMs, &length))
            return Fail(L"WM_GETTEXT failed: " + std::to_wstring(::GetLastError()));
        shown.resize(length);
        return shown == text ? 0 : Fail(L"the text did not arrive: \"" + shown + L"\"");
    }
    return Fail(L"no visible " + childClass + L" window");
}

// The Nth visible descendant of the class, from 1.
HWND NthVisible(HWND window, const wchar_t* childClass, int nth)
{
    for (HWND child : Descendants(window))
        if (::lstrcmpiW(ClassOf(child).c_str(), childClass) == 0 && ::IsWindowVisible(child) &&
            --nth == 0)
            return child;
    return nullptr;
}

LRESULT Ask(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutW(window, msg, wParam, lParam, SMTO_NORMAL, kSendTimeoutMs, &result))
        return -1;
    return static_cast<LRESULT>(result);
}

int Lines(HWND list)
{
    const LRESULT count = Ask(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = Ask(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::wstring text(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
        const LRESULT got =
            Ask(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(got > 0 ? static_cast<size_t>(got) : 0);
        const LRESULT data = Ask(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        Print(std::wstring(data != 0 && data != LB_ERR ? L"1" : L"0") + L"\t" + Escaped(text));
    }
    return count < 0 ? Fail(L"the list does not answer") : 0;
}

// The middle of a line in the list's client area, from the row height and the first line shown:
// no pointer has to cross into the other process.
POINT LinePoint(HWND list, int line, int x)
{
    const LRESULT height = Ask(list, LB_GETITEMHEIGHT, 0, 0);
    const LRESULT top = Ask(list, LB_GETTOPINDEX, 0, 0);
    return {x, static_cast<LONG>((line - top) * height + height / 2)};
}

LPARAM PointParam(POINT point)
{
    return MAKELPARAM(point.x, point.y);
}

int LineClick(HWND list, int line, int x)
{
    const POINT at = LinePoint(list, line, x);
    ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(at));
    ::PostMessageW(list, WM_LBUTTONUP, 0, PointParam(at));
    return 0;
}

int LineDrag(HWND list, int from, int to)
{
    const POINT start = LinePoint(list, from, 60);
    const POINT end = LinePoint(list, to, 60);
    ::PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, PointParam(start));
    ::PostMessageW(list, WM_MOUSEMOVE, MK_LBUTTON, PointParam(end));
    ::PostMessageW(list, WM_LBUTTONUP, 0, PointParam(end));
    return 0;
}

// The tree's items in the order shown, with their levels.
std::vector<std::pair<HTREEITEM, int>> TreeItems(HWND tree)
{
    std::vector<std::pair<HTREEITEM, int>> items;
    auto next = [&](HTREEITEM item, UINT how) {
        return reinterpret_cast<HTREEITEM>(
            Ask(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    };
    for (HTREEITEM group = next(nullptr, TVGN_ROOT); group; group = next(group, TVGN_NEXT)) {
        items.push_back({group, 0});
        for (HTREEITEM child = next(group, TVGN_CHILD); child; child = next(child, TVGN_NEXT))
            items.push_back({child, 1});
    }
    return items;
}

// An item's caption: the tree's process fills a buffer in its own memory, which is read back.
std::wstring TreeItemText(HWND tree, HTREEITEM item)
{
    DWORD processId = 0;
    ::GetWindowThreadProcessId(tree, &processId);
    const HANDLE process =
        ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        return {};
    constexpr int kChars = 512;
    std::wstring text;
    void* remote = ::VirtualAllocEx(process, nullptr, sizeof(TVITEMW) + kChars * sizeof(wchar_t),
                                    MEM_COMMIT, PAGE_READWRITE);
    if (remote) {
        TVITEMW query{};
        query.mask = TVIF_TEXT;
        query.hItem = item;
        query.pszText = reinterpret_cast<wchar_t*>(static_cast<char*>(remote) + sizeof(TVITEMW));
        query.cchTextMax = kChars;
        wchar_t buffer[kChars] = {};
        if (::WriteProcessMemory(process, remote, &query, sizeof(query), nullptr) &&
            Ask(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(remote)) &&
            ::ReadProcessMemory(process, query.pszText, buffer, sizeof(buffer) - sizeof(wchar_t),
                                nullptr))
            text = buffer;
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    return text;
}

int Tree(HWND tree)
{
    for (auto [item, level] : TreeItems(tree)) {
        const LRESULT state =
            Ask(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK);
        // State images count from 1: image 1 is the state 0.
        const int image = static_cast<int>((state & TVIS_STATEIMAGEMASK) >> 12);
        Print(std::to_wstring(level) + L"\t" + std::to_wstring(image > 0 ? image - 1 : 0) + L"\t" +
              Escaped(TreeItemText(tree, item)));
    }
    return 0;
}

int TreeToggle(HWND tree, int k)
{
    const auto items = TreeItems(tree);
    if (k < 0 || k >= static_cast<int>(items.size()))
        return Fail(L"no tree item " + std::to_wstring(k));
    Ask(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(items[k].first));
    ::PostMessageW(tree, WM_KEYDOWN, VK_SPACE, 0x00390001);
    ::PostMessageW(tree, WM_KEYUP, VK_SPACE, 0xC0390001);
    return 0;
}

int Usage()
{
    return Fail(L"usage: WindowProbe wait|gone CLASS SECONDS | children|close|minimize|state CLASS"
                L" | click CLASS TEXT [N] | menu CLASS TOP [ITEM] | command CLASS ID"
                L" | settext CLASS CHILD TEXT | lines CLASS N | lineclick CLASS N LINE X"
                L" | linedrag CLASS N FROM TO | tree CLASS | treetoggle CLASS K"
                L" | front CLASS | foreground");
}

int Probe(const std::vector<std::wstring>& args)
{
    if (args.empty())
        return Usage();
    const std::wstring& command = args[0];
    if (command == L"foreground" && args.size() == 1) {
        HWND window = ::GetForegroundWindow();
        if (!window)
            return Fail(L"no foreground window");
        Print(ClassOf(window));
        return 0;
    }
    if (args.size() < 2)
        return Usage();
    const std::wstring& className = args[1];
    if ((command == L"wait" || command == L"gone") && args.size() == 3) {
        if (Seconds(args[2].c_str()) < 0)
            return Usage();
        return command == L"wait" ? Wait(className, args[2]) : Gone(className, args[2]);
    }
    const bool click = command == L"click" && (args.size() == 3 || args.size() == 4);
    const bool menu = command == L"menu" && (args.size() == 3 || args.size() == 4);
    const bool setText = command == L"settext" && args.size() == 4;
    const bool menuCommand = command == L"command" && args.size() == 3;
    const bool lines = command == L"lines" && args.size() == 3;
    const bool lineClick = command == L"lineclick" && args.size() == 5;
    const bool lineDrag = command == L"linedrag" && args.size() == 5;
    const bool treeToggle = command == L"treetoggle" && args.size() == 3;
    if (!click && !menu && !setText && !menuCommand && !lines && !lineClick && !lineDrag &&
        !treeToggle && args.size() != 2)
        return Usage();
    HWND window = FindTopLevel(className);
    if (!window)
        return Fail(L"no " + className + L" window");
    if (lines || lineClick || lineDrag) {
        HWND list = NthVisible(window, L"ListBox", _wtoi(args[2].c_str()));
        if (!list)
            return Fail(L"no visible list box " + args[2]);
        if (lines)
            return Lines(list);
        if (lineClick)
            return LineClick(list, _wtoi(args[3].c_str()), _wtoi(args[4].c_str()));
        return LineDrag(list, _wtoi(args[3].c_str()), _wtoi(args[4].c_str()));
    }
    if (command == L"tree" || treeToggle) {
        HWND tree = NthVisible(window, WC_TREEVIEWW, 1);
        if (!tree)
            return Fail(L"no visible tree view");
        return treeToggle ? TreeToggle(tree, _wtoi(args[2].c_str())) : Tree(tree);
    }
    if (click)
        return Click(window, args[2], args.size() == 4 ? _wtoi(args[3].c_str()) : 1);
    if (menu)
        return ChooseMenu(window, args[2], args.size() == 4 ? &args[3] : nullptr);
    if (setText)
        return SetText(window, args[2], args[3]);
    if (menuCommand) {
        const int id = _wtoi(args[2].c_str());
        return id > 0 ? PostCommand(window, static_cast<UINT>(id)) : Usage();
    }
    if (command == L"children")
        return Children(window);
    if (command == L"state") {
        Print(StateOf(window));
        return 0;
    }
    if (command == L"minimize")
        return Minimize(window);
    if (command == L"front")
        return ::SetForegroundWindow(window) ? 0 : Fail(L"SetForegroundWindow failed");
    if (command == L"close") {
        if (!::PostMessageW(window, WM_CLOSE, 0, 0))
            return Fail(L"PostMessage failed: " + std::to_wstring(::GetLastError()));
        return 0;
    }
    return Usage();
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return Probe(std::vector<std::wstring>(argv + 1, argv + argc));
}
