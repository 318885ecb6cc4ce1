#pragma once

#include <wx/control.h>
#include <wx/font.h>

// An owner-drawn horizontal bar: the value 0..100 as a fill from the left,
// optionally with the value as centred text whose colour flips at the
// fill edge.
class ProgressBar : public wxControl
{
public:
    enum { PB_SHOW_TEXT = 0x20 };

    ProgressBar(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0,
                const wxValidator& validator = wxDefaultValidator,
                const wxString& name = "ProgressBar");

    // Values outside the range are ignored and repaint nothing.
    void setValue(double value);
    double getValue() const { return m_value; }
    void setStyle(int flags) { m_style = flags; }
    void setFormat(const wxString& format);

    void Update() override;

    // Draws the bar as it shows now; the paint handler calls it.
    void Render(wxDC& dc);

    int getFontPointSize() const { return m_font.GetPointSize(); }
    // The number of filled pixel columns for the current value and width.
    int fillWidth() const;
    wxString valueText() const;

private:
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void setFontHeight(double points);

    double m_value = 60.0;
    double m_minimum = 0.0;
    double m_maximum = 100.0;
    wxString m_format = "%.1f %%";
    int m_width;
    int m_height;
    wxColour m_emptyColour{255, 255, 255};
    wxColour m_fillColour{0, 102, 151};
    int m_style = 0;
    wxFont m_font;

    wxDECLARE_EVENT_TABLE();
};
