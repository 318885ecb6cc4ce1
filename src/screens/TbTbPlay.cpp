/*
 * Runs the play and pause button of the log replay. Code 13 binds it to the controller and starts
 * it disabled; input selection events then enable or disable it, and a click flips the
 * controller's playing flag. Code 12, which the stop tool sends, puts picture 15 back without
 * touching the controller.
 */
#include "screens/TbTbPlay.h"

#include "base/SelectInputEvent.h"
#include "core/QuorDeskController.h"

#include <wx/toolbar.h>

TbTbPlay::TbTbPlay(int toolId) : QuorToolBarToolBase(toolId)
{
    registerImage(14, "tbPlayInactive48.png");
    registerImage(15, "tbPlayActive48.png");
    registerImage(18, "tbPauseInactive48.png");
    registerImage(19, "tbPauseActive48.png");
}

void TbTbPlay::init()
{
    loadImages();
    m_bitmap = stateBitmap(15);
    m_disabledBitmap = stateBitmap(14);
    addNeededObject(13);
    addNeededObject(12);
    m_shortHelp = "Play";
    m_longHelp = "On/Off play log";
}

void TbTbPlay::SendObject(int code, wxEvtHandler* object, const wxString*)
{
    if (code == 12) {
        setState(15, true);
    } else if (code == 13) {
        m_QuorDeskController = dynamic_cast<QuorDeskController*>(object);
        if (m_QuorDeskController == nullptr) {
            return;
        }
        follow(m_QuorDeskController, wxEVT_SELECT_INPUT_EVENT, &TbTbPlay::OnSelectInputEvent);
        enableButton(false);
        setState(19, true);
    }
}

void TbTbPlay::OnTool(wxCommandEvent&)
{
    if (m_QuorDeskController == nullptr) {
        return;
    }
    m_QuorDeskController->setFilePlaying(!m_QuorDeskController->isFilePlaying());
    // The flag is read back after the switch, so the picture follows what the controller holds: 19
    // while playing, 15 otherwise.
    setState(m_QuorDeskController->isFilePlaying() ? 19 : 15, true);
}

void TbTbPlay::OnSelectInputEvent(SelectInputEvent& event)
{
    enableButton(isFileInput(event.getValue()));
    event.Skip();
}
