/*
 * Checks DrawHelper functions that need no window: the 5 by 5 pixel font, the width of a text set
 * in it, string splitting and colour inversion. rows() turns a glyph's cells into lines of X and
 * dot, so a wrong bitmap appears as a picture in the failure message. The widths checked for
 * single glyphs are the ones the text width test adds up, with one column between neighbours.
 */
#include "widgets/DrawHelper.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string rows(const PixelGlyph& g)
{
    std::string out;
    for (int r = 0; r < PixelGlyph::SIZE; ++r) {
        for (int c = 0; c < PixelGlyph::SIZE; ++c) {
            out += g.pixels[r][c] ? 'X' : '.';
        }
        out += '\n';
    }
    return out;
}

} // namespace

TEST(PixelFontTest, GlyphsHaveTheirWidthsAndBitmaps)
{
    EXPECT_EQ(rows(DrawHelper::pixelGlyph('A')), "XXXXX\nX...X\nXXXXX\nX...X\nX...X\n");
    EXPECT_EQ(rows(DrawHelper::pixelGlyph('t')), "XXXXX\n..X..\n..X..\n..X..\n..X..\n");
    EXPECT_EQ(rows(DrawHelper::pixelGlyph('I')), "X....\nX....\nX....\nX....\nX....\n");
    EXPECT_EQ(rows(DrawHelper::pixelGlyph(' ')), ".....\n.....\n.....\n.....\n.....\n");
    // Digits have glyphs ("N3" on the Devices icon); a character without
    // one is the full block.
    EXPECT_EQ(rows(DrawHelper::pixelGlyph('3')), "XXX..\n..X..\n.XX..\n..X..\nXXX..\n");
    EXPECT_EQ(rows(DrawHelper::pixelGlyph('1')), ".X...\nXX...\n.X...\n.X...\n.X...\n");
    EXPECT_EQ(rows(DrawHelper::pixelGlyph(wxUniChar(0xE9))), "XXXXX\nXXXXX\nXXXXX\nXXXXX\nXXXXX\n");
    for (char d = '0'; d <= '9'; ++d) {
        EXPECT_NE(rows(DrawHelper::pixelGlyph(d)), rows(DrawHelper::pixelGlyph(wxUniChar(0xE9)))) << d;
    }

    const std::string widths = "55455455155455445445555555";
    for (int i = 0; i < 26; ++i) {
        const PixelGlyph& g = DrawHelper::pixelGlyph(wxUniChar('A' + i));
        EXPECT_EQ(g.width, widths[i] - '0') << char('A' + i);
        for (int r = 0; r < PixelGlyph::SIZE; ++r) {
            for (int c = g.width; c < PixelGlyph::SIZE; ++c) {
                EXPECT_EQ(g.pixels[r][c], 0) << char('A' + i);
            }
        }
    }
    EXPECT_EQ(DrawHelper::pixelGlyph(' ').width, 4);
    EXPECT_EQ(DrawHelper::pixelGlyph('/').width, 3);
}

TEST(PixelFontTest, TextWidthCountsGlyphsAndGaps)
{
    const struct
    {
        // "ON / OFF" has glyphs of 4+5+4+3+4+4+4+4 = 32 columns and 7 gaps, hence 39. The empty
        // text has no gap to subtract and gives 0.
        const char* text;
        int width;
    } cases[] = {{"GPS", 15}, {"gps", 15}, {"I", 1}, {"A1", 8}, {"N3", 9}, {"ON / OFF", 39}, {"", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(DrawHelper::getPixelTextWidth(c.text), wxSize(c.width, 5)) << c.text;
    }
}

TEST(PixelFontTest, SplitStringSkipsRunsOfSeparators)
{
    const struct
    {
        const char* text;
        bool dropEmpty;
        std::vector<const char*> pieces;
    } cases[] = {
        {"a,,b,", true, {"a", "b"}},
        {"a,,b,", false, {"a", "b", ""}},
        {",a", false, {"", "a"}},
        {"", true, {}},
        {"", false, {""}},
        {"one", true, {"one"}},
    };
    for (const auto& c : cases) {
        wxArrayString out;
        // splitString() appends to the array, so this entry must survive at index 0 and the pieces
        // start at 1.
        out.Add("kept");
        DrawHelper::splitString(c.text, ',', out, c.dropEmpty);
        ASSERT_EQ(out.size(), c.pieces.size() + 1) << c.text;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(out[i + 1], c.pieces[i]) << c.text;
        }
    }
}

TEST(PixelFontTest, InvertColourInvertsAlphaToo)
{
    EXPECT_EQ(DrawHelper::invertColour(wxColour(255, 255, 255, 255)), wxColour(0, 0, 0, 0));
    const wxColour c(10, 20, 30, 200);
    // Each channel becomes 255 less its value, alpha included: 200 gives 55.
    EXPECT_EQ(DrawHelper::invertColour(c), wxColour(245, 235, 225, 55));
    EXPECT_EQ(c, wxColour(10, 20, 30, 200));
}
