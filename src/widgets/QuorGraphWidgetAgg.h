#pragma once

#include "widgets/QuorWidgetBase.h"

#include <deque>
#include <memory>

class wxAgg;

// The recent history of one live value as a line graph: the last 100
// values, newest at the right, between two axis lines with grid lines and
// scale labels, the title on top and the current value, the history's
// minimum and maximum and the units along the bottom. Axes, grid and curve
// are drawn anti-aliased on a canvas kept between paints.
class QuorGraphWidgetAgg : public QuorWidgetBase
{
public:
    QuorGraphWidgetAgg(wxWindow* parent, wxWindowID id, int x, int y, int width, int height,
                       long style, const GaugeDescList* gaugeDescs);
    ~QuorGraphWidgetAgg() override;

    wxRegion GetShape() override;
    wxRegion GetBorderRegion() override { return wxRegion(); }
    void ApplyGaugeDesc() override;
    void CreateFaceBitmap(const wxSize&) override {}

    // Paints the whole widget; the paint handler draws through it.
    void Render(wxDC& dc);

    const std::deque<double>& history() const { return m_history; }
    double historyMin() const { return m_historyMin; }
    double historyMax() const { return m_historyMax; }
    const wxString& titleText() const { return m_title; }
    wxPoint titlePosition() const { return m_titlePos; }
    // The value text drawn: the formatted value, or "---" while there is
    // none or the input does not know the symbol.
    wxString valueText();
    // "min = " and "max = " with the history's extremes (empty without a
    // description or a value).
    wxString minText() const;
    wxString maxText() const;
    // A bottom line lower than this, in pixels, is hard to read.
    static constexpr int MIN_FOOTER_HEIGHT = 13;
    // The font of the bottom line (value, minimum, maximum, units).
    const wxFont& footerFont() const { return m_footerFont; }
    // Which texts of the bottom line are drawn: the value always; the others
    // only while they fit beside it in a readable face, the minimum given
    // up first, then the maximum, then the units.
    bool footerShowsMin() const { return m_footerShowsMin; }
    bool footerShowsMax() const { return m_footerShowsMax; }
    bool footerShowsUnits() const { return m_footerShowsUnits; }

protected:
    void applyValue(double value) override;
    void showNoValue() override;

private:
    void drawPlot(wxAgg& canvas, const QUORGaugeDesc& gd);
    void drawTexts(wxDC& dc, const QUORGaugeDesc& gd);
    // The most texts, and for them the largest face from the window's own
    // down to MIN_FOOTER_HEIGHT, whose widest forms stand side by side in
    // their places on the bottom line.
    void fitFooter(const QUORGaugeDesc& gd, int width);

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);

    std::unique_ptr<wxAgg> m_aggCanvas;
    bool m_canvasDirty = true;
    std::deque<double> m_history;
    wxString m_historyGaugeName;
    double m_historyMax = 0.0;
    double m_historyMin = 0.0;
    wxString m_title;
    wxPoint m_titlePos;
    wxFont m_footerFont;
    bool m_footerShowsMin = true;
    bool m_footerShowsMax = true;
    bool m_footerShowsUnits = true;
};
