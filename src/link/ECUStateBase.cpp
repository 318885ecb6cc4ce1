/*
 * Holds the commands that lead out of a state, keyed by target, and beside them the targets in the
 * order added, which is the order a path search tries them.
 */
#include "link/ECUStateBase.h"

#include "link/CommunicationBase.h"

ECUStateBase::ECUStateBase(int id, const wxString& name, CommunicationBase* port, int baud)
    : m_port(port), m_bauds{baud}, m_name(name), m_id(id)
{
}

void ECUStateBase::addTransition(int target, const wxString& command)
{
    m_transitions[target] = command;
    m_targets.push_back(target);
}

void ECUStateBase::sendTransition(int target)
{
    // Looked up with find, since [] would store an empty command for an unknown target.
    const auto it = m_transitions.find(target);
    if (it != m_transitions.end()) {
        m_port->send(it->second);
    }
}

wxString ECUStateBase::getTransition(int target) const
{
    const auto it = m_transitions.find(target);
    return it == m_transitions.end() ? wxString() : it->second;
}

void ECUStateBase::addBaud(int baud)
{
    m_bauds.push_back(baud);
}
