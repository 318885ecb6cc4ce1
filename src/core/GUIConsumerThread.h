#pragma once

#include "core/ThreadBase.h"

class RTDataMgrBase;

// Decodes the current input's next record and hands the values to every
// viewer, one record per pass and as fast as the producers deliver: the
// wait happens inside the input.
class GUIConsumerThread : public ThreadBase
{
public:
    // The manager is not owned and outlives the thread.
    explicit GUIConsumerThread(RTDataMgrBase* manager);
    ~GUIConsumerThread() override;

protected:
    void Entry() override;

private:
    RTDataMgrBase* m_manager;
};
