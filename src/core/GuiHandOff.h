#pragma once

#include <wx/event.h>
#include <wx/thread.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

// Carries what a viewer is given on the consumer thread to its window on
// the GUI thread: only the latest is kept, and at most one call to show it
// waits in the window's queue, so a fast unit never floods the GUI. On the
// GUI thread the latest is shown at once. A destroyed window's waiting call
// is dropped by wx, so the hand-off lives as a member of its window.
template <class T>
class GuiHandOff
{
public:
    using Show = std::function<void(const T&)>;

    explicit GuiHandOff(Show show) : m_show(std::move(show)) {}
    GuiHandOff(const GuiHandOff&) = delete;
    GuiHandOff& operator=(const GuiHandOff&) = delete;

    // Any thread.
    void hand(wxEvtHandler& window, T value)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_latest = std::move(value);
        }
        if (wxThread::IsMain()) {
            showLatest();
            return;
        }
        if (!m_pending.exchange(true)) {
            window.CallAfter([this] { showLatest(); });
        }
    }

private:
    void showLatest()
    {
        // Cleared before the value is read: one handed after this posts a
        // call of its own.
        m_pending = false;
        T value;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            value = m_latest;
        }
        m_show(value);
    }

    Show m_show;
    std::mutex m_mutex;
    T m_latest{};
    std::atomic<bool> m_pending{false};
};
