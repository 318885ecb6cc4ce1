/*
 * Plots the recent values of a gauge as a curve, with the title above and minimum, maximum, value
 * and units in a footer. applyValue appends to a bounded history and refreshes its extremes;
 * Render draws grid and curve on a kept canvas, copies that to the DC and writes the texts on top.
 * Title position and footer choice are worked out beforehand in ApplyGaugeDesc, which also runs on
 * each resize. fitFooter and drawTexts place the footer by the same formulas and must be changed
 * together.
 */
#include "widgets/QuorGraphWidgetAgg.h"

#include "base/Logger.h"
#include "core/RTDataMgrBase.h"
#include "description/QUORGaugeDesc.h"
#include "widgets/GraphLayout.h"
#include "widgets/wxAgg.h"

#include <wx/dcbuffer.h>

#include <algorithm>
#include <cmath>

QuorGraphWidgetAgg::QuorGraphWidgetAgg(wxWindow* parent, wxWindowID id, int x, int y, int width,
                                       int height, long style, const GaugeDescList* gaugeDescs)
{
    // wxAutoBufferedPaintDC, used in OnPaint, requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    CreateWidget(parent, id, wxPoint(x, y), wxSize(width, height), style, "QuorGraphWidgetAgg",
                 gaugeDescs);
    // Bound after creation, so events sent while the window is being created do not reach these
    // handlers.
    Bind(wxEVT_PAINT, &QuorGraphWidgetAgg::OnPaint, this);
    Bind(wxEVT_SIZE, &QuorGraphWidgetAgg::OnSize, this);
}

QuorGraphWidgetAgg::~QuorGraphWidgetAgg()
{
    // Called here, while the history, the canvas and the overrides of this class still exist.
    leaveManager();
}

// Adds one value to the curve. Without a description there is no scale to clamp to, so the value
// is dropped and m_value becomes zero.
void QuorGraphWidgetAgg::applyValue(double value)
{
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        Logger::log(Logger::MESSAGE, "QuorGraphWidgetAgg::SetValue() - m_gd is NULL!!!");
        m_value = 0;
        return;
    }
    // Values of another gauge belong to another scale and must not share a curve. This comes
    // before the test for not a number, so even such a value ends the old curve.
    if (gd->getName() != m_historyGaugeName) {
        m_history.clear();
        m_historyGaugeName = gd->getName();
    }
    // Not a number has no place on the curve.
    if (std::isnan(value)) {
        return;
    }
    m_value = clampToScale(*gd, value);
    m_hasValue = true;
    // Dropping the oldest value before adding the new one keeps the history within HISTORY_SIZE.
    if (m_history.size() >= GraphLayout::HISTORY_SIZE) {
        m_history.pop_front();
    }
    m_history.push_back(m_value);
    // Both extremes are searched afresh, because the value just dropped may have been one of them.
    // The minimum starts at the scale's top, so the first lower value replaces it: 20, 35 and 28
    // on a scale to 100 give 20 and 35.
    m_historyMax = 0.0;
    m_historyMin = gd->getMax();
    for (const double v : m_history) {
        if (m_historyMin > v) {
            m_historyMin = v;
        }
        if (v > m_historyMax) {
            m_historyMax = v;
        }
    }
    Refresh(false);
}

// Empties the curve as well; with no history, minText and maxText return empty strings.
void QuorGraphWidgetAgg::showNoValue()
{
    m_value = 0;
    m_history.clear();
    m_historyMin = 0.0;
    m_historyMax = 0.0;
    Refresh(false);
}

// Works out what depends on the description and the window's width. The title is measured in the
// window's own font, the one drawTexts uses for it; another font there would put it off centre.
void QuorGraphWidgetAgg::ApplyGaugeDesc()
{
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        return;
    }
    const wxSize size = GetSize();
    m_title = gd->getTitle();
    const int tw = GetTextExtent(m_title).GetWidth();
    m_titlePos = wxPoint(size.GetWidth() / 2 - tw / 2, 0);
    fitFooter(*gd, size.GetWidth());
    m_canvasDirty = true;
}

