/*
 * Builds the notebook with the Firmware, Config and Debug pages and starts a transfer when one of
 * the handled picture buttons is pressed. Each handler creates a DebugTabObserver on the Debug
 * page's text and a FirmwareMgrDialog that lives for that one operation. The buttons form a
 * sequence through their enabled state: a successful download enables the firmware upload, and the
 * firmware upload enables the configuration upload. Buttons without a readable picture are null,
 * so code that uses them has to test first.
 */
#include "firmware/MainPanel.h"

#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "firmware/FirmwareMgrDialog.h"
#include "widgets/DebugTabObserver.h"

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

const long ID_NOTEBOOK = wxNewId();
const long ID_DOWNLOAD = wxNewId();
const long ID_GENERATE = wxNewId();
const long ID_UPLOAD_FIRMWARE = wxNewId();
const long ID_UPLOAD_CONFIG = wxNewId();
const long ID_CONFIG = wxNewId();

// A picture looked up quietly: a missing or unreadable file gives an
// invalid bitmap and no log box.
wxBitmap readPicture(const wxString& path)
{
    if (!wxFileName::FileExists(path)) {
        return wxBitmap();
    }
    // The PNG handler is added only when none is registered yet, so repeated calls do not pile up
    // handlers. wxImage takes ownership of it.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    // Suppresses wxWidgets log messages until the function returns, so a damaged file is reported
    // only through the invalid bitmap.
    wxLogNull quiet;
    wxImage image;
    if (!image.LoadFile(path, wxBITMAP_TYPE_PNG)) {
        return wxBitmap();
    }
    return wxBitmap(image);
}

} // namespace

wxBEGIN_EVENT_TABLE(MainPanel, wxPanel)
    EVT_BUTTON(ID_DOWNLOAD, MainPanel::OnDownloadConfig)
    EVT_BUTTON(ID_UPLOAD_FIRMWARE, MainPanel::OnUploadFirmware)
    EVT_BUTTON(ID_UPLOAD_CONFIG, MainPanel::OnUploadConfig)
wxEND_EVENT_TABLE()

