#pragma once

#include <wx/app.h>

// The application object: sets up the program folder, the log and the
// settings, then opens the main window.
class OrvexApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;
};

wxDECLARE_APP(OrvexApp);