// Chooses the footer's font and texts so that they don't overlap. For each choice of texts it
// tries smaller and smaller faces, and gives up a text only when no permitted size fits: first the
// minimum, then the maximum too, and finally the units.
void QuorGraphWidgetAgg::fitFooter(const QUORGaugeDesc& gd, int width)
{
    // Kept values lie in the scale and the maximum starts at zero, so these
    // are the longest texts each place can show.
    const wxString& format = gd.getFormat();
    const double ends[] = {gd.getMin(), gd.getMax(), 0.0};
    const wxString units = unitsText(gd);
    const int gap = 4;
    struct Widths
    {
        int min = 0;
        int max = 0;
        int value = 0;
        int units = 0;
        int height = 0;
    };
    const auto measure = [&](const wxFont& font) {
        Widths widths;
        wxCoord w = 0;
        for (const double v : ends) {
            GetTextExtent(formatValue(format, v, "min = "), &w, nullptr, nullptr, nullptr, &font);
            widths.min = std::max(widths.min, w);
            GetTextExtent(formatValue(format, v, "max = "), &w, nullptr, nullptr, nullptr, &font);
            widths.max = std::max(widths.max, w);
            GetTextExtent(formatValue(gd, v), &w, nullptr, nullptr, nullptr, &font);
            widths.value = std::max(widths.value, w);
        }
        wxCoord h = 0;
        // valueText returns this placeholder when there is no value, so its width counts too.
        GetTextExtent("---", &w, &h, nullptr, nullptr, &font);
        widths.value = std::max(widths.value, w);
        widths.height = h;
        GetTextExtent(units, &widths.units, nullptr, nullptr, nullptr, &font);
        return widths;
    };
    // Minimum, maximum, value and units from left to right, as drawn; a
    // text given up has no width, so the maximum then starts at 10.
    const auto fits = [&](const Widths& t, bool withMin, bool withMax, bool withUnits) {
        // At width 300 with texts of 70, 75, 40 and 30, the value starts at 130 and the units at
        // 210. Minimum and maximum end at 70 + 10 + 75 = 155, which runs into the value; without
        // the minimum they end at 85, which fits.
        const int valueX = width / 2 - t.value / 2;
        const int unitsX = (width / 4) * 3 - t.units / 2;
        const int minW = withMin ? t.min : 0;
        const int left = withMax ? minW + 10 + t.max : minW;
        // With neither minimum nor maximum there is nothing to the left that could touch the
        // value.
        const bool leftFits = (!withMin && !withMax) || left + gap <= valueX;
        const bool unitsFit =
            !withUnits || (valueX + t.value + gap <= unitsX && unitsX + t.units <= width);
        return leftFits && unitsFit;
    };
    const struct
    {
        bool min, max, units;
    } choices[] = {{true, true, true}, {false, true, true}, {false, false, true}};
    const wxFont own = GetFont();
    for (const auto& choice : choices) {
        wxFont font = own;
        // Half points: whole ones would often give up a fifth of a small face.
        for (double size = own.GetFractionalPointSize(); size >= 1.0; size -= 0.5) {
            font.SetFractionalPointSize(size);
            const Widths widths = measure(font);
            // The window's own face is always allowed, even below the floor.
            if (size < own.GetFractionalPointSize() && widths.height < MIN_FOOTER_HEIGHT) {
                // Smaller faces would be lower still, so the search goes on with the next choice
                // of texts.
                break;
            }
            if (fits(widths, choice.min, choice.max, choice.units)) {
                m_footerFont = font;
                m_footerShowsMin = choice.min;
                m_footerShowsMax = choice.max;
                m_footerShowsUnits = choice.units;
                return;
            }
        }
    }
    // The value alone, in the window's own face, always has its place.
    m_footerFont = own;
    m_footerShowsMin = false;
    m_footerShowsMax = false;
    m_footerShowsUnits = false;
}

// Title position, footer and canvas all depend on the window's size, so they are redone before the
// repaint.
void QuorGraphWidgetAgg::OnSize(wxSizeEvent&)
{
    ApplyGaugeDesc();
    Refresh(false);
}

// Gives a number only when there is a description, a symbol name that the data manager knows, and
// a value; otherwise the placeholder.
wxString QuorGraphWidgetAgg::valueText()
{
    const QUORGaugeDesc* gd = m_gd.load();
    const wxString name = getSymbolName();
    if (gd != nullptr && !name.empty() && m_rtDataMgr != nullptr && m_rtDataMgr->hasSymbol(name) && m_hasValue) {
        return formatValue(*gd, m_value);
    }
    return "---";
}

// Empty while there is no history, as the stored extremes then belong to no value.
wxString QuorGraphWidgetAgg::minText() const
{
    const QUORGaugeDesc* gd = m_gd.load();
    return gd != nullptr && !m_history.empty() ? formatValue(gd->getFormat(), m_historyMin, "min = ") : wxString();
}

wxString QuorGraphWidgetAgg::maxText() const
{
    const QUORGaugeDesc* gd = m_gd.load();
    return gd != nullptr && !m_history.empty() ? formatValue(gd->getFormat(), m_historyMax, "max = ") : wxString();
}