MainPanel::MainPanel(wxWindow* parent, int x, int y, int, int, QuorDeskController* controller)
    : wxPanel(parent, wxID_ANY, wxPoint(x, y), wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER),
      m_controller(controller)
{
    // Windows made with new here belong to their parent window, which deletes them; the members
    // are only references for later use.
    m_notebook = new wxNotebook(this, ID_NOTEBOOK, wxDefaultPosition, wxDefaultSize, 0);

    auto* firmwarePage = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* firmwareSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* firmwareBox = new wxStaticBoxSizer(wxHORIZONTAL, firmwarePage, "&Firmware");
    // Room around the box and between its buttons, so none runs over its
    // frame or label.
    firmwareSizer->Add(firmwareBox, 0, wxALL, 5);
    // Only the download starts enabled. The other three are created disabled, and the click
    // handlers enable the two upload buttons later.
    m_downloadButton = addPictureButton(firmwareBox, ID_DOWNLOAD, "ICON_downloadConfig",
                                        "downloadConfig.png1", true, "Download Config");
    m_generateButton = addPictureButton(firmwareBox, ID_GENERATE, "ICON_generateConfig",
                                        "generateConfig.png1", false, "Generate Config");
    m_uploadFirmwareButton = addPictureButton(firmwareBox, ID_UPLOAD_FIRMWARE, "ICON_uploadFirmware",
                                              "uploadFirmware.png1", false, "Upload Firmware");
    m_uploadConfigButton = addPictureButton(firmwareBox, ID_UPLOAD_CONFIG, "ICON_uploadConfig",
                                            "uploadConfig.png1", false, "Upload Config");
    firmwarePage->SetSizer(firmwareSizer);
    m_notebook->AddPage(firmwarePage, "Firmware", false);

    auto* configPage = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                   wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* configSizer = new wxBoxSizer(wxHORIZONTAL);
    auto* configBox = new wxStaticBoxSizer(wxHORIZONTAL, configPage, "&Config");
    configSizer->Add(configBox, 0, wxALL, 5);
    // Controls inside a static box sizer take the static box itself as parent, not the page.
    m_configButton = new wxBitmapButton(configBox->GetStaticBox(), ID_CONFIG,
                                        wxArtProvider::GetBitmap(wxART_INFORMATION, wxART_OTHER));
    m_configButton->SetBitmapPressed(wxArtProvider::GetBitmap(wxART_TICK_MARK, wxART_OTHER));
    configBox->Add(m_configButton, 0, wxLEFT, 10);
    m_configText = new wxTextCtrl(configBox->GetStaticBox(), wxID_ANY, wxEmptyString, wxPoint(0, 0),
                                  wxSize(200, 200), wxTE_MULTILINE);
    configBox->Add(m_configText, 0, wxLEFT, 10);
    configPage->SetSizer(configSizer);
    m_notebook->AddPage(configPage, "Config", false);

    auto* debugPage = new wxPanel(m_notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTAB_TRAVERSAL | wxNO_BORDER);
    auto* debugSizer = new wxBoxSizer(wxVERTICAL);
    m_debugText = new wxTextCtrl(debugPage, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(100, 150),
                                 wxTE_MULTILINE);
    // Proportion 1 with wxEXPAND lets the text fill the page, so the size given above serves only
    // as a starting value.
    debugSizer->Add(m_debugText, 1, wxEXPAND, 0);
    debugPage->SetSizer(debugSizer);
    m_notebook->AddPage(debugPage, "Debug", false);

    // One column without gaps: the notebook is the only cell and grows with the panel.
    auto* sizer = new wxGridSizer(1, 0, 0);
    sizer->Add(m_notebook, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    // Comes after all pages are filled, since the fitted size and the minimum size are computed
    // from their contents.
    sizer->Fit(this);
    sizer->SetSizeHints(this);
}

wxBitmapButton* MainPanel::addPictureButton(wxStaticBoxSizer* box, long id, const wxString& key,
                                            const wxString& defaultName, bool enabled, const wxString& tip)
{
    // The device setting may name another picture; without one the default name is used. Either
    // way the file is looked for in the icon directory.
    const wxString path = DirHelper::getDir(DIR_ICONS, true) + ConfigHelper::readDeviceString(key, defaultName);
    const wxBitmap picture = readPicture(path);
    // Without a picture no button is created and nothing is added to the sizer, so the row closes
    // up. The caller stores the null, and the log entry names the path that was tried.
    if (!picture.IsOk()) {
        Logger::logText(Logger::MESSAGE, "MainPanel: no picture " + path + " for " + key);
        return nullptr;
    }
    auto* button = new wxBitmapButton(box->GetStaticBox(), id, picture, wxDefaultPosition, wxDefaultSize, wxBU_AUTODRAW);
    button->Enable(enabled);
    // A picture alone does not say what the button does.
    button->SetToolTip(tip);
    box->Add(button, 0, wxALL, 3);
    return button;
}

void MainPanel::OnDownloadConfig(wxCommandEvent&)
{
    // Declared before the operation that borrows its address, so it is destroyed after it. The
    // same order holds in the other two handlers.
    DebugTabObserver debug(m_debugText);
    FirmwareMgrDialog operation(this, m_controller, &debug);
    // A saved configuration opens the way to the firmware upload.
    if (operation.downloadConfig() == 1 && m_uploadFirmwareButton) {
        m_uploadFirmwareButton->Enable();
    }
}

void MainPanel::OnUploadFirmware(wxCommandEvent&)
{
    DebugTabObserver debug(m_debugText);
    FirmwareMgrDialog operation(this, m_controller, &debug);
    operation.uploadFirmware();
    // Whatever the outcome: new firmware wants its configuration back.
    if (m_uploadConfigButton) {
        m_uploadConfigButton->Enable();
    }
}

void MainPanel::OnUploadConfig(wxCommandEvent&)
{
    DebugTabObserver debug(m_debugText);
    FirmwareMgrDialog operation(this, m_controller, &debug);
    // The last step of the sequence: no button changes state afterwards, so the upload can be
    // repeated.
    operation.uploadConfig();
}
