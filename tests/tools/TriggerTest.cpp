/*
 * Checks Trigger::calculate directly, without a window. Each table row starts from the
 * calculator's defaults, changes a few inputs and compares the two phases and two times written to
 * the engine record. The second test reads the helpers for position count, missing teeth and time
 * scaling, which answer from the state left by the latest calculate.
 */
#include "tools/Trigger.h"

#include "CalculatorDefaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The calculator window's defaults.
struct Inputs {
    // Handed to calculate as its own argument, apart from config. 356 is what the window makes of
    // a typed 25: 4 * 25 + 256.
    uint16_t advance = 356;
    TriggerConfig config;
    EngineRecord engine;
    Inputs() { calculatorDefaults(config, engine); }
};

// Put into both time outputs before the call, so a row that still finds it proves that calculate
// left them alone. It fits in 16 bits, so it compares equal after being stored.
constexpr int UNWRITTEN = 0xBEEF;

// The expected values are int, wide enough to write a wrapped 16-bit result as a sum.
struct Row {
    std::string change;
    std::function<void(Inputs&)> apply;
    int sparkPhase, trig2spark, dwellPhase, trig2dwell;
};

} // namespace

TEST(Trigger, ScheduleTable)
{
    // The base row: 485 is shorter than the dwell of 1000, so the dwell starts earlier. Position 3
    // is missing, which leads back to 2, two teeth of 1249 away: 485 + 2498 - 1000 = 1983. Without
    // a gap, one tooth is enough: 485 + 1249 - 1000 = 734. A dwell of 5000 takes a full round of
    // four: 485 + 4996 - 5000 = 481. Phase 128 stands for no position found, and the times then
    // stay unwritten.
    const Row rows[] = {
        {"base", [](Inputs&) {}, 0, 485, 2, 1983},
        {"dwell 300", [](Inputs& s) { s.engine.dwell = 300; }, 0, 485, 0, 185},
        {"period 0x40000", [](Inputs& s) { s.engine.rpm_period = 0x40000; }, 128, UNWRITTEN, 128, UNWRITTEN},
        {"period 65535", [](Inputs& s) { s.engine.rpm_period = 65535; }, 128, UNWRITTEN, 128, UNWRITTEN},
        {"advance 600", [](Inputs& s) { s.advance = 600; }, 0, 0, 2, 1498},
        {"ign_tdcdelay 600", [](Inputs& s) { s.config.ign_tdcdelay = 600; }, 2, 1318, 2, 318},
        {"no gap, 4 teeth", [](Inputs& s) { s.config.primary_trigger = 2; s.config.tooth_wheel = 4; }, 0, 485, 3, 734},
        {"toothw16 0", [](Inputs& s) { s.config.toothw16 = 0; }, 0, 485, 0, 485 - 1000 + 65536},
        {"dwell 5000", [](Inputs& s) { s.engine.dwell = 5000; }, 0, 485, 0, 481},
        {"single position", [](Inputs& s) {
             s.config.primary_trigger = 2;
             s.config.tooth_wheel = 1;
             s.config.toothw16 = 1440;
         }, 0, 485, 0, 0},
        {"period 1250", [](Inputs& s) { s.engine.rpm_period = 1250; }, 0, 242, 2, 490},
        {"period 7500", [](Inputs& s) { s.engine.rpm_period = 7500; }, 0, 1457, 0, 457},
        {"period 70000", [](Inputs& s) { s.engine.rpm_period = 70000; }, 0, 13603, 0, 12603},
        {"period 75000", [](Inputs& s) { s.engine.rpm_period = 75000; }, 0, 14575, 0, 13575},
        {"period 2^24", [](Inputs& s) { s.engine.rpm_period = 1u << 24; }, 128, UNWRITTEN, 128, UNWRITTEN},
        {"dwell 4464", [](Inputs& s) { s.engine.dwell = 4464; }, 0, 485, 0, 0},
        {"60-2 wheel", [](Inputs& s) {
             // The dwell position, 38, is higher than the spark's, 2: the search backwards runs
             // through 0 and past the missing 58 and 59.
             s.config.tooth_wheel = 58;
             s.config.primary_trigger = 0;
             s.config.secondary_trigger = 0;
             s.config.another_trigger_tooth = 60;
             s.config.toothw16 = 48;
             s.config.config11 = 0;
         }, 2, 37, 38, 21},
        // Every position missing: the searches give up at once.
        {"pattern 1", [](Inputs& s) { s.config.another_trigger_tooth = 1; }, 128, UNWRITTEN, 128, UNWRITTEN},
        {"pattern 2, two missing", [](Inputs& s) { s.config.primary_trigger = 0; }, 128, UNWRITTEN, 128, UNWRITTEN},
    };
    for (const Row& row : rows) {
        Inputs s;
        row.apply(s);
        // Set after the row's change and right before the call, so that nothing else can overwrite
        // the marks.
        s.engine.proposed_trig2spark = UNWRITTEN;
        s.engine.proposed_trig2dwell = UNWRITTEN;
        Trigger trigger;
        trigger.calculate(s.advance, s.config, s.engine);
        EXPECT_EQ(s.engine.proposed_spark_phase, row.sparkPhase) << row.change;
        EXPECT_EQ(s.engine.proposed_trig2spark, row.trig2spark) << row.change;
        EXPECT_EQ(s.engine.proposed_dwell_phase, row.dwellPhase) << row.change;
        EXPECT_EQ(s.engine.proposed_trig2dwell, row.trig2dwell) << row.change;
    }
}

