#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The "min" statistic of a benchmark run with repetitions: the machine is
// shared, and the fastest repetition is the figure least disturbed by
// other work.
inline double fastestRepetition(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

// Registers a benchmark that runs repetitions times and is reported by
// its fastest repetition alone, in unit.
#define ORVEX_FASTEST_OF(fn, repetitions, unit)                                                   \
    BENCHMARK(fn)                                                                                  \
        ->Unit(unit)                                                                               \
        ->Repetitions(repetitions)                                                                 \
        ->ComputeStatistics("min", fastestRepetition)                                              \
        ->ReportAggregatesOnly(true)

// Console output that keeps each run's time per iteration, for the
// figures a program prints after its runs, and at the end prints each
// given figure as a multiple of its baseline from the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // (figure, baseline) benchmark names, as the console shows them.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs = {},
                           OutputOptions options = OO_Tabular)
        : ConsoleReporter(options), m_pairs(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            const double time = r.GetAdjustedRealTime();
            m_times[r.benchmark_name()] = time;
            // The "min" aggregate where there is one, else the single run
            // (repetitions switched off on the command line).
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "min") {
                m_fastest[r.run_name.function_name] = time;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& p : m_pairs) {
            const auto a = m_times.find(p.first);
            const auto b = m_times.find(p.second);
            if (a != m_times.end() && b != m_times.end() && b->second > 0) {
                std::printf("%s / %s = %.2f\n", p.first.c_str(), p.second.c_str(),
                            a->second / b->second);
            }
        }
    }

    // The time per iteration of the benchmark function of that name (its
    // fastest repetition), 0 when it did not run.
    double fastest(const std::string& function) const
    {
        const auto it = m_fastest.find(function);
        return it == m_fastest.end() ? 0 : it->second;
    }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::map<std::string, double> m_times;
    std::map<std::string, double> m_fastest;
};
