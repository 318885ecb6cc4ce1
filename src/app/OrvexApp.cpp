#include "app/OrvexApp.h"

#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/Logger.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stdpaths.h>


bool OrvexApp::OnInit()
{
    // argv[0] has no folder when started through PATH.
    const wxString programDir =
        wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    DirHelper::init(programDir);
    Logger::initLog();
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    ConfigHelper::openConfig(ConfigHelper::GUI);
    wxFileName::SetCwd(programDir);
    wxInitAllImageHandlers();

    const wxString caption =
        ConfigHelper::readDeviceString("MAINcaption", "QUOR Firmware Upgrade/Tuning");
    auto* frame = new wxFrame(nullptr, wxID_ANY, caption, wxDefaultPosition, wxSize(1024, 700));
    frame->Show();
    return true;
}

int OrvexApp::OnExit()
{
    Logger::logText(Logger::MESSAGE, "OrvexApp::OnExit()");
    return wxApp::OnExit();
}
