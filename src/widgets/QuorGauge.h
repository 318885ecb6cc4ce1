#pragma once

#include "widgets/PlainGaugeLayout.h"
#include "widgets/QuorWidgetBase.h"

#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/font.h>
#include <wx/pen.h>

#include <array>
#include <atomic>

// A circular needle gauge drawn with plain device contexts: grey-shaded
// bezel rings, a dark face with zone bands, ticks and scale numbers, the
// units above the centre and the value below it, and three needles: the
// value and two peak markers taken from the values named by the symbol
// followed by "_low" and "_high". The face is drawn once per size and
// description; a value change repaints only what moved.
class QuorGauge : public QuorWidgetBase
{
public:
    using Needle = PlainGaugeLayout::Needle;

    QuorGauge();
    QuorGauge(wxWindow* parent, wxWindowID id, int x, int y, int width, int height, bool fitParent,
              long style, const GaugeDescList* gaugeDescs);
    ~QuorGauge() override;

    // The disc inscribed in the window.
    wxRegion GetShape() override;
    wxRegion GetBorderRegion() override { return wxRegion(); }
    // Lays the face out again for the description now selected.
    void ApplyGaugeDesc() override;
    void CreateFaceBitmap(const wxSize& size) override;
    // Takes the peaks beside the value, then shows the value.
    void refresh(RTDataValueMap& values) override;

    // Paints the whole gauge; the paint handler draws through it.
    void Render(wxDC& dc);

    const PlainGaugeLayout& layout() const { return m_layout; }
    // Relative to the centre.
    const Needle& valueNeedle() const { return m_valueNeedle; }
    const Needle& lowNeedle() const { return m_lowNeedle; }
    const Needle& highNeedle() const { return m_highNeedle; }
    double lowPeak() const { return m_low; }
    double highPeak() const { return m_high; }
    double shownValue() const { return m_value; }
    const wxString& valueText() const { return m_valueText; }
    const wxString& unitsText() const { return m_unitsText; }
    wxPoint valueTextPosition() const { return m_valueTextPos; }
    wxPoint unitsTextPosition() const { return m_unitsTextPos; }
    const wxFont& valueFont() const { return m_valueFont; }
    // Whether the needles are drawn: a description whose scale can place
    // values, on a dial that is there.
    bool showsNeedles() const;

    // The colours of the face.
    static const wxColour FACE;
    static const wxColour NEEDLE;
    static const wxColour SCALE;
    static const wxColour HUB;

protected:
    void applyValue(double value) override;

private:
    void calcGeometry();
    void updateUnitsText();
    void updateValueText();
    void setNeedle(Needle& needle, double value);
    // Everything that follows from the size and the description.
    void layOut();
    void drawFace();
    void drawBezel(wxDC& dc);
    void drawZones(wxDC& dc, const QUORGaugeDesc& gd);
    void drawTicks(wxDC& dc, const QUORGaugeDesc& gd);
    void drawNumbers(wxDC& dc, const QUORGaugeDesc& gd);
    // The needle's outline in client coordinates, grown by 1 on every side.
    wxRect needleRect(const Needle& needle) const;

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    wxBitmap m_faceBitmap;
    wxBitmap m_bezelBitmap;
    wxBitmap m_faceCache;
    PlainGaugeLayout m_layout;
    wxPoint m_valueTextPos;
    wxPoint m_unitsTextPos;
    Needle m_valueNeedle{};
    Needle m_lowNeedle{};
    Needle m_highNeedle{};
    wxString m_unitsText;
    wxString m_valueText;
    wxFont m_scaleFont;
    wxFont m_valueFont;
    bool m_fitParent = false;
    wxSize m_initialSize;
    wxBrush m_faceBrush;
    wxPen m_needlePen;
    wxBrush m_needleBrush;
    wxPen m_scalePen;
    wxPen m_hubPen;
    wxBrush m_hubBrush;
    double m_low = 0;
    double m_high = 0;
    // The peaks refresh found, taken up with the value on the GUI thread.
    std::atomic<double> m_pendingLow{0};
    std::atomic<double> m_pendingHigh{0};
    bool m_inSize = false;

    wxDECLARE_DYNAMIC_CLASS(QuorGauge);
    wxDECLARE_EVENT_TABLE();
};
