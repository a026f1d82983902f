/*
 * Draws the editor's file pictures from polygons, so that one set of coordinates serves all sizes.
 * DrawEditorPicture sets up a Grid, which turns 16-unit coordinates into pixels, and a Palette for
 * the enabled or grey look, then lays shapes over each other, later ones on top.
 * MakeEditorMenuImages sends the same drawing through RenderWithAlpha and collects the results in
 * an image list.
 */
#include "editor/win/EditorPictures.h"

#include "editor/win/ModuleIcon.h"
#include "platform/win/Handles.h"

#include <algorithm>
#include <vector>

namespace zlv {

namespace {

struct Palette {
    COLORREF paper, line, blue, green, red;
};

// When disabled, everything but the paper gets the same grey, so the pictures differ by shape
// alone.
Palette ColoursFor(bool enabled)
{
    if (!enabled) {
        const COLORREF grey = RGB(160, 160, 160);
        return {RGB(235, 235, 235), grey, grey, grey, grey};
    }
    return {RGB(255, 255, 255), RGB(70, 70, 70), RGB(40, 90, 170), RGB(46, 139, 60),
            RGB(200, 40, 40)};
}

// Shapes on a 16-unit grid placed in a square of `side` pixels at (left, top).
class Grid {
public:
    Grid(HDC dc, const RECT& rect) : dc_(dc)
    {
        // The shorter side sets the square and the rest is split evenly: a 40 x 20 rectangle at
        // (0, 0) gives side 20, left 10, top 0.
        side_ = std::min(rect.right - rect.left, rect.bottom - rect.top);
        left_ = rect.left + (rect.right - rect.left - side_) / 2;
        top_ = rect.top + (rect.bottom - rect.top - side_) / 2;
    }
    POINT At(int x, int y) const
    {
        // Multiplies before dividing, so small sizes keep their proportions. With side 20, x = 13
        // gives 260 / 16, rounded to 16.
        return {left_ + ::MulDiv(x, side_, 16), top_ + ::MulDiv(y, side_, 16)};
    }
    void Polygon(std::vector<POINT> grid, COLORREF fill, COLORREF edge) const
    {
        for (POINT& p : grid)
            p = At(p.x, p.y);
        Brush brush(::CreateSolidBrush(fill));
        // The edge is one pixel wide below side 32 and two from there; the minimum of 1 covers
        // sides under 16.
        Pen pen(::CreatePen(PS_SOLID, std::max(1, side_ / 16), edge));
        if (!brush || !pen)
            return;
        // The old objects are selected back before brush and pen go out of scope, because a GDI
        // object must not be deleted while a DC holds it.
        const HGDIOBJ oldBrush = ::SelectObject(dc_, brush.Get());
        const HGDIOBJ oldPen = ::SelectObject(dc_, pen.Get());
        ::Polygon(dc_, grid.data(), static_cast<int>(grid.size()));
        ::SelectObject(dc_, oldPen);
        ::SelectObject(dc_, oldBrush);
    }
    void Rect(int x1, int y1, int x2, int y2, COLORREF fill, COLORREF edge) const
    {
        Polygon({{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}, fill, edge);
    }

private:
    HDC dc_;
    int side_ = 0;
    int left_ = 0;
    int top_ = 0;
};

void DrawFloppy(const Grid& g, const Palette& c)
{
    g.Polygon({{2, 2}, {13, 2}, {14, 3}, {14, 14}, {2, 14}}, c.blue, c.line);
    g.Rect(4, 2, 11, 6, c.paper, c.line);
    g.Rect(4, 9, 12, 14, c.paper, c.line);
}

} // namespace

void DrawEditorPicture(HDC dc, const RECT& rect, EditorPicture picture, bool enabled)
{
    const Grid g(dc, rect);
    const Palette c = ColoursFor(enabled);
    switch (picture) {
    case EditorPicture::New:
        g.Polygon({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}, c.paper, c.line);
        // A plus sign from 7 to 13 both ways, drawn over the page's lower right corner.
        g.Polygon({{9, 7},
                   {11, 7},
                   {11, 9},
                   {13, 9},
                   {13, 11},
                   {11, 11},
                   {11, 13},
                   {9, 13},
                   {9, 11},
                   {7, 11},
                   {7, 9},
                   {9, 9}},
                  c.green, c.green);
        break;
    case EditorPicture::Save:
        DrawFloppy(g, c);
        break;
    case EditorPicture::SaveAs:
        DrawFloppy(g, c);
        g.Polygon({{9, 13}, {14, 8}, {16, 10}, {11, 15}, {9, 15}}, c.green, c.line);
        break;
    case EditorPicture::Delete:
        g.Polygon({{2, 4},
                   {4, 2},
                   {8, 6},
                   {12, 2},
                   {14, 4},
                   {10, 8},
                   {14, 12},
                   {12, 14},
                   {8, 10},
                   {4, 14},
                   {2, 12},
                   {6, 8}},
                  c.red, c.red);
        break;
    }
}

ImageList MakeEditorMenuImages(int size)
{
    ImageList list = ImageList::Create(size);
    // An image's position in the list is its EditorPicture value, so the images must be added in
    // this order.
    for (int i = 0; i < kEditorPictureCount; ++i) {
        const std::vector<std::uint32_t> argb =
            RenderWithAlpha(size, [i](HDC dc, const RECT& rect) {
                DrawEditorPicture(dc, rect, static_cast<EditorPicture>(i));
            });
        list.AddPixels(argb.data(), size);
    }
    return list;
}

} // namespace zlv
