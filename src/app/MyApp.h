#pragma once

#include <wx/app.h>
#include <wx/string.h>

class MainFrame;

// The application object: brings up the program folder, the log and the
// two settings files, takes the project from the command line and opens
// the main window, whose constructor builds the rest.
class MyApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;

    // The program folder: where the running executable really is, symlinks
    // resolved (argv[0] has no folder when started through PATH).
    static wxString programDir();
    // Makes dir the working directory and the project store's start folder.
    static void setWorkingDir(const wxString& dir);
    // The project from the first argument: a path with a folder part, made
    // absolute below startDir and with "." and ".." resolved; a bare name
    // names no folder and sets none.
    static bool setSessionFromPath(const wxString& argument, const wxString& startDir);
    // The argument as setSessionFromPath hands it to the project store.
    static wxString sessionPath(const wxString& argument, const wxString& startDir);

    // The main window's remembered geometry, and the position moved back to
    // 50 on an axis where it starts at or beyond the display's edge.
    struct Geometry
    {
        int x = 50;
        int y = 50;
        int width = 400;
        int height = 300;
    };
    static Geometry readGeometry();
    // The main window's caption: "MAINcaption" of the default device.
    static wxString caption();
    static Geometry clampGeometry(Geometry geometry, const wxSize& display);

    MainFrame* getFrame() const { return m_frame; }

    // Ctrl+C in the console or a TERM signal closes the window as Quit does.
    static void OnSignal(int signal);

private:
    MainFrame* m_frame = nullptr;
};

wxDECLARE_APP(MyApp);
