/*
 * Ends a log replay from the toolbar. Like the play tool it takes the controller with code 13,
 * starts disabled and is enabled by events that select a file input. A click clears the
 * controller's playing flag and then sends code 12 through the frame layout handler to the tools
 * registered for it.
 */
#include "screens/TbTbStop.h"

#include "base/Logger.h"
#include "base/SelectInputEvent.h"
#include "core/QuorDeskController.h"
#include "screens/ToolBarToolHost.h"

TbTbStop::TbTbStop(int toolId) : QuorToolBarToolBase(toolId)
{
    registerImage(16, "tbStopInactive48.png");
    registerImage(17, "tbStopActive48.png");
}

void TbTbStop::init()
{
    loadImages();
    m_bitmap = stateBitmap(17);
    m_disabledBitmap = stateBitmap(16);
    addNeededObject(13);
    m_shortHelp = "Stop";
    m_longHelp = "Stop log";
}

void TbTbStop::SendObject(int code, wxEvtHandler* object, const wxString*)
{
    if (code != 13) {
        return;
    }
    m_QuorDeskController = dynamic_cast<QuorDeskController*>(object);
    if (m_QuorDeskController != nullptr) {
        follow(m_QuorDeskController, wxEVT_SELECT_INPUT_EVENT, &TbTbStop::OnSelectInputEvent);
        enableButton(false);
    }
}

void TbTbStop::OnTool(wxCommandEvent&)
{
    Logger::logText(Logger::MESSAGE, "TbTbStop::OnTool");
    if (m_QuorDeskController == nullptr) {
        return;
    }
    m_QuorDeskController->setFilePlaying(false);
    if (m_frameLayoutHandler != nullptr) {
        const wxString none;
        // TbTbPlay answers code 12 by showing picture 15 and reads neither the object nor the
        // text.
        m_frameLayoutHandler->SendObject(12, nullptr, &none);
    }
}

void TbTbStop::OnSelectInputEvent(SelectInputEvent& event)
{
    enableButton(isFileInput(event.getValue()));
    event.Skip();
}
