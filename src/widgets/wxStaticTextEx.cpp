/*
 * Relays a label's mouse events to the parent it was created with, by moving the coordinates in
 * place and handing on the same event object.
 */
#include "widgets/wxStaticTextEx.h"

wxBEGIN_EVENT_TABLE(wxStaticTextEx, wxStaticText)
    EVT_MOUSE_EVENTS(wxStaticTextEx::OnMouseEvent)
wxEND_EVENT_TABLE()

wxStaticTextEx::wxStaticTextEx(wxWindow* parent, wxWindowID id, const wxString& label,
                               const wxPoint& pos, const wxSize& size, long style,
                               const wxString& name)
    : wxStaticText(parent, id, label, pos, size, style, name), m_parentWindow(parent)
{
}

void wxStaticTextEx::OnMouseEvent(wxMouseEvent& event)
{
    // A child's position counts from its parent's client origin: (3, 2) in a label at (10, 5)
    // becomes (13, 7).
    const wxPoint at = GetPosition();
    event.m_x += at.x;
    event.m_y += at.y;
    if (m_parentWindow) {
        m_parentWindow->GetEventHandler()->ProcessEvent(event);
    }
}
