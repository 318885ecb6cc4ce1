#pragma once

#include <wx/panel.h>

class QuorDeskController;
class wxBitmapButton;
class wxNotebook;
class wxStaticBoxSizer;
class wxTextCtrl;

// The firmware tool panel of the main window: a "Firmware" page whose
// picture buttons lead through saving the unit's configuration, uploading
// firmware and uploading the configuration again; an inert "Config" page;
// and the "Debug" page where every transfer writes its details.
class MainPanel : public wxPanel
{
public:
    // width and height have no effect: the panel takes its size from its
    // sizer and its parent's layout.
    MainPanel(wxWindow* parent, int x, int y, int width, int height, QuorDeskController* controller);

    // The Debug page's text: the target of every transfer's Debug page observer.
    wxTextCtrl* m_debugText = nullptr;

    wxNotebook* getNotebook() const { return m_notebook; }
    // Null when its picture could not be read.
    wxBitmapButton* getDownloadButton() const { return m_downloadButton; }
    wxBitmapButton* getGenerateButton() const { return m_generateButton; }
    wxBitmapButton* getUploadFirmwareButton() const { return m_uploadFirmwareButton; }
    wxBitmapButton* getUploadConfigButton() const { return m_uploadConfigButton; }
    wxBitmapButton* getConfigButton() const { return m_configButton; }

    void OnDownloadConfig(wxCommandEvent& event);
    void OnUploadFirmware(wxCommandEvent& event);
    void OnUploadConfig(wxCommandEvent& event);

private:
    // A picture button of the Firmware page from the device setting key,
    // or null when its picture is missing or unreadable.
    wxBitmapButton* addPictureButton(wxStaticBoxSizer* box, long id, const wxString& key,
                                     const wxString& defaultName, bool enabled, const wxString& tip);

    wxTextCtrl* m_configText = nullptr;
    wxNotebook* m_notebook = nullptr;
    wxBitmapButton* m_downloadButton = nullptr;
    wxBitmapButton* m_generateButton = nullptr;
    wxBitmapButton* m_uploadFirmwareButton = nullptr;
    wxBitmapButton* m_uploadConfigButton = nullptr;
    wxBitmapButton* m_configButton = nullptr;
    QuorDeskController* m_controller;

    wxDECLARE_EVENT_TABLE();
};
