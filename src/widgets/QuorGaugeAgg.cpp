/*
 * Draws a round needle gauge in layers that are cached and rebuilt only when needed. buildFace
 * makes the face and the hub cap with wxAgg and adds the texts through a memory DC; compose stacks
 * face, value text, needle and hub into one picture; Render copies that picture to the DC. Changes
 * do no drawing themselves: they set m_faceDirty or m_pictureDirty, and the next Render does the
 * work. A dirty face is built before composing, because buildFace also renews the layout and font
 * that compose uses.
 */
#include "widgets/QuorGaugeAgg.h"

#include "base/Logger.h"
#include "core/RTDataMgrBase.h"
#include "description/QUORGaugeDesc.h"
#include "widgets/DrawHelper.h"
#include "widgets/wxAgg.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace {

// Degrees to radians: the layout works in degrees, while wxAgg takes its arc angles in radians, so
// 90 becomes about 1.571.
constexpr double RAD = 3.141592653589793 / 180;
// Beyond this side the title is laid along the dial instead of in lines.
constexpr int ARC_TITLE_SIDE = 15240;

wxFont sized(const wxFont& font, int points)
{
    // Works on a copy, so the caller's font keeps its size. The lower bound of 1 covers small
    // gauges whose computed point size comes out as 0.
    wxFont f = font;
    f.SetPointSize(std::max(1, points));
    return f;
}

} // namespace

wxBEGIN_EVENT_TABLE(QuorGaugeAgg, QuorWidgetBase)
    EVT_PAINT(QuorGaugeAgg::OnPaint)
    EVT_SIZE(QuorGaugeAgg::OnSize)
wxEND_EVENT_TABLE()

QuorGaugeAgg::QuorGaugeAgg(wxWindow* parent, wxWindowID id, int x, int y, int width, int height,
                           long style, const GaugeDescList* gaugeDescs, int antiAliasedNeedle)
    : QuorWidgetBase(parent, id, wxPoint(x, y), wxSize(width, height), style, "QuorGaugeAgg",
                     gaugeDescs),
      m_antiAliasedNeedle(antiAliasedNeedle == 1)
{
    // The paint handler paints every pixel; nothing is erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_isResizable = false;
}

QuorGaugeAgg::~QuorGaugeAgg()
{
    // Called while this class is still whole; in the base destructor its members would be gone and
    // its overrides out of reach.
    leaveManager();
}

void QuorGaugeAgg::ApplyGaugeDesc()
{
    doLayout();
    // The face is only marked here; the next Render builds it and composes the picture from it.
    m_faceDirty = true;
    m_pictureDirty = true;
}

void QuorGaugeAgg::doLayout()
{
    const wxSize client = GetClientSize();
    m_layout = NeedleGaugeLayout(client.GetWidth(), client.GetHeight());
    m_gaugeFont = wxFont(wxFontInfo(m_layout.basePointSize()).Family(wxFONTFAMILY_DEFAULT));
}

wxAgg& QuorGaugeAgg::canvas()
{
    // One canvas serves both the face and the anti-aliased needle, so each clears it before
    // drawing. The side has to be positive: buildFace returns before this for an empty gauge, and
    // the needle is drawn only on a drawable layout. The reference holds until a call after the
    // side has changed, which replaces the canvas.
    const int side = m_layout.side();
    if (!m_canvas || m_canvas->getWidth() != side || m_canvas->getHeight() != side) {
        m_canvas = std::make_unique<wxAgg>(side, side);
    }
    return *m_canvas;
}

void QuorGaugeAgg::applyValue(double value)
{
    // m_hasValue is part of the test so that a first value of 0 is not mistaken for the 0 that
    // m_value holds while nothing is shown.
    if (std::isnan(value) || (m_hasValue && value == m_value)) {
        return;
    }
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        std::printf("m_gd is NULL! \n");
        m_value = 0;
        return;
    }
    m_hasValue = true;
    // The clamped value is what is kept, so the value text shows it too, not just the needle.
    m_value = clampToScale(*gd, value);
    m_pictureDirty = true;
    Refresh(false);
}

