/*
 * Draws a round needle gauge with plain device contexts and keeps it current as values come in.
 * refresh stores the two peaks and passes the value to SetValue; applyValue then takes up all
 * three, rewrites the value text and turns the needles, invalidating just the rectangles they
 * touch. Size and description changes go through layOut instead, which redoes the geometry, the
 * face bitmap, the text and the needles in that order. Render copies the stored face and puts the
 * texts and needles over it. The description pointer may be null, so methods load it once and test
 * it before use.
 */
#include "widgets/QuorGauge.h"

#include "base/Logger.h"
#include "description/QUORGaugeDesc.h"
#include "widgets/NeedleGaugeLayout.h"
#include "widgets/SegmentFont.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

// FACE fills the dial and also, through m_faceBrush, the inner pies with which drawZones trims its
// bands, so the two have to stay the same colour.
const wxColour QuorGauge::FACE(12, 12, 12);
const wxColour QuorGauge::NEEDLE(253, 204, 0);
const wxColour QuorGauge::SCALE(220, 230, 230);
const wxColour QuorGauge::HUB(31, 30, 31);

// Creating the class by name uses the default constructor, so that one has to stay.
wxIMPLEMENT_DYNAMIC_CLASS(QuorGauge, wxControl);

wxBEGIN_EVENT_TABLE(QuorGauge, QuorWidgetBase)
    EVT_PAINT(QuorGauge::OnPaint)
    EVT_SIZE(QuorGauge::OnSize)
wxEND_EVENT_TABLE()

QuorGauge::QuorGauge() = default;

QuorGauge::QuorGauge(wxWindow* parent, wxWindowID id, int x, int y, int width, int height,
                     bool fitParent, long style, const GaugeDescList* gaugeDescs)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style. It also keeps the window from being
    // erased before a paint, which is why Render clears the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    CreateWidget(parent, id, wxPoint(x, y), wxSize(width, height), style, wxPanelNameStr,
                 gaugeDescs);
    Logger::log(Logger::MESSAGE, "QuorGauge::QuorGauge() START");
    CreateFaceBitmap(parent != nullptr ? parent->GetSize() : wxSize(width, height));
    m_faceBrush = wxBrush(FACE);
    m_needlePen = wxPen(NEEDLE, 1);
    m_needleBrush = wxBrush(NEEDLE);
    m_scalePen = wxPen(SCALE, 1);
    m_hubPen = wxPen(HUB, 1);
    m_hubBrush = wxBrush(HUB);
    m_fitParent = fitParent;
    m_initialSize = wxSize(width, height);
    SetValue(0);
    Logger::log(Logger::MESSAGE, "QuorGauge::QuorGauge() END");
}

QuorGauge::~QuorGauge()
{
    Logger::log(Logger::MESSAGE, "QuorGauge DTOR");
    // Called here rather than left to the base destructor: by then the members of this class are
    // gone and virtual calls no longer reach its applyValue.
    leaveManager();
}

bool QuorGauge::showsNeedles() const
{
    const QUORGaugeDesc* gd = m_gd.load();
    // hasScale takes the description by reference, so the null test has to come first.
    return gd != nullptr && m_layout.drawable() && NeedleGaugeLayout::hasScale(*gd);
}

void QuorGauge::refresh(RTDataValueMap& values)
{
    const wxString name = getSymbolName();
    const auto it = values.find(name);
    if (it == values.end()) {
        return;
    }
    const double v = it->second;
    const auto low = values.find(name + "_low");
    const auto high = values.find(name + "_high");
    // A missing peak falls back to the value itself: with a value of 50 and only a "_high" entry
    // of 70, the peaks become 50 and 70.
    m_pendingLow = low != values.end() ? low->second : v;
    m_pendingHigh = high != values.end() ? high->second : v;
    Logger::log(Logger::MESSAGE, "QuorGauge::refresh()  spartPeak (peak_n, avg, peakp), %.0f,%.0f,%.0f",
                m_pendingLow.load(), v, m_pendingHigh.load());
    // Comes last, so that the peaks are already stored when applyValue runs for this value.
    SetValue(v);
}

