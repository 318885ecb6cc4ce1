/*
 * Draws a curve graph in two layers: a cached bitmap with grid, labels, curve and points, and a
 * marker put on top at every paint. Changes to ranges, points or window size set the dirty flag
 * and ask for a repaint; paint then recomputes the layout and rebuilds the bitmap before copying
 * it to the DC. The layout supplies the geometry to the drawing steps, so computeLayout has to run
 * before them. Moving the marker leaves the flag alone and reuses the bitmap.
 */
#include "editors/AggGraphControl.h"

#include "base/Math.h"
#include "editors/NumberText.h"
#include "widgets/wxAgg.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>

namespace {
const wxColour MARKER_COLOUR(255, 255, 128, 255);

int toInt(double v)
{
    return static_cast<int>(v);
}
} // namespace

AggGraphControl::AggGraphControl(wxWindow* parent)
{
    m_markerBitmap.reset(createMarkerBitmap());
    // wxAutoBufferedPaintDC in OnPaint needs this style; it also keeps the system from erasing the
    // background before each paint, which would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    Bind(wxEVT_PAINT, &AggGraphControl::OnPaint, this);
    Bind(wxEVT_SIZE, &AggGraphControl::OnSize, this);
}

AggGraphControl::~AggGraphControl() = default;

void AggGraphControl::setXRange(double min, double max, double divisions)
{
    m_layout.xMin = min;
    m_layout.xMax = max;
    m_layout.xDivisions = divisions;
    invalidateLayout();
}

void AggGraphControl::setYRange(double min, double max, double divisions)
{
    m_layout.yMin = min;
    m_layout.yMax = max;
    m_layout.yDivisions = divisions;
    invalidateLayout();
}

void AggGraphControl::invalidateLayout()
{
    // Refresh only queues a paint, so many changes in a row, such as repeated addPoint calls, cost
    // one rebuild.
    m_layoutDirty = true;
    Refresh();
}

void AggGraphControl::addPoint(double x, double y)
{
    m_points.push_back({x, y});
    invalidateLayout();
}

void AggGraphControl::clearPoints()
{
    m_points.clear();
    invalidateLayout();
}

void AggGraphControl::setPoints(const std::vector<CurveGraphLayout::Point>& points)
{
    // The sizes are compared first because std::equal reads as many elements from m_points as the
    // new list has. A NaN coordinate never equals itself, so a list holding one always counts as
    // changed.
    const bool same = points.size() == m_points.size() &&
                      std::equal(points.begin(), points.end(), m_points.begin(),
                                 [](const auto& a, const auto& b) { return a.x == b.x && a.y == b.y; });
    if (!same) {
        m_points = points;
        invalidateLayout();
    }
}

void AggGraphControl::setMarker(double x, double y)
{
    m_markerX = x;
    m_markerY = y;
    Refresh();
}

double AggGraphControl::interpolate(double x) const
{
    return CurveGraphLayout::interpolate(m_points, x, m_layout.yMin);
}

void AggGraphControl::toScreen(double dx, double dy, double* px, double* py) const
{
    m_layout.toScreen(dx, dy, px, py);
}

wxBitmap* AggGraphControl::createMarkerBitmap()
{
    // A half size of 5 gives a 10 by 10 bitmap; drawMarker subtracts the same half size to centre
    // it.
    const int n = static_cast<int>(2 * m_markerHalfSize);
    wxAgg agg(n, n);
    agg.setStrokeColour(MARKER_COLOUR);
    agg.drawLine(0, 0, n, n, 2);
    agg.drawLine(n, 0, 0, n, 2);
    // The caller takes ownership; the constructor puts the pointer into m_markerBitmap.
    return agg.createBitmap();
}

wxString AggGraphControl::labelText(double value, double step)
{
    // With one digit the threshold below is 0.05, so -0.04 is set to 0 before formatting.
    const int digits = CurveGraphLayout::labelDigits(value, step);
    // What rounds to zero is zero, never "-0".
    if (std::fabs(value) < 0.5 * std::pow(10.0, -digits)) {
        value = 0.0;
    }
    // The inner Format builds the number's own format: two digits give "%.2f".
    return NumberText::format(wxString::Format("%%.%df", digits), value);
}

