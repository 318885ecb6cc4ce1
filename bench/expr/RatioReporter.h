/*
 * Notes the time of each run by benchmark name while passing the runs on to the console output,
 * then divides the paired times once all benchmarks have finished.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Console output plus, at the end, each figure as a multiple of its
// baseline from the same run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // (figure, baseline) benchmark names.
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs)
        : ConsoleReporter(OO_Tabular), m_pairs(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs) {
            // A later run of the same name replaces the earlier one. The time is in the
            // benchmark's own unit, so both halves of a pair must use the same unit.
            m_times[r.benchmark_name()] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto& p : m_pairs) {
            const auto a = m_times.find(p.first);
            const auto b = m_times.find(p.second);
            // A pair with a missing name, as after filtering, is skipped. Times of 30 and 20 print
            // 1.50.
            if (a != m_times.end() && b != m_times.end() && b->second > 0) {
                std::printf("%s / %s = %.2f\n", p.first.c_str(), p.second.c_str(),
                            a->second / b->second);
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::map<std::string, double> m_times;
};
