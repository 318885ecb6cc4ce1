#include "app/MyApp.h"

#include <wx/app.h>

#include <cstdlib>

wxIMPLEMENT_APP_NO_MAIN(MyApp);

int main(int argc, char** argv)
{
    // The gauge windows' round and frameless outlines need X11's SHAPE
    // extension, which GTK offers on its X11 backend only (under Wayland
    // they would show as plain rectangles). It must be chosen before GTK
    // starts; a backend the user set is kept.
    ::setenv("GDK_BACKEND", "x11", 0);
    // As wxIMPLEMENT_APP's own main does.
    wxDISABLE_DEBUG_SUPPORT();
    return wxEntry(argc, argv);
}
