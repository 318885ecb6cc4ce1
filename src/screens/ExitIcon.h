#pragma once

#include "screens/PushIcon.h"

// Asks its gauge screen to close (not forced: a screen may refuse).
class ExitIcon : public PushIcon
{
public:
    ExitIcon(wxWindow* parent, wxWindowID id, const wxPoint& pos);

protected:
    void act() override;

private:
    wxWindow* m_parent;
};
