#pragma once

#include "core/RTDataRawInputBase.h"

class RingBuffer;

// An input whose records pass through a ring: a producer fills the write
// slot (readNext), the consumer decodes the read slot (updateViewerModel).
// This base neither waits nor signals; RTDataInputRingBufferSync adds the
// waits.
class RTDataInputRingBuffer : public RTDataRawInputBase
{
public:
    // The ring is not owned.
    RTDataInputRingBuffer(RingBuffer* ring, MTConfigData* description);

    // Decodes the read slot and frees it; nothing when the ring is empty.
    int updateViewerModel() override;
    // The ring has room for another record.
    bool isReady() override;
    void rewind() override {}

    RingBuffer* getRing() const { return m_ring; }

protected:
    RingBuffer* m_ring;
};
