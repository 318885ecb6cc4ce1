/*
 * Draws anti-aliased shapes with AGG into an RGB buffer and a separate alpha plane. A drawing
 * method builds a path, resets the shared rasterizer, adds the path and renders it twice, first
 * into the colours and then into the alpha plane. The reset has to come before each new shape, or
 * the previous one would be drawn again with it. Fills take their colour from m_fill, lines, arcs
 * and text from m_stroke, so colours are set before drawing. For output, both planes are lent to a
 * wxImage, from which bitmaps are made.
 */
#include "widgets/wxAgg.h"

#include <agg_bezier_arc.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_ellipse.h>
#include <agg_gsv_text.h>
#include <agg_path_storage.h>
#include <agg_span_allocator.h>
#include <agg_span_gradient.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

// GCC sees AGG's ellipse end a path through an unset vertex it never reads.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace {

// Non-finite coordinates would overflow the rasterizer's fixed-point cells.
bool finite(std::initializer_list<double> values)
{
    // One NaN or infinity among the values fails the test, and the calling method then returns
    // without drawing.
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Expects a channel from 0 to 1, which
// rgbaFromColour delivers.
int toByte(double channel)
{
    return static_cast<int>(channel * 255 + 0.5);
}

// The gradient's colour table: position × 256 / 100 picks an entry.
class GradientTable
{
public:
    explicit GradientTable(const agg::rgba8* table) : m_table(table) {}
    static unsigned size() { return 256; }
    const agg::rgba8& operator[](unsigned i) const { return m_table[i]; }

private:
    // Not owned. The array has to live until the spans are rendered; fillGradientCircle keeps it
    // on its stack for that time.
    const agg::rgba8* m_table;
};

} // namespace

// Each layer is built on the one before it, so the members must stay declared in this order:
// pixels, buffer, format, base, renderer. The empty parentheses after new[] zero the planes, which
// makes a new canvas black with alpha 0. size_t comes first in the products because 65535 × 65535
// × 3 does not fit an int. A row takes three bytes per pixel in the colour plane and one in the
// alpha plane.
wxAgg::wxAgg(unsigned short width, unsigned short height)
    : m_width(width),
      m_height(height),
      m_colour(new unsigned char[size_t(width) * height * 3]()),
      m_colourBuffer(m_colour.get(), width, height, int(width) * 3),
      m_colourFormat(m_colourBuffer),
      m_colourBase(m_colourFormat),
      m_colourRenderer(m_colourBase),
      m_alpha(new unsigned char[size_t(width) * height]()),
      m_alphaBuffer(m_alpha.get(), width, height, width),
      m_alphaFormat(m_alphaBuffer),
      m_alphaBase(m_alphaFormat),
      m_alphaRenderer(m_alphaBase)
{
    // Clipping in the rasterizer as well keeps far-off shapes from making
    // cells that no renderer would draw.
    m_rasterizer.clip_box(0, 0, width, height);
}

wxAgg::~wxAgg() = default;

wxAgg::Rgba wxAgg::rgbaFromColour(const wxColour& colour)
{
    return Rgba{colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                colour.Alpha() / 255.0};
}

wxColour wxAgg::colourFromRgba(const Rgba& rgba)
{
    // Cuts off where toByte rounds: 0.5 gives 127 here and 128 there. The clamp catches channels
    // that mixColour pushes out of range with a k below 0 or above 1.
    auto channel = [](double c) {
        return static_cast<unsigned char>(std::clamp(static_cast<int>(c * 255), 0, 255));
    };
    return wxColour(channel(rgba.r), channel(rgba.g), channel(rgba.b), channel(rgba.a));
}

agg::rgba8 wxAgg::toRgba8(const Rgba& c)
{
    return agg::rgba8(toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a));
}

void wxAgg::setStrokeColour(const wxColour& colour)
{
    m_stroke = rgbaFromColour(colour);
}

void wxAgg::setFillColour(const wxColour& colour)
{
    m_fill = rgbaFromColour(colour);
}

