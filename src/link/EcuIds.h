#pragma once

// The unit's firmware states as the link tells them apart.
enum EcuStateId {
    STATE_NONE = -1,
    STATE_BOOT = 11,
    STATE_RUNTIME = 12,
    STATE_MENU = 13,
    STATE_Z168ODE = 14,
    STATE_AIM = 15,
};

// The devices that can sit on the ECU port.
enum EcuDeviceId {
    DEVICE_NONE = -1,
    DEVICE_N3 = 1,
    DEVICE_TIREL = 2,
    DEVICE_ARM = 3,
};
