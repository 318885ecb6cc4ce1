/*
 * A push icon whose action sends its parent window an ordinary close request.
 */
#include "screens/ExitIcon.h"

ExitIcon::ExitIcon(wxWindow* parent, wxWindowID id, const wxPoint& pos)
    : PushIcon(parent, id, pos, "officon.png", "officon-down.png"), m_parent(parent)
{
}

void ExitIcon::act()
{
    m_parent->Close(false);
}
