/*
 * Draws a gauge whose value lights segments along an arc, with the number as text below. Three
 * layers are cached: the face with arc, ticks and labels, the coverage of each segment, and the
 * finished picture. New values and descriptions only set dirty flags and request repaints; Render
 * then rebuilds what is out of date, the face before the picture, and copies the result to the
 * window.
 */
#include "widgets/ArcBarGauge.h"

#include "base/Logger.h"
#include "base/Math.h"
#include "description/QUORGaugeDesc.h"
#include "widgets/SegmentFont.h"
#include "widgets/wxAgg.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <cmath>
#include <cstring>

namespace {

constexpr double DEG = 0.01745329252;

// The gauge is a third as high as it is wide: size 300 gives 100.
int heightFor(int size)
{
    return size / 3;
}

} // namespace

wxBEGIN_EVENT_TABLE(ArcBarGauge, QuorWidgetBase)
    EVT_PAINT(ArcBarGauge::OnPaint)
wxEND_EVENT_TABLE()

ArcBarGauge::ArcBarGauge(wxWindow* parent, wxWindowID id, const wxString&, int x, int y, int size,
                         long style, const GaugeDescList* gaugeDescs)
    : m_size(size, heightFor(size)),
      m_layout(size, heightFor(size), 1),
      m_textCentreX(size / 2),
      m_textBottomY(heightFor(size) - 5)
{
    // wxAutoBufferedPaintDC in OnPaint requires this style. Nothing is erased beforehand, so
    // Render has to cover the whole area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    CreateWidget(parent, id, wxPoint(x, y), m_size, style, wxPanelNameStr, gaugeDescs);
    Logger::log(Logger::MESSAGE, "ArcBarGauge CTOR START");
    m_digitFont = SegmentFont::make(static_cast<int>(size / 10.6));
    // The quality is known once the base has read the setting.
    m_layout = ArcBarLayout(size, heightFor(size), m_qualityFactor);
    // A bitmap needs at least one pixel each way, and a size below 3 gives a height of 0.
    m_face = wxBitmap(std::max(1, size), std::max(1, heightFor(size)), 24);
    // Has to follow the final layout, because the coverage is taken from its segments.
    buildCoverage();
    SetValue(0);
}

ArcBarGauge::~ArcBarGauge()
{
    leaveManager();
}

wxRegion ArcBarGauge::GetShape()
{
    return wxRegion(0, 0, m_size.GetWidth(), m_size.GetHeight());
}

wxAgg& ArcBarGauge::canvas()
{
    // Made on first use and kept, so redrawing the face does not allocate a canvas each time.
    if (!m_canvas) {
        m_canvas = std::make_unique<wxAgg>(m_size.GetWidth(), m_size.GetHeight());
    }
    return *m_canvas;
}

void ArcBarGauge::ApplyGaugeDesc()
{
    // The ticks and labels come from the description, so the face is redrawn. The coverage stays,
    // as it holds shapes and no colours.
    m_faceDirty = true;
    if (const QUORGaugeDesc* gd = m_gd.load()) {
        m_layout.calculateColours(*gd);
    }
    m_pictureDirty = true;
}

void ArcBarGauge::applyValue(double value)
{
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        Logger::log(Logger::MESSAGE, "m_gd is NULL !!");
        return;
    }
    // Not a number: the last value stays on display.
    if (std::isnan(value)) {
        return;
    }
    const double v = clampToScale(*gd, value);
    // Starts empty so that it gathers only the areas this value changes.
    m_lastInvalidated = wxRect();
    // The first value is laid out even when it equals the initial m_shownValue; after that an
    // equal value costs no repaint.
    if (v >= gd->getMin() && v <= gd->getMax() && (!m_hasValue || v != m_shownValue)) {
        m_hasValue = true;
        m_shownValue = v;
        layoutText();
        updateFill();
    }
    m_value = v;
}

void ArcBarGauge::showNoValue()
{
    // As made: no text and no segment lit.
    m_shownValue = 0;
    m_value = 0;
    m_valueText.clear();
    m_textRect = wxRect();
    m_fillAngle = ArcBarLayout::LEFT_END - 1;
    // The returned rectangle is not needed, since the whole control is refreshed below.
    m_layout.markChanged(m_fillAngle);
    m_pictureDirty = true;
    m_lastInvalidated = wxRect();
    Refresh(false);
}

