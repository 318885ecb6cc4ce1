/*
 * Shows on the toolbar whether raw logging is in effect and switches it on a click. Code 13
 * delivers the controller, whose two kinds of event each store one value here; updateImage then
 * combines both values into picture and tooltip. A click only flips the controller's flag and
 * leaves the picture to the event handlers.
 */
#include "screens/TbTbIsLogging.h"

#include "base/ECUEvent.h"
#include "base/ECULogEvent.h"
#include "base/Logger.h"
#include "core/QuorDeskController.h"

TbTbIsLogging::TbTbIsLogging(int toolId) : QuorToolBarToolBase(toolId)
{
    registerImage(0, "tbIsLogging48-false.png", "tbIsLogging-false.png");
    registerImage(1, "tbIsLogging48-true.png", "tbIsLogging-true.png");
}

void TbTbIsLogging::init()
{
    loadImages();
    m_bitmap = stateBitmap(0);
    addNeededObject(13);
    m_shortHelp = "Logging is Off";
    m_longHelp = "On/Off the raw log";
}

void TbTbIsLogging::SendObject(int code, wxEvtHandler* object, const wxString*)
{
    if (code != 13) {
        return;
    }
    // A null object or one of another type leaves the pointer null, and OnTool then only logs.
    m_QuorDeskController = dynamic_cast<QuorDeskController*>(object);
    if (m_QuorDeskController != nullptr) {
        follow(m_QuorDeskController, wxEVT_ECU_EVENT, &TbTbIsLogging::OnECUEvent);
        follow(m_QuorDeskController, wxEVT_ECU_LOG_EVENT, &TbTbIsLogging::OnECULogEvent);
    }
}

void TbTbIsLogging::OnTool(wxCommandEvent&)
{
    Logger::logText(Logger::MESSAGE, "TbTbIsLogging::OnTool israwlog");
    if (m_QuorDeskController == nullptr) {
        Logger::logText(Logger::MESSAGE, "TbTbIsLogging::OnTool m_QuorDeskController is NULL");
        return;
    }
    m_QuorDeskController->setRawLogging(!m_QuorDeskController->isRawLogging());
}

void TbTbIsLogging::OnToolR(wxCommandEvent&)
{
    Logger::logText(Logger::MESSAGE, "TbTbIsLogging::OnToolR");
}

void TbTbIsLogging::OnECUEvent(ECUEvent& event)
{
    m_ecuState = event.getValue();
    updateImage();
    // Skip lets further handlers of the same event run as well.
    event.Skip();
}

void TbTbIsLogging::OnECULogEvent(ECULogEvent& event)
{
    m_isLogging = event.getValue();
    updateImage();
    event.Skip();
}

void TbTbIsLogging::updateImage()
{
    // Only a running unit is logged: logging switched on while the unit is
    // in another state still shows off.
    const bool on = m_ecuState == 1 && m_isLogging == 1;
    // The text has to be set before updateLabels, which brings it to the toolbar.
    m_shortHelp = on ? "Logging is On" : "Logging is Off";
    setState(on ? 1 : 0, true);
    updateLabels();
}
