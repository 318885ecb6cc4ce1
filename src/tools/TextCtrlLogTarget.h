#pragma once

#include "base/Logger.h"

#include <wx/string.h>

#include <memory>
#include <mutex>

class wxTextCtrl;

// A log target that appends each line to a text control. Lines logged on
// the GUI thread appear at once; lines of other threads are collected and
// appended on the GUI thread. The window that owns the control detaches
// the target before the control goes.
class TextCtrlLogTarget : public Logger::Target,
                          public std::enable_shared_from_this<TextCtrlLogTarget>
{
public:
    explicit TextCtrlLogTarget(wxTextCtrl* control);

    bool write(const wxString& line) override;

    // GUI thread. Lines still waiting for the GUI thread go to standard
    // error; later lines are refused (write returns false).
    void detach();
    bool attached() const;

private:
    // GUI thread: appends what other threads left.
    void flush();

    mutable std::mutex m_mutex;
    wxTextCtrl* m_control;
    wxString m_pending;
    bool m_flushQueued = false;
};
