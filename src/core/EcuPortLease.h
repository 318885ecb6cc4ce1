#pragma once

#include <wx/string.h>

class QuorDeskController;

// Scoped ownership of the ECU port for one user other than the ECU
// producer (a firmware or configuration transfer, a state change, the
// memory-card download, the "S" flood). Taking it waits for any other
// holder, then takes the unit offline and waits for the producer to park;
// while it is held nothing enables the producer, and device events are only
// recorded. Releasing it (at the latest when it goes out of scope, on every
// path) gives the port back as it was found: the producer comes back online
// when it was online before, unless the holder decided otherwise; a
// tuner's "Set offline" holds.
//
// Never wait for a lease on a thread that the holder needs in order to
// finish (the GUI thread must not wait for a lease held by a worker it
// would have to stop): give a time-out and check isHeld.
class EcuPortLease
{
public:
    // timeoutMs < 0 waits as long as another holder keeps the port.
    EcuPortLease(QuorDeskController& controller, const wxString& holder, int timeoutMs = -1);
    ~EcuPortLease();
    EcuPortLease(const EcuPortLease&) = delete;
    EcuPortLease& operator=(const EcuPortLease&) = delete;

    bool isHeld() const { return m_held; }
    // false keeps the producer offline at release (by default it comes
    // back when it was online before).
    void setOnlineAfter(bool online) { m_onlineAfter = online; }
    // Gives the port back now; later calls do nothing.
    void release();

private:
    QuorDeskController& m_controller;
    bool m_held;
    bool m_onlineAfter = true;
};