void wxAgg::clear(const wxColour& colour)
{
    const agg::rgba8 c = toRgba8(rgbaFromColour(colour));
    // The RGB plane has no room for alpha, so the colour goes in as opaque and its alpha is
    // written to the other plane below. Both writes replace what was there instead of blending
    // with it.
    m_colourBase.clear(agg::rgba8(c.r, c.g, c.b, 255));
    std::fill(m_alpha.get(), m_alpha.get() + size_t(m_width) * m_height, colour.Alpha());
}

// The colour is blended by its alpha and the pixel's coverage: at alpha 0.5 a fully covered pixel
// keeps about half of its old colour, which is black on a new canvas.
void wxAgg::renderSolid(const Rgba& colour)
{
    m_colourRenderer.color(toRgba8(colour));
    agg::render_scanlines(m_rasterizer, m_scanline, m_colourRenderer);
    renderAlpha(colour.a);
}

// The alpha serves as the grey value, drawn at full opacity, so coverage moves a byte towards the
// shape's alpha instead of adding to it. With alpha 0.5, a fully covered pixel ends at 127,
// whatever it held before.
void wxAgg::renderAlpha(double alpha)
{
    // The rasterizer keeps its sorted cells, so the same shape renders again.
    m_alphaRenderer.color(agg::gray8(static_cast<unsigned>(alpha * 255), 255));
    agg::render_scanlines(m_rasterizer, m_scanline, m_alphaRenderer);
}

void wxAgg::drawLine(double x1, double y1, double x2, double y2, double width)
{
    drawLines({{PointD{x1, y1}, PointD{x2, y2}}}, width);
}

void wxAgg::fillRect(double x, double y, double width, double height)
{
    if (!finite({x, y, width, height})) {
        return;
    }
    // Fractional edges give partial coverage: a left edge at 0.5 covers half of column 0.
    m_rasterizer.reset();
    agg::path_storage path;
    path.move_to(x, y);
    path.line_rel(width, 0);
    path.line_rel(0, height);
    path.line_rel(-width, 0);
    path.close_polygon();
    m_rasterizer.add_path(path);
    renderSolid(m_fill);
}

void wxAgg::fillCircle(double x, double y, double radius)
{
    if (!finite({x, y, radius})) {
        return;
    }
    m_rasterizer.reset();
    agg::ellipse circle(x, y, radius, radius);
    m_rasterizer.add_path(circle);
    renderSolid(m_fill);
}

void wxAgg::fillPolygon(const std::vector<PointD>& points)
{
    fillPolygons({points});
}

// Puts the polygons into one path and renders them in a single pass, so overlapping ones that turn
// the same way are blended once, not twice. Empty polygons are skipped, but one non-finite point
// drops the whole call before the rasterizer is touched.
void wxAgg::fillPolygons(const std::vector<std::vector<PointD>>& polygons)
{
    agg::path_storage path;
    for (const auto& points : polygons) {
        if (points.empty()) {
            continue;
        }
        for (const PointD& p : points) {
            if (!finite({p.x, p.y})) {
                return;
            }
        }
        path.move_to(points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i) {
            path.line_to(points[i].x, points[i].y);
        }
        path.close_polygon();
    }
    if (path.total_vertices() == 0) {
        return;
    }
    m_rasterizer.reset();
    m_rasterizer.add_path(path);
    renderSolid(m_fill);
}

void wxAgg::drawLines(const std::vector<std::pair<PointD, PointD>>& lines, double width)
{
    if (!finite({width})) {
        return;
    }
    agg::path_storage path;
    for (const auto& line : lines) {
        if (!finite({line.first.x, line.first.y, line.second.x, line.second.y})) {
            return;
        }
        // Each line starts a sub-path of its own, so consecutive lines are not connected, even
        // where their ends meet.
        path.move_to(line.first.x, line.first.y);
        path.line_to(line.second.x, line.second.y);
    }
    if (path.total_vertices() == 0) {
        return;
    }
    // The stroke refers to the path and makes its outline while add_path reads it, so the path
    // must still exist then.
    agg::conv_stroke<agg::path_storage> stroke(path);
    stroke.width(width);
    // Butt caps end the line exactly at its points: from x = 10 to 20 it covers 10 to 20, whatever
    // its width.
    stroke.line_cap(agg::butt_cap);
    stroke.line_join(agg::miter_join);
    m_rasterizer.reset();
    m_rasterizer.add_path(stroke);
    renderSolid(m_stroke);
}

