#pragma once

#include "core/RTDataInputRingBuffer.h"

#include <vector>

class SyncObj;

// A ring input whose producer and consumer wait for each other through a
// SyncObj, which several inputs may share: the consumer waits for a record
// while its input is active, a producer that must not lose records waits
// for room.
class RTDataInputRingBufferSync : public RTDataInputRingBuffer
{
public:
    // The ring and the SyncObj are not owned.
    RTDataInputRingBufferSync(RingBuffer* ring, MTConfigData* description, SyncObj* sync);

    // Consumer: waits while the ring is empty. True when a record is ready
    // and the input still active.
    bool waitData();
    // Producer: waits while the ring is full. False once the waits stopped.
    bool waitSpace();
    // Producer: commits the record in the write slot, its GPS record at
    // gpsOffset (the length of the frame in front of it), when the input is
    // active and the ring has room, and wakes the consumer. False when the
    // record was dropped; the slot stays the write slot.
    bool commit(int gpsOffset);

    // Waits for a record, decodes it and frees its slot. An input switched
    // off while waiting answers NO_RECORD.
    int updateViewerModel() override;
    // Switching on empties the ring; both sides are woken.
    void setActive(bool on) override;

    SyncObj* getSyncObj() const { return m_sync; }

protected:
    SyncObj* m_sync;

private:
    // Each slot's GPS offset, written before its commit and read by the
    // consumer after it: frames of another length never shift the GPS
    // channels of a record already queued.
    std::vector<int> m_slotGpsOffsets;
};
