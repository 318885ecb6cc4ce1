#pragma once

#include "base/ObserverBase.h"

class wxTextCtrl;

// Writes an operation's message lines into the Debug tab's text control.
class DebugTabObserver : public ObserverBase
{
public:
    explicit DebugTabObserver(wxTextCtrl* textCtrl) : m_textCtrl(textCtrl) {}

    void update(int) override {}
    void notify(int, int) override {}
    void message(const wxString& text) override;
    void init(const wxString&, const wxString&, int) override {}

private:
    wxTextCtrl* m_textCtrl;
};
