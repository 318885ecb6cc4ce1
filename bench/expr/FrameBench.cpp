// One decoded frame's worth of channel expressions over a 200-name value
// map: the cached RPN evaluation beside the same texts converted afresh
// each time, and beside the same formulas as plain C++ lambdas that read
// the same map.
#include "support/BenchSetup.h"
#include "support/RatioReporter.h"

#include "base/DirHelper.h"
#include "expr/RPNParser.h"
#include "expr/VariableDataDH.h"

#include <wx/init.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

namespace {

// One expression in two forms: the text for the parser and the same arithmetic in C++. The two
// must be edited together, because main compares their results and stops on a difference.
struct Formula
{
    const char* text;
    std::function<double(VariableValueMap&)> lambda;
};

// Looks the name up with find, so a missing name reads as 0 and is not inserted; operator[] would
// make the map grow beyond its 200 names.
double v(VariableValueMap& m, const wxString& name)
{
    const auto it = m.find(name);
    return it == m.end() ? 0.0 : it->second;
}

// Drops the fraction towards zero, so 3.9 becomes 3 and -3.9 becomes -3. The lambdas with bitwise
// operators pass their operands through here first. The value must fit into 32 bits, since the
// cast is undefined otherwise.
int32_t i32(double x)
{
    return static_cast<int32_t>(x);
}

// The in-memory copy of thermfactor.inc, indexed by the adc number. main fills it while writing
// the file, which has to happen before any lambda that looks up the table is called.
std::vector<double>& thermTable()
{
    static std::vector<double> values;
    return values;
}

// The key is truncated to an index, and one outside the table gives -1. With the 256 entries main
// writes, 100.7 reads entry 100, which is about 90, while 256 or a negative index such as -1 gives
// -1.
double tableAt(double key)
{
    const auto& t = thermTable();
    const int32_t k = i32(key);
    return k >= 0 && static_cast<size_t>(k) < t.size() ? t[k] : -1;
}

// Names are built once, as the decoder keeps them.
#define V(name) v(m, names.name)
// V(clt) expands to v(m, names.clt) and so looks up "coolantRaw": the macro takes the member's
// name, not the channel's. Keeping the strings here spares the lambdas building a wxString for
// every lookup.
struct Names
{
    wxString rpm = "rpm", map = "map", baro = "baro", tps = "tps", clt = "coolantRaw",
             mat = "mat", afr = "afr1", pw1 = "pw1", pw2 = "pw2", status = "engine",
             squirt = "squirt", adv = "advance", egoCorr = "egoCorrection", batt = "batteryVoltage",
             vss = "vss", gear = "gear", knock = "knockRetard", iac = "iacStep", fuelP = "fuelPressure",
             oilP = "oilPressure", boost = "boostTarget", lambda = "lambda", spark = "sparkMode";
};

// The lambdas capture names by reference, so the Names object passed in must outlive the returned
// vector. Frame ensures this by holding both, with names declared first.
std::vector<Formula> formulas(const Names& names)
{
    // Some lambdas spell out rules that the text leaves implicit. The shift count is masked to
    // five bits, so a gear of 33 shifts by 1 and gives 2. The nested conditional on afr1 is
    // grouped from the left, as (afr1 < 11 ? 1 : afr1) > 16 ? 2 : 0, so an afr1 of 10 gives 0 and
    // not the 1 that C++ would make of the text.
    return {
        {"rpm * 1.0", [&](VariableValueMap& m) { return V(rpm) * 1.0; }},
        {"(map - baro) * 0.1", [&](VariableValueMap& m) { return (V(map) - V(baro)) * 0.1; }},
        {"(coolantRaw - 32) * 5 / 9", [&](VariableValueMap& m) { return (V(clt) - 32) * 5 / 9; }},
        {"(mat - 32) * 5 / 9", [&](VariableValueMap& m) { return (V(mat) - 32) * 5 / 9; }},
        {"afr1 / 14.7", [&](VariableValueMap& m) { return V(afr) / 14.7; }},
        {"(pw1 + pw2) / 2", [&](VariableValueMap& m) { return (V(pw1) + V(pw2)) / 2; }},
        {"rpm / 60 * pw1 / 1000", [&](VariableValueMap& m) { return V(rpm) / 60 * V(pw1) / 1000; }},
        {"engine & 1", [&](VariableValueMap& m) { return double(uint32_t(i32(V(status))) & 1u); }},
        {"(engine & 4) ? 1 : 0", [&](VariableValueMap& m) { return (uint32_t(i32(V(status))) & 4u) ? 1.0 : 0.0; }},
        {"engine >> 3 & 1", [&](VariableValueMap& m) { return double(uint32_t(i32(V(status)) >> 3) & 1u); }},
        {"squirt >> 1 & 3", [&](VariableValueMap& m) { return double(uint32_t(i32(V(squirt)) >> 1) & 3u); }},
        {"floor(tps * 100 / 255)", [&](VariableValueMap& m) { return std::floor(V(tps) * 100 / 255); }},
        {"table(coolantRaw, \"thermfactor.inc\")", [&](VariableValueMap& m) { return tableAt(V(clt)); }},
        {"table(mat, \"thermfactor.inc\") - 40", [&](VariableValueMap& m) { return tableAt(V(mat)) - 40; }},
        {"coolantRaw > 200 ? 1 : 0", [&](VariableValueMap& m) { return V(clt) > 200 ? 1.0 : 0.0; }},
        {"rpm > 6500 ? 1 : 0", [&](VariableValueMap& m) { return V(rpm) > 6500 ? 1.0 : 0.0; }},
        {"advance * 0.352 - 10", [&](VariableValueMap& m) { return V(adv) * 0.352 - 10; }},
        {"egoCorrection + 100", [&](VariableValueMap& m) { return V(egoCorr) + 100; }},
        {"batteryVoltage / 10", [&](VariableValueMap& m) { return V(batt) / 10; }},
        {"vss * 3.6", [&](VariableValueMap& m) { return V(vss) * 3.6; }},
        {"vss > 0 ? rpm / vss : 0", [&](VariableValueMap& m) { return V(vss) > 0 ? V(rpm) / V(vss) : 0; }},
        {"gear < 1 ? 0 : gear", [&](VariableValueMap& m) { return V(gear) < 1 ? 0 : V(gear); }},
        {"knockRetard * 0.1", [&](VariableValueMap& m) { return V(knock) * 0.1; }},
        {"iacStep * 100 / 255", [&](VariableValueMap& m) { return V(iac) * 100 / 255; }},
        {"fuelPressure - map / 10", [&](VariableValueMap& m) { return V(fuelP) - V(map) / 10; }},
        {"oilPressure * 0.0145", [&](VariableValueMap& m) { return V(oilP) * 0.0145; }},
        {"boostTarget - map", [&](VariableValueMap& m) { return V(boost) - V(map); }},
        {"lambda * 14.7", [&](VariableValueMap& m) { return V(lambda) * 14.7; }},
        {"sparkMode & 64 ? 1 : 0", [&](VariableValueMap& m) { return (uint32_t(i32(V(spark))) & 64u) ? 1.0 : 0.0; }},
        {"sparkMode | 128", [&](VariableValueMap& m) { return double(i32(V(spark)) | 128); }},
        {"~sparkMode & 255", [&](VariableValueMap& m) { return double(uint32_t(~i32(V(spark))) & 255u); }},
        {"1 << gear", [&](VariableValueMap& m) { return double(int32_t(1u << (uint32_t(i32(V(gear))) & 31u))); }},
        {"(pw1 - pw2) * (pw1 - pw2)", [&](VariableValueMap& m) { return (V(pw1) - V(pw2)) * (V(pw1) - V(pw2)); }},
        {"map * 2 + tps / 10 - 5", [&](VariableValueMap& m) { return V(map) * 2 + V(tps) / 10 - 5; }},
        {"floor(rpm / 100) * 100", [&](VariableValueMap& m) { return std::floor(V(rpm) / 100) * 100; }},
        {"afr1 < 11 ? 1 : afr1 > 16 ? 2 : 0", [&](VariableValueMap& m) { return (V(afr) < 11 ? 1 : V(afr)) > 16 ? 2.0 : 0.0; }},
        {"!(engine & 2)", [&](VariableValueMap& m) { return (uint32_t(i32(V(status))) & 2u) == 0 ? 1.0 : 0.0; }},
        {"(mat + coolantRaw) / 2 - 40", [&](VariableValueMap& m) { return (V(mat) + V(clt)) / 2 - 40; }},
        {"rpm * map / 1000", [&](VariableValueMap& m) { return V(rpm) * V(map) / 1000; }},
        {"tps > 90 ? 100 : tps", [&](VariableValueMap& m) { return V(tps) > 90 ? 100 : V(tps); }},
    };
}
#undef V

// The data all three benchmarks work on. The order of the members matters: source takes the
// address of values, and list refers to names, so both must be constructed earlier. A copy would
// still point into the original, so the object is used in place through frame().
struct Frame
{
    Names names;
    VariableValueMap values;
    VariableDataDH source{&values};
    std::vector<Formula> list = formulas(names);
    std::vector<wxString> texts;

