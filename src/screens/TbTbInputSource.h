#pragma once

#include "screens/QuorToolBarToolBase.h"

#include <memory>

class ECUCommEvent;
class ECUEvent;
class wxMenu;

// "InputSource": the current source of the real-time data (none, the
// unit, a raw log file, a high file); a click pops up the main window's
// "&Select Input" menu. It also follows the unit: when the unit comes up
// while no input is chosen it selects the ECU input, and when the unit
// goes away while the ECU input is chosen it selects none, moving the
// menu's check mark along. A raw-file input is never changed here.
class TbTbInputSource : public QuorToolBarToolBase
{
public:
    explicit TbTbInputSource(int toolId);
    ~TbTbInputSource() override;

    void OnTool(wxCommandEvent& event) override;
    void OnToolR(wxCommandEvent& event) override;
    void OnToolEnter(wxCommandEvent&) override {}
    void init() override;
    void SendObject(int code, wxEvtHandler* object, const wxString* text) override;

    void OnECUEvent(ECUEvent& event);
    void OnECUCommEvent(ECUCommEvent& event);
    // Checks the menu item whose label without mnemonic is label.
    void checkMenuItem(const wxString& label);

protected:
    // Pops menu up at the mouse on the toolbar; tests replace it, since a
    // real popup runs a loop of its own.
    virtual void popupMenu(wxMenu& menu);

private:
    // The "&Select Input" menu hangs in the menu bar, where it cannot pop
    // up: the copy carries its ids, labels and marks, and a choice in it is
    // made on the original and sent on to the main window's handlers.
    std::unique_ptr<wxMenu> copyInputMenu() const;
    void OnPopupChoice(wxCommandEvent& event);
    void selectEcu();
    void selectNone();

    int m_ecuState = 0;
    int m_ecuComm = 1;
    // The main window's menu; not owned.
    wxMenu* m_inputMenu = nullptr;
    QuorDeskController* m_QuorDeskController = nullptr;
    std::unique_ptr<wxMenu> m_popupMenu;
};
