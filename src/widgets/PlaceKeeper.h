#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

class wxTopLevelWindow;
class wxShowEvent;
class wxMoveEvent;

// Keeps a top-level window at the place the program gave it when it is
// shown. Under a window manager that place is a request: openbox puts a
// decorated window wherever its own placement likes, and it takes every
// window into a frame that stands at (0, 0) for a moment, which wxGTK may
// read as the window's place and keep. Once the manager has mapped the
// window, the place it held at Show() is asked for again wherever the
// window, or wx's idea of it, stands elsewhere. On a busy machine the
// manager's report of its frame at (0, 0) can come after that, and wx
// keeps it: until the window has been reported anywhere else, it is asked
// for again (a few times) and place() is still the one asked for, so that
// a save writes where the window goes, not (0, 0). Moves after that (the
// user's, the program's) are left alone. A move the program makes itself
// (the owner says so) is the place asked for from then on, also before the
// manager has mapped the window.
//
// Lives as long as its window (a member of the window's class).
class PlaceKeeper : public wxEvtHandler
{
public:
    explicit PlaceKeeper(wxTopLevelWindow* window);
    ~PlaceKeeper() override;
    PlaceKeeper(const PlaceKeeper&) = delete;
    PlaceKeeper& operator=(const PlaceKeeper&) = delete;

    // Where the window stands, for keeping: the place asked for (at Show()
    // or by the program's last move) while the manager is still placing it.
    wxPoint place() const;

    // Around the owner's DoSetSize(): where its arguments move the window,
    // the move is the program's own.
    class ProgramMove
    {
    public:
        ProgramMove(PlaceKeeper& keeper, int x, int y, int sizeFlags);
        ~ProgramMove();
        ProgramMove(const ProgramMove&) = delete;
        ProgramMove& operator=(const ProgramMove&) = delete;

    private:
        PlaceKeeper& m_keeper;
        bool m_moves;
    };

private:
    void OnShow(wxShowEvent& event);
    void OnMove(wxMoveEvent& event);
    // The toolkit's map notification (GTK's "map-event").
    static int onMapped(void* widget, void* event, void* self);
    void placeAgain();
    void moveBack(const wxPoint& believed);

    wxTopLevelWindow* m_window;
    wxPoint m_asked;
    bool m_placing = false;
    // Shown, and not yet reported anywhere but the manager's (0, 0).
    bool m_settling = false;
    int m_placedAgain = 0;
    bool m_programMove = false;
    unsigned long m_mapHandler = 0;
};
