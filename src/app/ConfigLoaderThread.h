#pragma once

#include "core/ThreadStatusSender.h"

class ObserverBase;
class wxEvtHandler;

// Parses the ini description into the process-wide description on a
// thread of its own, then queues a QuorControlEvent to its event target:
// id 0 when the file was read, 1 when it was not (a parse that failed is
// logged, never thrown out of the thread). Nothing may read the
// description from run() until that event has been handled.
//
// Joinable: its owner destroys it, which waits for the parse to end.
class ConfigLoaderThread : public ThreadStatusSender
{
public:
    enum Result { LOADED = 0, FAILED = 1 };

    ConfigLoaderThread();
    ~ConfigLoaderThread() override;

    // Called on the loader thread with (total lines, line) as the parse
    // goes: an observer that is a window hands the calls on to the GUI
    // thread. Set before run.
    void setProgressObserver(ObserverBase* observer) { m_progressObserver = observer; }
    // Receives the completion event; it must outlive the thread. Set
    // before run; none: no event.
    void setEventTarget(wxEvtHandler* target) { m_eventTarget = target; }
    // The pause before the parse starts (250 ms), so that the window
    // that shows the progress is on the screen first.
    void setStartDelayMs(int ms) { m_startDelayMs = ms; }

protected:
    void Entry() override;

private:
    ObserverBase* m_progressObserver = nullptr;
    wxEvtHandler* m_eventTarget = nullptr;
    int m_startDelayMs = 250;
};
