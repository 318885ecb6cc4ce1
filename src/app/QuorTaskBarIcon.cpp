/*
 * Answers clicks on the notification icon with a menu and passes the choice to the main window.
 * The event table routes both mouse buttons to OnButtonDown and the menu ids to their handlers.
 */
#include "app/QuorTaskBarIcon.h"

#include "base/Logger.h"

#include <wx/frame.h>
#include <wx/menu.h>

wxBEGIN_EVENT_TABLE(QuorTaskBarIcon, wxTaskBarIcon)
    EVT_MENU(QuorTaskBarIcon::ID_RESTORE, QuorTaskBarIcon::OnMenuRestore)
    EVT_MENU(QuorTaskBarIcon::ID_EXIT, QuorTaskBarIcon::OnMenuExit)
    EVT_MENU(QuorTaskBarIcon::ID_NEW_ICON, QuorTaskBarIcon::OnMenuSetNewIcon)
    EVT_TASKBAR_LEFT_DOWN(QuorTaskBarIcon::OnButtonDown)
    EVT_TASKBAR_RIGHT_DOWN(QuorTaskBarIcon::OnButtonDown)
wxEND_EVENT_TABLE()

QuorTaskBarIcon::QuorTaskBarIcon(wxFrame* mainFrame) : m_mainFrame(mainFrame), m_menu(new wxMenu)
{
    m_menu->Append(ID_RESTORE, "&Restore");
    m_menu->AppendSeparator();
    m_menu->Append(ID_EXIT, "E&xit");
}

QuorTaskBarIcon::~QuorTaskBarIcon()
{
    // PopupMenu does not take the menu over, so it is deleted here.
    delete m_menu;
}

void QuorTaskBarIcon::OnMenuRestore(wxCommandEvent&)
{
    Logger::logText(Logger::MESSAGE, "QuorTaskBarIcon::OnMenuRestore");
    // The weak reference turns null when the frame is destroyed. The flag is set before Show,
    // because showing can activate the window, and the activation is what looks at the flag.
    if (m_mainFrame && !m_mainFrame->IsShown()) {
        m_restored = 1;
        m_mainFrame->Show();
    }
}

void QuorTaskBarIcon::OnMenuExit(wxCommandEvent&)
{
    Logger::logText(Logger::MESSAGE, "QuorTaskBarIcon::OnMenuExit");
    // The hook goes first; the frame is destroyed directly only without one.
    if (m_exitHook) {
        m_exitHook();
    } else if (m_mainFrame) {
        m_mainFrame->Destroy();
    }
}

void QuorTaskBarIcon::OnMenuSetNewIcon(wxCommandEvent&)
{
    Logger::logText(Logger::MESSAGE, "QuorTaskBarIcon::OnMenuSetNewIcon");
}

void QuorTaskBarIcon::OnButtonDown(wxTaskBarIconEvent&)
{
    PopupMenu(m_menu);
}
