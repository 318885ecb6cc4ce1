/*
 * Recognises a state of the unit by sending a probe and comparing the start of the answer, and
 * gives printable names for state and device codes. The constructor keeps both texts twice: as
 * wxString for the getters and as converted bytes for the port and the comparison. Each check
 * flushes the input first, so that leftovers of an earlier probe are not taken for this answer.
 */
#include "link/ECUState.h"

#include "base/UnicodeHelper.h"
#include "link/CommunicationBase.h"

#include <cstring>

// The reply is cut to 254 bytes, so that it and the two spare bytes still fit the 256 of m_buffer.
ECUState::ECUState(int id, const wxString& name, CommunicationBase* port, const wxString& probe,
                   const wxString& reply, int baud)
    : ECUStateBase(id, name, port, baud),
      m_probe(probe),
      m_probeC(UnicodeHelper::toCString(probe)),
      m_reply(reply),
      m_replyC(UnicodeHelper::toCString(reply).substr(0, sizeof(m_buffer) - 2))
{
}

bool ECUState::isActive(unsigned lateMs)
{
    m_port->flushInput();
    m_port->sendCommand(m_probeC.c_str());
    // Back as soon as the reply is in and the line is quiet, not at the
    // time-out of the two spare bytes.
    const unsigned length = static_cast<unsigned>(m_replyC.size());
    const int n = lateMs > 0 ? m_port->awaitReply(m_buffer, length, length + 2, lateMs)
                             : m_port->read(m_buffer, length, length + 2);
    // The length test comes first: after a short read the rest of m_buffer may still hold an
    // earlier answer.
    return n >= static_cast<int>(m_replyC.size())
           && std::memcmp(m_buffer, m_replyC.data(), m_replyC.size()) == 0;
}

wxString ECUState::getStateName(int state)
{
    switch (state) {
    case STATE_BOOT:
        return "Boot";
    case STATE_RUNTIME:
    case 24:
        return "Megatune";
    case STATE_MENU:
    case 26:
        return "Man";
    case STATE_Z168ODE:
        return "Z168ODE";
    case STATE_AIM:
    case 30:
        return "Aim";
    default:
        return "UNKNOWN";
    }
}

wxString ECUState::getDeviceName(int device)
{
    switch (device) {
    case DEVICE_N3:
        return "N3";
    case DEVICE_TIREL:
        return "Tirel";
    case DEVICE_ARM:
        return "Arm";
    default:
        return "UNKNOWN";
    }
}
