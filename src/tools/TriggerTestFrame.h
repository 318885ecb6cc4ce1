#pragma once

#include <wx/arrstr.h>
#include "widgets/ToolFrame.h"

class TriggerTestPanel;

// The trigger calculator's window: one TriggerTestPanel in a frame that
// opens at least at the panel's size.
class TriggerTestFrame : public ToolFrame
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
