/*
 * Draws text on a wxDC and supplies small string and colour helpers. drawPixelText and
 * getPixelTextWidth upper-case their text and share one glyph lookup, so measured and drawn widths
 * agree. drawMultilineText cuts its text with splitString and measures the lines before it draws
 * the first. DrawArcText measures with the font already set in the DC, so the caller has to choose
 * that font beforehand. The glyph table is the only state kept here between calls.
 */
#include "widgets/DrawHelper.h"

#include "base/Logger.h"

#include <wx/dc.h>
#include <wx/font.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

constexpr double PI = 3.141592653589793;
constexpr double DEG_TO_RAD = 0.017453292519943295;
// Larger fonts are not drawable anyway; keeps the scaling from overflowing.
constexpr double MAX_POINT_SIZE = 4096;

using GlyphMap = std::unordered_map<int, PixelGlyph>;

// Filled on first use, on the GUI thread; never changed afterwards.
GlyphMap pixelFontMap;

void addGlyph(int key, const char* r0, const char* r1, const char* r2, const char* r3,
              const char* r4)
{
    const char* const rows[PixelGlyph::SIZE] = {r0, r1, r2, r3, r4};
    pixelFontMap[key] = PixelGlyph::fromRows(rows);
}

// A non-empty map counts as complete, so every glyph has to be added in this one pass. Rows of a
// glyph share one length, from 1 column for 'I' to 5.
const GlyphMap& glyphs()
{
    if (!pixelFontMap.empty()) {
        return pixelFontMap;
    }
    addGlyph('A', "XXXXX", "X...X", "XXXXX", "X...X", "X...X");
    addGlyph('B', "XXXX.", "X...X", "XXXX.", "X...X", "XXXX.");
    addGlyph('C', "XXXX", "X...", "X...", "X...", "XXXX");
    addGlyph('D', "XXXX.", "X...X", "X...X", "X...X", "XXXX.");
    addGlyph('E', "XXXXX", "X....", "XXXX.", "X....", "XXXXX");
    addGlyph('F', "XXXX", "X...", "XXX.", "X...", "X...");
    addGlyph('G', "XXXXX", "X....", "X..XX", "X...X", "XXXXX");
    addGlyph('H', "X...X", "X...X", "XXXXX", "X...X", "X...X");
    addGlyph('I', "X", "X", "X", "X", "X");
    addGlyph('J', "....X", "....X", "....X", "X...X", ".XXX.");
    addGlyph('K', "X...X", "X..X.", "XXX..", "X..X.", "X...X");
    addGlyph('L', "X...", "X...", "X...", "X...", "XXXX");
    addGlyph('M', "X...X", "XX.XX", "X.X.X", "X...X", "X...X");
    addGlyph('N', "X...X", "XX..X", "X.X.X", "X..XX", "X...X");
    addGlyph('O', "XXXX", "X..X", "X..X", "X..X", "XXXX");
    addGlyph('P', "XXXX", "X..X", "XXXX", "X...", "X...");
    addGlyph('Q', ".XXX.", "X...X", "X.X.X", "X..X.", ".XX.X");
    addGlyph('R', "XXXX", "X..X", "XXXX", "X.X.", "X..X");
    addGlyph('S', "XXXX", "X...", "XXXX", "...X", "XXXX");
    addGlyph('T', "XXXXX", "..X..", "..X..", "..X..", "..X..");
    addGlyph('U', "X...X", "X...X", "X...X", "X...X", "XXXXX");
    addGlyph('V', "X...X", "X...X", "X...X", ".X.X.", "..X..");
    addGlyph('W', "X...X", "X...X", "X.X.X", "XX.XX", "X...X");
    addGlyph('X', "X...X", ".X.X.", "..X..", ".X.X.", "X...X");
    addGlyph('Y', "X...X", ".X.X.", "..X..", "..X..", "..X..");
    addGlyph('Z', "XXXXX", "...X.", "..X..", ".X...", "XXXXX");
    addGlyph(' ', "....", "....", "....", "....", "....");
    addGlyph('/', "..X", "..X", ".X.", "X..", "X..");
    // Digits, so device names such as "N3" read whole.
    addGlyph('0', "XXX", "X.X", "X.X", "X.X", "XXX");
    addGlyph('1', ".X", "XX", ".X", ".X", ".X");
    addGlyph('2', "XXX", "..X", "XXX", "X..", "XXX");
    addGlyph('3', "XXX", "..X", ".XX", "..X", "XXX");
    addGlyph('4', "X.X", "X.X", "XXX", "..X", "..X");
    addGlyph('5', "XXX", "X..", "XXX", "..X", "XXX");
    addGlyph('6', "XXX", "X..", "XXX", "X.X", "XXX");
    addGlyph('7', "XXX", "..X", ".X.", ".X.", ".X.");
    addGlyph('8', "XXX", "X.X", "XXX", "X.X", "XXX");
    addGlyph('9', "XXX", "X.X", "XXX", "..X", "XXX");
    addGlyph(0, "XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX");
    return pixelFontMap;
}

