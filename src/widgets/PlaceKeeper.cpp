/*
 * Follows a window from its showing until its place has settled. OnShow() records the place asked
 * for, the map notification has placeAgain() restore it once, and OnMove() then handles late
 * reports of (0, 0). A ProgramMove on the stack marks moves the owner makes and records their
 * result as the new place. Until settling ends, place() answers with the recorded place instead of
 * what wx holds.
 */
#include "widgets/PlaceKeeper.h"

#include "base/Logger.h"

#include <wx/toplevel.h>

#include <dlfcn.h>

namespace {

// GObject's signal calls, looked up in the toolkit the window library
// already loaded: the program includes no GTK header.
using ConnectData = unsigned long (*)(void* instance, const char* signal, void (*handler)(), void* data,
                                      void (*destroyData)(void*, void*), int flags);
using Disconnect = void (*)(void* instance, unsigned long handler);

// Looked up once and kept; null when no loaded library has the symbol, so callers check before
// calling.
ConnectData connectData()
{
    static const auto call = reinterpret_cast<ConnectData>(dlsym(RTLD_DEFAULT, "g_signal_connect_data"));
    return call;
}

Disconnect disconnect()
{
    static const auto call = reinterpret_cast<Disconnect>(dlsym(RTLD_DEFAULT, "g_signal_handler_disconnect"));
    return call;
}

} // namespace

PlaceKeeper::PlaceKeeper(wxTopLevelWindow* window) : m_window(window)
{
    m_window->Bind(wxEVT_SHOW, &PlaceKeeper::OnShow, this);
    m_window->Bind(wxEVT_MOVE, &PlaceKeeper::OnMove, this);
#ifdef __WXGTK__
    if (ConnectData connect = connectData(); connect != nullptr && m_window->GetHandle() != nullptr) {
        // GObject takes one generic function type; it calls the handler with the signal's own
        // arguments and then the data, here this.
        m_mapHandler = connect(m_window->GetHandle(), "map-event", reinterpret_cast<void (*)()>(&PlaceKeeper::onMapped),
                               this, nullptr, 0);
    }
#endif
}

PlaceKeeper::~PlaceKeeper()
{
    m_window->Unbind(wxEVT_SHOW, &PlaceKeeper::OnShow, this);
    m_window->Unbind(wxEVT_MOVE, &PlaceKeeper::OnMove, this);
    // The toolkit holds a plain pointer to this object, so the handler must go before the object
    // does.
    if (m_mapHandler != 0 && disconnect() != nullptr && m_window->GetHandle() != nullptr) {
        disconnect()(m_window->GetHandle(), m_mapHandler);
    }
}

void PlaceKeeper::OnShow(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown()) {
        // Nothing of the window manager's has reached wx yet.
        m_asked = m_window->GetPosition();
        m_placing = true;
        m_settling = true;
        m_placedAgain = 0;
    }
}

wxPoint PlaceKeeper::place() const
{
    return m_settling ? m_asked : m_window->GetPosition();
}

void PlaceKeeper::OnMove(wxMoveEvent& event)
{
    event.Skip();
    // Before mapping, placeAgain() will restore the place anyway, and a program move is recorded
    // by ProgramMove itself.
    if (!m_settling || m_placing || m_programMove) {
        return;
    }
    const wxPoint now = m_window->GetPosition();
    // Any other place ends the settling; so does (0, 0) when that is what was asked for.
    if (now != wxPoint(0, 0) || m_asked == wxPoint(0, 0)) {
        m_settling = false;
        return;
    }
    // The manager's frame, reported late: not a place of the window's.
    constexpr int MOST_PLACINGS = 3;
    // Reports one to three of (0, 0) are answered with a move; the fourth ends the settling, so
    // the two sides cannot push the window back and forth forever.
    if (++m_placedAgain <= MOST_PLACINGS) {
        moveBack(now);
    } else {
        m_settling = false;
    }
}

PlaceKeeper::ProgramMove::ProgramMove(PlaceKeeper& keeper, int x, int y, int sizeFlags)
    : m_keeper(keeper),
      m_moves(x != wxDefaultCoord || y != wxDefaultCoord || (sizeFlags & wxSIZE_ALLOW_MINUS_ONE) != 0)
{
    if (m_moves) {
        m_keeper.m_programMove = true;
    }
}

PlaceKeeper::ProgramMove::~ProgramMove()
{
    if (m_moves) {
        m_keeper.m_programMove = false;
        m_keeper.m_asked = m_keeper.m_window->GetPosition();
    }
}

int PlaceKeeper::onMapped(void*, void*, void* self)
{
    static_cast<PlaceKeeper*>(self)->placeAgain();
    return 0; // the toolkit's own handlers go on
}

void PlaceKeeper::placeAgain()
{
    // Only the first mapping after a show counts; later ones leave the window where it is.
    if (!m_placing) {
        return;
    }
    m_placing = false;
    // wx moves the window only where it believes it elsewhere; the
    // manager confirms a place the window holds already.
    const wxPoint believed = m_window->GetPosition();
    if (believed != m_asked) {
        moveBack(believed);
    }
}

void PlaceKeeper::moveBack(const wxPoint& believed)
{
    Logger::log(Logger::MESSAGE, "PlaceKeeper: %s placed again at %d,%d (wx had %d,%d)", m_window->GetLabel(),
                m_asked.x, m_asked.y, believed.x, believed.y);
    m_window->Move(m_asked);
}