void AggGraphControl::computeLayout()
{
    wxClientDC dc(this);
    wxCoord w = 0, h = 0;
    // A sample text sets the first guess for the label room; the real labels can be measured only
    // after a first layout has produced the line values.
    dc.GetTextExtent("8888.8", &w, &h);
    const wxSize size = GetClientSize();
    // The line values do not depend on the room the labels take.
    m_layout.compute(size.x, size.y, w, h);
    m_xLabels.clear();
    m_yLabels.clear();
    for (double v : m_layout.xLineValues()) {
        m_xLabels.push_back(labelText(v, m_layout.xStep));
    }
    for (double v : m_layout.yLineValues()) {
        m_yLabels.push_back(labelText(v, m_layout.yStep));
    }
    // Room for the widest label, so that none is cut at the window's edge.
    wxCoord widest = w;
    for (const auto* labels : {&m_xLabels, &m_yLabels}) {
        for (const wxString& text : *labels) {
            widest = std::max(widest, dc.GetTextExtent(text).x);
        }
    }
    // A second pass is needed only when a label outgrows the sample. The texts made above remain
    // valid for it.
    if (widest > w) {
        m_layout.compute(size.x, size.y, widest, h);
    }
}

void AggGraphControl::drawGrid()
{
    const int w = std::max(1, m_layout.width);
    const int h = std::max(1, m_layout.height);
    // The limit keeps the cast to unsigned short from wrapping round to a small canvas.
    wxAgg agg(static_cast<unsigned short>(std::min(w, 65535)), static_cast<unsigned short>(std::min(h, 65535)));
    agg.clear(*wxBLACK);
    agg.setStrokeColour(*wxGREEN);
    const double top = m_layout.margin + 0.5 * m_layout.probeHeight;
    for (double x : m_layout.xGridLines()) {
        agg.drawLine(x, top, x, top + m_layout.margin + m_layout.plotHeight, 0.5);
    }
    const double right = m_layout.width - m_layout.margin - 0.5 * m_layout.probeWidth;
    for (double y : m_layout.yGridLines()) {
        // Starts one margin left of xOrigin, which leaves a short stub towards the labels.
        agg.drawLine(m_layout.xOrigin - m_layout.margin, y, right, y, 0.5);
    }
    // This replaces the cached bitmap, so the grid must come before the steps that draw onto it.
    m_cachedImage.reset(agg.createOpaqueBitmap());
}

void AggGraphControl::drawAxisLabels()
{
    if (!m_layout.drawable() || !m_cachedImage || !m_cachedImage->IsOk()) {
        return;
    }
    // A bitmap can be selected into only one DC at a time. This one is released when dc goes out
    // of scope, before the next step or paint uses the bitmap.
    wxMemoryDC dc(*m_cachedImage);
    dc.SetTextForeground(*wxWHITE);
    const CurveGraphLayout& l = m_layout;
    for (size_t i = 0; i < m_xLabels.size(); ++i) {
        const wxString& text = m_xLabels[i];
        const wxSize e = dc.GetTextExtent(text);
        // Centres label i on its grid line: for i = 3, step 10, scale 2, origin 50 and a text 20
        // wide, x is 60 + 50 - 10 = 100.
        dc.DrawText(text, toInt(i * l.xStep * l.xScale + l.xOrigin - 0.5 * e.x), toInt(l.margin + l.yOrigin));
    }
    for (size_t i = 0; i < m_yLabels.size(); ++i) {
        const wxString& text = m_yLabels[i];
        const wxSize e = dc.GetTextExtent(text);
        // Texts end at probeWidth, so they align on the right; y is subtracted because pixels
        // count downwards while values grow upwards.
        dc.DrawText(text, toInt(l.probeWidth - e.x), toInt(l.yOrigin - i * l.yStep * l.yScale - 0.5 * e.y));
    }
}

void AggGraphControl::pixelOf(double x, double y, double* px, double* py) const
{
    // The layout expects distances from the axis minimum. The limit that follows is 1700 pixels
    // either way on a 400 by 300 canvas; it does not catch NaN, so callers test for finite values
    // first.
    m_layout.toScreen(x - m_layout.xMin, y - m_layout.yMin, px, py);
    // Far-out values stay far off the canvas without overflowing it.
    const double reach = 4.0 * std::max(m_layout.width, m_layout.height) + 100.0;
    *px = std::clamp(*px, -reach, reach);
    *py = std::clamp(*py, -reach, reach);
}