// The stroke is centred on the radius: radius 50 and width 10 cover the ring from 45 to 55.
void wxAgg::drawArc(double x, double y, double radius, double start, double sweep, double width)
{
    if (!finite({x, y, radius, start, sweep, width})) {
        return;
    }
    m_rasterizer.reset();
    agg::bezier_arc arc(x, y, radius, radius, start, sweep);
    agg::path_storage path;
    path.concat_path(arc);
    // The arc arrives as Bézier curves. They have to be flattened into short lines first, as the
    // stroke generator works on straight segments.
    agg::conv_curve<agg::path_storage> curve(path);
    curve.approximation_scale(1.0);
    agg::conv_stroke<agg::conv_curve<agg::path_storage>> stroke(curve);
    stroke.width(width);
    stroke.line_cap(agg::butt_cap);
    m_rasterizer.add_path(stroke);
    renderSolid(m_stroke);
}

void wxAgg::buildGradientTable(agg::rgba8* table, const agg::rgba8& first, const agg::rgba8& second)
{
    // The divisor is 256 while i stops at 255, so the last entry can fall just short of the second
    // colour: from 0 to 255, entry 128 is 127 and entry 255 is 254.
    auto step = [](int a, int b, int i) { return static_cast<agg::int8u>(a + (((b - a) * i) >> 8)); };
    for (int i = 0; i < 256; ++i) {
        table[i] = agg::rgba8(step(first.r, second.r, i), step(first.g, second.g, i),
                              step(first.b, second.b, i), step(first.a, second.a, i));
    }
}

void wxAgg::fillGradientCircle(const wxColour& first, const wxColour& second, double angle, double x,
                               double y, double radius)
{
    if (!finite({angle, x, y, radius})) {
        return;
    }
    agg::rgba8 table[256];
    buildGradientTable(table, toRgba8(rgbaFromColour(first)), toRgba8(rgbaFromColour(second)));

    // The gradient starts on the rim at (x - dx, y - dy) and runs through the centre to the
    // opposite side. For angle 90, theta is also 90 degrees, dx is about 0 and dy is the radius,
    // so it starts at the top and runs down.
    const double theta = (180 - angle) * 3.1415926 / 180;
    const double dx = radius * std::cos(theta);
    const double dy = radius * std::sin(theta);
    agg::trans_affine mtx;
    // Maps the gradient's own axis, 0 to 100, onto the diameter. The order matters: scale, turn,
    // then move to the starting point; moving first would scale and turn the offset as well.
    mtx *= agg::trans_affine_scaling(2 * radius / 100.0);
    mtx *= agg::trans_affine_rotation(theta);
    mtx *= agg::trans_affine_translation(x - dx, y - dy);
    // Spans go from pixels back to gradient positions, hence the inverse. The centre of the disc
    // maps to 50, which picks entry 50 × 256 / 100 = 128.
    mtx.invert();

    using Interpolator = agg::span_interpolator_linear<>;
    using Span = agg::span_gradient<agg::rgba8, Interpolator, agg::gradient_x, GradientTable>;
    Interpolator interpolator(mtx);
    agg::gradient_x shape;
    GradientTable colours(table);
    Span span(interpolator, shape, colours, 0, 100);
    agg::span_allocator<agg::rgba8> allocator;

    m_rasterizer.reset();
    agg::ellipse circle(x, y, radius, radius);
    m_rasterizer.add_path(circle);
    agg::render_scanlines_aa(m_rasterizer, m_scanline, m_colourBase, allocator, span);
    // The alpha plane takes the alpha of the current fill colour, while the two gradient colours
    // act on the RGB plane alone.
    renderAlpha(m_fill.a);
}

