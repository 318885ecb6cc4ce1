/*
 * Renders text through DrawHelper into small images and checks where the dark pixels land. Pixel
 * text is compared cell by cell with its glyph tables, while font text is checked through the box
 * around its ink, with tolerances because glyph shapes vary with the installed fonts. The last
 * test reads the font size left in the DC instead of pixels.
 */
#include "support/GuiTest.h"
#include "widgets/DrawHelper.h"

#include <wx/dc.h>

#include <gtest/gtest.h>

#include <cmath>

using gui::pixel;

namespace {

// Counts a pixel as ink when its channels average below 128, so the faint edges of smoothed glyphs
// are left out.
bool dark(const wxImage& image, int x, int y)
{
    const gui::Rgb p = pixel(image, x, y);
    return p.r + p.g + p.b < 3 * 128;
}

// Starts inside out, with left and top beyond any image used here and right and bottom at -1, so
// the first ink pixel sets all four sides. A box that met no ink keeps right at -1 and is empty.
struct Box
{
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
    double cx() const { return (left + right) / 2.0; }
    double cy() const { return (top + bottom) / 2.0; }
};

// Scans full rows from y0 up to but not including y1, so two adjoining bands never share a row.
Box inkIn(const wxImage& image, int y0, int y1)
{
    Box b;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            if (dark(image, x, y)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
        }
    }
    return b;
}

wxFont testFont(int points)
{
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS));
}

} // namespace

TEST(DrawHelperTest, PixelTextSetsExactlyTheGlyphPixels)
{
    const wxImage image = gui::renderToImage({40, 10}, [](wxDC& dc) {
        dc.SetPen(*wxBLACK_PEN);
        DrawHelper::drawPixelText(dc, "aTi", wxPoint(2, 3));
    });
    // A at x 2..6, T at 8..12, I at 14.
    std::string drawn, expected;
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 40; ++x) {
            drawn += dark(image, x, y) ? 'X' : '.';
            bool set = false;
            if (y >= 3 && y < 8) {
                const int r = y - 3;
                if (x >= 2 && x < 7) {
                    // The text has a lower-case "a" but is compared with the glyph of "A": pixel
                    // text has one case.
                    set = DrawHelper::pixelGlyph('A').pixels[r][x - 2];
                } else if (x >= 8 && x < 13) {
                    set = DrawHelper::pixelGlyph('T').pixels[r][x - 8];
                } else if (x == 14) {
                    set = true;
                }
            }
            expected += set ? 'X' : '.';
        }
        drawn += '\n';
        expected += '\n';
    }
    EXPECT_EQ(drawn, expected);
}

TEST(DrawHelperTest, MultilineTextCentresLinesUnderEachOther)
{
    int lineHeight = 0;
    auto draw = [&](const wxString& text, int flags) {
        return gui::renderToImage({200, 80}, [&](wxDC& dc) {
            dc.SetFont(testFont(12));
            dc.SetTextForeground(*wxBLACK);
            lineHeight = dc.GetTextExtent("Wy").GetHeight();
            DrawHelper::drawMultilineText(dc, text, wxPoint(10, 5), flags);
        });
    };
    const wxImage centred = draw("Mi\nWWWWWW", wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL);
    const Box first = inkIn(centred, 0, 5 + lineHeight);
    // Text starts at y 5, so 5 + lineHeight separates the two lines. draw() sets lineHeight while
    // rendering, so it must run before the bands are computed.
    const Box second = inkIn(centred, 5 + lineHeight, 80);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NEAR(first.cx(), second.cx(), 3);
    EXPECT_GT(first.left, second.left + 10);
    EXPECT_NEAR(second.top - first.top, lineHeight, 3);

    // Blank lines take no space.
    const wxImage doubled = draw("Mi\n\nWWWWWW", wxALIGN_CENTRE_HORIZONTAL);
    EXPECT_EQ(doubled.GetData()[0], centred.GetData()[0]);
    // Compares all 48000 bytes. This call also omits the vertical flag, so that flag must make no
    // difference either.
    EXPECT_EQ(memcmp(doubled.GetData(), centred.GetData(), 200 * 80 * 3), 0);

    const wxImage right = draw("Mi\nWWWWWW", wxALIGN_RIGHT | wxALIGN_CENTRE_HORIZONTAL);
    EXPECT_NEAR(inkIn(right, 0, 5 + lineHeight).right, inkIn(right, 5 + lineHeight, 80).right, 3);
}

TEST(DrawHelperTest, ArcTextSitsAtTheBottomOrTopOfTheCircle)
{
    auto draw = [](double angle) {
        return gui::renderToImage({200, 200}, [&](wxDC& dc) {
            dc.SetFont(testFont(10));
            dc.SetTextForeground(*wxBLACK);
            DrawHelper::DrawArcText(dc, "ABCDE", wxPoint(100, 100), 80, angle, -1, -1);
        });
    };
    const Box bottom = inkIn(draw(270), 0, 200);
    ASSERT_FALSE(bottom.empty());
    // The circle spans y 20 to 180. Angle 270 puts the text at its lower end and 90 at its upper
    // end.
    EXPECT_GT(bottom.top, 160);
    EXPECT_NEAR(bottom.cx(), 100, 6);
    const Box top = inkIn(draw(90), 0, 200);
    ASSERT_FALSE(top.empty());
    EXPECT_LT(top.bottom, 40);
    EXPECT_NEAR(top.cx(), 100, 6);
}

TEST(DrawHelperTest, ArcTextExpandsTheFontUpToTheLimit)
{
    gui::renderToImage({100, 100}, [](wxDC& dc) {
        dc.SetFont(testFont(10));
        const int w = dc.GetTextExtent("RPM").GetWidth();
        // The radius at which the text spans 20 degrees: k = ceil(85 / 20) = 5.
        const double radius = w * 360.0 / (20 * 2 * M_PI);
        // The factor is rounded up, so 10 points become 50 and the text spans about 100 degrees,
        // more than the 85 asked for. The enlarged font stays in the DC, which is why each case
        // sets it again.
        DrawHelper::DrawArcText(dc, "RPM", wxPoint(50, 50), radius, 270, 85, -1);
        EXPECT_EQ(dc.GetFont().GetPointSize(), 50);

        dc.SetFont(testFont(10));
        DrawHelper::DrawArcText(dc, "RPM", wxPoint(50, 50), radius, 270, 85, 30);
        EXPECT_EQ(dc.GetFont().GetPointSize(), 30);

        dc.SetFont(testFont(10));
        // Empty text has no width to scale by, so the font must stay as it was.
        DrawHelper::DrawArcText(dc, "", wxPoint(50, 50), radius, 270, 85, -1);
        EXPECT_EQ(dc.GetFont().GetPointSize(), 10);

        dc.SetFont(wxNullFont);
        DrawHelper::DrawArcText(dc, "RPM", wxPoint(50, 50), radius, 270, 85, -1);
    });
}
