#pragma once

#include "widgets/NeedleGaugeLayout.h"
#include "widgets/QuorWidgetBase.h"

#include <wx/bitmap.h>
#include <wx/font.h>

#include <memory>

class wxAgg;

// The circular needle gauge ("QuorGauge" in gauge layouts): bezel, dial,
// zones, ticks, scale numbers, units and title are drawn once per size and
// description into a cached face; a paint copies the face and draws the
// value text, the needle and the hub.
class QuorGaugeAgg : public QuorWidgetBase
{
public:
    QuorGaugeAgg(wxWindow* parent, wxWindowID id, int x, int y, int width, int height, long style,
                 const GaugeDescList* gaugeDescs, int antiAliasedNeedle);
    ~QuorGaugeAgg() override;

    // The face's disc and its bezel ring, in client coordinates.
    wxRegion GetShape() override;
    wxRegion GetBorderRegion() override;
    void ApplyGaugeDesc() override;
    void CreateFaceBitmap(const wxSize&) override {}

    // Paints the whole gauge; the paint handler draws through it.
    void Render(wxDC& dc);

    const NeedleGaugeLayout& layout() const { return m_layout; }
    bool isFaceDirty() const { return m_faceDirty; }
    // The text drawn as the value ("---" while there is none).
    wxString valueText() const;
    // The title with its first space broken into a new line.
    static wxString titleLines(const QUORGaugeDesc& gd);
    // The value the needle shows.
    double shownValue() const { return m_value; }

protected:
    void applyValue(double value) override;
    void showNoValue() override;

private:
    void doLayout();
    void buildFace();
    void drawZones(wxAgg& canvas, const QUORGaugeDesc& gd);
    void drawTicks(wxAgg& canvas, const QUORGaugeDesc& gd);
    void drawGaugeNumbers(wxDC& dc);
    void drawUnits(wxDC& dc, const QUORGaugeDesc& gd);
    void drawTitle(wxDC& dc, const QUORGaugeDesc& gd);
    void drawValue(wxDC& dc, const wxString& text);
    // Face, value text, needle and hub into the picture that paints copy.
    void compose(const wxString& text);
    void drawNeedle(wxDC& dc, const QUORGaugeDesc& gd);
    // The canvas of the gauge's side, kept between paints.
    wxAgg& canvas();
    // The pixels of the disc of radius r about the layout's centre.
    static wxRegion disc(const NeedleGaugeLayout& layout, double r);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    NeedleGaugeLayout m_layout;
    wxColour m_bezelLight{255, 240, 182, 255};
    wxColour m_bezelDark{46, 30, 16, 255};
    double m_gradientAngle = 135;
    wxColour m_scaleTextColour = *wxWHITE;
    wxColour m_textColour = *wxWHITE;
    bool m_faceDirty = true;
    std::unique_ptr<wxBitmap> m_face;
    std::unique_ptr<wxBitmap> m_hub;
    wxFont m_gaugeFont;
    bool m_antiAliasedNeedle;
    std::unique_ptr<wxAgg> m_canvas;
    wxBitmap m_picture;
    bool m_pictureDirty = true;
    wxString m_pictureText;

    wxDECLARE_EVENT_TABLE();
};
