/*
 * Joins the observer interface to the drawn bar, so an operation can report straight to a control
 * in a window. Only the counted report has an effect.
 */
#pragma once

#include "base/ObserverBase.h"
#include "widgets/ProgressBar.h"

// A progress bar embedded in a window that shows a counted operation's
// percentage.
class ProgressBarObserverWidget : public ObserverBase, public ProgressBar
{
public:
    ProgressBarObserverWidget(wxWindow* parent, wxWindowID id,
                              const wxPoint& pos = wxDefaultPosition,
                              const wxSize& size = wxDefaultSize, long style = 0,
                              const wxValidator& validator = wxDefaultValidator,
                              const wxString& name = "ProgressBarObserverWidget");

    void notify(int total, int position) override;
    void update(int) override {}
    void message(const wxString&) override {}
    // The maximum can be ignored because each notify() brings its own total.
    void init(const wxString&, const wxString&, int) override {}
};
