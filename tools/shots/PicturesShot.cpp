// PicturesShot.exe: shows every picture at 16 (from the button image list), 25 and 48 pixels on a
// light and a dark background, the tree's state and item images in a real tree view, for six
// seconds.

#include "platform/AppError.h"
#include "platform/win/Pictures.h"

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

using namespace zlv;

constexpr int kColumns = 6;
// Holds the widest content: a margin of 6 plus the large picture's right edge at 118 makes 124 of
// 126 pixels. In height, 6 + 48 makes 54 of 62.
constexpr int kCellWidth = 126;
constexpr int kCellHeight = 62;
// Rounds up so that a partly filled last row still counts: 13 pictures would give (13 + 5) / 6 = 3
// rows.
constexpr int kRows = (kPictureCount + kColumns - 1) / kColumns;
constexpr int kPanelHeight = kRows * kCellHeight + 8;

// Owns the image lists that the painting and the tree view use, so it has to outlive the window.
struct Shot {
    ImageList buttons = MakeButtonImages(16);
    ImageList states = MakeStateImages(16);
    ImageList tree = ImageList::Create(20); // grown from 16, as at 120 DPI
};
// Lets the window procedure reach the lists. PaintPanel and WM_PAINT use it without a null check,
// so it must be set for as long as the window can paint.
Shot* shot = nullptr;

// Draws one grid of all pictures, starting at the height top, so the same code serves both
// backgrounds.
void PaintPanel(HDC dc, int top, COLORREF background, COLORREF text)
{
    RECT panel{0, top, kColumns * kCellWidth, top + kPanelHeight};
    Brush brush(::CreateSolidBrush(background));
    ::FillRect(dc, &panel, brush.Get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, text);
    for (int i = 0; i < kPictureCount; ++i) {
        // Fills row by row. Picture 7 is in column 1 of row 1: x = 126 + 6 = 132, y = top + 62 + 6
        // = top + 68.
        const int x = (i % kColumns) * kCellWidth + 6;
        const int y = top + (i / kColumns) * kCellHeight + 6;
        const std::wstring number = std::to_wstring(i);
        ::TextOutW(dc, x, y, number.c_str(), static_cast<int>(number.size()));
        ::ImageList_Draw(shot->buttons.Get(), i, dc, x + 18, y + 2, ILD_TRANSPARENT);
        const RECT medium{x + 40, y, x + 65, y + 25};
        DrawPicture(dc, medium, static_cast<PictureId>(i));
        const RECT large{x + 70, y, x + 118, y + 48};
        DrawPicture(dc, large, static_cast<PictureId>(i));
    }
}

// Puts the tree below both panels. Its width of 360 leaves room for the row of state images that
// WM_PAINT draws from x = 380.
void AddTree(HWND window)
{
    const HWND view =
        ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
                          0, 2 * kPanelHeight, 360, 150, window, nullptr, nullptr, nullptr);
    // The tree view only borrows the lists and does not destroy them; they stay with Shot.
    TreeView_SetImageList(view, shot->tree.Get(), TVSIL_NORMAL);
    TreeView_SetImageList(view, shot->states.Get(), TVSIL_STATE);
    const auto add = [view](HTREEITEM parent, const wchar_t* text, int image, int state) {
        TVINSERTSTRUCTW item{};
        item.hParent = parent;
        item.hInsertAfter = TVI_LAST;
        item.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
        // The structure wants a non-const pointer, but inserting an item only reads the text.
        item.item.pszText = const_cast<wchar_t*>(text);
        item.item.iImage = item.item.iSelectedImage = image;
        // The state index goes into bits 12 to 15, so 3 becomes 0x3000, and 0 means no state
        // image. Root items are marked expanded so that their children show.
        item.item.state = INDEXTOSTATEIMAGEMASK(state) | (parent ? 0 : TVIS_EXPANDED);
        item.item.stateMask = TVIS_STATEIMAGEMASK | TVIS_EXPANDED;
        return TreeView_InsertItem(view, &item);
    };
    // The items together use tree images 0 to 5 once each and states 0 to 3. The children mix
    // states 1 and 2 under a parent with state 3.
    const HTREEITEM office = add(nullptr, L"Office (mixed)", 1, 3);
    add(office, L"Free editor", 2, 2);
    add(office, L"Shareware tool", 3, 1);
    add(office, L"Commercial suite", 4, 2);
    add(office, L"Skipped program", 5, 1);
    add(nullptr, L"Closed group (no box)", 0, 0);
}

LRESULT CALLBACK WindowProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = ::BeginPaint(window, &paint);
        // The panels start at 0 and kPanelHeight, which leaves 2 * kPanelHeight as the top of the
        // tree. Moving one means moving the others.
        PaintPanel(dc, 0, RGB(243, 243, 243), RGB(0, 0, 0));
        PaintPanel(dc, kPanelHeight, RGB(32, 32, 32), RGB(255, 255, 255));
        // A step of 22 pixels leaves gaps of 6 between the 16-pixel images.
        for (int i = 0; i < shot->states.Count(); ++i)
            ::ImageList_Draw(shot->states.Get(), i, dc, 380 + i * 22, 2 * kPanelHeight + 8,
                             ILD_TRANSPARENT);
        ::EndPaint(window, &paint);
        return 0;
    }
    case WM_DESTROY:
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, msg, wParam, lParam);
    }
}

} // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // Registers the tree view's window class, without which AddTree could not create its control.
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_TREEVIEW_CLASSES};
    ::InitCommonControlsEx(&controls);
    try {
        Shot state;
        InitTreeImages(state.tree, state.buttons);
        // Set before the window is created, because a visible window can be asked to paint from
        // then on.
        shot = &state;

        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = L"PicturesShot";
        ::RegisterClassW(&windowClass);
        // Starts from the wanted client area, 6 * 126 = 756 pixels wide and 150 higher than the
        // two panels, for the tree. AdjustWindowRect moves the left and top edges below 0, so the
        // size is taken from differences.
        RECT frame{0, 0, kColumns * kCellWidth, 2 * kPanelHeight + 150};
        ::AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
        const HWND window =
            ::CreateWindowW(L"PicturesShot", L"Pictures", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            instance, nullptr);
        AddTree(window);
        // The clock ends the loop. Each turn empties the message queue, so painting goes on, then
        // sleeps to spare the processor.
        const ULONGLONG end = ::GetTickCount64() + 6000;
        while (::GetTickCount64() < end) {
            MSG message;
            while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
            ::Sleep(20);
        }
        ::DestroyWindow(window);
        // Cleared once the window is gone and before state, which it points to, is destroyed at
        // the end of the block.
        shot = nullptr;
    } catch (const AppError& e) {
        ::MessageBoxW(nullptr, e.Message().c_str(), L"PicturesShot", MB_ICONERROR);
        return 1;
    }
    return 0;
}
