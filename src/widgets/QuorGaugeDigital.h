#pragma once

#include "widgets/QuorWidgetBase.h"

#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/image.h>

class QUORGaugeDesc;

class wxStaticTextEx;

// The digital read-out ("Digital" in gauge layouts), twice as wide as high:
// the value in amber seven-segment digits with its units, over a thin zone
// bar that is greyed beyond the value, the title above it, and the
// backdrop picture qgdBG.png over all that it paints itself. Its layout is
// fixed at construction.
class QuorGaugeDigital : public QuorWidgetBase
{
public:
    static constexpr const char* BACKDROP = "qgdBG.png";
    static constexpr int BAR_HEIGHT = 13;

    // path has no effect: the backdrop always comes from the graphics folder.
    QuorGaugeDigital(wxWindow* parent, wxWindowID id, const wxString& symbol, int x, int y,
                     int size, const wxString& path, long style, const GaugeDescList* gaugeDescs);
    ~QuorGaugeDigital() override;

    wxRegion GetShape() override;
    wxRegion GetBorderRegion() override { return wxRegion(); }
    void ApplyGaugeDesc() override;
    void CreateFaceBitmap(const wxSize&) override {}

    void Render(wxDC& dc);

    wxStaticTextEx* titleControl() const { return m_title; }
    wxStaticTextEx* valueControl() const { return m_valueLabel; }
    wxStaticTextEx* unitsControl() const { return m_units; }
    const wxFont& valueFont() const { return m_valueFont; }
    wxRect barRect() const { return wxRect(m_barPos, m_barSize); }
    const wxString& shownText() const { return m_shownText; }
    bool hasBackdrop() const { return m_scaledBackdrop.IsOk(); }
    // The first grey column of the cover for the shown value; none (the
    // bar's right end) when the cover is empty or the range is void.
    int greyCoverStart() const;

protected:
    void applyValue(double value) override;
    void showNoValue() override;

private:
    // The largest face, up to the height-fitted one, in which both ends of
    // the scale fit the value control.
    void fitValueFont(const QUORGaugeDesc& gd);
    bool drawZoneBar();
    // Bar, grey cover, title and backdrop into the picture that paints copy.
    void compose();

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    wxStaticTextEx* m_title = nullptr;
    wxStaticTextEx* m_valueLabel = nullptr;
    wxStaticTextEx* m_units = nullptr;
    wxImage m_backdrop;
    wxImage m_scaledBackdrop;
    wxBitmap m_backdropBitmap;
    wxString m_shownText;
    wxBitmap m_barBitmap;
    wxPoint m_barPos;
    wxSize m_barSize;
    bool m_barDirty = true;
    double m_range = 0;
    wxFont m_valueFont;
    int m_fullPointSize = 1;
    wxBitmap m_picture;
    bool m_pictureDirty = true;

    wxDECLARE_EVENT_TABLE();
};