TEST(Trigger, PositionCountMissingPositionsAndScaling)
{
    Inputs s;
    Trigger trigger;
    // Needed before the queries below; angleToTime, for one, takes only an angle and relies on the
    // period from this call.
    trigger.calculate(s.advance, s.config, s.engine);
    EXPECT_EQ(trigger.phaseCount(), 4);
    EXPECT_FALSE(trigger.isMissingTooth(2, 2));
    // Positions repeat in groups of the pattern's length, and the gap is at the group's end: 3 % 2
    // = 1 is the last of two, 2 % 2 = 0 is not.
    EXPECT_TRUE(trigger.isMissingTooth(3, 2));
    EXPECT_FALSE(trigger.isMissingTooth(3, 0)); // no pattern: nothing missing
    EXPECT_EQ(trigger.angleToTime(140), 485);
    EXPECT_EQ(trigger.angleToTime(360), 1249);

    // 60-2 with the doubling flag: 120 positions; 58 and 59 missing.
    s.config.tooth_wheel = 58;
    s.config.primary_trigger = 0;
    s.config.secondary_trigger = 0x10;
    // Called again after the config changes, since the position count comes from the last call.
    trigger.calculate(s.advance, s.config, s.engine);
    EXPECT_EQ(trigger.phaseCount(), 120);
    EXPECT_TRUE(trigger.isMissingTooth(58, 60));
    // The second turn repeats the first: 119 % 60 = 59.
    EXPECT_TRUE(trigger.isMissingTooth(119, 60));
    EXPECT_FALSE(trigger.isMissingTooth(57, 60));
    // The 14-tooth wheel's extra gap.
    s.config.tooth_wheel = 14;
    s.config.primary_trigger = 0x10;
    trigger.calculate(s.advance, s.config, s.engine);
    // 8 % 6 = 2 is not the end of a group of six, so only the extra gap makes it missing.
    EXPECT_TRUE(trigger.isMissingTooth(8, 6));

    // Saturation at each period range's limit.
    EXPECT_EQ(Trigger::scaleByPeriod(16384, 16384), 0xFFFF);
    EXPECT_EQ(Trigger::scaleByPeriod(16383, 16384), 65532);
    EXPECT_EQ(Trigger::scaleByPeriod(4096, 0x3FFFF), 0xFFFF);
    EXPECT_EQ(Trigger::scaleByPeriod(1000, 0x3FFFF), 63999);
}
