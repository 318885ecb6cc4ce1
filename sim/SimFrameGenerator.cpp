/*
 * Produces the simulated unit's runtime frames from a layout of fields, each with an offset, a
 * size, a sign and a function from frame number to raw value. frame evaluates every usable field,
 * clips the value to the field's range and writes it big-endian into a zeroed buffer. The layout
 * is either the built-in one or derived from an ini description, which borrows the built-in value
 * functions where a channel matches. Those functions depend on the frame number alone, so the same
 * number, length and layout give the same bytes.
 */
#include "SimFrameGenerator.h"

#include "base/Math.h"
#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "description/Symbol.h"

#include <algorithm>

namespace {

// A triangle wave between low and high with the given period in frames:
// values that move, and repeat, so a test can predict them.
int64_t sweep(uint32_t n, int64_t low, int64_t high, uint32_t period)
{
    // At least 1, so that a period of 0 or 1 does not divide by zero. An odd period is rounded
    // down to an even one.
    const uint32_t half = std::max<uint32_t>(period / 2, 1);
    const uint32_t phase = n % (2 * half);
    const uint32_t up = phase < half ? phase : 2 * half - phase;
    // Multiplying in 64 bits before dividing keeps the steps fine. With 350 to 1850 over 200
    // frames, frame 50 gives 350 + 1500 * 50 / 100 = 1100, frame 100 the peak of 1850, and frame
    // 150 is back at 1100.
    return low + (high - low) * static_cast<int64_t>(up) / static_cast<int64_t>(half);
}

SimFrameField constant(const char* name, int offset, int size, bool isSigned, int64_t raw)
{
    return {name, offset, size, isSigned, [raw](uint32_t) { return raw; }};
}

} // namespace

SimFrameGenerator::SimFrameGenerator() : m_layout(defaultLayout())
{
}

// Limits a raw value to what size bytes can hold, stopping at the end of the range instead of
// wrapping: 70000 in two unsigned bytes becomes 65535. The 64-bit arithmetic is needed for four
// bytes, where the unsigned limit 4294967295 does not fit an int.
int64_t SimFrameGenerator::clip(int64_t raw, int size, bool isSigned)
{
    size = std::clamp(size, 1, 4);
    const int bits = size * 8;
    const int64_t low = isSigned ? -(int64_t(1) << (bits - 1)) : 0;
    const int64_t high = isSigned ? (int64_t(1) << (bits - 1)) - 1 : (int64_t(1) << bits) - 1;
    return std::clamp(raw, low, high);
}

