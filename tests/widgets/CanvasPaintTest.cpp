/*
 * Draws on an off-screen canvas and checks single pixels of the result along three ways out:
 * painted onto a white DC, copied to a bitmap that keeps alpha, and copied to an opaque bitmap. An
 * untouched pixel is white on the DC, has alpha 0 in the first bitmap and is black in the opaque
 * one.
 */
#include "support/GuiTest.h"
#include "widgets/wxAgg.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <gtest/gtest.h>

#include <memory>

using gui::pixel;
using gui::Rgb;

TEST(CanvasPaintTest, UntouchedCanvasLeavesTheDcAlone)
{
    wxAgg canvas(40, 30);
    const wxImage image = gui::renderToImage({40, 30}, [&](wxDC& dc) { canvas.drawToDC(dc); });
    for (int y = 0; y < 30; y += 5) {
        for (int x = 0; x < 40; x += 5) {
            EXPECT_TRUE(gui::near(pixel(image, x, y), {255, 255, 255}, 0)) << x << "," << y;
        }
    }
}

TEST(CanvasPaintTest, DrawnShapesShowThroughTheirAlpha)
{
    wxAgg canvas(60, 60);
    canvas.setFillColour(wxColour(0, 128, 255));
    canvas.fillCircle(30, 30, 20);
    canvas.setFillColour(wxColour(255, 0, 0, 128));
    canvas.fillRect(0, 0, 10, 10);

    const wxImage image = gui::renderToImage({60, 60}, [&](wxDC& dc) { canvas.drawToDC(dc); });
    EXPECT_TRUE(gui::near(pixel(image, 30, 30), {0, 128, 255}, 2));
    // This point lies about 35 pixels from the circle's centre, beyond its radius of 20, so the
    // DC's white remains.
    EXPECT_TRUE(gui::near(pixel(image, 55, 55), {255, 255, 255}, 0));
    // Half red over the canvas's black, half of that over white.
    EXPECT_TRUE(gui::near(pixel(image, 5, 5), {191, 127, 127}, 6));

    std::unique_ptr<wxBitmap> bitmap(canvas.createBitmap());
    ASSERT_TRUE(bitmap->IsOk());
    EXPECT_EQ(bitmap->GetSize(), wxSize(60, 60));
    const wxImage fromBitmap = bitmap->ConvertToImage();
    ASSERT_TRUE(fromBitmap.HasAlpha());
    EXPECT_EQ(fromBitmap.GetAlpha(30, 30), 255);
    EXPECT_EQ(fromBitmap.GetAlpha(55, 55), 0);

    std::unique_ptr<wxBitmap> opaque(canvas.createOpaqueBitmap());
    ASSERT_TRUE(opaque->IsOk());
    const wxImage solid = opaque->ConvertToImage();
    EXPECT_FALSE(solid.HasAlpha());
    EXPECT_TRUE(gui::near(pixel(solid, 30, 30), {0, 128, 255}, 2));
    EXPECT_TRUE(gui::near(pixel(solid, 55, 55), {0, 0, 0}, 0)); // the canvas's own black

    // A canvas without area still returns a bitmap object, so callers test IsOk() and not the
    // pointer.
    std::unique_ptr<wxBitmap> none(wxAgg(0, 0).createBitmap());
    EXPECT_FALSE(none->IsOk());
}
