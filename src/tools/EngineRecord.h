#pragma once

#include <cstdint>

// An engine's period and dwell, and the schedule computed from them.
struct EngineRecord {
    uint32_t rpm_period = 0;
    uint16_t ignum = 0;
    uint16_t dwell = 0;
    uint16_t proposed_trig2spark = 0;
    uint8_t proposed_spark_phase = 0; // 128: no schedule possible
    uint8_t proposed_dwell_phase = 0; // 128: no schedule possible
    uint16_t proposed_trig2dwell = 0;
};