// Looks up an upper-case character without adding to the map.
const PixelGlyph& glyphOf(wxUniChar c)
{
    // Key 0 holds the full block that stands in for missing characters; without that entry, at(0)
    // would throw. Lower-case letters have no glyphs, so callers convert to upper case first.
    const GlyphMap& map = glyphs();
    const auto code = static_cast<int>(c.GetValue());
    const auto it = code < 128 ? map.find(code) : map.end();
    return it != map.end() ? it->second : map.at(0);
}

} // namespace

const PixelGlyph& DrawHelper::pixelGlyph(wxUniChar c)
{
    return glyphOf(wxString(c).Upper()[0]);
}

void DrawHelper::DrawArcText(wxDC& dc, const wxString& text, const wxPoint& centre, double radius,
                             double angle, double textExpandAngle, short maxTextHeight)
{
    wxFont font = dc.GetFont();
    if (!font.IsOk()) {
        return;
    }
    Logger::log(Logger::MESSAGE,
                "DrawHelper::DrawArcText str=%s, center.x=%i, center.y=%i, radius=%.1f, "
                "angle=%.1f, textExpandAngle=%.1f, maxTextHeight=%i",
                text, centre.x, centre.y, radius, angle, textExpandAngle, int(maxTextHeight));
    if (text.empty() || !(radius > 0)) {
        return;
    }
    // Shifts the angle so that 0 lies below the centre, the zero that the sine and cosine below
    // and the text rotation share: 270 becomes 0 and 90 becomes -180. Whole turns are then
    // removed.
    double m = angle - 270;
    m -= 360 * std::trunc(m / 360);

    const double circumference = 2 * PI * radius;
    wxCoord w = dc.GetTextExtent(text).GetWidth();
    if (w <= 0) {
        return;
    }
    // The share of the circle that the text covers, in degrees: 50 pixels at radius 100 are 50 /
    // 628.3 of it, about 28.6.
    double textAngle = w / circumference * 360;

    if (textExpandAngle != -1) {
        // The factor is rounded up to a whole number, so the text may span more than asked: 60
        // degrees wanted over 28.6 gives 3, and a 10 point font becomes 30 unless maxTextHeight
        // cuts it.
        const double k = std::ceil(textExpandAngle / textAngle);
        double size = font.GetFractionalPointSize() * k;
        if (maxTextHeight != -1 && maxTextHeight < size) {
            size = maxTextHeight;
        }
        // wx asserts on a point size below 1.
        font.SetFractionalPointSize(std::clamp(size, 1.0, MAX_POINT_SIZE));
        dc.SetFont(font);
        // The new font makes the old width useless. Both the width and the angle are measured
        // again, since the start position and the character steps below rely on them.
        w = dc.GetTextExtent(text).GetWidth();
        if (w <= 0) {
            return;
        }
        textAngle = w / circumference * 360;
    }

    std::vector<wxCoord> widths;
    widths.reserve(text.length());
    for (const wxUniChar c : text) {
        widths.push_back(dc.GetTextExtent(wxString(c)).GetWidth());
    }

    // Starting half the span before the middle centres the text: a span of 28.6 about 0 runs from
    // -14.3 to 14.3.
    double a = m - textAngle / 2;
    size_t i = 0;
    for (const wxUniChar c : text) {
        // As y grows downwards, adding the cosine puts angle 0 below the centre, and a growing
        // angle moves to the right there. Characters stand at 0.96 of the radius, while their
        // angular steps come from the full radius.
        const auto x = static_cast<wxCoord>(centre.x + 0.96 * radius * std::sin(a * DEG_TO_RAD));
        const auto y = static_cast<wxCoord>(centre.y + 0.96 * radius * std::cos(a * DEG_TO_RAD));
        dc.DrawRotatedText(wxString(c), x, y, a);
        a += static_cast<double>(widths[i++]) / w * textAngle;
    }
}

