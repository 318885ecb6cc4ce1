#pragma once

#include <wx/frame.h>

class SerialConfigPanel;

// "Set serial": the serial-port settings of the ECU and the GPS receiver.
class SerialConfigFrame : public wxFrame
{
public:
    explicit SerialConfigFrame(wxWindow* parent);

    // The main window's command: a new window, centred on the screen and
    // shown without being modal.
    static SerialConfigFrame* open(wxWindow* parent);

    SerialConfigPanel* getPanel() const { return m_panel; }

private:
    SerialConfigPanel* m_panel = nullptr;
};
