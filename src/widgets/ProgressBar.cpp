/*
 * Draws a percentage bar whose text changes colour at the fill edge. Setting a value or resizing
 * only invalidates the control; the later paint event calls Render(), which works out fill and
 * text afresh. Render() draws the whole bar twice in swapped colours and joins the two pictures at
 * the fill width.
 */
#include "widgets/ProgressBar.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>

#include <cmath>

wxBEGIN_EVENT_TABLE(ProgressBar, wxControl)
    EVT_SIZE(ProgressBar::OnSize)
    EVT_PAINT(ProgressBar::OnPaint)
wxEND_EVENT_TABLE()

ProgressBar::ProgressBar(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                         long style, const wxValidator& validator, const wxString& name)
    : m_width(size.GetWidth()), m_height(size.GetHeight())
{
    // wx wants this style before the window is created; the buffered paint DC relies on it, since
    // the paint handler covers the whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, pos, size, style | wxBORDER_NONE, validator, name);
    SetInitialSize(size);
    setFontHeight(m_height * 0.4);
}

void ProgressBar::setFontHeight(double points)
{
    // A font of 0 points asserts; a bar without a real size yet gets 1.
    const int size = std::max(1, static_cast<int>(points));
    m_font = wxFont(wxFontInfo(size).Family(wxFONTFAMILY_SWISS).FaceName("Arial").Bold());
}

void ProgressBar::setValue(double value)
{
    // Not a number fails both comparisons and is ignored too.
    if (value >= m_minimum && value <= m_maximum) {
        m_value = value;
        Refresh(false);
    }
}

void ProgressBar::setFormat(const wxString& format)
{
    m_format = format;
}

void ProgressBar::Update()
{
    // Replaces the wx method that repaints at once: this one only queues a repaint.
    Refresh(false);
}

int ProgressBar::fillWidth() const
{
    // Width 200 and value 60 in 0 to 100 give 120 columns.
    const double fill = m_width * m_value / (m_maximum - m_minimum);
    return std::max(0, std::min(m_width, static_cast<int>(fill)));
}

wxString ProgressBar::valueText() const
{
    // The format must hold one floating-point conversion, since the value is passed as a double.
    return wxString::Format(m_format, m_value);
}

void ProgressBar::OnSize(wxSizeEvent&)
{
    const wxSize client = GetClientSize();
    // Compared before m_height is overwritten below; a change of width alone keeps the font.
    if (client.GetHeight() != m_height) {
        setFontHeight(client.GetHeight() * 0.6);
    }
    m_width = client.GetWidth();
    m_height = client.GetHeight();
    Refresh(false);
}

void ProgressBar::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

void ProgressBar::Render(wxDC& dc)
{
    dc.SetBackground(wxBrush(m_emptyColour));
    dc.Clear();
    // Nothing to draw into before the control has a real size.
    if (m_width <= 0 || m_height <= 0) {
        return;
    }
    const int fill = fillWidth();
    const wxString text = valueText();

    wxBitmap filled(m_width, m_height);
    wxBitmap empty(m_width, m_height);
    // The DCs are declared after their bitmaps, so they are destroyed first and let go of them.
    wxMemoryDC a(filled);
    wxMemoryDC b(empty);
    auto prepare = [this](wxMemoryDC& mdc, const wxColour& face, const wxColour& ink) {
        mdc.SetBackground(wxBrush(face));
        mdc.Clear();
        mdc.SetBrush(wxBrush(face));
        mdc.SetPen(*wxTRANSPARENT_PEN);
        mdc.DrawRectangle(0, 0, m_width, m_height);
        mdc.SetBackgroundMode(wxTRANSPARENT);
        mdc.SetFont(m_font);
        mdc.SetTextForeground(ink);
    };
    prepare(a, m_fillColour, m_emptyColour);
    prepare(b, m_emptyColour, m_fillColour);
    if (m_style & PB_SHOW_TEXT) {
        wxCoord tw = 0;
        wxCoord th = 0;
        a.GetTextExtent(text, &tw, &th);
        const int x = (m_width - tw) / 2;
        const int y = (m_height - th) / 2;
        // Both pictures carry the text at the same spot, so a letter cut by the fill edge
        // continues in the other colour without a jump.
        a.DrawText(text, x, y);
        b.DrawText(text, x, y);
    }
    if (fill > 0) {
        dc.Blit(0, 0, fill, m_height, &a, 0, 0, wxCOPY);
    }
    if (fill < m_width) {
        // Source and target start at the same column, so the right part of the second picture
        // lands unshifted.
        dc.Blit(fill, 0, m_width - fill, m_height, &b, fill, 0, wxCOPY);
    }
}
