#pragma once

#include <wx/window.h>

// A plain window that paints its label itself, centred, either level or
// turned by 90 degrees to read upwards.
class StaticLabel : public wxWindow
{
public:
    StaticLabel(wxWindow* parent, const wxString& label, bool vertical);

    bool isVertical() const { return m_vertical; }
    // Paints onto a DC of the window's size.
    void paint(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);

    bool m_vertical;
};
