// The main window's command handlers. Each is bound by the command table;
// the bodies are still to be written (these commands do nothing yet).
#include "app/MainFrame.h"

void MainFrame::OnActivate(wxActivateEvent& event)
{
    event.Skip();
}

void MainFrame::OnFirmwareInfo(wxCommandEvent&)
{
}

void MainFrame::OnVerifyFirmware(wxCommandEvent&)
{
}

void MainFrame::OnUploadFirmware(wxCommandEvent&)
{
}

void MainFrame::OnVerifyConfig(wxCommandEvent&)
{
}

void MainFrame::OnUploadConfig(wxCommandEvent&)
{
}

void MainFrame::OnDownloadConfig(wxCommandEvent&)
{
}

void MainFrame::OnRawLogConverter(wxCommandEvent&)
{
}

void MainFrame::OnSerialPortConfig(wxCommandEvent&)
{
}

void MainFrame::OnProjectsParameterConfig(wxCommandEvent&)
{
}

void MainFrame::OnProjectsTorqueConfig(wxCommandEvent&)
{
}

void MainFrame::OnNewProjectWizard(wxCommandEvent&)
{
}

void MainFrame::OnShowProject(wxCommandEvent&)
{
}

void MainFrame::OnMenuState(wxCommandEvent&)
{
}

void MainFrame::OnSessionDialog(wxCommandEvent&)
{
}

void MainFrame::OnGoToState(wxCommandEvent&)
{
}

void MainFrame::OnHelp(wxCommandEvent&)
{
}

void MainFrame::OnAbout(wxCommandEvent&)
{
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
