#pragma once

#include "base/ObserverBase.h"
#include "screens/QuorToolIconBase.h"

#include <memory>

class GPSCommEvent;
class GPSEvent;
class RTDataMgrFacade;

// The GPS light of a gauge screen: offline with the port closed, else fix,
// no fix or warning (no data). It has no pressed picture and ignores clicks.
class GPSIcon : public QuorToolIconBase, public ObserverBase
{
public:
    GPSIcon(wxWindow* parent, wxWindowID id, int x, int y, RTDataMgrFacade* rtDataMgr);
    ~GPSIcon() override;

    void initLayer() override;
    void SetQuorDeskController(QuorDeskController* controller);

    void update(int) override {}
    void notify(int, int) override {}
    void message(const wxString&) override {}
    void init(const wxString&, const wxString&, int) override {}

private:
    void OnGPSEvent(GPSEvent& event);
    void OnGPSCommEvent(GPSCommEvent& event);
    void OnActivate(wxActivateEvent& event);
    void show();

    RTDataMgrFacade* m_rtDataMgr = nullptr;
    QuorDeskController* m_QuorDeskController = nullptr;
    std::unique_ptr<wxBitmapLayer> m_warningLayer;
    std::unique_ptr<wxBitmapLayer> m_fixLayer;
    std::unique_ptr<wxBitmapLayer> m_noFixLayer;
    std::unique_ptr<wxBitmapLayer> m_offlineLayer;
    int m_gpsState = 0;
    int m_gpsCommState = 1;

    wxDECLARE_EVENT_TABLE();
};
