// The main of every GUI test program: starts wxWidgets without running an
// event loop of its own, makes wx assertions test failures, keeps the log
// off message boxes and answers modal dialogs through gui::ModalAnswers.
#include "base/LineTime.h"
#include "base/Logger.h"
#include "support/GuiTest.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros clash with names above.
#include <X11/Xlib.h>

namespace {

class TestApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxInitAllImageHandlers();
        return true;
    }
};

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "wx assertion in " << func.utf8_str() << ": " << cond.utf8_str() << " "
        << msg.utf8_str();
}

// Resets the modal answers around each test.
class ModalListener : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override { gui::ModalAnswers::get().reset(); }
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        if (gui::ModalAnswers::get().pending() != 0 && info.result()->Passed()) {
            ADD_FAILURE() << "a queued modal answer was never used";
        }
        gui::ModalAnswers::get().reset();
        gui::pumpEvents(2);
    }
};

} // namespace

int main(int argc, char** argv)
{
    LineTime::setScaleFromEnvironment();
    // No accessibility bus under Xvfb: GTK would warn about it in every test.
    setenv("NO_AT_BRIDGE", "1", 0);
    // The shaped gauge windows need X11's SHAPE extension, as in the
    // program's own main: GTK's X11 backend, chosen before GTK starts.
    setenv("GDK_BACKEND", "x11", 0);
    // Kept whole for a restart: the test framework takes its own flags out.
    std::vector<char*> original(argv, argv + argc);
    original.push_back(nullptr);
    ::testing::InitGoogleTest(&argc, argv);
    // A connection the X server drops while it is being set up must end in
    // the retry below, not in a silent death by SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    // Under many parallel test programs the X server may refuse a
    // connection for a moment: wait for it before GTK gives up for good.
    for (int attempt = 1; attempt <= 20; ++attempt) {
        Display* probe = XOpenDisplay(nullptr);
        if (probe != nullptr) {
            XCloseDisplay(probe);
            break;
        }
        fprintf(stderr, "display not open yet (attempt %d)\n", attempt);
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    wxApp::SetInstance(new TestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        // GTK cannot be started twice in one process: start the program
        // again, a few times, before giving up.
        const char* tried = getenv("ORVEX_GUI_START_TRY");
        const int next = (tried != nullptr ? atoi(tried) : 0) + 1;
        // A busy machine (another test program saturating the cores) can
        // keep GTK from starting for seconds: wait longer each time.
        if (next <= 8) {
            fprintf(stderr, "cannot start wxWidgets, starting again (%d)\n", next);
            setenv("ORVEX_GUI_START_TRY", std::to_string(next).c_str(), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(500 * next));
            execv("/proc/self/exe", original.data());
        }
        fprintf(stderr, "cannot start wxWidgets (is there a display?)\n");
        return 1;
    }
    wxSetAssertHandler(failOnAssert);
    Logger::initLog();
    gui::ModalAnswers::get().Register();
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModalListener);
    const int result = RUN_ALL_TESTS();
    gui::ModalAnswers::get().Unregister();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