// Clears first, so that a window without a description is plain black. Texts come after the canvas
// has been copied, or it would paint over them.
void QuorGraphWidgetAgg::Render(wxDC& dc)
{
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        Logger::log(Logger::MESSAGE, "QuorGraphWidgetAgg::OnPaint() - m_gd is NULL!!!");
        return;
    }
    const wxSize size = GetSize();
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0) {
        return;
    }
    // The canvas takes its sides as unsigned short. Without the limit a width of 65536 would wrap
    // to 0.
    const auto w = static_cast<unsigned short>(std::min(size.GetWidth(), 0xFFFF));
    const auto h = static_cast<unsigned short>(std::min(size.GetHeight(), 0xFFFF));
    // The canvas is kept between paints and replaced when the size changes or ApplyGaugeDesc has
    // run.
    if (m_canvasDirty || m_aggCanvas == nullptr || m_aggCanvas->getWidth() != w ||
        m_aggCanvas->getHeight() != h) {
        m_aggCanvas = std::make_unique<wxAgg>(w, h);
        m_canvasDirty = false;
    }
    drawPlot(*m_aggCanvas, *gd);
    m_aggCanvas->drawToDC(dc);
    drawTexts(dc, *gd);
}

// Draws axes, grid and curve. The canvas is reused, so it must be cleared first or old curves
// would remain.
void QuorGraphWidgetAgg::drawPlot(wxAgg& canvas, const QUORGaugeDesc& gd)
{
    const double w = canvas.getWidth();
    const GraphLayout layout(canvas.getWidth(), canvas.getHeight(), gd);
    canvas.clear(wxColour(0, 0, 0, 255));
    canvas.setStrokeColour(*wxGREEN);
    canvas.drawLine(0, layout.topAxis(), w, layout.topAxis(), 1.0);
    canvas.drawLine(0, layout.bottomAxis(), w, layout.bottomAxis(), 1.0);
    for (const double y : layout.gridLines()) {
        canvas.drawLine(0, y, w, y, 0.5);
    }
    // Without a scale the values have no place: the face stays still.
    if (!layout.hasScale()) {
        return;
    }
    canvas.setStrokeColour(*wxWHITE);
    const auto count = static_cast<unsigned>(m_history.size());
    // Joins neighbouring values, so n values give n - 1 lines and a single one gives none. Writing
    // j + 1 < count matters: with an empty history, the unsigned count - 1 would wrap to a huge
    // number.
    for (unsigned j = 0; j + 1 < count; ++j) {
        canvas.drawLine(layout.x(j, count), layout.y(m_history[j]), layout.x(j + 1, count),
                        layout.y(m_history[j + 1]), 1.0);
    }
}

// Writes title, footer and scale labels directly on the DC. Title and labels use the window's
// font, the footer the one chosen by fitFooter, so the font is switched between them.
void QuorGraphWidgetAgg::drawTexts(wxDC& dc, const QUORGaugeDesc& gd)
{
    const wxSize size = GetSize();
    const int w = size.GetWidth();
    const int bottom = size.GetHeight() - GraphLayout::MARGIN;
    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxWHITE);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.DrawText(m_title, m_titlePos);

    // Before fitFooter has run there is no footer font, and the window's own is used.
    const wxFont footer = m_footerFont.IsOk() ? m_footerFont : GetFont();
    dc.SetFont(footer);
    const wxString value = valueText();
    dc.DrawText(value, w / 2 - dc.GetTextExtent(value).GetWidth() / 2, bottom);
    // A minimum that is not shown becomes an empty string of no width, so the maximum starts at
    // 10, as fitFooter assumes. With a minimum 70 wide it starts at 80.
    const wxString min = m_footerShowsMin ? minText() : wxString();
    dc.DrawText(min, 0, bottom);
    if (m_footerShowsMax) {
        dc.DrawText(maxText(), dc.GetTextExtent(min).GetWidth() + 10, bottom);
    }

    dc.SetFont(GetFont());
    const GraphLayout layout(w, size.GetHeight(), gd);
    for (const GraphLayout::Label& label : layout.scaleLabels()) {
        const wxString text = formatValue(gd.getFormat(), label.value / gd.getScaleFactor());
        const int th = dc.GetTextExtent(text).GetHeight();
        // Places the text's lower edge on the label's height: at y = 50, a text 13 high starts at
        // 37.
        dc.DrawText(text, 0, static_cast<int>(label.y - th));
    }
    if (!m_footerShowsUnits) {
        return;
    }
    dc.SetFont(footer);
    const wxString units = unitsText(gd);
    // Dividing before multiplying matches fitFooter: a width of 302 gives 75 * 3 = 225 as the
    // centre in both places.
    dc.DrawText(units, (w / 4) * 3 - dc.GetTextExtent(units).GetWidth() / 2, bottom);
}

// The region starts outside the window. For 300 by 200 it spans columns -2 to 299 and rows -3 to
// 198.
wxRegion QuorGraphWidgetAgg::GetShape()
{
    const wxSize size = GetSize();
    return wxRegion(-2, -3, size.GetWidth() + 2, size.GetHeight() + 2);
}

void QuorGraphWidgetAgg::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}
