/*
 * Brings the program up around a plain frame window. The program folder, log and settings come
 * first, then the session from the command line, and the controller last, because it is started
 * with that session's switches. From then on a timer compares the controller's running frame count
 * with the last one seen and logs the growth. On exit the timer is stopped before the controller
 * goes, so no tick can reach a controller being destroyed.
 */
#include "app/OrvexApp.h"

#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "base/Logger.h"
#include "base/SerialConfig.h"
#include "core/QuorDeskController.h"
#include "core/RTDataInputRingBufferEcu.h"
#include "projects/Helper.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/stdpaths.h>

namespace {

constexpr int FRAME_COUNT_MS = 5000;

} // namespace

OrvexApp::OrvexApp()
{
    m_frameTimer.Bind(wxEVT_TIMER, &OrvexApp::OnFrameCount, this);
}

OrvexApp::~OrvexApp() = default;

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
    Logger::log(Logger::MESSAGE, "OrvexApp::OnInit() ECU port: %s", ConfigHelper::getEcuSerialConfig()->getPort());
    Helper::initCwd(programDir);
    if (argc > 1) {
        // A relative path names a file below where the program was started.
        Helper::setSessionFromPath(argv[1], startedIn);
    }
    wxInitAllImageHandlers();
    startController();

    const wxString caption =
        ConfigHelper::readDeviceString("MAINcaption", "QUOR Firmware Upgrade/Tuning");
    auto* frame = new wxFrame(nullptr, wxID_ANY, caption, wxDefaultPosition, wxSize(1024, 700));
    frame->Show();
    return true;
}

void OrvexApp::startController()
{
    ParamFlagMap switches;
    Helper::getSessionParams(switches);
    m_controller = std::make_unique<QuorDeskController>();
    // A session without switches is passed as null, so init never receives an empty map.
    m_controller->init(switches.empty() ? nullptr : &switches);
    m_frameTimer.Start(FRAME_COUNT_MS);
}

void OrvexApp::OnFrameCount(wxTimerEvent&)
{
    const RTDataInputRingBufferEcu* input = m_controller ? m_controller->getEcuInput() : nullptr;
    if (input == nullptr) {
        return;
    }
    const unsigned frames = input->getCommitted();
    // Nothing is logged while no frames arrive. The count is unsigned, so the difference stays
    // right when it wraps: with 32 bits, going from 4294967290 to 4 gives 10 frames.
    if (frames != m_framesSeen) {
        Logger::log(Logger::MESSAGE, "OrvexApp: %u frames from the unit in the last %d s", frames - m_framesSeen,
                    FRAME_COUNT_MS / 1000);
        m_framesSeen = frames;
    }
}

int OrvexApp::OnExit()
{
    Logger::logText(Logger::MESSAGE, "OrvexApp::OnExit()");
    m_frameTimer.Stop();
    // Workers stopped, logs closed and ports released before the library goes.
    m_controller.reset();
    return wxApp::OnExit();
}
