#include "app/OrvexApp.h"

#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "projects/Helper.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stdpaths.h>


bool OrvexApp::OnInit()
{
    // argv[0] has no folder when started through PATH.
    const wxString programDir =
        wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    const wxString startedIn = wxGetCwd();
    DirHelper::init(programDir);
    Logger::initLog();
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    ConfigHelper::openConfig(ConfigHelper::GUI);
    Helper::initCwd(programDir);
    if (argc > 1) {
        // A relative path names a file below where the program was started.
        Helper::setSessionFromPath(argv[1], startedIn);
    }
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
