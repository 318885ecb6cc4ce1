#pragma once

class BootModeBase;
class QuorProtocol;

// Picks the boot-loader dialect of the connected device.
class BootModeFactory
{
public:
    virtual ~BootModeFactory() = default;

    // A new dialect bound to the protocol for the protocol's device (the
    // caller owns it), or nullptr when no known device is connected.
    BootModeBase* create(QuorProtocol* protocol);
    // The same for a device already known (no question to the unit).
    BootModeBase* create(QuorProtocol* protocol, int device);
};
