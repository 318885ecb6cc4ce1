/*
 * Edits three text fields against two shared serial records. loadValues() fills the fields at
 * construction. The Ok button runs saveValues(), which checks the input before it changes a
 * record, and only a complete save lets OnButton() close the parent. Cancel leaves the records
 * alone, so whatever was typed is dropped with the window.
 */
#include "projects/SerialConfigPanel.h"

#include "base/ConfigHelper.h"
#include "base/Logger.h"
#include "base/SerialConfig.h"
#include "link/SerialPort.h"
#include "projects/WindowHooks.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <climits>

namespace {

// A label and its field in one row: the label takes a third.
wxBoxSizer* labelledRow(wxWindow* parent, const wxString& label, wxTextCtrl*& field)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The new control goes back to the caller through the reference; its parent window owns it, so
    // the receiving member must not delete it.
    field = new wxTextCtrl(parent, wxID_ANY);
    row->Add(new wxStaticText(parent, wxID_ANY, label), 1, wxRIGHT, 5);
    row->Add(field, 2);
    return row;
}

// Returns false in every case, so a failed check can show its message and leave saveValues() in
// one statement.
bool refuse(wxWindow* parent, const wxString& message)
{
    WindowHooks::messageBox(message, "Set serial", wxOK | wxICON_WARNING, parent);
    return false;
}

} // namespace

SerialConfigPanel::SerialConfigPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER)
{
    auto* ecu = new wxStaticBoxSizer(wxHORIZONTAL, this, "ECU");
    auto* ecuRow = labelledRow(ecu->GetStaticBox(), "Port", m_ecuPort);
    ecu->Add(ecuRow, 1);

    auto* gps = new wxStaticBoxSizer(wxVERTICAL, this, "GPS");
    gps->Add(labelledRow(gps->GetStaticBox(), "Port", m_gpsPort), 0, wxEXPAND | wxBOTTOM, 5);
    gps->Add(labelledRow(gps->GetStaticBox(), "Speed", m_gpsSpeed), 0, wxEXPAND);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, ID_OK, "Ok"), 0, wxRIGHT, 5);
    buttons->Add(new wxButton(this, ID_CANCEL, "Cancel"));

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(ecu, 0, wxEXPAND | wxALL, 5);
    sizer->Add(gps, 0, wxEXPAND | wxALL, 5);
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    SetInitialSize();

    // Bound without an id, so the clicks of both buttons arrive here and OnButton() tells them
    // apart by id.
    Bind(wxEVT_BUTTON, &SerialConfigPanel::OnButton, this);
    loadValues();
}

void SerialConfigPanel::loadValues()
{
    const wxString ecuPort = ConfigHelper::getEcuSerialConfig()->getPort();
    // ChangeValue() sets the text without sending a text event. An empty ECU port is offered as
    // COM1, which enters the record only when the user confirms with Ok.
    m_ecuPort->ChangeValue(ecuPort.empty() ? wxString("COM1") : ecuPort);
    const SerialConfig* gps = ConfigHelper::getGpsSerialConfig();
    m_gpsPort->ChangeValue(gps->getPort());
    m_gpsSpeed->ChangeValue(wxString::Format("%i", gps->getBaudrate()));
}

bool SerialConfigPanel::saveValues()
{
    // A blank around a device name would only make the port fail to open.
    const wxString ecuPort = m_ecuPort->GetValue().Strip(wxString::both);
    const wxString gpsPort = m_gpsPort->GetValue().Strip(wxString::both);
    const wxString speedText = m_gpsSpeed->GetValue().Strip(wxString::both);
    if (ecuPort.empty()) {
        return refuse(this, "Please enter the ECU port.");
    }
    long speed = 0;
    // The range test has to come before the cast: where long has 64 bits, 4294976896 would
    // typically narrow to 9600 and pass as a supported speed.
    if (!speedText.ToLong(&speed) || speed <= 0 || speed > INT_MAX ||
        !SerialPort::isSupportedBaud(static_cast<int>(speed))) {
        return refuse(this, "The GPS speed \"" + m_gpsSpeed->GetValue() +
                                "\" is not a speed of the serial port (for example 4800 or 9600).");
    }

    // No record changes above this point, so refused input leaves both as they were. The GPS port
    // is not checked and may be empty.
    ConfigHelper::getEcuSerialConfig()->setPort(ecuPort);
    bool saved = ConfigHelper::saveEcuSerialConfig();
    // The GPS record is touched only after the ECU settings were saved. If the second save fails,
    // the ECU port is already stored.
    if (saved) {
        SerialConfig* gps = ConfigHelper::getGpsSerialConfig();
        gps->setPort(gpsPort);
        gps->setBaudrate(static_cast<int>(speed));
        saved = ConfigHelper::saveGpsSerialConfig();
    }
    if (!saved) {
        WindowHooks::messageBox("Settings could not be saved: " + ConfigHelper::getConfigFile(ConfigHelper::MAIN),
                           "Set serial", wxOK | wxICON_ERROR, this);
    }
    return saved;
}

void SerialConfigPanel::OnButton(wxCommandEvent& event)
{
    Logger::log(Logger::MESSAGE, "SerialConfigPanel::OnButton()");
    // A refused or failed save returns before Close(), so the window stays open with the typed
    // text still in it.
    if (event.GetId() == ID_OK && !saveValues()) {
        return;
    }
    if (event.GetId() == ID_OK || event.GetId() == ID_CANCEL) {
        GetParent()->Close();
    }
}