    Frame()
    {
        // 200 names: the ones the formulas read and filler channels.
        const wxString used[] = {"rpm", "map", "baro", "tps", "coolantRaw", "mat", "afr1", "pw1",
                                 "pw2", "engine", "squirt", "advance", "egoCorrection",
                                 "batteryVoltage", "vss", "gear", "knockRetard", "iacStep",
                                 "fuelPressure", "oilPressure", "boostTarget", "lambda", "sparkMode"};
        // A repeatable spread of values: 17 for rpm, then 17 * 7.3 + 11 = 135.1 for map, then
        // 997.23 less four times 230, about 77.23, for baro. The results stay from 0 to below 230,
        // so the table lookups stay inside the 256 entries.
        double x = 17;
        for (const auto& n : used) {
            values[n] = x;
            x = std::fmod(x * 7.3 + 11, 230);
        }
        // The map's size ends the loop, not the counter. With the 23 names above, channel0 to
        // channel176 bring it to 200.
        for (int i = 0; values.size() < 200; ++i) {
            values[wxString::Format("channel%d", i)] = i;
        }
        for (const auto& f : list) {
            // Converted to wxString here, so that the parser loops do not pay for the conversion.
            texts.emplace_back(f.text);
        }
    }
};

// Built on the first call, which main makes after wxWidgets is initialised and before any
// benchmark runs, so no timing includes the construction.
Frame& frame()
{
    static Frame f;
    return f;
}

// The frame's formulas through the parser, with or without its cache.
template <bool Cached>
void frameThroughParser(benchmark::State& state)
{
    Frame& f = frame();
    // One parser serves every iteration of a run, which lets the cached variant reuse work from
    // earlier iterations.
    RPNParser parser;
    parser.setVariableData(&f.source);
    for (auto _ : state) {
        double sum = 0;
        for (const auto& t : f.texts) {
            // Cached is a template parameter, so the choice between the two calls is settled at
            // compile time and adds no branch to the loop.
            sum += Cached ? parser.calculate(t) : parser.calculateNoCache(t);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_FrameCached(benchmark::State& state) { frameThroughParser<true>(state); }
BENCHMARK(BM_FrameCached)->Unit(benchmark::kMicrosecond);

void BM_FrameUncached(benchmark::State& state) { frameThroughParser<false>(state); }
BENCHMARK(BM_FrameUncached)->Unit(benchmark::kMicrosecond);

// Reads the same map through the same names as the parser does, so the lookups are part of this
// baseline. Each formula also costs one call through std::function.
void BM_FrameLambdas(benchmark::State& state)
{
    Frame& f = frame();
    for (auto _ : state) {
        double sum = 0;
        for (const auto& l : f.list) {
            sum += l.lambda(f.values);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FrameLambdas)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    // A config folder with the lookup table the formulas use.
    const TempDir dir;
    dir.makeProgramFolder();
    {
        // The enclosing block closes the stream, so the table is fully written before a formula
        // can ask for it. Entry 10, for example, becomes "DB 144T ;adc 10" in the file and 144 in
        // thermTable().
        std::ofstream out((DirHelper::getDir(DIR_CONFIG, true) + "thermfactor.inc").fn_str());
        for (int i = 0; i < 256; ++i) {
            const double value = 150 - i * 0.6;
            out << "DB " << value << "T ;adc " << i << "\n";
            thermTable().push_back(value);
        }
    }
    // Same formulas, same values.
    Frame& f = frame();
    RPNParser check;
    check.setVariableData(&f.source);
    // The comparison is exact, so a lambda has to follow the text's order of operations: x * 5 / 9
    // and x * (5.0 / 9) can differ in the last bit. Only the cached calculate is checked, and a
    // mismatch ends the program before anything is timed.
    for (const auto& formula : f.list) {
        const double a = check.calculate(formula.text);
        const double b = formula.lambda(f.values);
        if (a != b) {
            std::fprintf(stderr, "mismatch: %s gives %g, lambda %g\n", formula.text, a, b);
            return 1;
        }
    }
    std::printf("%zu expressions per frame, %zu names in the map\n", f.list.size(), f.values.size());

    benchmark::Initialize(&argc, argv);
    // BM_FrameCached appears in both pairs, first as the figure measured against the lambdas and
    // then as the baseline for the uncached parser.
    RatioReporter reporter({{"BM_FrameCached", "BM_FrameLambdas"},
                            {"BM_FrameUncached", "BM_FrameCached"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    return 0;
}
