/*
 * Draws a centred label on a plain window, level or reading upwards. OnPaint hands a buffered DC
 * to paint, which covers the whole area before it draws the text.
 */
#include "editors/StaticLabel.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>

StaticLabel::StaticLabel(wxWindow* parent, const wxString& label, bool vertical)
    : wxWindow(parent, wxID_ANY, wxPoint(0, 0), wxSize(1, 1), 0, wxPanelNameStr), m_vertical(vertical)
{
    // Tells wxWidgets not to erase the background, so paint has to fill it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetLabel(label);
    Bind(wxEVT_PAINT, &StaticLabel::OnPaint, this);
}

void StaticLabel::paint(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBrush(wxBrush(face));
    dc.SetPen(wxPen(face, 1));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetBackgroundMode(wxTRANSPARENT);
    dc.SetFont(GetFont());
    dc.SetTextForeground(GetForegroundColour());
    wxCoord tw = 0, th = 0;
    dc.GetTextExtent(GetLabel(), &tw, &th);
    if (m_vertical) {
        // Rotated text starts at its lower end: in a 20 x 100 window, a text 60 long and 12 high
        // starts at x 4, y 80 and ends at y 20.
        dc.DrawRotatedText(GetLabel(), (size.x - th) / 2, (size.y - tw) / 2 + tw, 90);
    } else {
        dc.DrawText(GetLabel(), (size.x - tw) / 2, (size.y - th) / 2);
    }
}

void StaticLabel::OnPaint(wxPaintEvent& event)
{
    wxBufferedPaintDC dc(this);
    paint(dc);
    event.Skip();
}
