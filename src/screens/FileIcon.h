#pragma once

#include "screens/PushIcon.h"

#include <functional>
#include <memory>

class WindowRegBase;

// Pops up a small command menu: "Firmware Info" (the file browser, its
// choice unused), "About", "Minimize" (hides the main window's windows
// through the registry, nothing without one), "Exit" (asks the screen to
// close) and an empty "Userdialog test" submenu.
class FileIcon : public PushIcon
{
public:
    // Opens the about box over the given parent; set by the main window.
    using AboutHook = std::function<void(wxWindow* parent)>;

    FileIcon(wxWindow* parent, wxWindowID id, const wxPoint& pos);
    ~FileIcon() override;

    void SetQuorDeskController(QuorDeskController* controller) { m_QuorDeskController = controller; }
    static void setAboutHook(AboutHook hook);

    wxMenu* getPopupMenu() const { return m_popupMenu.get(); }

    // Set directly by the screen window.
    WindowRegBase* m_windowReg = nullptr;

protected:
    void act() override;

private:
    void OnOpenFile(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnMinimize(wxCommandEvent& event);
    void OnExit(wxCommandEvent& event);

    std::unique_ptr<wxMenu> m_popupMenu;
    wxMenu* m_testMenu = nullptr; // owned by m_popupMenu
    wxWindow* m_parent;
    QuorDeskController* m_QuorDeskController = nullptr;
};
