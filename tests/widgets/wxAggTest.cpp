/*
 * Draws on small wxAgg canvases and reads the pixels back, without needing a window. A canvas
 * keeps colour as three bytes per pixel and alpha in a separate plane of one byte per pixel, both
 * row by row from the top. The helpers read one pixel, add up the alpha plane or find the box
 * around what was drawn, and the tests judge coverage mostly by alpha. Where edges are smoothed or
 * channels rounded, the checks use a tolerance or a threshold instead of an exact value.
 */
#include "widgets/wxAgg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Held as int, so that channels can be added without wrapping and print as numbers when a check
// fails.
struct Px
{
    int r, g, b, a;
};

// Does no range check, so x and y must lie on the canvas. On a canvas 20 wide, (19, 9) is pixel 9
// * 20 + 19 = 199, with its colour at byte 597.
Px at(const wxAgg& canvas, int x, int y)
{
    const size_t i = size_t(y) * canvas.getWidth() + x;
    const unsigned char* c = canvas.getColourBuffer() + i * 3;
    return Px{c[0], c[1], c[2], canvas.getAlphaPlane()[i]};
}

// Zero means that no pixel has any coverage, which is how the tests show that nothing was drawn.
int alphaSum(const wxAgg& canvas)
{
    int sum = 0;
    for (int i = 0; i < canvas.getWidth() * canvas.getHeight(); ++i) {
        sum += canvas.getAlphaPlane()[i];
    }
    return sum;
}

