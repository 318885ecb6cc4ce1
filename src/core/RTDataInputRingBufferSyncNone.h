#pragma once

#include "core/RTDataInputRingBufferSync.h"

// The idle input: nothing is ever queued, so the consumer waits in it until
// another input is selected, without spinning.
class RTDataInputRingBufferSyncNone : public RTDataInputRingBufferSync
{
public:
    // Nothing is owned.
    RTDataInputRingBufferSyncNone(RingBuffer* ring, MTConfigData* description, SyncObj* sync)
        : RTDataInputRingBufferSync(ring, description, sync)
    {
    }

    int readNext() override { return 0; }
    int getType() override { return INPUT_TYPE_NONE; }
};
