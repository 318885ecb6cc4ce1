/*
 * Pops up a command menu when pushed and carries out the chosen entry. The constructor binds one
 * handler per command to the icon itself, and act() turns the menu's answer into a command event
 * for those handlers. The about box comes from a hook shared by all icons of this class.
 */
#include "screens/FileIcon.h"

#include "screens/FileDialog.h"
#include "screens/WindowRegBase.h"

#include <wx/menu.h>

namespace {

// A function-local static, ready even if the hook is set during static initialisation.
FileIcon::AboutHook& aboutHook()
{
    static FileIcon::AboutHook hook;
    return hook;
}

// One set of ids serves all instances; this works because each icon handles its own commands.
const int ID_OPEN_FILE = wxNewId();
const int ID_ABOUT = wxNewId();
const int ID_MINIMIZE = wxNewId();
const int ID_EXIT = wxNewId();

} // namespace

FileIcon::FileIcon(wxWindow* parent, wxWindowID id, const wxPoint& pos)
    : PushIcon(parent, id, pos, "file.png", "file-down.png"), m_popupMenu(std::make_unique<wxMenu>()),
      m_parent(parent)
{
    m_popupMenu->Append(ID_OPEN_FILE, "Firmware Info");
    m_popupMenu->Append(ID_ABOUT, "About");
    m_popupMenu->AppendSeparator();
    m_popupMenu->Append(ID_MINIMIZE, "Minimize");
    m_popupMenu->AppendSeparator();
    m_popupMenu->Append(ID_EXIT, "Exit");
    m_testMenu = new wxMenu;
    m_popupMenu->AppendSubMenu(m_testMenu, "Userdialog test");
    Bind(wxEVT_MENU, &FileIcon::OnOpenFile, this, ID_OPEN_FILE);
    Bind(wxEVT_MENU, &FileIcon::OnAbout, this, ID_ABOUT);
    Bind(wxEVT_MENU, &FileIcon::OnMinimize, this, ID_MINIMIZE);
    Bind(wxEVT_MENU, &FileIcon::OnExit, this, ID_EXIT);
}

// Defined here because destroying the unique_ptr needs the full wxMenu type.
FileIcon::~FileIcon() = default;

void FileIcon::setAboutHook(AboutHook hook)
{
    aboutHook() = std::move(hook);
}

void FileIcon::act()
{
    // popUpMenu() returns the chosen id, so the command event is built and sent by hand.
    // Dismissing the menu gives wxID_NONE and sends nothing.
    const int chosen = popUpMenu(*m_popupMenu);
    if (chosen != wxID_NONE) {
        wxCommandEvent command(wxEVT_MENU, chosen);
        command.SetEventObject(this);
        ProcessWindowEvent(command);
    }
}

void FileIcon::OnOpenFile(wxCommandEvent&)
{
    // 7 is 1 + 4 + 2, which turns on the name, date and size columns.
    FileDialog dialog(this, 7, wxID_ANY, "Open file", wxDefaultPosition, wxSize(240, 320));
    dialog.ShowModal();
}

void FileIcon::OnAbout(wxCommandEvent&)
{
    if (aboutHook()) {
        aboutHook()(this);
    }
}

void FileIcon::OnMinimize(wxCommandEvent&)
{
    if (m_windowReg != nullptr) {
        m_windowReg->UpdateList();
        m_windowReg->hideAll();
    }
}

void FileIcon::OnExit(wxCommandEvent&)
{
    m_parent->Close(false);
}
