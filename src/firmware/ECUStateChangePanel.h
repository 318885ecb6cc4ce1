#pragma once

#include <wx/panel.h>

class ECUStateMgrBase;
class QuorDeskController;
class wxButton;
class wxComboBox;

// The contents of "Go to state frame": a box named after the device the
// last detection found, the device's states to pick from and "Go to
// state!", which moves the unit there by hand. The list is filled once,
// from what was known when the panel was made.
class ECUStateChangePanel : public wxPanel
{
public:
    ECUStateChangePanel(wxWindow* parent, QuorDeskController* controller);

    void createControls();
    void fillStates(int device);
    void OnButton(wxCommandEvent& event);

    wxComboBox* getStateList() const { return m_stateList; }
    wxButton* getButton() const { return m_button; }

private:
    QuorDeskController* m_controller;
    ECUStateMgrBase* m_stateMgr;
    wxComboBox* m_stateList = nullptr;
    wxButton* m_button = nullptr;

    wxDECLARE_EVENT_TABLE();
};
