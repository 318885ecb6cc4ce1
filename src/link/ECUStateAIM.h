#pragma once

#include "link/ECUStateBase.h"

// The N3's AIM stream: active when a complete packet arrives.
class ECUStateAIM : public ECUStateBase
{
public:
    ECUStateAIM(CommunicationBase* port, int baud);

    bool isActive() override;
};
