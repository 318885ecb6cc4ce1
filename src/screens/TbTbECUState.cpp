#include "screens/TbTbECUState.h"

#include "base/ECUCommEvent.h"
#include "base/ECUEvent.h"
#include "core/QuorDeskController.h"
#include "projects/WindowHooks.h"

TbTbECUState::TbTbECUState(int toolId) : QuorToolBarToolBase(toolId)
{
    registerImage(2, "tbEcuState48-true.png", "tbEcuState-true.png");
    registerImage(3, "tbEcuState48-false.png", "tbEcuState-false.png");
    registerImage(4, "tbEcuState48-offline.png", "tbEcuState-offline.png");
    registerImage(5, "tbEcuState48-aim.png");
    registerImage(6, "tbEcuState48-boot.png");
    registerImage(7, "tbEcuState48-rt.png");
}

void TbTbECUState::init()
{
    loadImages();
    m_bitmap = stateBitmap(3);
    addNeededObject(13);
    m_shortHelp = "EcuState";
    m_longHelp = "EcuState";
}

void TbTbECUState::SendObject(int code, wxEvtHandler* object, const wxString*)
{
    if (code != 13) {
        return;
    }
    m_QuorDeskController = dynamic_cast<QuorDeskController*>(object);
    if (m_QuorDeskController != nullptr) {
        follow(m_QuorDeskController, wxEVT_ECU_EVENT, &TbTbECUState::OnECUEvent);
        follow(m_QuorDeskController, wxEVT_ECU_COMM_EVENT, &TbTbECUState::OnECUCommEvent);
    }
}

void TbTbECUState::OnECUEvent(ECUEvent& event)
{
    m_ecuState = event.getValue();
    updateImage();
    event.Skip();
    // Only a boot loader the link found: one entered while another held
    // the port (a firmware transfer) belongs to that holder, whose result
    // box must not be covered.
    if (m_ecuState == 2 && m_ecuComm != 0 && !m_bootBoxOpen) {
        m_bootBoxOpen = true;
        // Shown once every receiver has had the event: a box opened inside
        // the controller's dispatch would dispatch its further events
        // nested, which wx does not survive once a receiver has left.
        CallAfter([this] {
            WindowHooks::messageBox("ECU Boot Loader Detected.", "ECU Boot Loader Detected.", wxOK);
            m_bootBoxOpen = false;
        });
    }
}

void TbTbECUState::OnECUCommEvent(ECUCommEvent& event)
{
    m_ecuComm = event.getValue();
    updateImage();
    event.Skip();
}

int TbTbECUState::imageKey(int ecuComm, int ecuState)
{
    if (ecuComm == 0) {
        return 4;
    }
    switch (ecuState) {
    case 1:
        return 7;
    case 2:
        return 6;
    case 3:
        return 5;
    default:
        return 3;
    }
}

void TbTbECUState::updateImage()
{
    setState(imageKey(m_ecuComm, m_ecuState), true);
}
