/*
 * Shows one toolbar picture for the GPS link and receiver together and switches the link on a
 * click. The controller arrives through SendObject under code 13, and its two events each update
 * one stored value before the picture is chosen from both.
 */
#include "screens/TbTbGPS.h"

#include "base/GPSCommEvent.h"
#include "base/GPSEvent.h"
#include "core/QuorDeskController.h"

TbTbGPS::TbTbGPS(int toolId) : QuorToolBarToolBase(toolId)
{
    registerImage(20, "tbGPS48-true.png", "tbGPS-true.png");
    registerImage(21, "tbGPS48-warning.png", "tbGPS-warning.png");
    registerImage(22, "tbGPS48-false.png", "tbGPS-false.png");
    registerImage(23, "tbGPS48-offline.png", "tbGPS-offline.png");
}

void TbTbGPS::init()
{
    loadImages();
    // Matches the values the fields start with: link 1 and state 0 also give key 22.
    m_bitmap = stateBitmap(22);
    addNeededObject(13);
    m_shortHelp = "GPS State";
    m_longHelp = "Show the GPS State";
}

void TbTbGPS::SendObject(int code, wxEvtHandler* object, const wxString*)
{
    if (code != 13) {
        return;
    }
    m_QuorDeskController = dynamic_cast<QuorDeskController*>(object);
    if (m_QuorDeskController != nullptr) {
        follow(m_QuorDeskController, wxEVT_GPS_EVENT, &TbTbGPS::OnGPSEvent);
        follow(m_QuorDeskController, wxEVT_GPS_COMM_EVENT, &TbTbGPS::OnGPSCommEvent);
    }
}

void TbTbGPS::OnTool(wxCommandEvent&)
{
    if (m_QuorDeskController != nullptr) {
        // Asks the controller for the current setting instead of using the last report, so a click
        // works before an event has arrived.
        m_QuorDeskController->setGPSOnline(!m_QuorDeskController->isGPSOnline());
    }
}

void TbTbGPS::OnGPSEvent(GPSEvent& event)
{
    m_gpsState = event.getValue();
    updateImage();
    event.Skip();
}

void TbTbGPS::OnGPSCommEvent(GPSCommEvent& event)
{
    m_gpsComm = event.getValue();
    updateImage();
    event.Skip();
}

int TbTbGPS::imageKey(int gpsComm, int gpsState)
{
    // The link is tested first: link 0 with state 1 gives 23, link 1 with state 1 gives 20.
    if (gpsComm == 0) {
        return 23;
    }
    switch (gpsState) {
    case 0:
        return 22;
    case 1:
        return 20;
    case 2:
        return 21;
    default:
        return -1;
    }
}

void TbTbGPS::updateImage()
{
    const int key = imageKey(m_gpsComm, m_gpsState);
    if (key >= 0) {
        setState(key, true);
    }
}
