/*
 * Makes a control with an empty white label and fills its area with the background colour on each
 * paint event.
 */
#include "widgets/QuorStateWidget.h"

#include "base/Logger.h"
#include "widgets/wxStaticTextEx.h"

#include <wx/dcbuffer.h>

QuorStateWidget::QuorStateWidget(wxWindow* parent, wxWindowID id, int x, int y, int width,
                                 int height, long style, bool show)
{
    Logger::log(Logger::MESSAGE, "QuorStateWidget::QuorStateWidget START");
    // wxAutoBufferedPaintDC in OnPaint needs this style. With it wx does not erase the background,
    // so Render has to clear the whole area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Create(parent, id, wxPoint(x, y), wxSize(width, height), style, wxDefaultValidator,
           "QuorStateWidget");
    Show(show);
    // As a child window the label is destroyed by wx together with this control, so the destructor
    // does not delete it.
    m_label = new wxStaticTextEx(this, wxID_ANY, wxEmptyString, wxPoint(10, 10), wxSize(100, 20),
                                 0, "staticText");
    m_label->SetForegroundColour(wxColour(255, 255, 255));
    m_parent = parent;
    Bind(wxEVT_PAINT, &QuorStateWidget::OnPaint, this);
    Logger::log(Logger::MESSAGE, "QuorStateWidget::QuorStateWidget END");
}

QuorStateWidget::~QuorStateWidget()
{
    Logger::log(Logger::MESSAGE, "QuorStateWidget::~QuorStateWidget()");
}

void QuorStateWidget::Render(wxDC& dc)
{
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
}

void QuorStateWidget::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}
