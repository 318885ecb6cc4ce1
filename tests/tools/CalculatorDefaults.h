/*
 * Resets both records to their defaults before it sets the fields below, so nothing from an
 * earlier use stays behind and the fields not named here keep their default values.
 */
#pragma once

#include "tools/EngineRecord.h"
#include "tools/TriggerConfig.h"

// The records the calculator window's default fields fill.
inline void calculatorDefaults(TriggerConfig& config, EngineRecord& engine)
{
    config = TriggerConfig{};
    config.adv = 356;
    config.config11 = 48;
    config.ign_tdcdelay = 120;
    config.trigger_tooth = 0;
    config.toothw16 = 360;
    config.tooth_wheel = 3;
    config.another_trigger_tooth = 2;
    config.primary_trigger = 16;
    config.secondary_trigger = 2;
    engine = EngineRecord{};
    engine.rpm_period = 2500;
    engine.ignum = 11;
    engine.dwell = 1000;
}