void QuorGaugeAgg::showNoValue()
{
    // The zero itself is not displayed: valueText and drawNeedle go by m_hasValue, which this
    // method leaves alone.
    m_value = 0;
    m_pictureDirty = true;
    Refresh(false);
}

wxString QuorGaugeAgg::valueText() const
{
    const QUORGaugeDesc* gd = m_gd.load();
    // Dashes appear when the description, its symbol name or the manager is missing, when the
    // manager does not have the symbol, or when there is no value. The tests run in this order
    // because the later ones use the pointers checked before them.
    if (gd == nullptr || gd->getSymbolName().empty() || m_rtDataMgr == nullptr ||
        !m_rtDataMgr->hasSymbol(gd->getSymbolName()) || !m_hasValue) {
        return "---";
    }
    return formatValue(*gd, m_value);
}

void QuorGaugeAgg::buildFace()
{
    // OnSize only marks the face dirty, so the layout may still be that of the former size and is
    // renewed here.
    doLayout();
    const int side = m_layout.side();
    m_face.reset();
    m_hub.reset();
    // With no area there is nothing to build. Face and hub stay null, which compose allows for,
    // and the flag is cleared so that the next paint does not try again.
    if (side <= 0) {
        m_faceDirty = false;
        return;
    }
    const double r = m_layout.radius();
    const double cx = m_layout.centreX();
    const double cy = m_layout.centreY();
    const QUORGaugeDesc* gd = m_gd.load();

    wxAgg& c = canvas();
    // An opaque face: the texts drawn on it below stay opaque too.
    c.clear(*wxBLACK);
    if (m_layout.drawable()) {
        // The second circle has the two colours swapped, so the inner ring is light where the
        // outer one is dark. The black dial then covers the middle and leaves the two rings.
        c.fillGradientCircle(m_bezelLight, m_bezelDark, m_gradientAngle, cx, cy, r);
        c.fillGradientCircle(m_bezelDark, m_bezelLight, m_gradientAngle, cx, cy,
                             m_layout.bezelInnerRadius());
        c.setFillColour(*wxBLACK);
        c.fillCircle(cx, cy, m_layout.dialRadius());
        if (gd != nullptr) {
            drawZones(c, *gd);
            drawTicks(c, *gd);
        }
    }
    m_face.reset(c.createOpaqueBitmap());

    if (m_layout.drawable() && gd != nullptr) {
        // The texts are drawn by wx and not by wxAgg, so they go onto the finished bitmap, above
        // zones and ticks.
        wxMemoryDC dc(*m_face);
        dc.SetFont(m_gaugeFont);
        dc.SetTextForeground(m_scaleTextColour);
        drawGaugeNumbers(dc);
        drawUnits(dc, *gd);
        dc.SetTextForeground(m_textColour);
        drawTitle(dc, *gd);
        dc.SelectObject(wxNullBitmap);
    }

    // The hub has a bitmap of its own because it has to lie over the needle, which changes far
    // more often than the face.
    const int s = m_layout.hubBitmapSize();
    if (s > 0) {
        wxAgg hub(s, s);
        // Serves as radius and as both centre coordinates, so the cap touches the top and left
        // edges of its bitmap. compose relies on this when it places the bitmap at the dial centre
        // less this radius.
        const double h = m_layout.hubOuterRadius();
        hub.fillGradientCircle(m_bezelLight, m_bezelDark, m_gradientAngle, h, h, h);
        hub.setFillColour(wxAgg::mixColour(m_bezelLight, m_bezelDark, 0.5));
        hub.fillCircle(h, h, m_layout.hubInnerRadius());
        m_hub.reset(hub.createBitmap());
    }
    m_faceDirty = false;
}

