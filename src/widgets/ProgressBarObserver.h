#pragma once

#include "base/Observable.h"
#include "base/ObserverBase.h"

#include <wx/string.h>

#include <functional>

class wxProgressDialog;
class wxWindow;

// Drives a modal progress dialog. It is a subject too: a Cancel press is
// passed on to its own observers as update(0), from the counted and from
// the pulsing form alike.
class ProgressBarObserver : public ObserverBase, public Observable
{
public:
    ProgressBarObserver() = default;
    // Takes its dialog with it: an app-modal dialog left behind would keep
    // every other window disabled.
    ~ProgressBarObserver() override;

    void setParent(wxWindow* parent) { m_parent = parent; }
    // Operations that cannot stop between steps open their dialogs without
    // a Cancel button, so no press is ever lost.
    void setCancellable(bool cancellable) { m_cancellable = cancellable; }

    void init(const wxString& title, const wxString& message, int maximum) override;
    // The pulsing form for counters without a known end.
    void init(const wxString& title, const wxString& message);
    // The pulsing form's text for a count n; by default the message
    // followed by n.
    using PulseText = std::function<wxString(const wxString& message, int n)>;
    void setPulseText(PulseText text) { m_pulseText = std::move(text); }
    void notify(int total, int position) override;
    void update(int n) override;
    void message(const wxString&) override {}

    void destroyDialog();
    void closeDialog();

    wxProgressDialog* getDialog() const { return m_dialog; }

private:
    void cancelled();

    wxProgressDialog* m_dialog = nullptr;
    wxWindow* m_parent = nullptr;
    wxString m_notifyMessage;
    wxString m_pulseMessage;
    int m_maximum = 0;
    bool m_cancellable = true;
    PulseText m_pulseText;
};
