#include "app/MyApp.h"

#include "app/MainFrame.h"
#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "projects/ProjectStore.h"
#include "projects/WindowHooks.h"
#include "projects/WorkingDirectory.h"

#include <wx/confbase.h>
#include <wx/display.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/stdpaths.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>

wxString MyApp::programDir()
{
    // On Linux the library reads /proc/self/exe, whose links are resolved
    // already; realpath covers a system where they are not.
    wxString exe = wxStandardPaths::Get().GetExecutablePath();
    if (char* real = ::realpath(exe.fn_str(), nullptr)) {
        exe = wxString(real, wxConvFile);
        std::free(real);
    }
    return wxFileName(exe).GetPath();
}

void MyApp::setWorkingDir(const wxString& dir)
{
    if (!wxSetWorkingDirectory(dir)) {
        Logger::log(Logger::ERROR, "MyApp::setWorkingDir() cannot change to %s", dir);
    }
    WorkingDirectory::initCwd(dir);
}

wxString MyApp::sessionPath(const wxString& argument, const wxString& startDir)
{
    if (argument.find('/') == wxString::npos) {
        // A bare name: no folder to name the project after.
        return argument;
    }
    const bool folder = argument.EndsWith("/");
    wxFileName path(argument);
    path.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE, startDir);
    wxString full = path.GetFullPath();
    if (folder && !full.EndsWith("/")) {
        full += "/";
    }
    return full;
}

bool MyApp::setSessionFromPath(const wxString& argument, const wxString& startDir)
{
    return ProjectStore::setSessionFromPath(sessionPath(argument, startDir));
}

MyApp::Geometry MyApp::readGeometry()
{
    Geometry g;
    wxConfigBase* gui = ConfigHelper::getConfig(ConfigHelper::GUI);
    if (!gui) {
        return g;
    }
    gui->SetPath("/layout/maingui");
    g.x = static_cast<int>(gui->ReadLong("x", 50));
    g.y = static_cast<int>(gui->ReadLong("y", 50));
    g.width = static_cast<int>(gui->ReadLong("width", 400));
    g.height = static_cast<int>(gui->ReadLong("height", 300));
    return g;
}

wxString MyApp::caption()
{
    return ConfigHelper::readDeviceString("MAINcaption", "QUOR Firmware Upgrade/Tuning");
}

MyApp::Geometry MyApp::clampGeometry(Geometry g, const wxSize& display)
{
    if (g.x >= display.x) {
        g.x = 50;
    }
    if (g.y >= display.y) {
        g.y = 50;
    }
    return g;
}

bool MyApp::OnInit()
{
    // From the start: a signal during start-up closes the window once the
    // event loop runs.
    SetSignalHandler(SIGINT, &MyApp::OnSignal);
    SetSignalHandler(SIGTERM, &MyApp::OnSignal);
    const wxString startDir = wxGetCwd();
    const wxString dir = programDir();
    DirHelper::init(dir);
    Logger::initLog();
    // The log file is made empty at every start; the log itself goes to
    // standard error.
    const wxString logs = DirHelper::getDir(DIR_LOGS, false);
    if (!wxFileName::DirExists(logs) && !wxFileName::Mkdir(logs, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL)) {
        Logger::log(Logger::ERROR, "MyApp::OnInit() cannot create %s", logs);
    }
    wxFFile logFile(DirHelper::getDir(DIR_LOGS, true) + "filelog.txt", "w");
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    ConfigHelper::openConfig(ConfigHelper::GUI);
    Logger::log(Logger::MESSAGE, "MyApp::OnInit() program folder %s", dir);

    const Geometry stored = readGeometry();
    const wxSize display = wxGetDisplaySize();
    setWorkingDir(dir);
    if (argc > 1) {
        setSessionFromPath(argv[1], startDir);
    }
    wxInitAllImageHandlers();
    WindowHooks::useWindowDialogs();
    const Geometry g = clampGeometry(stored, display);

    m_frame = new MainFrame(caption(), g.x, g.y, g.width, g.height);
    m_frame->Show();
    m_frame->setAppPath(dir);
    return true;
}

void MyApp::OnSignal(int signal)
{
    Logger::log(Logger::MESSAGE, "MyApp::OnSignal() %d: closing", signal);
    wxAppConsole* app = wxTheApp;
    if (!app) {
        return;
    }
    // Closed from the event loop proper, not from inside the signal check,
    // so the window's deletion and the loop's end follow as after Quit.
    // Nobody is there to answer a question: the close is forced (unsent
    // edits are logged).
    app->CallAfter([] {
        wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        if (top && !top->IsBeingDeleted()) {
            top->Close(true);
        } else if (wxTheApp) {
            wxTheApp->ExitMainLoop();
        }
    });
}

int MyApp::OnExit()
{
    std::fputs(" MyApp::OnExit() ", stdout);
    std::fflush(stdout);
    return 0;
}
