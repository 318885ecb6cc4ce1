#pragma once

#include <wx/event.h>

// Base of the application events: one int payload, copied by Clone, so the
// queued copy that reaches the GUI thread still carries it.
template <class Derived>
class ValueEvent : public wxEvent
{
public:
    ValueEvent(int winid, wxEventType type) : wxEvent(winid, type) {}

    int getValue() const { return m_value; }
    void setValue(int value) { m_value = value; }

    wxEvent* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }

    // Queues a copy on handler; safe from any thread.
    static void post(wxEvtHandler* handler, int value)
    {
        Derived event(0);
        event.setValue(value);
        wxQueueEvent(handler, event.Clone());
    }

private:
    int m_value = 0;
};
