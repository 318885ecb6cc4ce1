#pragma once

#include "screens/PushIcon.h"

// Pops up the screen manager's menu of screens. The menu hangs in the menu
// bar, which the toolkit will not pop up, so a copy with the same ids,
// labels and marks is shown; the chosen entry's mark is toggled on the
// original and its command travels up to the screen manager, as a menu-bar
// click would leave it.
class ScreenIcon : public PushIcon
{
public:
    ScreenIcon(wxWindow* parent, wxWindowID id, const wxPoint& pos);

    void setMenu(wxMenu* menu) { m_popupMenu = menu; }

protected:
    void act() override;

private:
    wxMenu* m_popupMenu = nullptr;
};
