/*
 * Reduces the reports of one link to a number from 0 to 3 that picks the same colour from a normal
 * and a pressed set of pictures. The kind, fixed at construction, decides which controller events
 * are followed, which last values are read at the start and what a click does. The update methods
 * write the shared number and the mouse handlers read it, so a press shows the pressed form of the
 * current colour. The controller has to be set before initLayer for the icon to open with the
 * link's real state; otherwise it opens red.
 */
#include "screens/StateIcon.h"

#include "base/ECUCommEvent.h"
#include "base/ECUEvent.h"
#include "base/GPSCommEvent.h"
#include "base/GPSEvent.h"
#include "base/Logger.h"
#include "core/QuorDeskController.h"
#include "screens/LayerHandler.h"
#include "screens/wxBitmapLayer.h"

wxBEGIN_EVENT_TABLE(StateIcon, QuorToolIconBase)
    EVT_LEFT_DOWN(StateIcon::OnLeftDown)
    EVT_LEFT_UP(StateIcon::OnLeftUp)
wxEND_EVENT_TABLE()

namespace {

// By state: 0 open but not working, 1 working, 2 no fix, 3 closed.
const char* const COLOURS[] = {"red", "green", "yellow", "white"};

wxString kindOf(const wxString& name)
{
    // A name without a dot comes back whole, so plain "GPS" also works as a kind.
    return name.AfterLast('.');
}

} // namespace

StateIcon::StateIcon(wxWindow* parent, wxWindowID id, const wxString& name, const wxPoint& pos)
    : QuorToolIconBase(parent, id, pos, "state-white.png", wxSize(100, 100), wxNO_BORDER | wxSTAY_ON_TOP,
                       wxPanelNameStr),
      m_kind(kindOf(name))
{
    Logger::logText(Logger::MESSAGE, "StateIcon ctor name = " + m_kind);
    std::vector<wxBitmapLayer*> normal;
    std::vector<wxBitmapLayer*> pressed;
    for (int state = 0; state < 4; ++state) {
        const wxString colour = COLOURS[state];
        m_normalLayers[state] = loadLayer(0, "state-" + colour + ".png", m_kind);
        m_pressedLayers[state] = loadLayer(0, "state-" + colour + "-down.png", m_kind);
        normal.push_back(m_normalLayers[state].get());
        pressed.push_back(m_pressedLayers[state].get());
    }
    // The vectors only borrow the layers, which the maps own. The kind is burned into the bitmaps
    // once, so a later change of state merely swaps pictures.
    burnLabels(normal, pressed);
}

StateIcon::~StateIcon()
{
    // The branches mirror those of SetQuorDeskController, so just the events bound for this kind
    // are unbound. The controller must still exist at this point.
    if (m_QuorDeskController == nullptr) {
        return;
    }
    if (m_kind == "GPS") {
        m_QuorDeskController->Unbind(wxEVT_GPS_EVENT, &StateIcon::OnGPSEvent, this);
        m_QuorDeskController->Unbind(wxEVT_GPS_COMM_EVENT, &StateIcon::OnGPSCommEvent, this);
    } else if (m_kind == "ECU" || m_kind == "AIM") {
        m_QuorDeskController->Unbind(wxEVT_ECU_EVENT, &StateIcon::OnECUEvent, this);
        m_QuorDeskController->Unbind(wxEVT_ECU_COMM_EVENT, &StateIcon::OnECUCommEvent, this);
    }
}

void StateIcon::initLayer()
{
    // setLayer gives the icon its size from this picture; later changes use showLayer, which
    // leaves the size alone.
    setLayer(m_normalLayers[0].get());
    m_state = 0;
    if (m_QuorDeskController == nullptr) {
        return;
    }
    // The link as it stands when the screen opens, not at the next event.
    if (m_kind == "GPS") {
        m_gpsState = m_QuorDeskController->getLastGpsState();
        m_gpsCommState = m_QuorDeskController->getLastGpsComm();
        updateGPS();
    } else if (m_kind == "ECU" || m_kind == "AIM") {
        m_ecuState = m_QuorDeskController->getLastEcuState();
        m_ecuCommState = m_QuorDeskController->getLastEcuComm();
        updateECU();
    }
}

void StateIcon::SetQuorDeskController(QuorDeskController* controller)
{
    m_QuorDeskController = controller;
    if (m_kind == "GPS") {
        controller->Bind(wxEVT_GPS_EVENT, &StateIcon::OnGPSEvent, this);
        controller->Bind(wxEVT_GPS_COMM_EVENT, &StateIcon::OnGPSCommEvent, this);
    } else if (m_kind == "ECU" || m_kind == "AIM") {
        controller->Bind(wxEVT_ECU_EVENT, &StateIcon::OnECUEvent, this);
        controller->Bind(wxEVT_ECU_COMM_EVENT, &StateIcon::OnECUCommEvent, this);
    }
}

void StateIcon::OnECUEvent(ECUEvent& event)
{
    m_ecuState = event.getValue();
    updateECU();
    event.Skip();
}

void StateIcon::OnECUCommEvent(ECUCommEvent& event)
{
    m_ecuCommState = event.getValue();
    updateECU();
    event.Skip();
}

void StateIcon::OnGPSEvent(GPSEvent& event)
{
    m_gpsState = event.getValue();
    updateGPS();
    event.Skip();
}

void StateIcon::OnGPSCommEvent(GPSCommEvent& event)
{
    m_gpsCommState = event.getValue();
    updateGPS();
    event.Skip();
}

void StateIcon::updateECU()
{
    // A closed link outranks the unit's state: link 0 with state 1 gives 3, white. With the link
    // open, states 1 and 3 give green and state 2 gives red.
    if (m_ecuCommState == 0) {
        m_state = 3;
    } else {
        m_state = (m_ecuState == 1 || m_ecuState == 3) ? 1 : 0;
    }
    showLayer(m_normalLayers[m_state].get());
}

// With the link open, a state outside 0 to 3 changes nothing: a green icon that receives 5 stays
// green.
void StateIcon::updateGPS()
{
    if (m_gpsCommState == 0) {
        m_state = 3;
    } else if (m_gpsState == 0) {
        m_state = 0;
    } else if (m_gpsState == 1) {
        m_state = 1;
    } else if (m_gpsState == 2 || m_gpsState == 3) {
        m_state = 2;
    }
    showLayer(m_normalLayers[m_state].get());
}

void StateIcon::OnLeftDown(wxMouseEvent&)
{
    // The number must be one of the four keys filled in the constructor, because operator[] would
    // insert an empty entry for another key and yield null.
    showLayer(m_pressedLayers[m_state].get());
}

void StateIcon::OnLeftUp(wxMouseEvent&)
{
    // Uses the number as it is now, so a report that came while the button was held shows on
    // release. The click itself sets no new colour; that follows from the link events.
    showLayer(m_normalLayers[m_state].get());
    if (m_QuorDeskController == nullptr) {
        return;
    }
    if (m_kind == "ECU") {
        toggleEcuLink(m_QuorDeskController);
    } else if (m_kind == "GPS") {
        m_QuorDeskController->setGPSOnline(!m_QuorDeskController->isGPSOnline());
    }
}
