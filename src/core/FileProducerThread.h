#pragma once

#include "core/ThreadBase.h"

class RTDataMgrFacade;

// Replays the selected raw log: one record every REPLAY_PAUSE_MS into the
// raw-file ring, waiting for room, so a replay never loses a record.
// Starts parked; the controller enables it when a file is selected.
class FileProducerThread : public ThreadBase
{
public:
    static constexpr int REPLAY_PAUSE_MS = 100;

    // The manager is not owned and outlives the thread.
    explicit FileProducerThread(RTDataMgrFacade* manager);
    ~FileProducerThread() override;

protected:
    void Entry() override;

private:
    RTDataMgrFacade* m_manager;
};
