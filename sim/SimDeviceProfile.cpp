/*
 * Describes each kind of simulated unit by its signatures, line rates, boot behaviour and identity
 * replies. forDevice builds the profile from a device code, deviceFromName finds that code from a
 * name, and serialReply forms the serial number answer from the profile's fields.
 */
#include "SimDeviceProfile.h"

#include "base/Math.h"
#include "link/EcuIds.h"

#include <algorithm>
#include <stdexcept>

SimDeviceProfile SimDeviceProfile::forDevice(int device)
{
    // The cases set only what differs from the defaults in the struct. bootBaud stays 19200 for
    // all three units, and only the N3 has hasAim set.
    SimDeviceProfile p;
    p.device = device;
    switch (device) {
    case DEVICE_N3:
        p.name = "N3";
        p.unitBaud = 9600;
        p.runtimeSignature = "QUOR Lumaplex n3";
        p.menuSignature = "Yes, menu and comm worx";
        p.bootSignature = "AVREFI1";
        p.hasAim = true;
        p.bootEntry = true;
        p.bootExits = {"E"};
        p.compilationTime = "Mar 14 2011 10:22:31";
        p.version = "3.2.17";
        p.serialText = "N3A000012345";
        break;
    case DEVICE_TIREL:
        p.name = "Tirel";
        p.unitBaud = 19200;
        p.runtimeSignature = "QUOR Tirel WBO2 v";
        p.menuSignature = "MenuPingx";
        p.bootSignature = "AVR2";
        p.bootEntry = true;
        p.bootExits = {"E"};
        p.compilationTime = "Sep 02 2010 16:05:44";
        p.version = "1.4.2";
        p.binarySerial = true;
        p.serialNumber = 4711;
        break;
    case DEVICE_ARM:
        p.name = "Arm";
        p.unitBaud = 9600;
        p.runtimeSignature = "QUOR Tamrisel n3";
        p.menuSignature = "MenuPingx";
        p.bootSignature = "ARMEFI1";
        // Its boot loader takes "M" to leave, and "E" after a clean upload.
        p.bootExits = {"M", "E"};
        p.compilationTime = "Jan 21 2012 09:12:03";
        p.version = "0.9.8";
        p.serialText = "ARM000067890";
        break;
    default:
        throw std::invalid_argument("unknown device " + std::to_string(device));
    }
    return p;
}

int SimDeviceProfile::deviceFromName(const std::string& name)
{
    std::string lower(name);
    // The unsigned char parameter matters, because tolower is undefined for negative values other
    // than EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "n3") {
        return DEVICE_N3;
    }
    if (lower == "tirel") {
        return DEVICE_TIREL;
    }
    if (lower == "arm") {
        return DEVICE_ARM;
    }
    return -1;
}

std::string SimDeviceProfile::serialReply() const
{
    if (!binarySerial) {
        return serialText;
    }
    // The program reads bytes 8 to 11 as a big-endian number less 0x01010100.
    unsigned char raw[4];
    // For 4711, which is 0x1267, the sum is 0x01011367 and the bytes are 01 01 13 67. They follow
    // the eight characters of "TIRELSN:", so they land at 8 to 11, counted from 0.
    Math::putBigEndian(static_cast<int>(serialNumber + 0x01010100u), raw, 4);
    // The explicit length keeps a zero byte in the number from ending the string early.
    return "TIRELSN:" + std::string(reinterpret_cast<const char*>(raw), 4);
}
