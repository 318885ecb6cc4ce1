#pragma once

#include <wx/panel.h>

class wxCommandEvent;
class wxTextCtrl;

// The ECU port, the GPS port and the GPS speed, from and into the two
// process-wide serial-port records and the main settings file. "Ok" (id 4)
// stores valid values and closes the parent; "Cancel" (id 16) only closes.
class SerialConfigPanel : public wxPanel
{
public:
    enum { ID_OK = 4, ID_CANCEL = 16 };

    explicit SerialConfigPanel(wxWindow* parent);

    void loadValues();
    // Checks the fields, tells the user what is wrong and stores nothing
    // then; otherwise stores them and saves. True when all was saved.
    bool saveValues();

    wxTextCtrl* getEcuPort() const { return m_ecuPort; }
    wxTextCtrl* getGpsPort() const { return m_gpsPort; }
    wxTextCtrl* getGpsSpeed() const { return m_gpsSpeed; }

private:
    void OnButton(wxCommandEvent& event);

    wxTextCtrl* m_ecuPort = nullptr;
    wxTextCtrl* m_gpsPort = nullptr;
    wxTextCtrl* m_gpsSpeed = nullptr;
};
