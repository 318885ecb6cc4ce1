#pragma once

#include <vector>

class ECUStateBase;

// Tells which device and state the unit on the ECU port is in and moves
// it between states.
class ECUStateMgrBase
{
public:
    virtual ~ECUStateMgrBase() = default;

    // The state the last detection found; no traffic.
    virtual int getCurrentState() = 0;
    virtual int getDevice() = 0;
    // Detects the state now.
    virtual int getState() = 0;
    virtual int setState(int target) = 0;
    virtual int changeState(int from, int to) = 0;
    // The device's states in detection order; null for an unknown device.
    virtual const std::vector<ECUStateBase*>* getDeviceStates(int device) = 0;
    virtual void setEcuBaud(int baud) = 0;
    virtual int getBaud() = 0;
};
