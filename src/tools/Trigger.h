#pragma once

#include "tools/EngineRecord.h"
#include "tools/TriggerConfig.h"

#include <cstdint>

// The unit's integer ignition scheduler, for trying trigger settings on
// the desk: from a spark advance, the trigger wheel and the engine's
// period and dwell it finds the tooth positions and delays of the spark
// and of the start of the dwell. All arithmetic wraps as the unit's does.
class Trigger
{
public:
    // Phase of a schedule that cannot be made.
    static constexpr uint8_t IMPOSSIBLE = 128;
    // Longest backward search over missing positions; a wheel that counts
    // every position as missing has no schedule.
    static constexpr int MAX_MISSING_STEPS = 256;

    Trigger() = default;
    virtual ~Trigger() = default;

    // Writes the four results into engine, or only the two phases (128)
    // when no schedule is possible.
    void calculate(uint16_t advance, const TriggerConfig& config, EngineRecord& engine);

    uint8_t phaseCount() const;
    bool isMissingTooth(uint8_t position, uint8_t pattern) const;
    uint16_t angleToTime(uint16_t angle) const;
    uint16_t scaleAngle(uint16_t angle, uint16_t factor) const;
    static uint16_t scaleByPeriod(uint16_t value, uint32_t period);

private:
    // One position back, wrapping to the last position of the cycle.
    uint8_t previous(uint8_t position) const;
    // Steps back while the position is missing, adding step to delay each
    // time; false when no present position is found.
    bool skipMissing(uint8_t& position, uint16_t& delay, uint16_t step) const;

    TriggerConfig m_config;
    EngineRecord m_engine;
    uint16_t m_refOffset = 256;
};