void QuorGauge::applyValue(double value)
{
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        std::fprintf(stderr, "m_gd is NULL! \n");
        return;
    }
    m_low = m_pendingLow;
    m_high = m_pendingHigh;
    // NaN needs its own test because it compares unequal to everything, itself included.
    if (value == m_value || std::isnan(value)) {
        return;
    }
    m_value = value;
    updateValueText();
    // The text above shows the value as received; only the needle gets the clamped one. The peaks
    // are passed on unclamped.
    setNeedle(m_valueNeedle, clampToScale(*gd, m_value));
    setNeedle(m_lowNeedle, m_low);
    setNeedle(m_highNeedle, m_high);
}

wxRect QuorGauge::needleRect(const Needle& needle) const
{
    int left = needle[0].x, right = needle[0].x, top = needle[0].y, bottom = needle[0].y;
    for (const wxPoint& p : needle) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const wxPoint c = m_layout.centre();
    // The needle's points are relative to the centre, so the centre is added here. The growth also
    // covers the last pixel that right - left leaves out: points from x 98 to 110 give a width of
    // 12, ending at 109, and after inflating the rectangle runs from 97 to 110.
    return wxRect(left + c.x, top + c.y, right - left, bottom - top).Inflate(1);
}

void QuorGauge::setNeedle(Needle& needle, double value)
{
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        return;
    }
    // A peak far beyond the scale turns its needle round; one that leaves
    // no angle at all (a void scale, an infinite value) keeps its place.
    const double angle = PlainGaugeLayout::angleOf(value, *gd);
    if (!std::isfinite(angle)) {
        return;
    }
    // Taken before the needle is overwritten, so that the repaint covers both the place it leaves
    // and the place it moves to.
    const wxRect old = needleRect(needle);
    needle = m_layout.needle(angle);
    RefreshRect(old.Union(needleRect(needle)), false);
}

void QuorGauge::calcGeometry()
{
    // Without m_fitParent the size given to the constructor decides, not the current window size,
    // so a window resized from outside is set back to it. The shorter side wins: 300 by 200 gives
    // a square of 200.
    const wxSize size = m_fitParent && GetParent() != nullptr ? GetParent()->GetSize() : m_initialSize;
    const int side = std::max(0, std::min(size.GetWidth(), size.GetHeight()));
    SetSize(side, side);
    // The fonts take their sizes from the layout and the units are measured with the scale font,
    // so the layout is replaced first and the units text comes last.
    m_layout = PlainGaugeLayout(std::min(GetSize().GetWidth(), GetSize().GetHeight()));
    m_scaleFont = wxFont(wxFontInfo(m_layout.scalePointSize()));
    m_valueFont = SegmentFont::make(m_layout.valuePointSize());
    updateUnitsText();
}

void QuorGauge::updateUnitsText()
{
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        return;
    }
    // Units "bar" with a scale factor of 10 read "bar x 10".
    m_unitsText = gd->getUnits() + wxString::Format(" x %i", gd->getScaleFactor());
    int w = 0, h = 0;
    GetTextExtent(m_unitsText, &w, &h, nullptr, nullptr, &m_scaleFont);
    const wxPoint c = m_layout.centre();
    // Centred on the dial: a text 41 wide on a centre at 100 starts at 80.
    m_unitsTextPos = wxPoint(c.x - w / 2, static_cast<int>(c.y - m_layout.unitsOffset() - h / 2));
}

void QuorGauge::updateValueText()
{
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        return;
    }
    int w = 0, h = 0;
    // The outgoing text is measured before it is replaced. Repainting the new rectangle alone
    // would leave the ends of a longer old text on the screen.
    GetTextExtent(m_valueText, &w, &h, nullptr, nullptr, &m_valueFont);
    const wxRect old(m_valueTextPos, wxSize(w, h));
    m_valueText = formatValue(*gd, m_value);
    GetTextExtent(m_valueText, &w, &h, nullptr, nullptr, &m_valueFont);
    const wxPoint c = m_layout.centre();
    m_valueTextPos = wxPoint(c.x - w / 2, static_cast<int>(c.y + m_layout.valueOffset() - h / 2));
    RefreshRect(old.Union(wxRect(m_valueTextPos, wxSize(w, h))), false);
}

void QuorGauge::layOut()
{
    // Face, text and needles all depend on the new geometry, so this runs first. The needles are
    // then set directly from the kept values, since applyValue would return early on a value that
    // has not changed.
    calcGeometry();
    drawFace();
    updateValueText();
    if (const QUORGaugeDesc* gd = m_gd.load()) {
        setNeedle(m_valueNeedle, clampToScale(*gd, m_value));
        setNeedle(m_lowNeedle, m_low);
        setNeedle(m_highNeedle, m_high);
    }
}

