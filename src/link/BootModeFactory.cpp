/*
 * Maps a device id to a newly allocated dialect object; the overload without an id asks the
 * protocol for it first.
 */
#include "link/BootModeFactory.h"

#include "base/Logger.h"
#include "link/BootModeARM.h"
#include "link/BootModeN3.h"
#include "link/BootModeTirel.h"
#include "link/EcuIds.h"
#include "link/QuorProtocol.h"

BootModeBase* BootModeFactory::create(QuorProtocol* protocol)
{
    return create(protocol, protocol->getDevice());
}

BootModeBase* BootModeFactory::create(QuorProtocol* protocol, int device)
{
    Logger::log(Logger::MESSAGE, "BootModeFactory::create() device: %i", device);
    switch (device) {
    case DEVICE_N3:
        return new BootModeN3(protocol);
    case DEVICE_TIREL:
        return new BootModeTirel(protocol);
    case DEVICE_ARM:
        return new BootModeARM(protocol);
    default:
        // An unlisted id is no error here, so callers must test the result before using it.
        return nullptr;
    }
}