const SimFrameField* SimFrameGenerator::field(const std::string& name) const
{
    for (const SimFrameField& f : m_layout) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

std::string SimFrameGenerator::frame(uint32_t frameNo, int length) const
{
    // Bytes that no field covers stay zero, and a negative length gives an empty frame.
    std::string out(static_cast<size_t>(std::max(length, 0)), '\0');
    for (const SimFrameField& f : m_layout) {
        const int size = std::clamp(f.size, 1, 4);
        // A field that does not fit completely is left out rather than cut, so nothing is written
        // past the end of out.
        if (f.offset < 0 || f.offset + size > length || !f.value) {
            continue;
        }
        // Two's complement in size bytes: the low bytes of the 32-bit pattern.
        const auto raw = static_cast<uint32_t>(clip(f.value(frameNo), size, f.isSigned));
        Math::putBigEndian(static_cast<int>(raw), reinterpret_cast<unsigned char*>(&out[static_cast<size_t>(f.offset)]),
                           size);
    }
    return out;
}

// The fields follow one another without a gap and end at byte 56. Most of the moving values share
// a period of 200 frames, so they rise and fall together; lambda repeats every 40.
std::vector<SimFrameField> SimFrameGenerator::defaultLayout()
{
    // Offsets and types of the sample description's output channels; the
    // values are raw numbers, (raw + translate) x scale gives the units.
    return {
        {"Time", 0, 4, false, [](uint32_t n) { return int64_t(n) * 50; }},
        {"secl", 4, 1, false, [](uint32_t n) { return int64_t(n / 20) % 256; }},
        constant("engine", 5, 1, false, 0x41),
        {"RPM", 6, 2, false, [](uint32_t n) { return sweep(n, 900, 6500, 200); }},
        {"MAP", 8, 2, false, [](uint32_t n) { return sweep(n, 350, 1850, 200); }},
        constant("baro", 10, 2, false, 1013),
        {"TPS", 12, 2, false, [](uint32_t n) { return sweep(n, 0, 1000, 200); }},
        constant("coolant", 14, 2, true, 875),
        constant("mat", 16, 2, true, 312),
        constant("batteryVoltage", 18, 2, false, 1385),
        {"lambda", 20, 2, false, [](uint32_t n) { return sweep(n, 850, 1050, 40); }},
        constant("lambdaTarget", 22, 1, false, 95),
        constant("egoCorrection", 23, 1, false, 103),
        {"Spark", 24, 2, true, [](uint32_t n) { return sweep(n, 80, 320, 200); }},
        {"pulseWidth", 26, 2, false, [](uint32_t n) { return sweep(n, 2100, 11800, 200); }},
        constant("veCurr", 28, 1, false, 78),
        constant("warmupEnrich", 29, 1, false, 100),
        constant("aseEnrich", 30, 1, false, 100),
        constant("accelEnrich", 31, 1, false, 0),
        constant("EGT #1", 32, 2, true, 742),
        constant("dwell", 34, 2, false, 350),
        constant("knockRetard", 36, 1, false, 0),
        constant("idleDuty", 37, 1, false, 64),
        constant("boostDuty", 38, 1, false, 80),
        constant("fuelPressure", 39, 1, false, 75),
        constant("oilPressure", 40, 1, false, 90),
        {"vss", 41, 1, false, [](uint32_t n) { return sweep(n, 0, 180, 200); }},
        {"gear", 42, 1, false, [](uint32_t n) { return 1 + sweep(n, 0, 5, 200); }},
        constant("errors", 43, 1, false, 0),
        constant("syncErrors", 44, 2, false, 0),
        constant("tpsDot", 46, 2, true, 0),
        constant("mapDot", 48, 2, true, 0),
        constant("auxVoltage", 50, 2, false, 4980),
        constant("cpuLoad", 52, 1, false, 37),
        constant("airCorr", 53, 1, false, 100),
        constant("loopsPerSec", 54, 2, false, 2450),
    };
}

// Turns the description's plain channels into frame fields, leaving out constants, computed
// values, grouped and AIM symbols and sizes a frame cannot hold. Names and value functions are
// copied, so the layout stays usable after the description is gone.
std::vector<SimFrameField> SimFrameGenerator::layoutFromDescription(const MTConfigData& description)
{
    const std::vector<SimFrameField> known = defaultLayout();
    std::vector<SimFrameField> layout;
    for (const auto& entry : description.getSymbols()) {
        const Symbol* s = entry.second;
        // AIM values sit in the frame buffer only in the AIM state.
        if (s->isConst() || !s->getExpression().empty() || s->getGroup() != nullptr || s->getAimChannel() >= 0
            || s->getOffset() < 0 || s->getSize() < 1 || s->getSize() > 4) {
            continue;
        }
        SimFrameField f;
        f.name = std::string(s->getName().utf8_str());
        f.offset = s->getOffset();
        f.size = s->getSize();
        f.isSigned = s->isSigned();
        // The offset is not compared, so a channel that the description places elsewhere keeps its
        // familiar values. Size and sign must agree, because the raw numbers were chosen for them.
        const auto same = std::find_if(known.begin(), known.end(), [&](const SimFrameField& k) {
            return k.name == f.name && k.size == f.size && k.isSigned == f.isSigned;
        });
        if (same != known.end()) {
            f.value = same->value;
        } else {
            // An unknown channel gets a constant taken from its place, such as 13 at offset 12, so
            // it is never zero and a read at the wrong offset can be noticed.
            const int64_t raw = f.offset + 1;
            f.value = [raw](uint32_t) { return raw; };
        }
        layout.push_back(std::move(f));
    }
    // The symbol map has no order; frames must not depend on it.
    std::sort(layout.begin(), layout.end(),
              [](const SimFrameField& a, const SimFrameField& b) { return a.offset < b.offset; });
    return layout;
}

bool SimFrameGenerator::layoutFromIni(const wxString& path, std::vector<SimFrameField>& layout, int& length,
                                      std::string& error)
{
    // Declared before the parser, which is given its address, so that it is destroyed after it.
    MTConfigData description;
    N3iniParser parser;
    parser.setMTConfigData(&description);
    if (parser.parse(path, true) != 0) {
        error = "cannot read " + std::string(path.utf8_str());
        return false;
    }
    // From here on the caller's layout is replaced, even when it turns out empty; a failed parse
    // leaves it untouched.
    layout = layoutFromDescription(description);
    if (layout.empty()) {
        error = std::string(path.utf8_str()) + " has no output channels";
        return false;
    }
    length = 0;
    for (const SimFrameField& f : layout) {
        // The frame ends with the field that reaches furthest, which need not be the last one in
        // the list: a field of two bytes at offset 54 asks for a length of 56.
        length = std::max(length, f.offset + f.size);
    }
    return true;
}