void QuorGaugeAgg::drawZones(wxAgg& canvas, const QUORGaugeDesc& gd)
{
    // Degrees per unit of the scale. With a sweep of 270 over 0 to 100 this is 2.7, so a zone from
    // 80 to 100 covers 54 degrees. drawArc is given the start and this extent, not an end angle.
    const double k = gd.getSweepAngle() / (gd.getMax() - gd.getMin());
    for (const GaugeZone& zone : gd.getZones()) {
        if (zone.colour == nullptr || !NeedleGaugeLayout::zoneDrawn(zone.from, zone.to, gd)) {
            continue;
        }
        canvas.setStrokeColour(*zone.colour);
        canvas.drawArc(m_layout.centreX(), m_layout.centreY(), m_layout.zoneRadius(),
                       NeedleGaugeLayout::angleOf(zone.from, gd) * RAD,
                       (zone.to - zone.from) * k * RAD, m_layout.zoneWidth());
    }
}

void QuorGaugeAgg::drawTicks(wxAgg& canvas, const QUORGaugeDesc& gd)
{
    canvas.setStrokeColour(*wxWHITE);
    // Ticks are drawn after the zones so that they stay visible where the two overlap.
    for (const NeedleGaugeLayout::Tick& t : NeedleGaugeLayout::ticks(gd)) {
        const PointD outer = m_layout.at(t.angle, m_layout.tickOuterRadius());
        const PointD inner = m_layout.at(t.angle, m_layout.tickInnerRadius());
        canvas.drawLine(outer.x, outer.y, inner.x, inner.y, t.wide ? 3 : 1);
    }
}

void QuorGaugeAgg::drawGaugeNumbers(wxDC& dc)
{
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        Logger::log(Logger::MESSAGE, "QuorGaugeAgg::drawGaugeNumbers() - m_gd = NULL");
        return;
    }
    const int major = gd->getMajorDivisions();
    // Guards the division by major below.
    if (major < 1) {
        return;
    }
    dc.SetFont(sized(dc.GetFont(), m_layout.numberPointSize()));
    const wxArrayString& labels = gd->getLabels();
    for (size_t i = 0; i < labels.size(); ++i) {
        // Each angle is worked out from the start, so rounding does not add up from label to
        // label. With a start of 135, a sweep of 270 and 5 divisions, label 2 sits at 135 + 108 =
        // 243 degrees.
        const double a = gd->getStartAngle() + double(i) * gd->getSweepAngle() / major;
        const PointD p = m_layout.at(a, m_layout.numberRadius());
        const wxSize size = dc.GetTextExtent(labels[i]);
        dc.DrawText(labels[i], static_cast<int>(p.x) - size.GetWidth() / 2,
                    static_cast<int>(p.y) - size.GetHeight() / 2);
    }
}

wxString QuorGaugeAgg::titleLines(const QUORGaugeDesc& gd)
{
    wxString title = gd.getTitle();
    // Only the first space becomes a line break: "Oil Pressure Left" turns into "Oil" above
    // "Pressure Left".
    const size_t space = title.find(' ');
    if (space != wxString::npos) {
        title[space] = '\n';
    }
    return title;
}

void QuorGaugeAgg::drawUnits(wxDC& dc, const QUORGaugeDesc& gd)
{
    const wxString units = unitsText(gd);
    // The number font may still be set in the DC. That does no harm, since sized replaces the
    // point size and keeps the rest.
    dc.SetFont(sized(dc.GetFont(), m_layout.unitsPointSize()));
    const int w = dc.GetTextExtent(units).GetWidth();
    dc.DrawText(units, static_cast<int>(m_layout.centreX() - w * 0.5),
                static_cast<int>(m_layout.unitsTop()));
    dc.SetFont(m_gaugeFont);
}

