#pragma once

#include <wx/app.h>
#include <wx/timer.h>

#include <memory>

class QuorDeskController;

// The application object: sets up the program folder, the log and the
// settings, starts the controller, then opens the main window.
class OrvexApp : public wxApp
{
public:
    OrvexApp();
    ~OrvexApp() override;

    bool OnInit() override;
    int OnExit() override;

private:
    void startController();
    // Until the main window shows them, the log tells how many frames came.
    void OnFrameCount(wxTimerEvent& event);

    std::unique_ptr<QuorDeskController> m_controller;
    wxTimer m_frameTimer;
    unsigned m_framesSeen = 0;
};

wxDECLARE_APP(OrvexApp);
