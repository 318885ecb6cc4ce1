/*
 * Finds the tooth positions, and the delays after them, at which the spark and the start of the
 * dwell fall. calculate first copies its inputs into members, because the helpers read them there.
 * It then walks the angle forwards from the reference tooth to the spark, turns angles into times
 * and walks back in time to the dwell, stepping over missing positions both times.
 */
#include "tools/Trigger.h"

uint8_t Trigger::phaseCount() const
{
    if (m_config.primary_trigger & 0x02) {
        return m_config.tooth_wheel;
    }
    // Missing positions count too: 3 teeth with bit 0x10 set make 4 positions, or 8 when doubled.
    uint8_t p = static_cast<uint8_t>(m_config.tooth_wheel + ((m_config.primary_trigger & 0x10) ? 1 : 2));
    if (m_config.secondary_trigger & 0x10) {
        p = static_cast<uint8_t>(p * 2);
    }
    return p;
}

bool Trigger::isMissingTooth(uint8_t position, uint8_t pattern) const
{
    if (m_config.primary_trigger & 0x02) {
        return false;
    }
    // Pattern 0 finds nothing missing, since g - 1 and g - 2 are negative. Pattern 36 marks 35,
    // and also 34 unless bit 0x10 is set.
    const int g = pattern;
    const int c = g == 0 ? position : position % g;
    return c == g - 1 || (c == g - 2 && !(m_config.primary_trigger & 0x10)) ||
           (g == 6 && c == 2 && m_config.tooth_wheel == 14);
}

uint16_t Trigger::scaleAngle(uint16_t angle, uint16_t factor) const
{
    // With config11 at 48, k is 8: angle 360 and factor 182 give 2880 * 182 / 256 = 2047, which a
    // period of 2500 turns into 1249.
    const uint32_t k = (((m_config.config11 & 0xF0u) >> 3) + 2);
    const uint16_t p = static_cast<uint16_t>(angle * k);
    return static_cast<uint16_t>((static_cast<uint32_t>(p) * factor) >> 8);
}

uint16_t Trigger::scaleByPeriod(uint16_t value, uint32_t period)
{
    if (period >= (1u << 24)) {
        return 0xFFFF;
    }
    if (period >= (1u << 16)) {
        // Below this limit period >> 2 stays under 65536, so the product fits in 32 bits.
        if (period >= 0x40000) {
            return 0xFFFF;
        }
        const uint32_t c = value * (period >> 2);
        if (c >= (1u << 26)) {
            return 0xFFFF;
        }
        return static_cast<uint16_t>((c * 64) >> 16);
    }
    const uint32_t c = value * period;
    if (c >= (1u << 28)) {
        return 0xFFFF;
    }
    return static_cast<uint16_t>(c >> 12);
}

uint16_t Trigger::angleToTime(uint16_t angle) const
{
    return scaleByPeriod(scaleAngle(angle, 182), m_engine.rpm_period);
}

uint8_t Trigger::previous(uint8_t position) const
{
    return position == 0 ? static_cast<uint8_t>(phaseCount() - 1) : static_cast<uint8_t>(position - 1);
}

bool Trigger::skipMissing(uint8_t& position, uint16_t& delay, uint16_t step) const
{
    if (m_config.primary_trigger & 0x02) {
        return true;
    }
    // Pattern 1 makes every position missing, so the search needs a limit.
    for (int steps = 0; isMissingTooth(position, m_config.another_trigger_tooth); ++steps) {
        if (steps == MAX_MISSING_STEPS) {
            return false;
        }
        position = previous(position);
        delay = static_cast<uint16_t>(delay + step);
    }
    return true;
}

void Trigger::calculate(uint16_t advance, const TriggerConfig& config, EngineRecord& engine)
{
    m_config = config;
    m_engine = engine;
    const auto impossible = [&engine]() {
        engine.proposed_spark_phase = IMPOSSIBLE;
        engine.proposed_dwell_phase = IMPOSSIBLE;
    };

    const uint16_t reference = static_cast<uint16_t>(m_refOffset + 2 * m_config.ign_tdcdelay);
    uint16_t f = advance <= reference ? static_cast<uint16_t>(reference - advance) : 0;
    const uint16_t d = m_config.toothw16;
    uint8_t n = static_cast<uint8_t>(m_config.trigger_tooth);
    const uint8_t count = phaseCount();

    // A width of 0 would never reduce f.
    if (d != 0) {
        while (f > d) {
            f = static_cast<uint16_t>(f - d);
            n = static_cast<uint8_t>(n + 1);
            if (n >= count) {
                n = 0;
            }
        }
    }
    if (!skipMissing(n, f, d)) {
        impossible();
        return;
    }
    const uint16_t l = angleToTime(f);
    if ((m_engine.rpm_period & 0xFFFF) == 0xFFFF || l == 0xFFFF) {
        impossible();
        return;
    }
    const uint8_t sparkPhase = n;
    const uint16_t m = angleToTime(d);
    const uint16_t o = m_engine.dwell;
    // A dwell shorter than the spark delay starts after the spark's own tooth. A tooth time of 0
    // also ends here, since the loop below could not finish with it.
    if (o < l || m == 0) {
        engine.proposed_spark_phase = sparkPhase;
        engine.proposed_trig2spark = l;
        engine.proposed_dwell_phase = n;
        engine.proposed_trig2dwell = static_cast<uint16_t>(l - o);
        return;
    }
    // With l = 200, o = 1000 and m = 300, rem goes 800, 500, 200; n ends three positions back and
    // u is 100, so 900 + 200 - 100 is the dwell of 1000.
    uint16_t rem = static_cast<uint16_t>(o - l);
    while (rem >= m) {
        rem = static_cast<uint16_t>(rem - m);
        n = previous(n);
    }
    n = previous(n);
    uint16_t u = static_cast<uint16_t>(m - rem);
    if (!skipMissing(n, u, m)) {
        impossible();
        return;
    }
    if (n == sparkPhase && u >= l) {
        u = 0; // the dwell never starts after the spark on the same position
    }
    engine.proposed_spark_phase = sparkPhase;
    engine.proposed_trig2spark = l;
    engine.proposed_dwell_phase = n;
    engine.proposed_trig2dwell = u;
}