void QuorGaugeAgg::drawTitle(wxDC& dc, const QUORGaugeDesc& gd)
{
    dc.SetFont(sized(dc.GetFont(), m_layout.titlePointSize()));
    dc.SetPen(*wxWHITE_PEN);
    if (m_layout.side() <= ARC_TITLE_SIDE) {
        const wxString title = titleLines(gd);
        wxCoord tw = 0, th = 0;
        dc.GetMultiLineTextExtent(title, &tw, &th);
        DrawHelper::drawMultilineText(dc, title, wxPoint(m_layout.centreX() - tw / 2, m_layout.titleTop()),
                                      wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL);
    } else {
        const wxSize size = dc.GetSize();
        // The text radius is 0.77 of the dial radius, so 77 for a dial of 100. The last argument
        // is rounded up: a base size of 9 gives 15.3 and so 16.
        DrawHelper::DrawArcText(dc, gd.getTitle(), wxPoint(size.GetWidth() / 2, size.GetHeight() / 2),
                                1.1 * 0.7 * m_layout.dialRadius(), 270, 85,
                                static_cast<short>(std::ceil(1.7 * m_layout.basePointSize())));
    }
    dc.SetFont(m_gaugeFont);
}

void QuorGaugeAgg::drawValue(wxDC& dc, const wxString& text)
{
    // Starts from m_gaugeFont and not from the DC's font, because compose passes a fresh DC in
    // which no gauge font has been set.
    dc.SetFont(sized(m_gaugeFont, m_layout.valuePointSize()));
    dc.SetTextForeground(m_textColour);
    const wxSize size = dc.GetTextExtent(text);
    dc.DrawText(text, static_cast<int>(m_layout.centreX() - size.GetWidth() * 0.5),
                static_cast<int>(m_layout.valueCentreY() - size.GetHeight() / 2));
    dc.SetFont(m_gaugeFont);
}

void QuorGaugeAgg::drawNeedle(wxDC& dc, const QUORGaugeDesc& gd)
{
    if (!NeedleGaugeLayout::hasScale(gd)) {
        return;
    }
    // Without a value the needle rests at the start of the scale.
    const auto p = m_layout.needle(NeedleGaugeLayout::angleOf(m_hasValue ? m_value : gd.getMin(), gd));
    if (m_antiAliasedNeedle) {
        wxAgg& c = canvas();
        // Cleared to full transparency, unlike the opaque black used for the face, so that only
        // the needle is added to the picture and the face stays visible around it.
        c.clear(wxColour(0, 0, 0, 0));
        c.setFillColour(*wxRED);
        c.fillPolygon({p[0], p[1], p[2]});
        c.drawToDC(dc);
        return;
    }
    // The plain needle needs whole pixels; the fractions are cut off, so 99.9 becomes 99.
    const wxPoint points[3] = {wxPoint(int(p[0].x), int(p[0].y)), wxPoint(int(p[1].x), int(p[1].y)),
                               wxPoint(int(p[2].x), int(p[2].y))};
    dc.SetBrush(*wxRED_BRUSH);
    dc.SetPen(*wxRED_PEN);
    dc.DrawPolygon(3, points, 0, 0, wxODDEVEN_RULE);
}

void QuorGaugeAgg::Render(wxDC& dc)
{
    // The value text also follows the input switching, so it is part of
    // what decides whether the picture is still the one to show.
    const wxString text = valueText();
    if (m_faceDirty || m_pictureDirty || text != m_pictureText) {
        // Has to come before compose, which reads the face, the hub and the layout set here.
        if (m_faceDirty) {
            buildFace();
        }
        compose(text);
    }
    // The background is cleared only where the picture would not cover the whole DC; otherwise the
    // picture alone overwrites what was there.
    if (!m_picture.IsOk() || dc.GetSize() != m_picture.GetSize()) {
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
    }
    if (m_picture.IsOk()) {
        dc.DrawBitmap(m_picture, 0, 0, false);
    }
}

