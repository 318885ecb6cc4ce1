#pragma once

#include "link/ECUStateMgrBase.h"

class ECUStateMgr;
class wxEvtHandler;

// Wraps a state manager: a detection that finds another state or device
// posts an ECUEvent and a DeviceEvent to the receiver. Everything else is
// forwarded unchanged.
class ECUStateMgrEventDtor : public ECUStateMgrBase
{
public:
    // Neither is owned.
    ECUStateMgrEventDtor(ECUStateMgr* manager, wxEvtHandler* receiver);

    int getCurrentState() override;
    int getDevice() override;
    // Never throws a SerialException: a serial error is the state -1.
    int getState() override;
    int setState(int target) override;
    int changeState(int from, int to) override;
    const std::vector<ECUStateBase*>* getDeviceStates(int device) override;
    void setEcuBaud(int baud) override;
    int getBaud() override;

    // The ECUEvent payload for a state code.
    static int eventValue(int state);

private:
    void postState(int value);
    void postDevice(int value);

    ECUStateMgr* m_manager;
    wxEvtHandler* m_receiver;
    int m_lastState = -2;
    int m_lastDevice = -2;
};
