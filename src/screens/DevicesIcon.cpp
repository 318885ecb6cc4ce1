/*
 * Shows the ECU link and the attached unit as one of five pictures, and toggles the link on a
 * click. Controller events store the device type and the port state, update() folds the two into
 * m_state, and that number picks the layer from both the normal and the pressed set.
 * SetQuorDeskController() has to come before initLayer() if the icon is to start with the
 * controller's last known values.
 */
#include "screens/DevicesIcon.h"

#include "base/DeviceEvent.h"
#include "base/ECUCommEvent.h"
#include "base/Logger.h"
#include "core/QuorDeskController.h"
#include "screens/LayerHandler.h"
#include "screens/wxBitmapLayer.h"

wxBEGIN_EVENT_TABLE(DevicesIcon, QuorToolIconBase)
    EVT_LEFT_DOWN(DevicesIcon::OnLeftDown)
    EVT_LEFT_UP(DevicesIcon::OnLeftUp)
wxEND_EVENT_TABLE()

namespace {

// One row per state: colour goes into the file names and label is handed on with them. State 3
// loads "state-green.png" and "state-green-down.png", both with "N3".
struct Picture
{
    const char* colour;
    const char* label;
};

// By state: 0 no unit known, 1 port closed, 2 ARM, 3 N3, 4 Tirel.
const Picture PICTURES[] = {
    {"red", "N/A"}, {"white", "N/A"}, {"green", "ARM"}, {"green", "N3"}, {"green", "TRL"},
};

} // namespace

DevicesIcon::DevicesIcon(wxWindow* parent, wxWindowID id, const wxPoint& pos)
    : QuorToolIconBase(parent, id, pos, "state-white.png", wxSize(100, 100), wxNO_BORDER | wxSTAY_ON_TOP,
                       wxPanelNameStr)
{
    // These vectors borrow the layers for the burnLabels() call, while the maps keep owning them.
    std::vector<wxBitmapLayer*> normal;
    std::vector<wxBitmapLayer*> pressed;
    for (int state = 0; state < 5; ++state) {
        const wxString colour = PICTURES[state].colour;
        m_normalLayers[state] = loadLayer(0, "state-" + colour + ".png", PICTURES[state].label);
        m_pressedLayers[state] = loadLayer(0, "state-" + colour + "-down.png", PICTURES[state].label);
        normal.push_back(m_normalLayers[state].get());
        pressed.push_back(m_pressedLayers[state].get());
    }
    burnLabels(normal, pressed);
}

DevicesIcon::~DevicesIcon()
{
    // Unbind() finds a binding by the same event, method and object that Bind() was given. The
    // controller therefore has to outlive the icon.
    if (m_QuorDeskController != nullptr) {
        m_QuorDeskController->Unbind(wxEVT_DEVICE_EVENT, &DevicesIcon::OnDeviceEvent, this);
        m_QuorDeskController->Unbind(wxEVT_ECU_COMM_EVENT, &DevicesIcon::OnECUCommEvent, this);
    }
}

void DevicesIcon::initLayer()
{
    setLayer(m_normalLayers[0].get());
    m_state = 0;
    if (m_QuorDeskController != nullptr) {
        // A screen opened while the unit runs shows it at once, not at the
        // next link event.
        m_deviceType = m_QuorDeskController->getLastDevice();
        m_ecuCommState = m_QuorDeskController->getLastEcuComm();
        update();
    }
}

// The controller must not be null, as it is used at once. Call this once per icon: a second call
// would add further bindings, while the destructor undoes just one pair, on the latest controller.
void DevicesIcon::SetQuorDeskController(QuorDeskController* controller)
{
    m_QuorDeskController = controller;
    controller->Bind(wxEVT_DEVICE_EVENT, &DevicesIcon::OnDeviceEvent, this);
    controller->Bind(wxEVT_ECU_COMM_EVENT, &DevicesIcon::OnECUCommEvent, this);
    Logger::log(Logger::MESSAGE, "DevicesIcon::SetQuorDeskController");
}

void DevicesIcon::OnDeviceEvent(DeviceEvent& event)
{
    m_deviceType = event.getValue();
    update();
    // Without Skip() the event would stop here, and other handlers bound to the same controller
    // earlier would not see it.
    event.Skip();
}

void DevicesIcon::OnECUCommEvent(ECUCommEvent& event)
{
    m_ecuCommState = event.getValue();
    update();
    event.Skip();
}

void DevicesIcon::update()
{
    // A port state of 0 wins over the device type and gives state 1. Any other value counts as
    // open, including the initial -1: port state 1 with device type 1 gives state 3, the "N3"
    // picture, and an unlisted type gives state 0.
    if (m_ecuCommState != 0) {
        switch (m_deviceType) {
        case 1:
            m_state = 3;
            break;
        case 2:
            m_state = 4;
            break;
        case 3:
            m_state = 2;
            break;
        default:
            m_state = 0;
        }
    } else {
        m_state = 1;
    }
    showLayer(m_normalLayers[m_state].get());
}

void DevicesIcon::OnLeftDown(wxMouseEvent&)
{
    // m_state stays as it is during a press, so the release finds the matching normal picture.
    showLayer(m_pressedLayers[m_state].get());
}

void DevicesIcon::OnLeftUp(wxMouseEvent&)
{
    // The normal picture returns before the link is toggled; a new state shows when the
    // controller's events reach update().
    showLayer(m_normalLayers[m_state].get());
    toggleEcuLink(m_QuorDeskController);
}
