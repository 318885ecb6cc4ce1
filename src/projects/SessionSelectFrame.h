#pragma once

#include "base/ObserverBase.h"

#include <wx/frame.h>

class SessionSelectPanel;

// A frame holding one project selector, observing it and doing nothing
// with what it hears.
class SessionSelectFrame : public wxFrame, public ObserverBase
{
public:
    SessionSelectFrame(wxWindow* parent, wxWindowID id, const wxString& title,
                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                       long style = wxDEFAULT_FRAME_STYLE);
    ~SessionSelectFrame() override;

    SessionSelectPanel* getSelector() const { return m_selector; }

    void update(int) override {}
    void notify(int, int) override {}
    void message(const wxString&) override {}
    void init(const wxString&, const wxString&, int) override {}

private:
    SessionSelectPanel* m_selector = nullptr;
};
