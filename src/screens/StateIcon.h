#pragma once

#include "screens/QuorToolIconBase.h"

#include <map>
#include <memory>

class ECUCommEvent;
class ECUEvent;
class GPSCommEvent;
class GPSEvent;

// A four-colour light for one link, named by the part of its name after
// the last "." ("State.ECU" → "ECU"): red open but not working, green
// working, yellow GPS without fix or data, white closed. "ECU" and "AIM"
// follow the ECU link, "GPS" the receiver; a click on ECU or GPS takes
// that link offline or back online. Other kinds keep their first picture.
class StateIcon : public QuorToolIconBase
{
public:
    StateIcon(wxWindow* parent, wxWindowID id, const wxString& name, const wxPoint& pos);
    ~StateIcon() override;

    void initLayer() override;
    void SetQuorDeskController(QuorDeskController* controller);

    const wxString& getKind() const { return m_kind; }
    int getState() const { return m_state; }

private:
    void OnECUEvent(ECUEvent& event);
    void OnECUCommEvent(ECUCommEvent& event);
    void OnGPSEvent(GPSEvent& event);
    void OnGPSCommEvent(GPSCommEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void updateECU();
    void updateGPS();

    std::map<int, std::unique_ptr<wxBitmapLayer>> m_normalLayers;
    std::map<int, std::unique_ptr<wxBitmapLayer>> m_pressedLayers;
    QuorDeskController* m_QuorDeskController = nullptr;
    wxString m_kind;
    int m_ecuState = 0;
    int m_ecuCommState = 1;
    int m_gpsState = 0;
    int m_gpsCommState = 1;
    int m_state = 0;

    wxDECLARE_EVENT_TABLE();
};
