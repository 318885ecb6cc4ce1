/*
 * Appends log lines to a text control, whichever thread they come from. The GUI thread appends
 * directly, while other threads add to m_pending under the mutex and have wxTheApp run one flush
 * later. Once detached, the target refuses lines and no longer touches the control.
 */
#include "tools/TextCtrlLogTarget.h"

#include <wx/app.h>
#include <wx/textctrl.h>
#include <wx/thread.h>

#include <cstdio>

TextCtrlLogTarget::TextCtrlLogTarget(wxTextCtrl* control) : m_control(control) {}

bool TextCtrlLogTarget::write(const wxString& line)
{
    if (wxThread::IsMain()) {
        wxTextCtrl* control;
        wxString text;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_control) {
                return false;
            }
            control = m_control;
            // Lines of other threads that came first stay first.
            text.swap(m_pending);
        }
        // Only the GUI thread detaches, so the control is still there.
        control->AppendText(text + line + "\n");
        return true;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_control || !wxTheApp) {
        return false;
    }
    m_pending += line + "\n";
    // One queued flush takes all the lines collected by the time it runs, so a burst posts a
    // single event.
    if (!m_flushQueued) {
        m_flushQueued = true;
        // A weak pointer, so a flush still queued when the target dies does nothing.
        std::weak_ptr<TextCtrlLogTarget> self = weak_from_this();
        wxTheApp->CallAfter([self]() {
            if (auto target = self.lock()) {
                target->flush();
            }
        });
    }
    return true;
}

void TextCtrlLogTarget::flush()
{
    wxTextCtrl* control;
    wxString text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared under the lock that empties m_pending, so the next line queues a new flush. The
        // append waits until the mutex is free.
        m_flushQueued = false;
        control = m_control;
        text.swap(m_pending);
    }
    if (control && !text.empty()) {
        control->AppendText(text);
    }
}

void TextCtrlLogTarget::detach()
{
    wxString text;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_control = nullptr;
        text.swap(m_pending);
    }
    if (!text.empty()) {
        const wxScopedCharBuffer utf8 = text.utf8_str();
        std::fwrite(utf8.data(), 1, utf8.length(), stderr);
        std::fflush(stderr);
    }
}

bool TextCtrlLogTarget::attached() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_control != nullptr;
}
