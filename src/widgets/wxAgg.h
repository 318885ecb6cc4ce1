#pragma once

#include "base/Math.h"

#include <agg_pixfmt_gray.h>
#include <agg_pixfmt_rgb.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <wx/colour.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class wxBitmap;
class wxDC;
class wxImage;

// Off-screen anti-aliased canvas. Beside its RGB pixels it keeps an alpha
// plane that every shape marks with its coverage, so only what was drawn
// shows when the canvas is laid over something else. Both buffers have the
// layout of a wxImage and its alpha channel, so painting needs no copy.
class wxAgg
{
public:
    wxAgg(unsigned short width, unsigned short height);
    virtual ~wxAgg();

    wxAgg(const wxAgg&) = delete;
    wxAgg& operator=(const wxAgg&) = delete;

    unsigned short getWidth() const { return m_width; }
    unsigned short getHeight() const { return m_height; }
    // Rows from the top, red, green, blue per pixel; and one alpha byte per pixel.
    const unsigned char* getColourBuffer() const { return m_colour.get(); }
    const unsigned char* getAlphaPlane() const { return m_alpha.get(); }

    void setStrokeColour(const wxColour& colour);
    void setFillColour(const wxColour& colour);

    // Every pixel takes the colour, every alpha byte the colour's alpha.
    void clear(const wxColour& colour);

    void drawLine(double x1, double y1, double x2, double y2, double width);
    void fillRect(double x, double y, double width, double height);
    void fillCircle(double x, double y, double radius);
    void fillPolygon(const std::vector<PointD>& points);

    // Angles in radians; a positive sweep turns clockwise on the screen.
    void drawArc(double x, double y, double radius, double start, double sweep, double width);
    // A disc shaded from first to second along the direction angle (degrees):
    // 90 puts the first colour at the top, 135 at the upper left.
    void fillGradientCircle(const wxColour& first, const wxColour& second, double angle, double x,
                            double y, double radius);
    // AGG's stroke font; (x, y) is the left end of the base line.
    void drawText(const wxString& text, double x, double y, double unused, double height,
                  double lineWidth);
    // Width of the text's strokes at that height; 0 for a text that draws none.
    double getTextWidth(const wxString& text, double height);

    // Paints the canvas at (0, 0), transparent where nothing was drawn.
    void drawToDC(wxDC& dc);
    // A new bitmap of the canvas with the alpha plane as transparency; the
    // caller owns it. A canvas without pixels gives an invalid bitmap.
    wxBitmap* createBitmap();
    // The same without the alpha plane: every pixel opaque.
    wxBitmap* createOpaqueBitmap();

    // first + (second - first) * k per channel, alpha included.
    static wxColour mixColour(const wxColour& first, const wxColour& second, double k);

    struct Rgba
    {
        double r, g, b, a;
    };
    static Rgba rgbaFromColour(const wxColour& colour);
    static wxColour colourFromRgba(const Rgba& rgba);

private:
    using ColourBase = agg::renderer_base<agg::pixfmt_rgb24>;
    using AlphaBase = agg::renderer_base<agg::pixfmt_gray8>;

    static agg::rgba8 toRgba8(const Rgba& c);
    // Closed polygons, and straight lines of one width, each set in one pass.
    void fillPolygons(const std::vector<std::vector<PointD>>& polygons);
    void drawLines(const std::vector<std::pair<PointD, PointD>>& lines, double width);
    static void buildGradientTable(agg::rgba8* table, const agg::rgba8& first,
                                   const agg::rgba8& second);
    // Colour pass in colour, then the alpha pass with alpha, of the shape
    // in the rasterizer.
    void renderSolid(const Rgba& colour);
    void renderAlpha(double alpha);
    // An image that refers to the canvas's buffers.
    wxImage wrapImage();

    unsigned short m_width;
    unsigned short m_height;
    std::unique_ptr<unsigned char[]> m_colour;
    agg::rendering_buffer m_colourBuffer;
    agg::pixfmt_rgb24 m_colourFormat;
    ColourBase m_colourBase;
    agg::renderer_scanline_aa_solid<ColourBase> m_colourRenderer;
    agg::scanline_u8 m_scanline;
    // Clipped in double precision, so far-off coordinates cannot overflow
    // the fixed-point cells.
    agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl> m_rasterizer;
    std::unique_ptr<unsigned char[]> m_alpha;
    agg::rendering_buffer m_alphaBuffer;
    agg::pixfmt_gray8 m_alphaFormat;
    AlphaBase m_alphaBase;
    agg::renderer_scanline_aa_solid<AlphaBase> m_alphaRenderer;
    Rgba m_stroke{1.0, 1.0, 1.0, 1.0};
    Rgba m_fill{1.0, 1.0, 1.0, 1.0};
};
