/*
 * Shows the states of the device that the state manager already knows, and moves the unit to the
 * one picked when the button is pressed. The constructor lays out the controls and fills the list;
 * the button handler later works from that list alone. Each entry carries its state id as client
 * data, so the handler takes the id from the selection and not from the label. It must hold the
 * ECU port lease before it calls setState(), and gives up with a message when another holder has
 * the port.
 */
#include "firmware/ECUStateChangePanel.h"

#include "base/Logger.h"
#include "base/SerialException.h"
#include "core/EcuPortLease.h"
#include "core/QuorDeskController.h"
#include "firmware/FirmwareMgrDialog.h"
#include "link/ECUState.h"
#include "link/ECUStateMgrBase.h"
#include "link/EcuIds.h"
#include "projects/WindowHooks.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include <cstdint>

namespace {

const long ID_BUTTON = wxNewId();
const long ID_STATE_LIST = wxNewId();

} // namespace

wxBEGIN_EVENT_TABLE(ECUStateChangePanel, wxPanel)
    EVT_BUTTON(wxID_ANY, ECUStateChangePanel::OnButton)
wxEND_EVENT_TABLE()

ECUStateChangePanel::ECUStateChangePanel(wxWindow* parent, QuorDeskController* controller)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      m_controller(controller), m_stateMgr(controller->getECUStateMgr())
{
    createControls();
}

void ECUStateChangePanel::createControls()
{
    // The device of the last detection: no probing here.
    const int device = m_stateMgr->getDevice();
    // The button and the list are children of the static box, not of the panel, as wxWidgets wants
    // for controls laid out inside a wxStaticBoxSizer.
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, ECUState::getDeviceName(device));
    m_button = new wxButton(box->GetStaticBox(), ID_BUTTON, "Go to state!", wxDefaultPosition, wxDefaultSize, 0);
    m_stateList = new wxComboBox(box->GetStaticBox(), ID_STATE_LIST, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 0, nullptr, wxCB_READONLY, wxDefaultValidator, "comboBox");
    box->Add(m_stateList, 0, wxALL, 5);
    box->Add(m_button, 0, wxALL, 5);
    m_button->SetMinSize(m_button->GetBestSize());
    // A margin around the box: flush with the window's edges, its label
    // touched the title bar and its borders were cut off.
    auto* margin = new wxBoxSizer(wxVERTICAL);
    margin->Add(box, 1, wxEXPAND | wxALL, 5);
    SetSizer(margin);
    // Without a device the list stays empty, so a press of the button finds no selection and does
    // nothing.
    if (device != DEVICE_NONE) {
        fillStates(device);
        // Measured after the fill, since the best width depends on the entries, and before Fit(),
        // which sizes the panel from these minimum sizes.
        m_stateList->SetMinSize(m_stateList->GetBestSize());
    }
    margin->Fit(this);
}

void ECUStateChangePanel::fillStates(int device)
{
    const std::vector<ECUStateBase*>* states = m_stateMgr->getDeviceStates(device);
    if (states == nullptr) {
        m_stateList->Clear();
        return;
    }
    const int current = m_stateMgr->getCurrentState();
    for (size_t i = 0; i < states->size(); ++i) {
        const ECUStateBase* state = (*states)[i];
        // The id itself is stored as the pointer value, so there is nothing behind it to free or
        // to dereference. OnButton() undoes the same casts; change both together.
        m_stateList->Append(state->getName(), reinterpret_cast<void*>(static_cast<intptr_t>(state->getId())));
        // Index i is also the list position, because the list starts empty and is not sorted. When
        // no id matches the current state, nothing is selected.
        if (state->getId() == current) {
            m_stateList->SetSelection(static_cast<int>(i));
        }
    }
}

void ECUStateChangePanel::OnButton(wxCommandEvent& event)
{
    // The event table catches buttons of any id, so other ones are sorted out here.
    if (event.GetId() != ID_BUTTON) {
        return;
    }
    const int selected = m_stateList->GetSelection();
    if (selected == wxNOT_FOUND) {
        return;
    }
    const int state = static_cast<int>(reinterpret_cast<intptr_t>(m_stateList->GetClientData(selected)));
    Logger::logText(Logger::MESSAGE, "ECUStateChangePanel::OnButton(): setState: " + ECUState::getStateName(state));

    // The lease keeps the producer parked for the whole walk, also when a
    // device event would enable it; the unit comes back as it was.
    const bool wasOnline = m_controller->isECUOnline();
    EcuPortLease lease(*m_controller, "ECUStateChangePanel", FirmwareMgrDialog::PORT_WAIT_MS);
    if (!lease.isHeld()) {
        const wxString holder = m_controller->getEcuPortHolder();
        Logger::log(Logger::ERROR, "ECUStateChangePanel::OnButton() the ECU port is held by %s", holder);
        FirmwareMgrDialog::showPortInUse(this, holder);
        return;
    }
    // Set before the walk, so that the earlier online state is on record for the lease also when
    // setState() throws.
    lease.setOnlineAfter(wasOnline);
    try {
        m_stateMgr->setState(state);
    } catch (const SerialException& e) {
        // The lease belongs to the whole method, so it is still held while this message box is
        // open.
        Logger::log(Logger::ERROR, "ECUStateChangePanel::OnButton() %s", e.getMessage());
        WindowHooks::messageBox(e.getMessage(), "Communication Error", wxOK, this);
    }
}