void DrawHelper::drawMultilineText(wxDC& dc, const wxString& text, const wxPoint& position,
                                   int alignment)
{
    wxArrayString lines;
    splitString(text, '\n', lines, true);
    std::vector<wxSize> sizes;
    wxCoord widest = 0;
    for (const wxString& line : lines) {
        sizes.push_back(dc.GetTextExtent(line));
        widest = std::max(widest, sizes.back().GetWidth());
    }
    for (size_t k = 0; k < lines.size(); ++k) {
        const wxSize& s = sizes[k];
        wxCoord x = position.x;
        if (alignment & wxALIGN_RIGHT) {
            x = position.x + widest - s.GetWidth();
        } else if (alignment & (wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL)) {
            x = position.x + (widest - s.GetWidth()) / 2;
        }
        // The offset is the line's index times its own height, so the spacing is even only while
        // the lines measure equally high.
        dc.DrawText(lines[k], x, position.y + static_cast<wxCoord>(k) * s.GetHeight());
    }
}

// Since a run of separators is skipped as a whole, empty pieces arise only at the start or end.
// With dropEmpty off, ",,a,,b," split at commas gives "", "a", "b" and "", and an empty text gives
// one empty piece. Earlier entries in result stay.
void DrawHelper::splitString(const wxString& text, wxUniChar separator, wxArrayString& result,
                             bool dropEmpty)
{
    auto take = [&](const wxString& piece) {
        if (!piece.empty() || !dropEmpty) {
            result.Add(piece);
        }
    };
    wxString piece;
    auto it = text.begin();
    while (it != text.end()) {
        if (*it != separator) {
            piece += *it;
            ++it;
            continue;
        }
        take(piece);
        piece.clear();
        while (it != text.end() && *it == separator) {
            ++it;
        }
    }
    take(piece);
}

void DrawHelper::drawPixelText(wxDC& dc, const wxString& text, const wxPoint& position)
{
    // A 1×1 rectangle in the pen's colour is exact on every DC; an
    // anti-aliasing DC may smear a drawn point over two pixels.
    const wxPen oldPen = dc.GetPen();
    const wxBrush oldBrush = dc.GetBrush();
    dc.SetBrush(wxBrush(oldPen.GetColour()));
    dc.SetPen(*wxTRANSPARENT_PEN);
    wxCoord x = position.x;
    for (const wxUniChar c : text.Upper()) {
        const PixelGlyph& g = glyphOf(c);
        for (int r = 0; r < PixelGlyph::SIZE; ++r) {
            for (int col = 0; col < g.width; ++col) {
                if (g.pixels[r][col] != 0) {
                    dc.DrawRectangle(x + col, position.y + r, 1, 1);
                }
            }
        }
        // One blank column separates characters; getPixelTextWidth counts the same step.
        x += g.width + 1;
    }
    dc.SetPen(oldPen);
    dc.SetBrush(oldBrush);
}

// The column after the last character is taken off again: "N3" is 5 + 1 + 3 + 1 - 1 = 9 wide.
// Empty text has width 0 but still height 5.
wxSize DrawHelper::getPixelTextWidth(const wxString& text)
{
    int width = 0;
    for (const wxUniChar c : text.Upper()) {
        width += glyphOf(c).width + 1;
    }
    return wxSize(width > 0 ? width - 1 : 0, PixelGlyph::SIZE);
}

// Mid greys hardly change, 128 becoming 127, so the result does not contrast with every colour.
wxColour DrawHelper::invertColour(const wxColour& colour)
{
    return wxColour(255 - colour.Red(), 255 - colour.Green(), 255 - colour.Blue(),
                    255 - colour.Alpha());
}