void QuorGaugeAgg::compose(const wxString& text)
{
    // Text and flag are settled before any drawing, so a picture that is empty or fails half way
    // is not composed again at each paint, only after the next change.
    m_pictureText = text;
    m_pictureDirty = false;
    const int side = m_layout.side();
    if (side <= 0) {
        m_picture = wxBitmap();
        return;
    }
    // The bitmap is kept while the side stays the same, so a new value does not allocate another.
    if (!m_picture.IsOk() || m_picture.GetWidth() != side) {
        m_picture = wxBitmap(side, side, 24);
    }
    wxMemoryDC dc(m_picture);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (m_face && m_face->IsOk()) {
        dc.DrawBitmap(*m_face, 0, 0, false);
    }
    const QUORGaugeDesc* gd = m_gd.load();
    if (m_layout.drawable()) {
        try {
            // The value goes first, so the needle passes over it, and the hub drawn at the end
            // covers the foot of the needle. If memory runs out here, the face and hub are still
            // shown.
            drawValue(dc, text);
            if (gd != nullptr) {
                drawNeedle(dc, *gd);
            }
        } catch (const std::bad_alloc&) {
            Logger::log(Logger::ERROR, "\nQuorGaugeAgg::OnPaint() - Error allocating memory!");
        }
    }
    if (m_hub && m_hub->IsOk()) {
        dc.DrawBitmap(*m_hub, static_cast<int>(m_layout.centreX() - m_layout.hubOuterRadius()),
                      static_cast<int>(m_layout.centreY() - m_layout.hubOuterRadius()), true);
    }
    dc.SelectObject(wxNullBitmap);
}

void QuorGaugeAgg::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

wxRegion QuorGaugeAgg::disc(const NeedleGaugeLayout& layout, double r)
{
    wxRegion region;
    // Builds the disc from rows one pixel high; a layout that yields no rows gives an empty
    // region.
    for (const NeedleGaugeLayout::Span& row : layout.disc(r)) {
        region.Union(row.x, row.y, row.width, 1);
    }
    return region;
}

wxRegion QuorGaugeAgg::GetShape()
{
    // The face's disc as the next paint lays it out, in client coordinates:
    // a window shaped by it shows nothing beside the face.
    const wxSize client = GetClientSize();
    Logger::log(Logger::MESSAGE, " QuorGaugeAgg::GetShape() - size : %i",
                std::min(client.GetWidth(), client.GetHeight()));
    const NeedleGaugeLayout layout(client.GetWidth(), client.GetHeight());
    return disc(layout, layout.radius());
}

wxRegion QuorGaugeAgg::GetBorderRegion()
{
    // The bezel ring: the face without the dial.
    const wxSize client = GetClientSize();
    Logger::log(Logger::MESSAGE, " QuorGaugeAgg::GetBorderRegion() - size : %i",
                std::min(client.GetWidth(), client.GetHeight()));
    const NeedleGaugeLayout layout(client.GetWidth(), client.GetHeight());
    wxRegion ring = disc(layout, layout.radius());
    // The part cut out is 3 pixels smaller in radius than the dial, so the ring reaches 3 pixels
    // into it: a dial of 90 is cut at 87.
    const wxRegion dial = disc(layout, layout.dialRadius() - 3);
    if (!ring.IsEmpty() && !dial.IsEmpty()) {
        ring.Subtract(dial);
    }
    return ring;
}

void QuorGaugeAgg::OnSize(wxSizeEvent&)
{
    const wxSize outer = GetParent() != nullptr ? GetParent()->GetClientSize() : GetSize();
    const int s = std::max(0, std::min(outer.GetWidth(), outer.GetHeight()));
    // SetSize raises another size event. The test ends the chain, because by then the window
    // already has the wanted size; a parent area of 300 by 200 leads to 200 by 200.
    if (GetSize() != wxSize(s, s)) {
        SetSize(s, s);
    }
    // Only marked, so several size events in a row cost a single rebuild at the next paint.
    m_faceDirty = true;
    Refresh(false);
}
