#pragma once

#include "core/ThreadBase.h"

#include <atomic>
#include <functional>

class RTDataMgrFacade;

// Talks to the unit: per pass the tuning-data work (only right after a
// pass that read a runtime frame, and never on the first pass after a
// park), then one frame through the ECU input,
// whether or not that input is current. A status change is posted as an
// input-source event; a pass that got no frame is followed by a second's
// pause, so a missing unit is probed once a second.
class EcuPruducerThread : public ThreadBase
{
public:
    // The pause after a pass without a frame.
    static constexpr int IDLE_PAUSE_MS = 1000;

    // Not owned. The status events go out through the manager.
    explicit EcuPruducerThread(RTDataMgrFacade* manager);
    ~EcuPruducerThread() override;

    // The tuning-data manager's pass, run between two frames on this
    // thread. Set before run().
    void setTuningPass(std::function<void()> pass) { m_tuningPass = std::move(pass); }

    // The status of the last pass (-2 before the first).
    int getLastStatus() const { return m_lastStatus; }
    // Passes made so far.
    unsigned getPasses() const { return m_passes; }

protected:
    void Entry() override;

private:
    void runPass();

    RTDataMgrFacade* m_manager;
    std::function<void()> m_tuningPass;
    std::atomic<int> m_lastStatus{-2};
    // A frame came since the worker last parked (this thread only).
    bool m_frameSinceResume = true;
    std::atomic<unsigned> m_passes{0};
};
