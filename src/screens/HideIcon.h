#pragma once

#include "screens/PushIcon.h"

class WindowRegBase;

// Hides the main window's windows through its registry; the main window
// shows them again when it is restored from its task-bar icon. Without a
// registry it only changes its picture.
class HideIcon : public PushIcon
{
public:
    HideIcon(wxWindow* parent, wxWindowID id, const wxPoint& pos);

    void setWindowReg(WindowRegBase* windowReg) { m_windowReg = windowReg; }

protected:
    void act() override;

private:
    void OnPress(wxMouseEvent& event);
    void OnRelease(wxMouseEvent& event);

    WindowRegBase* m_windowReg = nullptr;
};
