/*
 * Logs presses and releases, then lets them go on to the other handlers; the hiding itself is done
 * in act(), through the registry.
 */
#include "screens/HideIcon.h"

#include "base/Logger.h"
#include "screens/WindowRegBase.h"

HideIcon::HideIcon(wxWindow* parent, wxWindowID id, const wxPoint& pos)
    : PushIcon(parent, id, pos, "hide.png", "hide-down.png")
{
    // Logged before the picture changes.
    Bind(wxEVT_LEFT_DOWN, &HideIcon::OnPress, this);
    // wxWidgets calls the handler bound last first, so OnRelease must skip the event or handlers
    // bound earlier would not get it.
    Bind(wxEVT_LEFT_UP, &HideIcon::OnRelease, this);
}

void HideIcon::OnPress(wxMouseEvent& event)
{
    Logger::logText(Logger::MESSAGE, "HideIcon::OnLeftDown");
    event.Skip();
}

void HideIcon::OnRelease(wxMouseEvent& event)
{
    Logger::logText(Logger::MESSAGE, "HideIcon::OnLeftUp");
    event.Skip();
}

void HideIcon::act()
{
    if (m_windowReg != nullptr) {
        m_windowReg->UpdateList();
        m_windowReg->hideAll();
    }
}
