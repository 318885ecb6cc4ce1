#pragma once

#include "link/ECUStateBase.h"

// The N3's AIM stream: active when a complete packet arrives. A stream
// answers no probe, so it is never late: isActive waits alike either way.
class ECUStateAIM : public ECUStateBase
{
public:
    ECUStateAIM(CommunicationBase* port, int baud);

    using ECUStateBase::isActive;
    bool isActive(unsigned lateMs) override;
};
