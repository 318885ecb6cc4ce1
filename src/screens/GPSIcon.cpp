/*
 * Shows the GPS receiver's condition as one of four pictures. Controller events store the port
 * state and the fix state, and show() picks the picture from both. SetQuorDeskController() has to
 * come before initLayer() if the icon is to open with the receiver's last known state.
 */
#include "screens/GPSIcon.h"

#include "base/GPSCommEvent.h"
#include "base/GPSEvent.h"
#include "base/Logger.h"
#include "core/QuorDeskController.h"
#include "screens/wxBitmapLayer.h"

wxBEGIN_EVENT_TABLE(GPSIcon, QuorToolIconBase)
    EVT_ACTIVATE(GPSIcon::OnActivate)
wxEND_EVENT_TABLE()

GPSIcon::GPSIcon(wxWindow* parent, wxWindowID id, int x, int y, RTDataMgrFacade* rtDataMgr)
    : QuorToolIconBase(parent, id, wxPoint(x, y), "tbGPS-offline.png", wxSize(100, 100),
                       wxNO_BORDER | wxSTAY_ON_TOP, wxPanelNameStr),
      m_warningLayer(loadLayer(0, "tbGPS-warning.png")), m_fixLayer(loadLayer(0, "tbGPS-true.png")),
      m_noFixLayer(loadLayer(0, "tbGPS-false.png")), m_offlineLayer(loadLayer(0, "tbGPS-offline.png"))
{
    if (rtDataMgr != nullptr) {
        m_rtDataMgr = rtDataMgr;
    }
}

GPSIcon::~GPSIcon()
{
    // The arguments mirror those of Bind(), which is how the bindings are found. The controller
    // has to outlive the icon.
    if (m_QuorDeskController != nullptr) {
        m_QuorDeskController->Unbind(wxEVT_GPS_EVENT, &GPSIcon::OnGPSEvent, this);
        m_QuorDeskController->Unbind(wxEVT_GPS_COMM_EVENT, &GPSIcon::OnGPSCommEvent, this);
    }
}

void GPSIcon::initLayer()
{
    // Matches the initial field values, port state 1 and fix state 0, and stays if there is no
    // controller.
    setLayer(m_noFixLayer.get());
    if (m_QuorDeskController != nullptr) {
        // The receiver as it stands when the screen opens.
        m_gpsState = m_QuorDeskController->getLastGpsState();
        m_gpsCommState = m_QuorDeskController->getLastGpsComm();
        show();
    }
}

// The controller must not be null, and the destructor undoes one pair of bindings, so call this
// once.
void GPSIcon::SetQuorDeskController(QuorDeskController* controller)
{
    m_QuorDeskController = controller;
    controller->Bind(wxEVT_GPS_EVENT, &GPSIcon::OnGPSEvent, this);
    controller->Bind(wxEVT_GPS_COMM_EVENT, &GPSIcon::OnGPSCommEvent, this);
}

void GPSIcon::OnGPSEvent(GPSEvent& event)
{
    m_gpsState = event.getValue();
    show();
    // Skip() lets other handlers bound to the controller receive the event too.
    event.Skip();
}

void GPSIcon::OnGPSCommEvent(GPSCommEvent& event)
{
    m_gpsCommState = event.getValue();
    show();
    event.Skip();
}

// The port is judged first: port state 0 shows offline even with fix state 1. With the port open,
// 0 is no fix, 1 a fix and 2 the warning.
void GPSIcon::show()
{
    Logger::log(Logger::MESSAGE, "GPSIcon::show() m_gpsState=%i,m_gpsCommState=%i", m_gpsState, m_gpsCommState);
    wxBitmapLayer* picture = nullptr;
    if (m_gpsCommState == 0) {
        picture = m_offlineLayer.get();
    } else if (m_gpsState == 0) {
        picture = m_noFixLayer.get();
    } else if (m_gpsState == 1) {
        picture = m_fixLayer.get();
    } else if (m_gpsState == 2) {
        picture = m_warningLayer.get();
    }
    if (picture != nullptr) {
        showLayer(picture);
    } else {
        // An unlisted fix state, such as 3, keeps the last picture and just repaints it.
        Refresh(false);
    }
}

void GPSIcon::OnActivate(wxActivateEvent& event)
{
    Logger::log(Logger::MESSAGE, "GPSIcon::OnActivate()");
    event.Skip();
}
