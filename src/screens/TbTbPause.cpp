/*
 * Registers the pause button's pictures, 19 for normal and 18 for disabled, and disables the
 * button when code 9 arrives.
 */
#include "screens/TbTbPause.h"

TbTbPause::TbTbPause(int toolId) : QuorToolBarToolBase(toolId)
{
    registerImage(18, "tbPauseInactive48.png");
    registerImage(19, "tbPauseActive48.png");
}

void TbTbPause::init()
{
    loadImages();
    m_bitmap = stateBitmap(19);
    m_disabledBitmap = stateBitmap(18);
    addNeededObject(9);
    m_shortHelp = "Pause";
    m_longHelp = "Pause log replay";
}

void TbTbPause::SendObject(int code, wxEvtHandler*, const wxString*)
{
    if (code == 9) {
        enableButton(false);
    }
}
