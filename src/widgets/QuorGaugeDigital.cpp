/*
 * Shows a value as digits in a child control and as a zone bar that the widget paints itself. A
 * new description or value updates labels and dirty flags and asks for a repaint; the next Render
 * then calls compose, which redraws the bar if needed and puts bar, cover, title and backdrop into
 * one cached bitmap. Drawing the bar also sets m_range, which greyCoverStart reads, so the bar
 * must come before the cover. Value and units are not in that bitmap, because their controls draw
 * them.
 */
#include "widgets/QuorGaugeDigital.h"

#include "base/DirHelper.h"
#include "base/Logger.h"
#include "description/QUORGaugeDesc.h"
#include "widgets/SegmentFont.h"
#include "widgets/wxStaticTextEx.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>

#include <algorithm>
#include <cmath>

namespace {

const wxColour AMBER(255, 204, 0);
const wxColour BAR_GREEN(0, 155, 0);
const wxColour COVER_GREY(64, 64, 64);

// The read-out before its first value.
const char* const NO_VALUE = "---";

} // namespace

wxBEGIN_EVENT_TABLE(QuorGaugeDigital, QuorWidgetBase)
    EVT_PAINT(QuorGaugeDigital::OnPaint)
    EVT_SIZE(QuorGaugeDigital::OnSize)
wxEND_EVENT_TABLE()

QuorGaugeDigital::QuorGaugeDigital(wxWindow* parent, wxWindowID id, const wxString& symbol, int x,
                                   int y, int size, const wxString&, long style,
                                   const GaugeDescList* gaugeDescs)
{
    // Every position follows from w by integer division. A size of 200 gives a height of 100, a
    // bar at (22, 11) that is 158 wide, and a value control reaching from 15 to 160, where the
    // units begin.
    const int w = size;
    const int h = static_cast<int>(w * 0.5);
    // wxAutoBufferedPaintDC, used in OnPaint, requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    CreateWidget(parent, id, wxPoint(x, y), wxSize(w, h), style, "QuorGaugeDigital", gaugeDescs);

    m_valueFont = SegmentFont::make(static_cast<int>(0.3 * w - 10));
    m_barPos = wxPoint(w / 9, w / 18);
    m_barSize = wxSize(w - w / 10 - w / 9, BAR_HEIGHT);
    const long labelStyle = wxST_NO_AUTORESIZE;
    m_title = new wxStaticTextEx(this, wxID_ANY, wxEmptyString, m_barPos, m_barSize,
                                 labelStyle | wxALIGN_CENTRE_HORIZONTAL, "staticText");
    m_units = new wxStaticTextEx(this, wxID_ANY, wxEmptyString,
                                 wxPoint(w - w / 10 - 20, h - w / 14 - 12), wxSize(20, 12),
                                 labelStyle | wxALIGN_LEFT, "staticText");
    m_valueLabel = new wxStaticTextEx(
        this, wxID_ANY, wxEmptyString, wxPoint(w / 13, 13 + w / 18),
        wxSize(w - w / 10 - 20 - w / 13, h - (13 + w / 18) - w / 12 + 1),
        labelStyle | wxALIGN_RIGHT, "staticText");

    m_valueLabel->SetForegroundColour(AMBER);
    m_units->SetForegroundColour(*wxWHITE);
    m_title->SetForegroundColour(*wxWHITE);
    if (parent != nullptr) {
        parent->SetBackgroundColour(*wxBLACK);
    }
    m_title->SetBackgroundColour(*wxBLACK);
    m_valueLabel->SetBackgroundColour(*wxBLACK);
    m_units->SetBackgroundColour(*wxBLACK);
    // The seven-segment face runs taller per point than the one the sizes
    // were chosen for: shrink it until a line fits the value control.
    wxCoord lineHeight = 0;
    m_valueLabel->GetTextExtent("8", nullptr, &lineHeight, nullptr, nullptr, &m_valueFont);
    const int room = m_valueLabel->GetSize().GetHeight();
    if (lineHeight > room && room > 0) {
        // With a line height of 80 and room for 61, a 50 point face becomes 50 * 61 / 80 = 38
        // points.
        m_valueFont.SetPointSize(std::max(1, m_valueFont.GetPointSize() * room / lineHeight));
    }
    // The height-fitted size is kept as the upper limit from which fitValueFont starts for each
    // description.
    m_fullPointSize = m_valueFont.GetPointSize();
    m_valueLabel->SetFont(m_valueFont);
    // compose draws the title into the picture, beneath the backdrop; the hidden control still
    // supplies the title's font.
    m_title->Hide();

    selectGaugeDescBySymbol(symbol);
    showNoValue();

    const wxString file = DirHelper::getDir(DIR_GRAPHICS, true) + BACKDROP;
    if (wxFileName::FileExists(file) && m_backdrop.LoadFile(file, wxBITMAP_TYPE_PNG)) {
        m_scaledBackdrop = m_backdrop.Scale(std::max(1, w), std::max(1, h), wxIMAGE_QUALITY_BICUBIC);
        m_backdropBitmap = wxBitmap(m_scaledBackdrop);
    } else {
        // Not fatal: m_backdropBitmap stays invalid and compose leaves the backdrop out.
        Logger::log(Logger::WARNING, "QuorGaugeDigital: cannot read the backdrop %s", file);
    }

    SetBackgroundColour(*wxWHITE);
    // A bitmap needs a positive width, even when a tiny size leaves no room for the bar.
    m_barBitmap = wxBitmap(std::max(1, m_barSize.GetWidth()), BAR_HEIGHT, 24);
    m_barDirty = true;
    SetWindowStyle(GetWindowStyle() | wxNO_BORDER);
}