wxRect ArcBarGauge::textRect(const wxString& text) const
{
    wxCoord w = 0, h = 0;
    GetTextExtent(text, &w, &h, nullptr, nullptr, &m_digitFont);
    // Centred across and anchored at the bottom: at size 300 a text of 60 by 28 pixels gets its
    // corner at 120, 67.
    return wxRect(m_textCentreX - w / 2, m_textBottomY - h, w, h);
}

void ArcBarGauge::layoutText()
{
    const wxRect before = m_textRect;
    m_valueText = formatValue(*m_gd.load(), m_shownValue);
    m_pictureDirty = true;
    m_textRect = textRect(m_valueText);
    m_textPosition = m_textRect.GetTopLeft();
    // The old area is included, or the ends of a longer previous text would remain on screen.
    invalidate(before.IsEmpty() ? m_textRect : before.Union(m_textRect));
}

void ArcBarGauge::updateFill()
{
    m_fillAngle = ArcBarLayout::fillAngleFor(m_shownValue, *m_gd.load());
    wxRect changed = m_layout.markChanged(m_fillAngle);
    // A small change of value may alter no segment, and then only the text is repainted.
    if (!changed.IsEmpty()) {
        m_pictureDirty = true;
        invalidate(changed.Inflate(3, 2));
    }
}

void ArcBarGauge::invalidate(const wxRect& rect)
{
    if (rect.IsEmpty()) {
        return;
    }
    m_lastInvalidated = m_lastInvalidated.IsEmpty() ? rect : m_lastInvalidated.Union(rect);
    RefreshRect(rect, false);
}

// Draws what does not depend on the value. With no description there is just the arc on black.
void ArcBarGauge::drawFace()
{
    const int w = m_size.GetWidth();
    const int h = m_size.GetHeight();
    if (w <= 0 || h <= 0) {
        return;
    }
    wxMemoryDC dc(m_face);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();

    const QUORGaugeDesc* gd = m_gd.load();
    const double cx = m_layout.centreX();
    const double cy = m_layout.centreY();
    const double c = w / 100.0;
    const double r = m_layout.radius() - 0.9 * c;
    wxAgg& agg = canvas();
    // Cleared to transparent, so the black of the bitmap shows through wherever nothing is drawn.
    agg.clear(wxColour(0, 0, 0, 0));
    agg.setStrokeColour(*wxGREEN);
    agg.drawArc(cx, cy, r, ArcBarLayout::RIGHT_END * DEG + 3.09,
                (ArcBarLayout::LEFT_END - ArcBarLayout::RIGHT_END) * DEG, 1.5);
    if (gd != nullptr) {
        for (const double angle : ArcBarLayout::tickAngles(gd->getMajorDivisions())) {
            const PointD inner = Math::polarToCartesian(angle, r - c, cx, cy);
            const PointD outer = Math::polarToCartesian(angle, r, cx, cy);
            agg.drawLine(inner.x, inner.y, outer.x, outer.y, 1.5);
        }
    }
    agg.drawToDC(dc);

    if (gd != nullptr) {
        dc.SetFont(wxFont(wxFontInfo(std::max(1, w / 30)).Family(wxFONTFAMILY_SWISS)));
        dc.SetTextForeground(*wxWHITE);
        const wxArrayString& labels = gd->getLabels();
        const double radius = 0.96 * m_layout.radius();
        for (const auto& [index, angle] : ArcBarLayout::labelAngles(labels, gd->getMajorDivisions())) {
            const wxSize size = dc.GetTextExtent(labels[index]);
            // Centres the label on its point of the arc. The sine is subtracted because y grows
            // downwards: at 90 degrees the label sits straight above the centre.
            dc.DrawText(labels[index],
                        static_cast<int>(cx + std::cos(angle * DEG) * radius - size.GetWidth() / 2),
                        static_cast<int>(cy - std::sin(angle * DEG) * radius - size.GetHeight() / 2));
        }
    }
    // The bitmap must leave the DC before it is read. The image copy gives compose plain RGB bytes
    // to start from.
    dc.SelectObject(wxNullBitmap);
    m_faceImage = m_face.ConvertToImage();
    m_faceDirty = false;
    m_pictureDirty = true;
}

