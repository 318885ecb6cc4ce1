/*
 * Shows one toolbar picture worked out from two separate reports, the link's and the device's.
 * init asks for object 13, and SendObject takes the controller from it and subscribes to both
 * events. Each handler stores its own value and then recomputes the picture from both, so the
 * reports may come in either order.
 */
#include "screens/TbTbDevices.h"

#include "base/DeviceEvent.h"
#include "base/ECUCommEvent.h"
#include "base/Logger.h"
#include "core/QuorDeskController.h"

TbTbDevices::TbTbDevices(int toolId) : QuorToolBarToolBase(toolId)
{
    registerImage(24, "tbDeviceN3_48.png");
    registerImage(25, "tbDeviceArm_48.png");
    registerImage(26, "tbDeviceNone_48.png");
    registerImage(27, "tbDeviceTirel_48.png");
    registerImage(28, "tbDeviceNoneRed_48.png");
}

void TbTbDevices::init()
{
    loadImages();
    m_bitmap = stateBitmap(26);
    addNeededObject(13);
    m_shortHelp = "Devices";
    m_longHelp = "Devices";
}

void TbTbDevices::SendObject(int code, wxEvtHandler* object, const wxString*)
{
    if (code != 13) {
        return;
    }
    // The cast gives null for an object of another type; nothing is followed then and clicks do
    // nothing.
    m_QuorDeskController = dynamic_cast<QuorDeskController*>(object);
    if (m_QuorDeskController != nullptr) {
        follow(m_QuorDeskController, wxEVT_DEVICE_EVENT, &TbTbDevices::OnDeviceEvent);
        follow(m_QuorDeskController, wxEVT_ECU_COMM_EVENT, &TbTbDevices::OnECUCommEvent);
    }
}

void TbTbDevices::OnTool(wxCommandEvent&)
{
    Logger::logText(Logger::MESSAGE, "TbTbDevices::OnTool");
    if (m_QuorDeskController != nullptr) {
        switchEcuLink(*m_QuorDeskController);
    }
}

void TbTbDevices::OnDeviceEvent(DeviceEvent& event)
{
    m_deviceType = event.getValue();
    updateImage();
    event.Skip();
}

void TbTbDevices::OnECUCommEvent(ECUCommEvent& event)
{
    m_ecuComm = event.getValue();
    updateImage();
    event.Skip();
}

int TbTbDevices::imageKey(int ecuComm, int deviceType)
{
    // An offline link hides the device: link 0 with device 1 gives 26, while link -1 or 1 with
    // device 1 gives 24.
    if (ecuComm == 0) {
        return 26;
    }
    switch (deviceType) {
    case 1:
        return 24;
    case 2:
        return 27;
    case 3:
        return 25;
    default:
        return 28;
    }
}

void TbTbDevices::updateImage()
{
    setState(imageKey(m_ecuComm, m_deviceType), true);
}