void wxAgg::drawText(const wxString& text, double x, double y, double, double height,
                     double lineWidth)
{
    if (!finite({x, y, height, lineWidth})) {
        return;
    }
    const wxScopedCharBuffer utf8 = text.utf8_str();
    agg::gsv_text glyphs;
    // A width of 0 lets the glyph width follow the height.
    glyphs.size(height, 0);
    glyphs.text(utf8.data());
    glyphs.start_point(x, y);
    // The glyphs are designed with y pointing up, but canvas rows count downwards; without the
    // flip the text would stand on its head.
    glyphs.flip(true);
    agg::conv_stroke<agg::gsv_text> stroke(glyphs);
    stroke.width(lineWidth);
    m_rasterizer.reset();
    m_rasterizer.add_path(stroke);
    renderSolid(m_stroke);
}

// Measures the bare glyph lines as drawText lays them out, without stroking them, so the thickness
// of the pen is not included.
double wxAgg::getTextWidth(const wxString& text, double height)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    agg::gsv_text glyphs;
    glyphs.size(height, 0);
    glyphs.text(utf8.data());
    glyphs.start_point(0, 0);
    glyphs.flip(true);
    // The vertices are read directly here, so the rewind that add_path does in drawText has to be
    // made by hand.
    glyphs.rewind(0);
    // Only points that a stroke joins count: a space moves the pen and
    // draws nothing.
    double left = 0, right = 0;
    bool any = false;
    // The first point sets both ends, so the initial zeros never count as part of the text.
    auto take = [&](double x) {
        left = any ? std::min(left, x) : x;
        right = any ? std::max(right, x) : x;
        any = true;
    };
    double moveX = 0;
    bool moved = false;
    double vx, vy;
    unsigned cmd;
    while (!agg::is_stop(cmd = glyphs.vertex(&vx, &vy))) {
        if (agg::is_move_to(cmd)) {
            // A move is only remembered; its x counts once a line follows. A move to 3, a line to
            // 8 and a last move to 12 give 8 - 3 = 5, not 9.
            moveX = vx;
            moved = true;
        } else if (agg::is_vertex(cmd)) {
            if (moved) {
                take(moveX);
                moved = false;
            }
            take(vx);
        }
    }
    return any ? right - left : 0.0;
}

// The image is valid only while the canvas lives, and writing to it would change the canvas.
// Callers rule out a zero width or height first, as wxImage needs real dimensions.
wxImage wxAgg::wrapImage()
{
    // static_data: the image refers to our buffers and never frees them.
    wxImage image(m_width, m_height, m_colour.get(), true);
    image.SetAlpha(m_alpha.get(), true);
    return image;
}

void wxAgg::drawToDC(wxDC& dc)
{
    if (m_width == 0 || m_height == 0) {
        return;
    }
    // The bitmap takes its own copy of the pixels; the final true in DrawBitmap makes its
    // transparency count.
    const wxBitmap bitmap(wrapImage());
    dc.DrawBitmap(bitmap, 0, 0, true);
}

wxBitmap* wxAgg::createBitmap()
{
    if (m_width == 0 || m_height == 0) {
        return new wxBitmap();
    }
    // The pixels are copied into the bitmap, so it may outlive the canvas and does not follow
    // later drawing.
    return new wxBitmap(wrapImage());
}

wxBitmap* wxAgg::createOpaqueBitmap()
{
    if (m_width == 0 || m_height == 0) {
        return new wxBitmap();
    }
    // No SetAlpha here: with a depth of 24 the bitmap shows the RGB plane as it is, including the
    // black of pixels never drawn.
    const wxImage image(m_width, m_height, m_colour.get(), true);
    return new wxBitmap(image, 24);
}

// k = 0 gives the first colour and k = 1 the second. Halfway from 0 to 255 is 127.5, cut to 127 by
// colourFromRgba.
wxColour wxAgg::mixColour(const wxColour& first, const wxColour& second, double k)
{
    const Rgba a = rgbaFromColour(first);
    const Rgba b = rgbaFromColour(second);
    return colourFromRgba(Rgba{a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k,
                               a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k});
}