QuorGaugeDigital::~QuorGaugeDigital()
{
    // Called here, while the members and overrides of this class still exist.
    leaveManager();
}

// Takes over title, units and digit size from the selected description. The bar is marked dirty
// even without one, and stays so until compose finds a description to draw it from.
void QuorGaugeDigital::ApplyGaugeDesc()
{
    if (const QUORGaugeDesc* gd = m_gd.load()) {
        m_title->SetLabelText(gd->getTitle());
        m_units->SetLabelText(gd->getUnits());
        fitValueFont(*gd);
    }
    m_barDirty = true;
    m_pictureDirty = true;
    Refresh(false);
}

// Stores the clamped value and repaints when its formatted text changes. Not a number leaves the
// last reading in place. Without a description there is no scale or format, so the raw value is
// stored and nothing is shown.
void QuorGaugeDigital::applyValue(double value)
{
    if (std::isnan(value)) {
        return;
    }
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        m_value = value;
        return;
    }
    const double v = clampToScale(*gd, value);
    m_value = v;
    m_hasValue = true;
    const wxString text = formatValue(*gd, v);
    // Values that format alike cause no repaint, so the grey cover also moves only when the digits
    // do.
    if (text != m_shownText) {
        m_valueLabel->SetLabelText(text);
        m_pictureDirty = true;
        Refresh(false);
    }
    m_shownText = text;
}

// Putting the placeholder into m_shownText as well makes the next number differ from it, so that
// applyValue updates the label.
void QuorGaugeDigital::showNoValue()
{
    m_value = 0;
    m_shownText = NO_VALUE;
    m_valueLabel->SetLabelText(m_shownText);
    m_pictureDirty = true;
    Refresh(false);
}

void QuorGaugeDigital::fitValueFont(const QUORGaugeDesc& gd)
{
    // The label is right-aligned and cuts what does not fit on the left, so
    // a face too wide for the scale's longest value would drop its leading
    // digits. Shown values are clamped to the scale, so its ends are the
    // longest texts.
    const wxString ends[] = {formatValue(gd, gd.getMin()), formatValue(gd, gd.getMax())};
    const int room = m_valueLabel->GetSize().GetWidth();
    wxFont font = m_valueFont;
    // Starting from the full size rather than the current one lets the digits grow again when a
    // new scale has shorter texts.
    int size = m_fullPointSize;
    for (;;) {
        font.SetPointSize(size);
        wxCoord widest = 0;
        for (const wxString& text : ends) {
            wxCoord w = 0;
            m_valueLabel->GetTextExtent(text, &w, nullptr, nullptr, nullptr, &font);
            widest = std::max(widest, w);
        }
        if (widest <= room || size <= 1 || room <= 0) {
            break;
        }
        // Widths are not strictly proportional to point size, so the estimate is measured again. A
        // text 190 wide at 38 points in a room of 145 gives 38 * 145 / 190 = 29. Going down by at
        // least one point each time makes the loop end.
        size = std::max(1, std::min(size - 1, static_cast<int>(size * room / widest)));
    }
    if (font.GetPointSize() != m_valueFont.GetPointSize()) {
        m_valueFont = font;
        m_valueLabel->SetFont(m_valueFont);
        m_valueLabel->Refresh();
    }
}

