#pragma once

#include "SimCommand.h"
#include "SimFaults.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

class SimFrameGenerator;

// What a command set of the simulated unit (its boot loader, menu, card,
// tuning pages) sees of the unit: the state tables it adds its commands
// to, and the calls those commands make back on the unit's thread:
// replies, the fault switches and the runtime frames. A command set holds
// this and nothing else of the unit.
class SimCommandTable
{
public:
    using Clock = std::chrono::steady_clock;

    // A reply's last bytes handed on together, as a USB adapter hands on
    // one packet: a late wake of the unit's thread opens no gap near a
    // reply's end, where a reply longer than the reader expects would pass
    // as one cut short, and a short reply (a checksum, a status) comes whole.
    static constexpr size_t REPLY_BURST_TAIL = 8;

    // Adds a command to a state's table (replacing one with the same literal).
    virtual void addCommand(int state, SimCommand command) = 0;
    virtual void removeCommand(int state, const std::string& literal) = 0;

    // For command actions, which run on the unit's thread. With a pause
    // the line stays quiet that long after what is queued before. The
    // last burstTail bytes leave in one write.
    virtual void reply(const std::string& bytes, Clock::duration pause = Clock::duration::zero(),
                       size_t burstTail = REPLY_BURST_TAIL) = 0;

    virtual SimFaults faults() const = 0;
    virtual void setFaults(const SimFaults& faults) = 0;
    // For the counted faults ("the next n ..."): true, with one fewer
    // left, while the count is above 0.
    virtual bool takeFault(int SimFaults::*counter) = 0;

    // The runtime frames the unit sends, and their length.
    virtual std::shared_ptr<SimFrameGenerator> frameGenerator() const = 0;
    virtual int frameLength() const = 0;

protected:
    ~SimCommandTable() = default;
};
