#pragma once

#include <wx/event.h>
#include <wx/timer.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <vector>

class QuorDeskController;
class UserDialogTemplate;
class wxWindow;

// What becomes of the edits the tuning windows have not sent when the
// program ends: stepped table cells, typed texts not taken, values pending
// for a unit that is offline, and the writes of windows already closed.
// Quitting asks Write, Discard or Cancel as closing one window does; a
// quit that cannot ask (a signal) logs each of them by table and cell.
// Write sends them first: at once to the tuning files, and to the unit
// while the quit waits for it to take them all. GUI thread only.
class UnsentEditsAtQuit : public wxEvtHandler
{
public:
    // How often the wait for the unit looks, and how long it waits for a
    // value to go before it gives up (in line time).
    static constexpr int WATCH_MS = 100;
    static constexpr int STALL_MS = 5000;

    // Neither is owned; frame is the parent of the boxes.
    UnsentEditsAtQuit(wxWindow* frame, QuorDeskController* controller);
    ~UnsentEditsAtQuit() override;
    UnsentEditsAtQuit(const UnsentEditsAtQuit&) = delete;
    UnsentEditsAtQuit& operator=(const UnsentEditsAtQuit&) = delete;

    // True when the quit may go on now. With Write and values on their way
    // to the unit it is false and the quit waits: again runs once the unit
    // has them all. False also after Cancel, or when a value was refused
    // (its box tells why).
    bool settle(bool canAsk, std::function<void()> again);
    bool isWaiting() const { return m_watch.IsRunning(); }

    // The open tuning windows.
    static std::vector<UserDialogTemplate*> tuningWindows();

private:
    bool waitForUnit(std::function<void()> again);
    void OnWatch(wxTimerEvent& event);

    wxWindow* m_frame;
    QuorDeskController* m_controller;
    wxTimer m_watch;
    std::function<void()> m_again;
    size_t m_lastUnsent = 0;
    std::chrono::steady_clock::time_point m_lastProgress;
};
