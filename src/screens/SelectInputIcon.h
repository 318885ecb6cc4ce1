#pragma once

#include "screens/PushIcon.h"

#include <memory>

class ECUCommEvent;
class ECUEvent;
class RTDataMgrFacade;
class SelectInputEvent;

// Where the live values come from (layer 10: none, ECU, raw-log file,
// following every switch) and whether the ECU link is up (layer 20, from
// the first ECU event on), over its base picture. A release pops up "None", "ECU" and "File" to switch
// the input; "ECU" takes the link online first, "File" asks for the log
// in the file browser.
class SelectInputIcon : public PushIcon
{
public:
    SelectInputIcon(wxWindow* parent, wxWindowID id, int x, int y, RTDataMgrFacade* rtDataMgr);
    ~SelectInputIcon() override;

    // A null manager is ignored.
    void setRTDataMgr(RTDataMgrFacade* rtDataMgr);
    void SetQuorDeskController(QuorDeskController* controller);

    wxMenu* getPopupMenu() const { return m_popupMenu.get(); }
    // The ids of "None", "ECU" and "File".
    static int noneId();
    static int ecuId();
    static int fileId();

    void updateInput();
    void updateECU();

protected:
    void act() override;

private:
    void OnMenu(wxCommandEvent& event);
    void OnECUEvent(ECUEvent& event);
    void OnECUCommEvent(ECUCommEvent& event);
    void OnSelectInputEvent(SelectInputEvent& event);

    RTDataMgrFacade* m_rtDataMgr = nullptr;
    QuorDeskController* m_QuorDeskController = nullptr;
    std::unique_ptr<wxMenu> m_popupMenu;
    std::unique_ptr<wxBitmapLayer> m_fileLayer;
    std::unique_ptr<wxBitmapLayer> m_ecuLayer;
    std::unique_ptr<wxBitmapLayer> m_noneLayer;
    std::unique_ptr<wxBitmapLayer> m_connLayer;
    std::unique_ptr<wxBitmapLayer> m_notConnLayer;
    int m_ecuState = 0;
    int m_ecuCommState = 0;
};
