#pragma once

#include "widgets/ArcBarLayout.h"
#include "widgets/QuorWidgetBase.h"

#include <wx/bitmap.h>
#include <wx/font.h>

#include <memory>
#include <utility>
#include <vector>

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
    void showNoValue() override;

private:
    wxRect textRect(const wxString& text) const;
    void layoutText();
    void updateFill();
    void invalidate(const wxRect& rect);
    void drawFace();
    // Face, segments and value text into the picture that paints copy.
    void compose();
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
    // Where the value text stands, as last laid out.
    wxRect m_textRect;
    wxString m_valueText;
    // Each segment's anti-aliased coverage (pixel index, 0..255), made once:
    // the shapes never change, only their colours.
    void buildCoverage();

    // The face's pixels, under the segments of each picture.
    wxImage m_faceImage;
    wxImage m_pictureImage;
    std::vector<std::vector<std::pair<int, unsigned char>>> m_coverage;
    bool m_pictureDirty = true;
    wxBitmap m_picture;
    std::unique_ptr<wxAgg> m_canvas;
    wxRect m_lastInvalidated;

    wxDECLARE_EVENT_TABLE();
};