// Draws each segment alone in white and records the pixels it touches with their alpha. compose
// can then recolour segments without rasterising them again.
void ArcBarGauge::buildCoverage()
{
    const int w = m_size.GetWidth();
    const int h = m_size.GetHeight();
    // Sized before the early return, so there is one list for each segment even when the gauge has
    // no area.
    m_coverage.assign(m_layout.segments().size(), {});
    if (w <= 0 || h <= 0) {
        return;
    }
    wxAgg scratch(w, h);
    scratch.setFillColour(*wxWHITE);
    scratch.setStrokeColour(*wxWHITE);
    for (size_t i = 0; i < m_layout.segments().size(); ++i) {
        const SegmentDesc& s = m_layout.segments()[i];
        scratch.clear(wxColour(0, 0, 0, 0));
        if (s.shapeKind == SegmentDesc::POLYGON) {
            scratch.fillPolygon({{double(s.corners[0].x), double(s.corners[0].y)},
                                 {double(s.corners[1].x), double(s.corners[1].y)},
                                 {double(s.corners[2].x), double(s.corners[2].y)},
                                 {double(s.corners[3].x), double(s.corners[3].y)}});
        } else if (s.shapeKind == SegmentDesc::STROKE) {
            scratch.drawLine(s.strokePoints[0].x, s.strokePoints[0].y, s.strokePoints[1].x,
                             s.strokePoints[1].y, s.strokeWidth);
        }
        const unsigned char* alpha = scratch.getAlphaPlane();
        for (int p = 0; p < w * h; ++p) {
            if (alpha[p] != 0) {
                // The index runs row by row: at width 300, pixel x 10, y 2 is 610, and its colour
                // starts at byte 1830 of the image.
                m_coverage[i].emplace_back(p, alpha[p]);
            }
        }
    }
}

void ArcBarGauge::compose()
{
    // Without a face the picture stays dirty, and Render paints plain black.
    if (!m_faceImage.IsOk()) {
        return;
    }
    if (!m_pictureImage.IsOk() || m_pictureImage.GetSize() != m_faceImage.GetSize()) {
        m_pictureImage = wxImage(m_faceImage.GetSize(), false);
    }
    unsigned char* data = m_pictureImage.GetData();
    // Starting from a clean face removes the previous segment colours, which would otherwise be
    // blended over again.
    std::memcpy(data, m_faceImage.GetData(),
                size_t(m_faceImage.GetWidth()) * m_faceImage.GetHeight() * 3);
    // Each segment blended in its colour by its coverage, as the canvas
    // would draw it.
    for (size_t i = 0; i < m_coverage.size(); ++i) {
        const SegmentDesc& s = m_layout.segments()[i];
        const wxColour& colour = s.isLit(m_fillAngle) ? s.litColour : s.unlitColour;
        const int rgb[3] = {colour.Red(), colour.Green(), colour.Blue()};
        for (const auto& [index, cover] : m_coverage[i]) {
            unsigned char* p = data + size_t(index) * 3;
            for (int k = 0; k < 3; ++k) {
                // Adding 127 rounds to the nearest value. Full cover 255 gives exactly the
                // segment's colour; cover 128 of 200 over black gives 100.
                p[k] = static_cast<unsigned char>((p[k] * (255 - cover) + rgb[k] * cover + 127) / 255);
            }
        }
    }
    m_picture = wxBitmap(m_pictureImage, 24);
    // The text goes on last, above the segments.
    if (m_picture.IsOk() && !m_valueText.empty()) {
        wxMemoryDC dc(m_picture);
        dc.SetFont(m_digitFont);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(m_valueText, m_textPosition);
        dc.SelectObject(wxNullBitmap);
    }
    m_pictureDirty = false;
}

void ArcBarGauge::Render(wxDC& dc)
{
    // Comes first because drawFace marks the picture dirty, which the next test picks up.
    if (m_faceDirty) {
        drawFace();
    }
    if (m_pictureDirty) {
        compose();
    }
    // The picture covers only its own size, so a DC of another size is blackened first.
    if (!m_picture.IsOk() || dc.GetSize() != m_picture.GetSize()) {
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
    }
    if (m_picture.IsOk()) {
        dc.DrawBitmap(m_picture, 0, 0, false);
    }
}

void ArcBarGauge::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}