// Draws the zones over a green ground into m_barBitmap and sets m_range for greyCoverStart.
// Returns false without a description, which keeps the bar dirty. Zones are drawn in list order,
// so a later one covers an earlier one where they overlap.
bool QuorGaugeDigital::drawZoneBar()
{
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd == nullptr) {
        return false;
    }
    wxMemoryDC dc(m_barBitmap);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    const double width = m_barSize.GetWidth();
    m_range = gd->getMax() - gd->getMin();
    dc.SetPen(wxPen(BAR_GREEN));
    dc.SetBrush(wxBrush(BAR_GREEN));
    dc.DrawRectangle(0, 0, m_barSize.GetWidth(), BAR_HEIGHT);
    // A void range shows the plain bar: zones cannot be placed on it.
    if (m_range > 0 && std::isfinite(m_range)) {
        // The offset moves the scale's minimum to column 0. For a scale from 50 to 250 on a bar
        // 158 wide it is -39.5, so 150 lands at 158 * 0.75 - 39.5 = 79, the middle.
        const double offset = -(gd->getMin() / m_range) * width;
        // Far-off zones are cut to a little beyond the bar before they
        // become pixel positions.
        auto x = [&](double v) {
            return static_cast<int>(std::clamp(width * (v / m_range) + offset, -1.0, width + 1));
        };
        for (const GaugeZone& zone : gd->getZones()) {
            // A zone without a colour leaves the green ground visible.
            if (zone.colour == nullptr) {
                continue;
            }
            const int x1 = x(zone.from);
            const int x2 = x(zone.to);
            dc.SetPen(wxPen(*zone.colour, 1));
            dc.SetBrush(wxBrush(*zone.colour));
            dc.DrawRectangle(x1, 0, x2 - x1, BAR_HEIGHT);
        }
    }
    dc.SelectObject(wxNullBitmap);
    return true;
}

// Relies on m_range from the last drawZoneBar; before the first one it is zero and the cover is
// empty.
int QuorGaugeDigital::greyCoverStart() const
{
    const QUORGaugeDesc* gd = m_gd.load();
    const int end = m_barPos.x + m_barSize.GetWidth() - 1;
    if (gd == nullptr || !(m_range > 0) || !std::isfinite(m_range)) {
        return end;
    }
    if (!m_hasValue) {
        // Nothing lit without a value.
        return m_barPos.x;
    }
    // Counts back from the right end. With the bar at 22, 158 wide, and a scale from 50 to 250,
    // the value 150 gives 180 - 100 * 0.79 + 1 = 102. The maximum gives 181, which is cut to the
    // end, 179, so nothing is covered.
    const double g = m_barPos.x + m_barSize.GetWidth() -
                     (gd->getMax() - m_value) * (m_barSize.GetWidth() / m_range) + 1;
    return static_cast<int>(std::clamp(g, double(m_barPos.x), double(end)));
}

// Copies the cached picture, composing it first if anything changed. Without a description the bar
// stays dirty, so each call composes again.
void QuorGaugeDigital::Render(wxDC& dc)
{
    if (m_pictureDirty || m_barDirty) {
        compose();
    }
    // A picture of the target's size covers it completely, so clearing is needed only when the
    // sizes differ or there is no picture.
    if (!m_picture.IsOk() || dc.GetSize() != m_picture.GetSize()) {
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
    }
    if (m_picture.IsOk()) {
        dc.DrawBitmap(m_picture, 0, 0, false);
    }
}

void QuorGaugeDigital::compose()
{
    const wxSize size = GetSize();
    // An empty window cannot have a bitmap; the dirty flags stay set for a later attempt.
    if (size.GetWidth() <= 0 || size.GetHeight() <= 0) {
        return;
    }
    if (!m_picture.IsOk() || m_picture.GetSize() != size) {
        m_picture = wxBitmap(size.GetWidth(), size.GetHeight(), 24);
    }
    wxMemoryDC dc(m_picture);
    dc.SetBackground(*wxBLACK_BRUSH);
    dc.Clear();
    if (m_barDirty) {
        m_barDirty = !drawZoneBar();
    }
    const QUORGaugeDesc* gd = m_gd.load();
    if (gd != nullptr && !m_barDirty) {
        dc.DrawBitmap(m_barBitmap, m_barPos.x, m_barPos.y, true);
        const int g = greyCoverStart();
        const int end = m_barPos.x + m_barSize.GetWidth() - 1;
        if (g < end) {
            dc.SetPen(wxPen(COVER_GREY));
            dc.SetBrush(wxBrush(COVER_GREY));
            // A wxRect made from two points includes both corners, so y to y + 12 covers the 13
            // rows of BAR_HEIGHT.
            dc.DrawRectangle(wxRect(wxPoint(g, m_barPos.y), wxPoint(end, m_barPos.y + 12)));
        }
        dc.SetFont(m_title->GetFont());
        dc.SetTextForeground(*wxWHITE);
        const int tw = dc.GetTextExtent(gd->getTitle()).GetWidth();
        dc.DrawText(gd->getTitle(), (GetSize().GetWidth() - tw) / 2, m_barPos.y - 1);
    }
    // Drawn last, so that it lies over the bar and the title.
    if (m_backdropBitmap.IsOk()) {
        dc.DrawBitmap(m_backdropBitmap, 0, 0, true);
    }
    dc.SelectObject(wxNullBitmap);
    m_pictureDirty = false;
}

void QuorGaugeDigital::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

// The height is one less than the window's, so the bottom row is outside the shape.
wxRegion QuorGaugeDigital::GetShape()
{
    const wxSize size = GetSize();
    return wxRegion(0, 0, size.GetWidth() + 2, size.GetHeight() - 1);
}

void QuorGaugeDigital::OnSize(wxSizeEvent&)
{
    // The layout stays that of construction.
}
