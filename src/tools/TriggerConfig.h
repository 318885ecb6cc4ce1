#pragma once

#include <cstdint>

// The trigger wheel as the unit's ignition scheduler sees it.
struct TriggerConfig {
    uint16_t adv = 0;                  // spark advance, crank-angle scale
    uint16_t config11 = 0;             // bits 4..7: angle factor
    uint16_t ign_tdcdelay = 0;         // reference angle = 256 + 2 x this
    uint16_t trigger_tooth = 0;        // low byte: tooth position at the reference
    uint16_t toothw16 = 0;             // width of one tooth position
    uint8_t tooth_wheel = 0;           // number of teeth
    uint8_t another_trigger_tooth = 0; // length of the missing-position pattern
    uint8_t primary_trigger = 0;       // 0x02 no gap, 0x10 one missing position per pattern
    uint8_t secondary_trigger = 0;     // 0x10 doubles the position count
};
