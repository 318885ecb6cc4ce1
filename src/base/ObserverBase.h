#pragma once

#include <wx/string.h>

// Receives the progress and messages of a long operation. update(0) sent
// back by a progress display means Cancel.
class ObserverBase
{
public:
    ObserverBase();
    virtual ~ObserverBase() = default;

    // A step of an operation without a known end (a running counter).
    virtual void update(int n) = 0;
    // A step of a counted operation: total amount and amount done so far.
    virtual void notify(int total, int position) = 0;
    // One line of text for the user.
    virtual void message(const wxString& text) = 0;
    // A counted operation starts.
    virtual void init(const wxString& title, const wxString& message, int maximum) = 0;

    int getId() const { return m_id; }

private:
    int m_id;
};
