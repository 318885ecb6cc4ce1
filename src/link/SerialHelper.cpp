/*
 * Creates the ECU and GPS port handlers on demand and hands out the same pointers afterwards, with
 * one mutex covering both.
 */
#include "link/SerialHelper.h"

#include "base/ConfigHelper.h"
#include "link/SerialPortHandler.h"

#include <mutex>

namespace {

std::mutex& helperMutex()
{
    // A function-local static is built on the first call, so the mutex exists before either
    // pointer is tested.
    static std::mutex m;
    return m;
}

SerialPortHandler* s_ecuHandler = nullptr;
SerialPortHandler* s_gpsHandler = nullptr;

} // namespace

SerialPortHandler* SerialHelper::getEcuPortHandler()
{
    std::lock_guard<std::mutex> lock(helperMutex());
    if (!s_ecuHandler) {
        s_ecuHandler = new SerialPortHandler(ConfigHelper::getEcuSerialConfig());
    }
    return s_ecuHandler;
}

SerialPortHandler* SerialHelper::getGpsPortHandler()
{
    std::lock_guard<std::mutex> lock(helperMutex());
    if (!s_gpsHandler) {
        s_gpsHandler = new SerialPortHandler(ConfigHelper::getGpsSerialConfig());
        s_gpsHandler->setOptional(true);
    }
    return s_gpsHandler;
}
