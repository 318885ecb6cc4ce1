/*
 * Takes the port through the controller on construction and gives it back at most once, by
 * release() or by the destructor.
 */
#include "core/EcuPortLease.h"

#include "core/QuorDeskController.h"

EcuPortLease::EcuPortLease(QuorDeskController& controller, const wxString& holder, int timeoutMs)
    : m_controller(controller), m_held(controller.acquireEcuPort(holder, timeoutMs))
{
}

EcuPortLease::~EcuPortLease()
{
    release();
}

void EcuPortLease::release()
{
    if (!m_held) {
        return;
    }
    m_held = false;
    m_controller.releaseEcuPort(m_onlineAfter);
}
