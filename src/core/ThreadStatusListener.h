#pragma once

// Hears how a worker thread ended. The call comes from the worker's own
// thread: a receiver that is a window hands it to the GUI thread.
class ThreadStatusListener
{
public:
    virtual ~ThreadStatusListener() = default;

    // 0: the thread finished its work. Other statuses are the sender's own;
    // a listener that does not know one treats it as a failure.
    virtual void onThreadStatus(int status) = 0;
};
