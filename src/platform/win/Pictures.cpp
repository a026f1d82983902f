/*
 * Draws small pictures from code, as vector shapes on a square of 16 by 16 units, at whatever
 * pixel size is asked for. An art is a function that calls a Painter; Render runs it on a surface
 * several times too large and averages the result down to premultiplied pixels. From there the
 * pixels take two paths: DrawPicture blends them onto a device context, while MakeList turns them
 * into straight alpha and adds them to an image list. An art's place in its table becomes its
 * index in the list, and PictureId values are used as those indices, so the table and the
 * enumeration must keep the same order.
 */
#include "platform/win/Pictures.h"

#include "platform/AppError.h"
#include "platform/win/PixelSurface.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <span>
#include <vector>

namespace zlv {

namespace {

// A position in picture units, with (0, 0) at the top left and (16, 16) at the bottom right;
// Painter turns it into pixels.
struct Pt {
    float x;
    float y;
};
using Poly = std::vector<Pt>;

// Takes colours as 0xRRGGBB, while a COLORREF keeps red in the low byte: Hex(0x3A86E8) gives
// 0x00E8863A.
constexpr COLORREF Hex(std::uint32_t rgb)
{
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

// Can't collide with a real colour, because Hex leaves the top byte zero and CLR_INVALID has it
// set.
constexpr COLORREF kNoEdge = CLR_INVALID;
constexpr COLORREF kWhite = Hex(0xFFFFFF);
constexpr COLORREF kInk = Hex(0x3A4350);
constexpr COLORREF kBlue = Hex(0x3A86E8);
constexpr COLORREF kBlueEdge = Hex(0x1F5FB3);
constexpr COLORREF kGreen = Hex(0x3DAA4E);
constexpr COLORREF kGreenEdge = Hex(0x217A33);
constexpr COLORREF kOrange = Hex(0xF39A2D);
constexpr COLORREF kOrangeEdge = Hex(0xB56A12);
constexpr COLORREF kFolder = Hex(0xF6C648);
constexpr COLORREF kFolderBack = Hex(0xE3A92C);
constexpr COLORREF kFolderEdge = Hex(0xB07F18);
constexpr COLORREF kBox = Hex(0xD29A5C);
constexpr COLORREF kBoxDark = Hex(0xB07A40);
constexpr COLORREF kBoxEdge = Hex(0x845427);
constexpr COLORREF kGrey = Hex(0xA9B1BA);
constexpr COLORREF kGreyEdge = Hex(0x6F7A86);
constexpr COLORREF kCheckEdge = Hex(0x6B7785);
constexpr COLORREF kCheck = Hex(0x2F7BE0);

// Angles in degrees, 0 at three o'clock, growing clockwise (y grows downwards).
Pt OnCircle(float cx, float cy, float r, float degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return {cx + r * static_cast<float>(std::cos(a)), cy + r * static_cast<float>(std::sin(a))};
}

// Returns steps + 1 points, both ends included. The sweep runs clockwise when `to` is above `from`
// and backwards otherwise, so an arc that passes three o'clock needs an end beyond 360 or a start
// below 0.
Poly Arc(float cx, float cy, float r, float from, float to, int steps = 32)
{
    Poly points;
    for (int i = 0; i <= steps; ++i)
        points.push_back(OnCircle(cx, cy, r, from + (to - from) * i / steps));
    return points;
}

// The full turn ends on the point it began with; that repeat is dropped, as PolyPolygon closes
// each polygon itself.
Poly Oval(float cx, float cy, float r)
{
    Poly points = Arc(cx, cy, r, 0, 360, 64);
    points.pop_back();
    return points;
}

// The radius should be at most half the shorter side, or the corner arcs overlap. At exactly half,
// the ends become semicircles.
Poly Box(float left, float top, float right, float bottom, float radius = 0)
{
    if (radius <= 0)
        return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    Poly points;
    const float r = radius;
    // Clockwise from the top left, so that the straight sides arise from joining the end of one
    // arc to the start of the next.
    const Poly corners[] = {
        Arc(left + r, top + r, r, 180, 270, 6), Arc(right - r, top + r, r, 270, 360, 6),
        Arc(right - r, bottom - r, r, 0, 90, 6), Arc(left + r, bottom - r, r, 90, 180, 6)};
    for (const Poly& corner : corners)
        points.insert(points.end(), corner.begin(), corner.end());
    return points;
}

// Draws with GDI on a square surface of 16 units; shapes overlap in the order drawn.
class Painter {
public:
    Painter(HDC dc, float pixelsPerUnit) : dc_(dc), scale_(pixelsPerUnit) {}

    // Fills the polygons together, so that one inside another makes a hole, and strokes their
    // edges when an edge colour is given.
    void Fill(std::initializer_list<Poly> polys, COLORREF fill, COLORREF edge = kNoEdge,
              float width = 1) const
    {
        // PolyPolygon wants the points of all polygons in one array and the length of each in
        // another. Holes rely on the alternate fill mode, which is the default of a device
        // context.
        std::vector<POINT> points;
        std::vector<INT> counts;
        for (const Poly& poly : polys) {
            for (const Pt& p : poly)
                points.push_back(Device(p));
            counts.push_back(static_cast<INT>(poly.size()));
        }
        Brush brush(::CreateSolidBrush(fill));
        // PolyPolygon outlines with whatever pen is selected, so "no edge" needs a null pen. An
        // edge is centred on the outline and half of it falls outside: a shape that starts at 0.5
        // with an edge of width 1 reaches 0.
        Pen pen = edge == kNoEdge ? Pen(::CreatePen(PS_NULL, 0, 0)) : MakePen(edge, width, true);
        // Without its brush or pen the shape is left out and the rest of the picture still gets
        // drawn.
        if (!brush || !pen)
            return;
        // The old objects go back before `brush` and `pen` are destroyed, since GDI does not free
        // an object properly while it is selected.
        const HGDIOBJ oldBrush = ::SelectObject(dc_, brush.Get());
        const HGDIOBJ oldPen = ::SelectObject(dc_, pen.Get());
        ::PolyPolygon(dc_, points.data(), counts.data(), static_cast<int>(counts.size()));
        ::SelectObject(dc_, oldPen);
        ::SelectObject(dc_, oldBrush);
    }

    // Draws an open line. Round ends reach half the width beyond the end points, while flat ones
    // stop exactly there.
    void Stroke(const Poly& line, float width, COLORREF colour, bool round = true) const
    {
        std::vector<POINT> points;
        for (const Pt& p : line)
            points.push_back(Device(p));
        Pen pen = MakePen(colour, width, round);
        if (!pen)
            return;
        const HGDIOBJ oldPen = ::SelectObject(dc_, pen.Get());
        ::Polyline(dc_, points.data(), static_cast<int>(points.size()));
        ::SelectObject(dc_, oldPen);
    }

private:
    POINT Device(Pt p) const { return {std::lround(p.x * scale_), std::lround(p.y * scale_)}; }

    // The pen is geometric because end caps and joins are not applied to cosmetic ones. It may
    // come back empty, so callers test it.
    Pen MakePen(COLORREF colour, float width, bool round) const
    {
        const LOGBRUSH brush{BS_SOLID, colour, 0};
        const DWORD ends = round ? PS_ENDCAP_ROUND | PS_JOIN_ROUND : PS_ENDCAP_FLAT | PS_JOIN_MITER;
        // Scales with the picture but never falls below one pixel: a width of 0.5 at 8 pixels per
        // unit gives 4.
        const auto pixels = static_cast<DWORD>(std::max(1L, std::lround(width * scale_)));
        return Pen(::ExtCreatePen(PS_GEOMETRIC | PS_SOLID | ends, pixels, &brush, 0, nullptr));
    }

    HDC dc_;
    float scale_;
};

using Art = std::function<void(const Painter&)>;

// Radius 7.5 leaves room for the outer half of a one-unit edge, so an edged circle just touches
// the sides of the square.
void Circle(const Painter& p, COLORREF fill, COLORREF edge)
{
    p.Fill({Oval(8, 8, 7.5f)}, fill, edge);
}

void Folder(const Painter& p)
{
    p.Fill({{{1.5f, 2.5f}, {6, 2.5f}, {7.5f, 4}, {14.5f, 4}, {14.5f, 13.5f}, {1.5f, 13.5f}}},
           kFolderBack, kFolderEdge);
    p.Fill({Box(1.5f, 6.5f, 14.5f, 13.5f)}, kFolder, kFolderEdge);
}

// An S in the box, as a white stroke.
void LetterS(const Painter& p, float left, float top, float width, float height, float weight)
{
    // Points in a unit square, stretched to the box by the caller's width and height. The stroke
    // is centred on them, so it spills over the box by half its weight.
    static const Pt shape[] = {{0.97f, 0.13f}, {0.64f, 0},     {0.25f, 0.03f}, {0.05f, 0.23f},
                               {0.36f, 0.45f}, {0.81f, 0.57f}, {1, 0.8f},      {0.75f, 0.98f},
                               {0.31f, 1},     {0, 0.87f}};
    Poly line;
    for (const Pt& point : shape)
        line.push_back({left + point.x * width, top + point.y * height});
    p.Stroke(line, weight, kWhite);
}

void Tag(const Painter& p, COLORREF fill, COLORREF edge)
{
    // The small circle goes into the same Fill as the body, which makes it a real hole that shows
    // the background.
    p.Fill({{{0.5f, 8}, {5, 3.5f}, {15.5f, 3.5f}, {15.5f, 12.5f}, {5, 12.5f}}, Oval(4.5f, 8, 1.3f)},
           fill, edge);
}

void Window(const Painter& p, COLORREF frame, COLORREF edge, COLORREF body)
{
    p.Fill({Box(0.5f, 1.5f, 15.5f, 14.5f, 1.5f)}, frame, edge);
    // Painted over the frame, leaving its top strip as a title bar. The edge covers 0.5 on each
    // side of the outline, so the body starts at x = 1 and ends at y = 14 to keep the edge
    // visible.
    p.Fill({Box(1, 5, 15, 14)}, body);
}

// An "i" of white shapes in a shape centred on (8, 8).
void LetterI(const Painter& p, float top)
{
    // `top` is the top of the dot, and the letter ends 9.5 units below it: with 2.5 it spans 2.5
    // to 12.
    p.Fill({Oval(8, top + 1.3f, 1.3f)}, kWhite);
    p.Fill({Box(7, top + 3.5f, 9, top + 9.5f)}, kWhite);
}

void Pencil(const Painter& p)
{
    // Laid along the diagonal from the tip at the bottom left, measured along and across it.
    const float c = static_cast<float>(std::numbers::sqrt2 / 2);
    // `along` runs up and to the right, `across` down and to the right. For example at(4, 0) is
    // about (4.33, 11.67), four units from the tip at (1.5, 14.5).
    const auto at = [c](float along, float across) {
        return Pt{1.5f + (along + across) * c, 14.5f + (across - along) * c};
    };
    const float h = 2.3f;
    const COLORREF edge = Hex(0x5B4A2E);
    p.Fill({{at(0, 0), at(4, -h), at(4, h)}}, Hex(0xF1D7A6), edge, 0.8f);
    // At 1.6 of the 4 units of the cone its half-width is h * 1.6 / 4 = h * 0.4, so the dark point
    // lies exactly along the cone's sides.
    p.Fill({{at(0, 0), at(1.6f, -h * 0.4f), at(1.6f, h * 0.4f)}}, kInk);
    p.Fill({{at(4, -h), at(12.5f, -h), at(12.5f, h), at(4, h)}}, Hex(0xF5B62E), edge, 0.8f);
    p.Fill({{at(12.5f, -h), at(14.3f, -h), at(14.3f, h), at(12.5f, h)}}, kGrey, edge, 0.8f);
    p.Fill({{at(14.3f, -h), at(16.6f, -h), at(16.6f, h), at(14.3f, h)}}, Hex(0xEE7D7D), edge, 0.8f);
}

void Gear(const Painter& p)
{
    // Four points per tooth, in growing angle: up at 17 degrees before its middle, flat between
    // -10 and +10, down at 17 after. The 11 degrees left before the next tooth become a straight
    // valley.
    Poly outline;
    for (int tooth = 0; tooth < 8; ++tooth) {
        const float a = tooth * 45.0f;
        const float inner = 5.3f;
        const float outer = 7.4f;
        for (const auto& [radius, angle] : {std::pair{inner, a - 17}, std::pair{outer, a - 10},
                                            std::pair{outer, a + 10}, std::pair{inner, a + 17}})
            outline.push_back(OnCircle(8, 8, radius, angle));
    }
    p.Fill({outline, Oval(8, 8, 2.4f)}, Hex(0x71829A), Hex(0x46536A));
}

// The open form has just the inside and the two side flaps. Its front is left to the caller, who
// can first draw something that goes into the box.
void Box3d(const Painter& p, bool open)
{
    if (!open) {
        p.Fill({Box(1.5f, 9.5f, 14.5f, 14.5f)}, kBox, kBoxEdge);
        p.Fill({Box(0.5f, 6.5f, 15.5f, 9.5f)}, kBoxDark, kBoxEdge);
        return;
    }
    p.Fill({{{2, 8}, {4, 5.5f}, {12, 5.5f}, {14, 8}}}, Hex(0x8E5E30), kBoxEdge, 0.5f);
    p.Fill({{{2, 8}, {4, 5.5f}, {1.8f, 3.4f}, {0.3f, 6.4f}}}, Hex(0xE4B47C), kBoxEdge, 0.5f);
    p.Fill({{{14, 8}, {12, 5.5f}, {14.2f, 3.4f}, {15.7f, 6.4f}}}, Hex(0xE4B47C), kBoxEdge, 0.5f);
}

// The box given is the arrow's whole extent, with the tip at its bottom centre. The shaft takes
// 36% of the width and the head begins at 45% of the height.
void DownArrow(const Painter& p, float left, float top, float width, float height)
{
    const float mid = left + width / 2;
    const float shaft = width * 0.18f;
    const float neck = top + height * 0.45f;
    p.Fill({{{mid - shaft, top},
             {mid + shaft, top},
             {mid + shaft, neck},
             {left + width, neck},
             {mid, top + height},
             {left, neck},
             {mid - shaft, neck}}},
           kGreen, kGreenEdge);
}

// The order gives the depth: inside and flaps, then the arrow, then the front wall, which starts
// at y = 8 and hides the arrow's tip at y = 10.
void Logo(const Painter& p)
{
    Box3d(p, true);
    DownArrow(p, 3.7f, 0.5f, 8.6f, 9.5f);
    p.Fill({Box(2, 8, 14, 15)}, kBox, kBoxEdge, 0.5f);
    // Starts at 2.25 because the front's edge, 0.5 wide and centred on 2, ends there.
    p.Fill({Box(2.25f, 8.25f, 13.75f, 9.2f)}, kBoxDark);
}

void Clock(const Painter& p)
{
    Circle(p, kBlueEdge, kNoEdge);
    p.Fill({Oval(8, 8, 6.2f)}, kWhite);
    // A pie slice from twelve to four o'clock; the centre added as the last point closes it. The
    // short hand below points along its far side.
    Poly wedge = Arc(8, 8, 6.2f, -90, 30);
    wedge.push_back({8, 8});
    p.Fill({wedge}, Hex(0xBFD9F7));
    // Steps of three hours are 90 degrees, so the four marks fall at the quarters although the
    // angle counts from three o'clock.
    for (int hour = 0; hour < 12; hour += 3) {
        const Pt tick = OnCircle(8, 8, 5.1f, hour * 30.0f);
        p.Fill({Oval(tick.x, tick.y, 0.6f)}, kInk);
    }
    p.Stroke({{8, 3.6f}, {8, 8}, {11.2f, 9.9f}}, 1.4f, kInk);
}

std::span<const Art, kPictureCount> PictureArts()
{
    // In the order of PictureId, whose values index this array. An entry too many does not
    // compile, but a missing one leaves an empty function at the end, which throws when called.
    // The array is static, so the returned span stays valid.
    static const Art arts[kPictureCount] = {
        Pencil,
        Gear,
        [](const Painter& p) { // Install
            Box3d(p, false);
            DownArrow(p, 3, 0.5f, 10, 9);
        },
        [](const Painter& p) { // Exit: the power symbol
            // Sweeps 290 degrees clockwise; the 70 left open are centred on the top, where the
            // upright bar passes through.
            p.Stroke(Arc(8, 8.5f, 5.7f, -55, 235), 2, Hex(0xD9372E));
            p.Stroke({{8, 1.5f}, {8, 8}}, 2, Hex(0xD9372E));
        },
        Folder,
        [](const Painter& p) { // GroupExpanded: an open folder with a sheet inside
            p.Fill(
                {{{1.5f, 2.5f}, {6, 2.5f}, {7.5f, 4}, {13.5f, 4}, {13.5f, 13.5f}, {1.5f, 13.5f}}},
                kFolderBack, kFolderEdge);
            // Lies between the folder's back, drawn before it, and the slanted front, drawn after
            // it, which covers its lower part.
            p.Fill({Box(3.5f, 5.5f, 12.5f, 11)}, kWhite, kGreyEdge);
            p.Fill({{{4, 8.5f}, {15.5f, 8.5f}, {13.5f, 13.5f}, {1.5f, 13.5f}}}, kFolder,
                   kFolderEdge);
        },
        [](const Painter& p) { // ExpertMode: a list of ticked lines
            for (const float y : {3.0f, 8.0f, 13.0f}) {
                p.Stroke({{1.3f, y}, {2.9f, y + 1.5f}, {5.6f, y - 1.6f}}, 1.6f, kGreen);
                p.Fill({Box(7.5f, y - 1, 15, y + 1, 1)}, kGreyEdge);
            }
        },
        [](const Painter& p) { // Cancel
            Circle(p, Hex(0xCE2C2C), Hex(0x961818));
            p.Stroke({{4.5f, 4.5f}, {11.5f, 11.5f}}, 2.3f, kWhite);
            p.Stroke({{11.5f, 4.5f}, {4.5f, 11.5f}}, 2.3f, kWhite);
        },
        [](const Painter& p) { // Application
            Window(p, kBlue, kBlueEdge, kWhite);
        },
        [](const Painter& p) { // Filter: a funnel
            const Poly funnel = {{1.5f, 2.5f},  {14.5f, 2.5f}, {9.5f, 8.5f},
                                 {9.5f, 14.2f}, {6.5f, 12.5f}, {6.5f, 8.5f}};
            p.Fill({funnel}, kBlue, kBlueEdge);
        },
        [](const Painter& p) { // ExpandCollapse: chevrons apart
            p.Stroke({{3.5f, 6.5f}, {8, 2}, {12.5f, 6.5f}}, 2, kBlue);
            p.Stroke({{3.5f, 9.5f}, {8, 14}, {12.5f, 9.5f}}, 2, kBlue);
        },
        [](const Painter& p) { // Information
            Circle(p, kBlue, kBlueEdge);
            LetterI(p, 2.5f);
        },
        [](const Painter& p) { // Apply: play
            p.Fill({{{3.5f, 1.5f}, {14.2f, 8}, {3.5f, 14.5f}}}, kGreen, kGreenEdge);
        },
        [](const Painter& p) { // AllCategories
            p.Fill({Box(0.5f, 0.5f, 9.5f, 9.5f, 1.5f)}, Hex(0xE5534B), Hex(0xA8302A));
            p.Fill({Box(3.5f, 3.5f, 12.5f, 12.5f, 1.5f)}, kGreen, kGreenEdge);
            p.Fill({Box(6.5f, 6.5f, 15.5f, 15.5f, 1.5f)}, kBlue, kBlueEdge);
        },
        [](const Painter& p) { // ZipArchive: a folder with a zip
            Folder(p);
            // `y % 2` moves every other tooth one unit right: x starts at 7, 8, 7, 8 for y from 6
            // to 9.
            for (int y = 6; y < 10; ++y)
                p.Fill({Box(7.0f + y % 2, static_cast<float>(y), 8.0f + y % 2, y + 1.0f)}, kInk);
            p.Fill({Box(6.8f, 9.6f, 9.2f, 13.2f, 0.6f)}, kInk);
            p.Fill({Box(7.5f, 10.8f, 8.5f, 12.4f, 0.3f)}, kFolder);
        },
        [](const Painter& p) { // Help: a question mark
            Circle(p, kBlue, kBlueEdge);
            // The end is 375 and not 15, so that the hook goes over the top; from 190 to 15 it
            // would sweep backwards through the bottom.
            Poly mark = Arc(8, 6, 2.6f, 190, 375, 16);
            mark.push_back({8, 9});
            mark.push_back({8, 9.8f});
            p.Stroke(mark, 2, kWhite);
            p.Fill({Oval(8, 12.6f, 1.2f)}, kWhite);
        },
        [](const Painter& p) { // About: an "i" in a speech bubble
            const COLORREF edge = Hex(0x3A4796);
            // Bubble and tail are laid down twice, dark and then lighter and smaller, instead of
            // being stroked. The inner tail starts inside the inner bubble and so covers the
            // border between them.
            p.Fill({Box(0.5f, 0.5f, 15.5f, 12, 2.5f)}, edge);
            p.Fill({{{3, 11}, {3, 15.5f}, {8, 11}}}, edge);
            p.Fill({Box(1.5f, 1.5f, 14.5f, 11, 1.7f)}, Hex(0x5C6BC0));
            p.Fill({{{4, 10.5f}, {4, 13}, {6.5f, 10.5f}}}, Hex(0x5C6BC0));
            LetterI(p, 1.5f);
        },
        [](const Painter& p) { // Freeware: a tag marked F
            Tag(p, kGreen, kGreenEdge);
            p.Fill({Box(8, 5, 10, 11)}, kWhite);
            // The bars of the F begin at x = 9, inside the stem that ends at 10, so no seam can
            // show between them.
            p.Fill({Box(9, 5, 13, 7)}, kWhite);
            p.Fill({Box(9, 8, 12, 9.5f)}, kWhite);
        },
        [](const Painter& p) { // Shareware: a tag marked S
            Tag(p, kOrange, kOrangeEdge);
            LetterS(p, 9.1f, 5, 3.6f, 6, 1.5f);
        },
        [](const Painter& p) { // Commercial: a coin
            Circle(p, kBlue, kBlueEdge);
            // Two circles in one Fill leave a ring 0.8 wide, with the coin's own colour inside it.
            p.Fill({Oval(8, 8, 5.6f), Oval(8, 8, 4.8f)}, Hex(0x8FBDF5));
            p.Stroke({{8, 3.6f}, {8, 12.4f}}, 1.1f, kWhite, false);
            LetterS(p, 6.3f, 5, 3.4f, 6, 1.4f);
        },
        [](const Painter& p) { // NoCheckBox: a greyed application left out
            Window(p, kGrey, kGreyEdge, Hex(0xEEF0F2));
            p.Fill({Oval(11.5f, 11.5f, 4)}, kGreyEdge, kWhite);
            p.Fill({Box(9.5f, 10.75f, 13.5f, 12.25f)}, kWhite);
        },
        Logo,
        Clock,
        [](const Painter& p) { // Ok: a tick, its dark edge drawn under it
            const Poly tick = {{2.3f, 8.6f}, {6.2f, 12.5f}, {13.9f, 3.8f}};
            // The wider stroke shows (3.6 - 2.2) / 2 = 0.7 units on each side of the one above it.
            p.Stroke(tick, 3.6f, kGreenEdge);
            p.Stroke(tick, 2.2f, kGreen);
        },
        [](const Painter& p) { // Rename: a text field with a line of text and the cursor
            p.Fill({Box(0.5f, 3.5f, 15.5f, 12.5f, 1.5f)}, kWhite, kGreyEdge);
            p.Fill({Box(2.5f, 7, 8.5f, 9, 0.5f)}, kInk);
            p.Fill({Box(10, 1.5f, 11.5f, 14.5f)}, kBlue);
            p.Fill({Box(8.5f, 1, 13, 2.2f)}, kBlue);
            p.Fill({Box(8.5f, 13.8f, 13, 15)}, kBlue);
        },
    };
    return arts;
}

// The art at size x size as premultiplied 0xAARRGGBB pixels. GDI draws without alpha, so the
// art is drawn oversampled once on black and once on white: a sample belongs to the art where
// either differs from its background.
std::vector<std::uint32_t> Render(const Art& art, int size)
{
    // Samples per output pixel in each direction: 8 at size 16, 6 at size 20, and 4 from size 32
    // up. The size must be above zero, as it is the divisor.
    const int factor = std::clamp(128 / size, 4, 8);
    PixelSurface surface(size * factor);
    const int side = surface.Side();
    const size_t samples = static_cast<size_t>(side) * side;
    const Painter painter(surface.Dc(), side / 16.0f);
    std::vector<std::uint32_t> onBlack(samples);
    // Black has to come first: its result is copied away, while the white one stays on the surface
    // and is read from there after the loop.
    for (const std::uint32_t background : {0x000000u, 0xFFFFFFu}) {
        std::fill_n(surface.Bits(), samples, background);
        // GDI may hold drawing calls back in a batch, so the flush must stand between them and any
        // direct access to the bits.
        art(painter);
        ::GdiFlush();
        if (background == 0)
            std::copy_n(surface.Bits(), samples, onBlack.begin());
    }
    const std::uint32_t* onWhite = surface.Bits();
    std::vector<std::uint32_t> out(static_cast<size_t>(size) * size);
    const std::uint32_t count = factor * factor;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            std::uint32_t sum[4] = {};
            for (int sy = y * factor; sy < (y + 1) * factor; ++sy) {
                for (int sx = x * factor; sx < (x + 1) * factor; ++sx) {
                    const size_t i = static_cast<size_t>(sy) * side + sx;
                    // The top byte is masked off because GDI does not keep a meaningful alpha
                    // there.
                    const std::uint32_t colour = onBlack[i] & 0xFFFFFF;
                    // Both tests are needed. Black art also reads 0 on black but is 0 on white
                    // too, and white art reads 0xFFFFFF on both, so neither is taken for
                    // background.
                    if (colour == 0 && (onWhite[i] & 0xFFFFFF) == 0xFFFFFF)
                        continue;
                    ++sum[3];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += (colour >> (8 * c)) & 0xFF;
                }
            }
            // Rounded share of covered samples: 32 of 64 give (8160 + 32) / 64 = 128. The colour
            // sums below are divided by the full count as well, not by the covered samples, which
            // is what premultiplies them and keeps each channel at or below alpha.
            std::uint32_t pixel = (sum[3] * 255 + count / 2) / count << 24;
            for (int c = 0; c < 3; ++c)
                pixel |= (sum[c] + count / 2) / count << (8 * c);
            out[static_cast<size_t>(y) * size + x] = pixel;
        }
    }
    return out;
}

// Undoes the premultiplication for the image list. A channel of 58 in a half-covered pixel arrives
// as 29 with alpha 128 and becomes (29 * 255 + 64) / 128 = 58 again.
std::vector<std::uint32_t> Straight(std::vector<std::uint32_t> pixels)
{
    for (std::uint32_t& pixel : pixels) {
        const std::uint32_t alpha = pixel >> 24;
        // Zero alpha would divide by zero below, and at 255 both forms are the same.
        if (alpha == 0 || alpha == 255) {
            pixel = alpha ? pixel : 0;
            continue;
        }
        std::uint32_t out = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8) {
            const std::uint32_t channel = (pixel >> shift) & 0xFF;
            out |= std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha) << shift;
        }
        pixel = out;
    }
    return pixels;
}

