#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxShowEvent;

// Keeps a top-level window at the place the program gave it when it is
// shown. Under a window manager that place is a request: openbox puts a
// decorated window wherever its own placement likes, and it takes every
// window into a frame that stands at (0, 0) for a moment, which wxGTK may
// read as the window's place and keep. Once the manager has mapped the
// window, the place it held at Show() is asked for again wherever the
// window, or wx's idea of it, stands elsewhere. Moves after that (the
// user's, the program's) are left alone.
//
// Lives as long as its window (a member of the window's class).
class PlaceKeeper : public wxEvtHandler
{
public:
    explicit PlaceKeeper(wxTopLevelWindow* window);
    ~PlaceKeeper() override;
    PlaceKeeper(const PlaceKeeper&) = delete;
    PlaceKeeper& operator=(const PlaceKeeper&) = delete;

private:
    void OnShow(wxShowEvent& event);
    // The toolkit's map notification (GTK's "map-event").
    static int onMapped(void* widget, void* event, void* self);
    void placeAgain();

    wxTopLevelWindow* m_window;
    wxPoint m_asked;
    bool m_placing = false;
    unsigned long m_mapHandler = 0;
};
