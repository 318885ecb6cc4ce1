#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What sets one kind of unit apart: its signatures, its line rates, which
// states it has and its identity replies.
struct SimDeviceProfile
{
    int device = 0;
    std::string name;
    int unitBaud = 9600;  // the application's rate until a baud command
    int bootBaud = 19200; // the boot loader's rate
    std::string runtimeSignature;
    std::string menuSignature;
    std::string bootSignature;
    bool hasAim = false;
    bool bootEntry = false;               // "Man" + guard code enters the boot loader
    std::vector<std::string> bootExits;   // commands that leave the boot loader
    std::string compilationTime;          // "Manmdv"
    std::string version;                  // "ManmdV"
    std::string serialText;               // "Manmci" as text
    bool binarySerial = false;            // "Manmci" as 8 text bytes and a 32-bit number
    uint32_t serialNumber = 0;

    // Throws std::invalid_argument for an unknown device code.
    static SimDeviceProfile forDevice(int device);
    // "n3", "tirel", "arm" (any case) to the device code; -1 otherwise.
    static int deviceFromName(const std::string& name);

    // The 12 bytes of the "Manmci" reply, line end not included.
    std::string serialReply() const;
};
