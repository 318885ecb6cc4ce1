#pragma once

#include "core/ThreadBase.h"

#include <atomic>

class RTDataInputBase;
class wxEvtHandler;

// Reads the GPS receiver byte by byte through the GPS input and tells the
// target how the receiver is doing with GPSEvent: 0 no port or a serial
// error, 1 fixes arrive, 2 data without a fix or nothing at all. A state
// is posted only when it differs from the last one posted.
class GPSProducerThread : public ThreadBase
{
public:
    enum GPSState { GPS_NO_PORT = 0, GPS_FIX = 1, GPS_NO_FIX = 2 };
    // Since the last fix: this many empty reads, or bytes without a fix,
    // make the state 2.
    static constexpr int EMPTY_READS = 100;
    static constexpr int BYTES_WITHOUT_FIX = 200;
    static constexpr int ERROR_PAUSE_MS = 1000;

    // Nothing is owned; the target outlives the thread.
    GPSProducerThread(RTDataInputBase* gpsInput, wxEvtHandler* target);
    ~GPSProducerThread() override;

    // Posts a GPSEvent with the state to the target and remembers it.
    void setState(int state);
    int getState() const { return m_state; }

protected:
    void Entry() override;

private:
    RTDataInputBase* m_input;
    wxEvtHandler* m_target;
    std::atomic<int> m_state{GPS_NO_PORT};
};