void AggGraphControl::drawCurve()
{
    if (!m_layout.drawable() || m_points.size() < 2 || !m_cachedImage || !m_cachedImage->IsOk()) {
        return;
    }
    wxAgg agg(static_cast<unsigned short>(m_layout.width), static_cast<unsigned short>(m_layout.height));
    agg.setStrokeColour(*wxWHITE);
    for (size_t i = 1; i < m_points.size(); ++i) {
        const auto& a = m_points[i - 1];
        const auto& b = m_points[i];
        // A point that is not finite drops the segments on both sides of it, leaving a gap in the
        // curve.
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) {
            continue;
        }
        double ax = 0, ay = 0, bx = 0, by = 0;
        pixelOf(a.x, a.y, &ax, &ay);
        pixelOf(b.x, b.y, &bx, &by);
        // The added half places the ends on pixel centres, so a horizontal or vertical line fills
        // one row or column instead of blurring over two.
        agg.drawLine(Math::toNearest(ax) + 0.5, Math::toNearest(ay) + 0.5, Math::toNearest(bx) + 0.5,
                     Math::toNearest(by) + 0.5, 1);
    }
    wxMemoryDC dc(*m_cachedImage);
    agg.drawToDC(dc);
}

void AggGraphControl::drawPoints()
{
    if (!m_layout.drawable() || m_points.empty() || !m_cachedImage || !m_cachedImage->IsOk()) {
        return;
    }
    wxAgg agg(static_cast<unsigned short>(m_layout.width), static_cast<unsigned short>(m_layout.height));
    agg.setFillColour(*wxRED);
    for (const auto& p : m_points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            continue;
        }
        double px = 0, py = 0;
        pixelOf(p.x, p.y, &px, &py);
        // The square is centred by its corner: with size 8, px = 100.3 gives 96.3, rounded to 96,
        // then 96.5.
        agg.fillRect(Math::toNearest(px - 0.5 * m_pointSize) + 0.5, Math::toNearest(py - 0.5 * m_pointSize) + 0.5,
                     m_pointSize, m_pointSize);
    }
    wxMemoryDC dc(*m_cachedImage);
    agg.drawToDC(dc);
}

void AggGraphControl::drawMarker(wxDC& dc)
{
    if (!m_layout.drawable() || !std::isfinite(m_markerX) || !std::isfinite(m_markerY) ||
        !m_markerBitmap || !m_markerBitmap->IsOk()) {
        return;
    }
    double px = 0, py = 0;
    pixelOf(m_markerX, m_markerY, &px, &py);
    dc.DrawBitmap(*m_markerBitmap, toInt(Math::toNearest(px - m_markerHalfSize)),
                  toInt(Math::toNearest(py - m_markerHalfSize)), true);
}

void AggGraphControl::paint(wxDC& dc)
{
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    const wxSize size = GetClientSize();
    // Catches a size change even when no size event arrived before this paint.
    if (size.x != m_layout.width || size.y != m_layout.height) {
        m_layoutDirty = true;
    }
    if (m_layoutDirty) {
        computeLayout();
        if (m_layout.width > 0 && m_layout.height > 0 && m_layout.width <= 65535 && m_layout.height <= 65535) {
            // Order matters: the grid creates the bitmap and the points come last, so their
            // squares cover the curve.
            drawGrid();
            drawAxisLabels();
            drawCurve();
            drawPoints();
        } else {
            // Dropping the bitmap keeps an image of the former size from being shown.
            m_cachedImage.reset();
        }
        // Cleared even when nothing could be drawn, so an undrawable size is not recomputed at
        // each paint.
        m_layoutDirty = false;
        ++m_rebuilds;
    }
    if (m_cachedImage && m_cachedImage->IsOk()) {
        dc.DrawBitmap(*m_cachedImage, 0, 0, true);
    }
    // Drawn on the target DC, not into the cache, so an old marker position leaves no trace.
    drawMarker(dc);
}

void AggGraphControl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    paint(dc);
}

void AggGraphControl::OnSize(wxSizeEvent& event)
{
    invalidateLayout();
    // Skip lets the event go on to other handlers, including the default one.
    event.Skip();
}
