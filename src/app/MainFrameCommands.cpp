// The main window's command handlers, each bound by the command table.
#include "app/MainFrame.h"

#include "app/QuorAboutDialog.h"
#include "base/DebugTabObserver.h"
#include "base/Logger.h"
#include "base/SerialException.h"
#include "core/EcuPortLease.h"
#include "core/QuorDeskController.h"
#include "core/Raw2HighConverterDialog.h"
#include "firmware/ECUStateChangeFrame.h"
#include "firmware/FirmwareInfoDialog.h"
#include "firmware/FirmwareMgrDialog.h"
#include "firmware/MainPanel.h"
#include "link/FirmwareInfo.h"
#include "link/QuorProtocol.h"
#include "projects/ConfigEditFrame.h"
#include "projects/NewProjectWizard.h"
#include "projects/SessionDlg.h"
#include "projects/TorqueConfigFrame.h"

#include <wx/msgdlg.h>

#include <functional>

namespace {

// One transfer run: the dialog and its Debug page observer live only for
// the operation, and go on every path.
void runTransfer(MainFrame* frame, wxTextCtrl* debugText, const std::function<void(FirmwareMgrDialog&)>& operation)
{
    DebugTabObserver observer(debugText);
    FirmwareMgrDialog dialog(frame, frame->getController(), &observer);
    operation(dialog);
}

} // namespace

void MainFrame::OnActivate(wxActivateEvent& event)
{
    event.Skip();
}

void MainFrame::OnFirmwareInfo(wxCommandEvent&)
{
    // A copy taken under the protocol's lock: the producer may be
    // identifying the unit right now.
    const FirmwareInfo info = m_controller->getQuorProtocol()->getFirmwareInfo();
    FirmwareInfoDialog(this, &info, wxString(), "Firmware Info", wxOK);
}

void MainFrame::OnVerifyFirmware(wxCommandEvent&)
{
    runTransfer(this, m_mainPanel ? m_mainPanel->m_debugText : nullptr,
                [](FirmwareMgrDialog& dialog) { dialog.verifyFirmware(); });
}

void MainFrame::OnUploadFirmware(wxCommandEvent&)
{
    runTransfer(this, m_mainPanel ? m_mainPanel->m_debugText : nullptr,
                [](FirmwareMgrDialog& dialog) { dialog.uploadFirmware(); });
}

void MainFrame::OnVerifyConfig(wxCommandEvent&)
{
    runTransfer(this, m_mainPanel ? m_mainPanel->m_debugText : nullptr,
                [](FirmwareMgrDialog& dialog) { dialog.verifyConfig(); });
}

void MainFrame::OnUploadConfig(wxCommandEvent&)
{
    runTransfer(this, m_mainPanel ? m_mainPanel->m_debugText : nullptr,
                [](FirmwareMgrDialog& dialog) { dialog.uploadConfig(); });
}

void MainFrame::OnDownloadConfig(wxCommandEvent&)
{
    runTransfer(this, m_mainPanel ? m_mainPanel->m_debugText : nullptr,
                [](FirmwareMgrDialog& dialog) { dialog.downloadConfig(); });
}

void MainFrame::OnRawLogConverter(wxCommandEvent&)
{
    (new Raw2HighConverterDialog(this))->Show();
}

void MainFrame::OnSerialPortConfig(wxCommandEvent&)
{
    showSerialConfig();
    Helper::showCurrentSession();
}

void MainFrame::OnProjectsParameterConfig(wxCommandEvent&)
{
    ConfigEditFrame::open(this);
}

void MainFrame::OnProjectsTorqueConfig(wxCommandEvent&)
{
    TorqueConfigFrame::open(this);
}

void MainFrame::OnNewProjectWizard(wxCommandEvent&)
{
    NewProjectWizard::run(this);
}

void MainFrame::OnShowProject(wxCommandEvent&)
{
    Helper::showCurrentSession();
}

void MainFrame::OnMenuState(wxCommandEvent&)
{
    // The unit is asked from this thread, so the producer parks first.
    EcuPortLease lease(*m_controller, "Menu state", FirmwareMgrDialog::PORT_WAIT_MS);
    if (!lease.isHeld()) {
        Logger::logText(Logger::ERROR, "Menu state: the ECU port is in use");
        return;
    }
    try {
        m_controller->getQuorProtocol()->setState(13);
    } catch (const SerialException& e) {
        Logger::logText(Logger::ERROR, "Menu state: " + e.getMessage());
    }
}

void MainFrame::OnSessionDialog(wxCommandEvent&)
{
    // The dialog finds its layout relative to the start directory.
    wxSetWorkingDirectory(m_cwd);
    SessionDlg::open(this);
}

void MainFrame::OnGoToState(wxCommandEvent&)
{
    ECUStateChangeFrame::open(this, m_controller);
}

void MainFrame::OnHelp(wxCommandEvent&)
{
}

void MainFrame::OnAbout(wxCommandEvent&)
{
    QuorAboutDialog dialog(QuorAboutDialog::makeProductInfo());
    dialog.ShowModal();
}

void MainFrame::OnWinceTest(wxCommandEvent&)
{
}

void MainFrame::OnClearLog(wxCommandEvent&)
{
}

void MainFrame::OnResetLayout(wxCommandEvent&)
{
}

void MainFrame::OnAddGauge(wxCommandEvent&)
{
}

void MainFrame::OnSelectGaugeInput(wxCommandEvent&)
{
}

void MainFrame::OnSetOnline(wxCommandEvent&)
{
}

void MainFrame::OnSelectTuningIO(wxCommandEvent&)
{
}

void MainFrame::OnSFlood(wxCommandEvent&)
{
}

void MainFrame::OnMMCLog(wxCommandEvent&)
{
}

void MainFrame::OnConvertLastLog(wxCommandEvent&)
{
}

void MainFrame::OnOpenLastLog(wxCommandEvent&)
{
}

void MainFrame::OnLogAnalyze(wxCommandEvent&)
{
}

void MainFrame::OnRaceAnalyzer(wxCommandEvent&)
{
}

void MainFrame::OnGenerateTrigger(wxCommandEvent&)
{
}

void MainFrame::OnTriggerCalcTest(wxCommandEvent&)
{
}

void MainFrame::OnMixtureTableTest(wxCommandEvent&)
{
}

void MainFrame::OnSoundTest(wxCommandEvent&)
{
}