// Bounding box of every pixel whose alpha is set.
struct Ink
{
    // The limits start the wrong way round so that the first inked pixel replaces all four. On a
    // blank canvas right stays at -1, less than left.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
// Counts even the faintest alpha, so the smoothed fringe of a glyph belongs to the box.
Ink ink(const wxAgg& canvas)
{
    Ink box;
    for (int y = 0; y < canvas.getHeight(); ++y) {
        for (int x = 0; x < canvas.getWidth(); ++x) {
            if (at(canvas, x, y).a > 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

} // namespace

TEST(wxAggTest, NewCanvasIsBlackAndTransparentAndClearSetsBoth)
{
    wxAgg canvas(20, 10);
    EXPECT_EQ(alphaSum(canvas), 0);
    EXPECT_EQ(at(canvas, 19, 9).r + at(canvas, 19, 9).g + at(canvas, 19, 9).b, 0);

    canvas.clear(wxColour(10, 200, 30, 255));
    // The four corners are checked, which would reveal a fill that stops short in either
    // direction.
    for (int y : {0, 9}) {
        for (int x : {0, 19}) {
            const Px p = at(canvas, x, y);
            EXPECT_EQ(p.r, 10);
            EXPECT_EQ(p.g, 200);
            EXPECT_EQ(p.b, 30);
            EXPECT_EQ(p.a, 255);
        }
    }
    // Clearing overwrites alpha and does not blend: a transparent colour takes 255 back down to 0.
    canvas.clear(wxColour(10, 200, 30, 0));
    EXPECT_EQ(alphaSum(canvas), 0);
}

TEST(wxAggTest, EmptyCanvasTakesEveryOperation)
{
    // Covers no pixels at all as well as one side being zero. The point is that each call returns
    // normally although the canvas has no pixel to write to.
    for (const auto& size : {std::pair<int, int>{0, 0}, {0, 10}, {10, 0}}) {
        wxAgg canvas(size.first, size.second);
        canvas.clear(wxColour(255, 0, 0));
        canvas.fillCircle(5, 5, 4);
        canvas.drawLine(0, 0, 10, 10, 2);
        canvas.drawArc(5, 5, 4, 0, 3, 1);
        canvas.fillGradientCircle(wxColour(255, 255, 255), wxColour(0, 0, 0), 90, 5, 5, 4);
        canvas.drawText("abc", 0, 8, 0, 6, 1);
        EXPECT_EQ(canvas.getWidth(), size.first);
    }
}

TEST(wxAggTest, OpaqueCircleCoversInteriorWithAntiAliasedEdge)
{
    wxAgg canvas(40, 40);
    canvas.setFillColour(wxColour(0, 0, 255));
    // The radius ends in a half on purpose: along the middle row the circle spans about 9.5 to
    // 30.5, so columns 9 and 30 are partly covered. These are the two partial pixels counted
    // below.
    canvas.fillCircle(20, 20, 10.5);
    const Px inside = at(canvas, 20, 20);
    EXPECT_EQ(inside.a, 255);
    EXPECT_EQ(inside.b, 255);
    EXPECT_EQ(inside.r, 0);
    EXPECT_EQ(at(canvas, 2, 2).a, 0);
    EXPECT_EQ(at(canvas, 20, 33).a, 0);
    // Somewhere on the rim the coverage is partial.
    int partial = 0;
    for (int x = 0; x < 40; ++x) {
        const int a = at(canvas, x, 20).a;
        partial += a > 0 && a < 255;
    }
    EXPECT_GE(partial, 2);
}

TEST(wxAggTest, HalfTransparentFillLowersAlphaOverOpaqueArea)
{
    wxAgg canvas(20, 20);
    canvas.clear(wxColour(255, 255, 255, 255));
    canvas.setFillColour(wxColour(0, 0, 0, 128));
    canvas.fillRect(5, 5, 10, 10);
    const Px p = at(canvas, 10, 10);
    // Alpha is taken over from the fill. Ordinary layering of a half-transparent colour on an
    // opaque one would have left it at 255.
    EXPECT_NEAR(p.a, 128, 1);
    EXPECT_NEAR(p.r, 127, 1); // half of white remains
    EXPECT_EQ(at(canvas, 2, 2).a, 255);
}

TEST(wxAggTest, GradientRunsFromFirstToSecondColourAlongTheAngle)
{
    const wxColour white(255, 255, 255), black(0, 0, 0);
    wxAgg vertical(60, 60);
    // The angle is in degrees with y pointing down: 90 runs from top to bottom, and 135 further
    // down from upper left to lower right.
    vertical.fillGradientCircle(white, black, 90, 30, 30, 28);
    EXPECT_GT(at(vertical, 30, 4).r, 230);  // top: first colour
    EXPECT_LT(at(vertical, 30, 56).r, 25);  // bottom: second colour
    EXPECT_NEAR(at(vertical, 30, 30).r, 128, 12);
    EXPECT_NEAR(at(vertical, 4, 30).r, at(vertical, 56, 30).r, 3); // level across
    EXPECT_EQ(at(vertical, 30, 30).a, 255); // fill alpha governs the alpha plane

    wxAgg diagonal(60, 60);
    diagonal.fillGradientCircle(white, black, 135, 30, 30, 28);
    EXPECT_GT(at(diagonal, 13, 13).r, 200); // upper left: first colour
    EXPECT_LT(at(diagonal, 47, 47).r, 55);  // lower right: second colour
    // These two corners lie on a line square to the gradient's direction, so both get the same
    // middle shade.
    EXPECT_NEAR(at(diagonal, 47, 13).r, at(diagonal, 13, 47).r, 4);
}

TEST(wxAggTest, LinesAndArcsStrokeInTheStrokeColour)
{
    wxAgg canvas(100, 100);
    canvas.setStrokeColour(wxColour(255, 0, 0));
    // At y 10.5 a width of 3 covers 9 to 12, which fills rows 9 to 11 completely. On a whole
    // coordinate the edges would fall inside pixels and be blurred.
    canvas.drawLine(10, 10.5, 90, 10.5, 3);
    EXPECT_EQ(at(canvas, 50, 10).r, 255);
    EXPECT_EQ(at(canvas, 50, 10).a, 255);
    EXPECT_EQ(at(canvas, 5, 10).a, 0); // butt cap: nothing before the start
    EXPECT_EQ(at(canvas, 50, 14).a, 0);

    // A quarter from 0 rad (right) with positive sweep turns clockwise on
    // the screen: it passes the bottom, not the top.
    wxAgg arc(100, 100);
    arc.drawArc(50, 50, 40, 0, M_PI / 2, 4);
    EXPECT_GT(at(arc, 50, 90).a, 200);
    // Halfway through the sweep: 50 + 40 * cos 45 = 78.3 in both directions.
    EXPECT_GT(at(arc, 78, 78).a, 200);
    EXPECT_EQ(at(arc, 50, 10).a, 0);
    EXPECT_EQ(at(arc, 10, 50).a, 0);
}

TEST(wxAggTest, PolygonsCloseAndEmptyOnesDrawNothing)
{
    wxAgg canvas(50, 50);
    canvas.fillPolygon({});
    EXPECT_EQ(alphaSum(canvas), 0);
    // The first point is not repeated, so the outline must close itself. The slanted side is x + y
    // = 50: (15, 15) lies inside it and (35, 35) beyond.
    canvas.fillPolygon({{10, 10}, {40, 10}, {10, 40}});
    EXPECT_EQ(at(canvas, 15, 15).a, 255);
    EXPECT_EQ(at(canvas, 35, 35).a, 0);
}

TEST(wxAggTest, NonFiniteCoordinatesDrawNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    wxAgg canvas(30, 30);
    canvas.drawLine(nan, 0, 10, 10, 2);
    canvas.fillCircle(10, inf, 5);
    // A single bad point drops the whole polygon; the two finite corners leave no partial shape
    // behind.
    canvas.fillPolygon({{0, 0}, {nan, 5}, {5, 5}});
    canvas.drawArc(15, 15, 10, 0, nan, 2);
    EXPECT_EQ(alphaSum(canvas), 0);
    // Far-off but finite shapes are clipped.
    canvas.fillRect(-1e7, -1e7, 2e7, 2e7);
    EXPECT_EQ(at(canvas, 29, 29).a, 255);
}

TEST(wxAggTest, TextStandsOnItsBaseLine)
{
    wxAgg canvas(200, 60);
    // The base line is at y 40 and the height is 20, so capitals are expected between rows 20 and
    // 40.
    canvas.drawText("HEAT", 20, 40, 0, 20, 1);
    const Ink box = ink(canvas);
    // The stroke font keeps a small side bearing.
    EXPECT_GE(box.left, 19);
    EXPECT_LE(box.left, 24);
    EXPECT_LE(box.bottom, 40);  // no descenders in capitals
    EXPECT_NEAR(box.top, 20, 2); // glyphs rise about the height above the line
    EXPECT_NEAR(box.right - box.left, canvas.getTextWidth("HEAT", 20), 2);

    wxAgg descender(200, 60);
    descender.drawText("gy", 20, 40, 0, 20, 1);
    EXPECT_GT(ink(descender).bottom, 40);

    EXPECT_EQ(canvas.getTextWidth("", 20), 0);
    // Blanks measure as 0 because the width is that of the drawn strokes, not of the pen's
    // advance.
    EXPECT_EQ(canvas.getTextWidth("   ", 20), 0);
    EXPECT_NEAR(canvas.getTextWidth("HEAT", 40), 2 * canvas.getTextWidth("HEAT", 20), 0.5);
}

TEST(wxAggTest, MixColourEndsAtEitherColour)
{
    const wxColour a(255, 240, 182, 255), b(46, 30, 16, 128);
    const wxColour k0 = wxAgg::mixColour(a, b, 0);
    const wxColour k1 = wxAgg::mixColour(a, b, 1);
    EXPECT_EQ(k0.Red(), 255);
    EXPECT_NEAR(k0.Green(), 240, 1);
    EXPECT_NEAR(k1.Red(), 46, 1);
    EXPECT_NEAR(k1.Alpha(), 128, 1);
    // The first colour is fully transparent yet still counts for half of each channel, so the mix
    // is not weighted by alpha. Fractions are cut off: 255 * 0.5 = 127.5 gives 127.
    const wxColour half = wxAgg::mixColour(wxColour(0, 0, 0, 0), wxColour(200, 100, 50, 255), 0.5);
    EXPECT_EQ(half.Red(), 100);
    EXPECT_EQ(half.Green(), 50);
    EXPECT_EQ(half.Blue(), 25);
    EXPECT_EQ(half.Alpha(), 127);
}
