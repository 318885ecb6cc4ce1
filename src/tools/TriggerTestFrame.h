#pragma once

#include <wx/arrstr.h>
#include <wx/frame.h>

class TriggerTestPanel;

// The trigger calculator's window: one TriggerTestPanel in a frame of the
// default size.
class TriggerTestFrame : public wxFrame
{
public:
    TriggerTestFrame(const wxString& title, int x, int y);

    void addField(const wxString& label, const wxString& defaultText, const wxArrayString& choices);
    void selectPage(const wxString& name);
    // The fields the main window opens the calculator with: the trigger
    // configuration, then the engine values.
    void addDefaultFields();

    TriggerTestPanel* panel() const { return m_panel; }

private:
    TriggerTestPanel* m_panel;
};
