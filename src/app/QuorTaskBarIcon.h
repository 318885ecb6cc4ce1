#pragma once

#include "screens/RestoredFlagBase.h"

#include <wx/taskbar.h>
#include <wx/weakref.h>

#include <functional>

class wxFrame;
class wxMenu;

// The program's icon in the notification area: its menu restores the main
// window or ends the program, and a flag tells the main window's next
// activation that the user restored it from here.
class QuorTaskBarIcon : public wxTaskBarIcon, public RestoredFlagBase
{
public:
    enum { ID_RESTORE = 10001, ID_NEW_ICON = 10002, ID_EXIT = 10003 };

    explicit QuorTaskBarIcon(wxFrame* mainFrame);
    ~QuorTaskBarIcon() override;

    bool IsRestored() const override { return m_restored != 0; }
    void SetRestored(bool restored) override { m_restored = restored ? 1 : 0; }

    // What Exit runs instead of destroying the frame at once: the main
    // window's orderly shut-down (which does not save its geometry here).
    void setExitHook(std::function<void()> hook) { m_exitHook = std::move(hook); }

    void OnMenuRestore(wxCommandEvent& event);
    void OnMenuExit(wxCommandEvent& event);
    void OnMenuSetNewIcon(wxCommandEvent& event);
    void OnButtonDown(wxTaskBarIconEvent& event);

    wxMenu* menu() const { return m_menu; }

private:
    wxWeakRef<wxFrame> m_mainFrame;
    wxMenu* m_menu;
    int m_restored = 0;
    std::function<void()> m_exitHook;

    wxDECLARE_EVENT_TABLE();
};
