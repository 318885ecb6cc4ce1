#pragma once

#include "editors/CurveGraphLayout.h"

#include <wx/bitmap.h>
#include <wx/control.h>

#include <memory>
#include <vector>

class wxDC;

// A curve drawn as points on a dark grid with numbered axes, each point a
// small square, and a marker (a cross) at one position. Everything but the
// marker is cached in one bitmap, so a marker move repaints cheaply; point
// and size changes rebuild it at the next paint. Axes it cannot draw give
// the black background only.
class AggGraphControl : public wxControl
{
public:
    explicit AggGraphControl(wxWindow* parent);
    ~AggGraphControl() override;

    void setXRange(double min, double max, double divisions);
    void setYRange(double min, double max, double divisions);
    void addPoint(double x, double y);
    void clearPoints();
    // Replaces the points; unchanged points keep the cached image.
    void setPoints(const std::vector<CurveGraphLayout::Point>& points);
    const std::vector<CurveGraphLayout::Point>& getPoints() const { return m_points; }
    // Moves the marker; the cached image stays.
    void setMarker(double x, double y);
    double getMarkerX() const { return m_markerX; }
    double getMarkerY() const { return m_markerY; }

    double interpolate(double x) const;
    void toScreen(double dx, double dy, double* px, double* py) const;
    const CurveGraphLayout& layout() const { return m_layout; }

    // Paints the whole graph onto a DC of the window's size, rebuilding the
    // cache first when needed.
    void paint(wxDC& dc);
    // Counts the cache rebuilds.
    int rebuildCount() const { return m_rebuilds; }
    // The label texts of the last rebuild, one per grid line from the
    // minimum on.
    const std::vector<wxString>& xLabels() const { return m_xLabels; }
    const std::vector<wxString>& yLabels() const { return m_yLabels; }
    // The text of a grid line's label: its value with the digits it needs.
    static wxString labelText(double value, double step);

    void invalidateLayout();

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    wxBitmap* createMarkerBitmap();
    void computeLayout();
    void drawGrid();
    void drawAxisLabels();
    void drawCurve();
    void drawPoints();
    void drawMarker(wxDC& dc);
    // A pixel centre for the value pair, kept within reach of the canvas.
    void pixelOf(double x, double y, double* px, double* py) const;

    std::vector<CurveGraphLayout::Point> m_points;
    CurveGraphLayout m_layout;
    double m_markerX = 0.0;
    double m_markerY = 0.0;
    std::vector<wxString> m_xLabels;
    std::vector<wxString> m_yLabels;
    bool m_layoutDirty = true;
    std::unique_ptr<wxBitmap> m_cachedImage;
    std::unique_ptr<wxBitmap> m_markerBitmap;
    double m_pointSize = 8.0;
    double m_markerHalfSize = 5.0;
    int m_rebuilds = 0;
};