// Adds the arts in order to a fresh list, so later lookups can use the position in `arts`. Unlike
// DrawPicture it reports failure by throwing, and the unfinished list is then dropped.
ImageList MakeList(int size, std::span<const Art> arts)
{
    ImageList list = ImageList::Create(size);
    // The pixels are a temporary that lives until the whole condition is evaluated, so the pointer
    // holds for the length of the AddPixels call.
    for (const Art& art : arts)
        if (list.AddPixels(Straight(Render(art, size)).data(), size) < 0)
            throw AppError(kOsError, L"Cannot add a picture to an image list");
    return list;
}

} // namespace

// Draws the largest square that fits, centred: a 40 by 24 rectangle gets a 24-pixel picture, 8
// pixels in from the left. The art is rendered anew on each call.
void DrawPicture(HDC dc, const RECT& rect, PictureId picture)
{
    const int size = std::min(rect.right - rect.left, rect.bottom - rect.top);
    const int index = static_cast<int>(picture);
    // An empty rectangle or an id outside the table draws nothing; this also keeps a zero size
    // away from Render.
    if (size <= 0 || index < 0 || index >= kPictureCount)
        return;
    try {
        const std::vector<std::uint32_t> pixels = Render(PictureArts()[index], size);
        PixelSurface source(size);
        std::copy(pixels.begin(), pixels.end(), source.Bits());
        ::GdiFlush();
        // AC_SRC_ALPHA expects premultiplied colours, so Render's output is used as it is, without
        // Straight. The constant 255 adds no further fading.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        ::GdiAlphaBlend(dc, rect.left + (rect.right - rect.left - size) / 2,
                        rect.top + (rect.bottom - rect.top - size) / 2, size, size, source.Dc(), 0,
                        0, size, size, blend);
    } catch (const std::exception&) {
        // Out of GDI resources: the control shows without its picture.
    }
}

