#pragma once

#include <wx/control.h>

class wxStaticTextEx;

// A plain control with one white label that a gauge frame holds beside
// its value widgets. It takes no values and nothing changes its label, so
// it shows as an empty area of the frame.
class QuorStateWidget : public wxControl
{
public:
    QuorStateWidget(wxWindow* parent, wxWindowID id, int x, int y, int width, int height,
                    long style, bool show);
    ~QuorStateWidget() override;

    // Paints the widget's own area; its label paints itself.
    void Render(wxDC& dc);

    wxStaticTextEx* label() const { return m_label; }
    wxWindow* hostWindow() const { return m_parent; }

private:
    void OnPaint(wxPaintEvent& event);

    wxStaticTextEx* m_label = nullptr;
    wxWindow* m_parent = nullptr;
};