void QuorGauge::OnSize(wxSizeEvent&)
{
    // calcGeometry squares the gauge, which raises another size event.
    if (m_inSize) {
        return;
    }
    m_inSize = true;
    layOut();
    Refresh(true);
    m_inSize = false;
}

void QuorGauge::ApplyGaugeDesc()
{
    // The face follows the new description at once, not only at the next
    // size change.
    m_inSize = true;
    // m_inSize is held here as well, so that the size event raised by calcGeometry does not start
    // a second layout inside this one.
    layOut();
    Refresh(false);
    m_inSize = false;
}

void QuorGauge::drawFace()
{
    // A bitmap needs at least one pixel, even when the gauge has shrunk to nothing.
    const int side = std::max(1, m_layout.side());
    m_bezelBitmap = wxBitmap(side, side, 24);
    m_faceBitmap = wxBitmap(side, side, 24);
    {
        // This DC lives in its own block so that the bezel bitmap is released before it is drawn
        // into the face below; a bitmap still selected into one DC must not be used in another.
        wxMemoryDC dc(m_bezelBitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        if (m_layout.drawable()) {
            drawBezel(dc);
        }
    }
    wxMemoryDC dc(m_faceBitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.DrawBitmap(m_bezelBitmap, 0, 0, false);
    const QUORGaugeDesc* gd = m_gd.load();
    if (m_layout.drawable()) {
        const wxPoint c = m_layout.centre();
        const int r = m_layout.radius();
        dc.SetBrush(m_faceBrush);
        // Covers the inner part of the bezel slices, which reach the centre, and leaves only the
        // rings outside the radius.
        dc.DrawEllipse(c.x - r, c.y - r, 2 * r, 2 * r);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        if (gd != nullptr) {
            drawZones(dc, *gd);
            drawTicks(dc, *gd);
            drawNumbers(dc, *gd);
        }
        // Drawn after the zones, whose pies also run to the centre and would cover the hub.
        dc.SetPen(m_hubPen);
        dc.SetBrush(m_hubBrush);
        dc.DrawCircle(c, static_cast<int>(m_layout.hubRadius()));
    }
    dc.SelectObject(wxNullBitmap);
}

void QuorGauge::drawBezel(wxDC& dc)
{
    const wxPoint c = m_layout.centre();
    // Slices 2 degrees apart and 3.3 wide, so no gap shows between them.
    auto slice = [&](double r, int i, double g) {
        const int grey = std::abs(static_cast<int>(g)) & 0xFF;
        const wxColour colour(grey, grey, grey);
        dc.SetPen(wxPen(colour));
        dc.SetBrush(wxBrush(colour));
        dc.DrawArc(c + m_layout.at(i, r), c + m_layout.at(i - 3.3, r), c);
    };
    // 180 slices of this step change the shade by 510, twice the grey range. The outer ring runs
    // from 255 down to 0 half way round and, through the absolute value, back up to 252. The inner
    // ring starts at 0 and is brightest half way round, so each ring is light where the other is
    // dark.
    const double step = 2.833333332;
    double g = 255;
    for (int i = 0; i < 360; i += 2) {
        slice(m_layout.radius() + 15, i, g);
        g -= step;
    }
    g = 0;
    for (int i = 0; i < 360; i += 2) {
        // This disc is 8 pixels smaller than the first, which leaves 8 pixels of the outer ring in
        // view; the dial later leaves 7 of this one.
        slice(m_layout.radius() + 7, i, g);
        g += i <= 179 ? -step : step;
    }
}

void QuorGauge::drawZones(wxDC& dc, const QUORGaugeDesc& gd)
{
    const wxPoint c = m_layout.centre();
    for (const GaugeZone& zone : gd.getZones()) {
        if (zone.colour == nullptr || !NeedleGaugeLayout::zoneDrawn(zone.from, zone.to, gd)) {
            continue;
        }
        const double from = PlainGaugeLayout::angleOf(zone.from, gd);
        const double to = PlainGaugeLayout::angleOf(zone.to, gd);
        // wx draws a whole circle when both ends meet.
        if (!(from != to)) {
            continue;
        }
        dc.SetBrush(wxBrush(*zone.colour));
        // wx draws arcs counter-clockwise from the first point to the second, so swapping the
        // points would fill the rest of the circle instead. The second, smaller pie in the face
        // colour turns the coloured pie into a band.
        dc.DrawArc(c + m_layout.at(to, m_layout.zoneOuter()), c + m_layout.at(from, m_layout.zoneOuter()), c);
        dc.SetBrush(m_faceBrush);
        dc.DrawArc(c + m_layout.at(to, m_layout.zoneInner()), c + m_layout.at(from, m_layout.zoneInner()), c);
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
}

void QuorGauge::drawTicks(wxDC& dc, const QUORGaugeDesc& gd)
{
    const wxPoint c = m_layout.centre();
    for (const NeedleGaugeLayout::Tick& tick : NeedleGaugeLayout::ticks(gd)) {
        // A copy, so that the width set for one tick does not stay in the shared pen.
        wxPen pen = m_scalePen;
        pen.SetWidth(tick.wide ? 3 : 1);
        dc.SetPen(pen);
        dc.DrawLine(c + m_layout.at(tick.angle, m_layout.zoneInner()),
                    c + m_layout.at(tick.angle, m_layout.zoneOuter()));
    }
}

void QuorGauge::drawNumbers(wxDC& dc, const QUORGaugeDesc& gd)
{
    if (gd.getMajorDivisions() < 1) {
        return; // no step between the labels
    }
    dc.SetFont(m_scaleFont);
    dc.SetTextForeground(SCALE);
    dc.SetTextBackground(FACE);
    const wxPoint c = m_layout.centre();
    // Dividing as double keeps fractions: a sweep of 270 over 4 divisions gives 67.5 degrees. A
    // label at both ends of the scale takes one label more than there are divisions.
    const double step = double(gd.getSweepAngle()) / gd.getMajorDivisions();
    double angle = gd.getStartAngle();
    for (const wxString& label : gd.getLabels()) {
        int w = 0, h = 0;
        dc.GetTextExtent(label, &w, &h);
        const wxPoint p = m_layout.at(angle, m_layout.labelRadius());
        dc.DrawText(label, static_cast<int>(c.x + p.x - w / 2.0), static_cast<int>(c.y + p.y - h / 2.0));
        angle += step;
    }
}

void QuorGauge::Render(wxDC& dc)
{
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (m_faceBitmap.IsOk()) {
        dc.DrawBitmap(m_faceBitmap, 0, 0, false);
    }
    if (!m_layout.drawable() || m_gd.load() == nullptr) {
        return;
    }
    dc.SetFont(m_scaleFont);
    dc.SetTextForeground(*wxWHITE);
    dc.SetTextBackground(FACE);
    // May run inside a paint because it only stores the text and its position. updateValueText
    // also invalidates the window, so calling it here would cause one repaint after another.
    updateUnitsText();
    dc.DrawText(m_unitsText, m_unitsTextPos);
    dc.SetFont(m_valueFont);
    dc.DrawText(m_valueText, m_valueTextPos);
    // The hub is part of the face bitmap, so the needles are painted over it.
    if (showsNeedles()) {
        dc.SetPen(m_needlePen);
        dc.SetBrush(m_needleBrush);
        const wxPoint c = m_layout.centre();
        for (const Needle* needle : {&m_valueNeedle, &m_lowNeedle, &m_highNeedle}) {
            dc.DrawPolygon(3, needle->data(), c.x, c.y, wxODDEVEN_RULE);
        }
    }
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
}

void QuorGauge::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

wxRegion QuorGauge::GetShape()
{
    const wxSize size = GetSize();
    const int d = std::min(size.GetWidth(), size.GetHeight());
    if (d <= 0) {
        return wxRegion();
    }
    wxBitmap disc(d, d, 24);
    {
        wxMemoryDC dc(disc);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        // Rounds the diameter down to an even number: 101 gives 100.
        dc.DrawEllipse(0, 0, 2 * (d / 2), 2 * (d / 2));
    }
    // White counts as transparent here, so the region is made of the black disc alone.
    return wxRegion(disc, *wxWHITE);
}

void QuorGauge::CreateFaceBitmap(const wxSize& size)
{
    // The width alone sets the side of the square; the height is not used.
    const int s = std::max(1, size.GetWidth());
    m_faceCache = wxBitmap(s, s, 24);
    wxMemoryDC dc(m_faceCache);
    dc.DrawEllipse(0, 0, 2 * (s / 2), 2 * (s / 2));
}