ImageList MakeButtonImages(int size)
{
    return MakeList(size, PictureArts());
}

// The indices are 0 for nothing, 1 for an empty box, 2 for a ticked one and 3 for a box with a
// filled square. The first art draws nothing, so its samples all match their backgrounds and the
// image is fully transparent.
ImageList MakeStateImages(int size)
{
    static const Art states[] = {
        [](const Painter&) {},
        [](const Painter& p) { p.Fill({Box(1.5f, 1.5f, 14.5f, 14.5f, 2)}, kWhite, kCheckEdge); },
        [](const Painter& p) {
            p.Fill({Box(1.5f, 1.5f, 14.5f, 14.5f, 2)}, kCheck, Hex(0x2465BD));
            p.Stroke({{4.3f, 8.2f}, {6.9f, 10.8f}, {11.8f, 5.4f}}, 1.9f, kWhite);
        },
        [](const Painter& p) {
            p.Fill({Box(1.5f, 1.5f, 14.5f, 14.5f, 2)}, kWhite, kCheckEdge);
            p.Fill({Box(4.5f, 4.5f, 11.5f, 11.5f, 1)}, kCheck);
        },
    };
    return MakeList(size, states);
}

// `buttons` must be laid out as MakeButtonImages makes it, because PictureId values pick the
// pictures. In the tree's list they get new indices by their order here, from GroupCollapsed at 0
// to NoCheckBox at 5, so reordering them changes what an index shows.
void InitTreeImages(ImageList& tree, const ImageList& buttons)
{
    // Emptied first so that a repeated call starts the numbering at 0 again. A failure later on
    // throws with the list only partly filled.
    tree.Clear();
    for (const PictureId picture :
         {PictureId::GroupCollapsed, PictureId::GroupExpanded, PictureId::Freeware,
          PictureId::Shareware, PictureId::Commercial, PictureId::NoCheckBox})
        if (tree.AppendFrom(buttons, static_cast<int>(picture)) < 0)
            throw AppError(kOsError, L"Cannot copy a picture to the tree's image list");
}

} // namespace zlv
