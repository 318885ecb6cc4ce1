#pragma once

#include "widgets/ArcBarLayout.h"
#include "widgets/QuorWidgetBase.h"

#include <wx/bitmap.h>
#include <wx/font.h>

#include <memory>

class wxAgg;

// The arc bar ("ArcBar" in gauge layouts): 53 segments along a flat arc
// that light from the left as the value rises, in the zones' colours, with
// ticks, scale numbers and the value in seven-segment digits below. The
// geometry is fixed at construction; the face and the segments are cached
// bitmaps, and a value repaints only the text and the segments it changed.
class ArcBarGauge : public QuorWidgetBase
{
public:
    ArcBarGauge(wxWindow* parent, wxWindowID id, const wxString& symbol, int x, int y, int size,
                long style, const GaugeDescList* gaugeDescs);
    ~ArcBarGauge() override;

    wxRegion GetShape() override;
    wxRegion GetBorderRegion() override { return wxRegion(); }
    void ApplyGaugeDesc() override;
    void CreateFaceBitmap(const wxSize&) override {}

    void Render(wxDC& dc);

    const ArcBarLayout& layout() const { return m_layout; }
    double shownValue() const { return m_shownValue; }
    double fillAngle() const { return m_fillAngle; }
    const wxString& valueText() const { return m_valueText; }
    const wxFont& digitFont() const { return m_digitFont; }
    // What the last value invalidated (text and segments), for tests.
    const wxRect& lastInvalidated() const { return m_lastInvalidated; }

protected:
    void applyValue(double value) override;

private:
    wxRect textRect(const wxString& text) const;
    void layoutText();
    void updateFill();
    void invalidate(const wxRect& rect);
    void drawFace();
    void drawSegments();
    wxAgg& canvas();

    void OnPaint(wxPaintEvent& event);

    wxSize m_size;
    bool m_faceDirty = true;
    wxBitmap m_face;
    ArcBarLayout m_layout;
    double m_shownValue = 0;
    double m_fillAngle = ArcBarLayout::LEFT_END - 1;
    wxFont m_digitFont;
    int m_textCentreX;
    int m_textBottomY;
    wxPoint m_textPosition;
    wxString m_valueText;
    // The segments drawn over a transparent canvas, redrawn when a lit
    // state or a colour changes.
    bool m_segmentsDirty = true;
    wxBitmap m_segmentBitmap;
    std::unique_ptr<wxAgg> m_canvas;
    wxRect m_lastInvalidated;

    wxDECLARE_EVENT_TABLE();
};
