/*
 * Swaps an icon between its two pictures as the left button goes down and up, and runs the
 * subclass's action on the release.
 */
#include "screens/PushIcon.h"

#include "screens/wxBitmapLayer.h"

wxBEGIN_EVENT_TABLE(PushIcon, QuorToolIconBase)
    EVT_LEFT_DOWN(PushIcon::OnLeftDown)
    EVT_LEFT_UP(PushIcon::OnLeftUp)
wxEND_EVENT_TABLE()

PushIcon::PushIcon(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxString& normalFile,
                   const wxString& pressedFile)
    : QuorToolIconBase(parent, id, pos, normalFile, wxSize(100, 100), wxNO_BORDER | wxSTAY_ON_TOP, wxPanelNameStr),
      m_normalLayer(loadLayer(0, normalFile)), m_pressedLayer(loadLayer(0, pressedFile))
{
}

PushIcon::~PushIcon() = default;

void PushIcon::initLayer()
{
    setLayer(m_normalLayer.get());
}

void PushIcon::OnLeftDown(wxMouseEvent&)
{
    showLayer(m_pressedLayer.get());
}

void PushIcon::OnLeftUp(wxMouseEvent&)
{
    // This only requests a repaint, so the picture at rest normally appears once act() has
    // returned.
    showLayer(m_normalLayer.get());
    act();
}
