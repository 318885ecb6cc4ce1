#pragma once

#include "link/EcuIds.h"

#include <wx/string.h>

#include <map>
#include <vector>

class CommunicationBase;

// One firmware state of a unit: how to recognise it (isActive) and the
// command that moves the unit from it to each neighbouring state.
class ECUStateBase
{
public:
    ECUStateBase(int id, const wxString& name, CommunicationBase* port, int baud);
    virtual ~ECUStateBase() = default;
    ECUStateBase(const ECUStateBase&) = delete;
    ECUStateBase& operator=(const ECUStateBase&) = delete;

    // Probes the unit; the port's errors pass through.
    bool isActive() { return isActive(0); }
    // The same, allowing the answer to begin up to lateMs late.
    virtual bool isActive(unsigned lateMs) = 0;

    // Replaces an earlier command for the target; the target is appended
    // to the neighbour order either way.
    void addTransition(int target, const wxString& command);
    // Sends the command for the target, or nothing when there is none.
    void sendTransition(int target);
    wxString getTransition(int target) const;
    void addBaud(int baud);

    int getId() const { return m_id; }
    // The rate the state talks at (the first of its list).
    int getBaud() const { return m_bauds.front(); }
    const wxString& getName() const { return m_name; }
    const std::vector<int>& getTargets() const { return m_targets; }
    int getParent() const { return m_parent; }
    void setParent(int parent) { m_parent = parent; }

protected:
    CommunicationBase* m_port;
    std::map<int, wxString> m_transitions;
    std::vector<int> m_targets;
    std::vector<int> m_bauds;
    wxString m_name;
    int m_id;
    int m_parent = -1;
};
