#pragma once

#include "core/ThreadBase.h"

class ThreadStatusListener;

// A worker thread that tells one listener how it ended. Joinable: its
// owner stops and joins it (ThreadBase::stop) before the listener goes.
class ThreadStatusSender : public ThreadBase
{
public:
    ThreadStatusSender() = default;
    ~ThreadStatusSender() override = default;

    // Not owned; set before run.
    void setListener(ThreadStatusListener* listener) { m_listener = listener; }
    ThreadStatusListener* getListener() const { return m_listener; }

protected:
    // Tells the listener, when there is one.
    void sendStatus(int status);

private:
    ThreadStatusListener* m_listener = nullptr;
};
