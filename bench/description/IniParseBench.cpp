// Reading an ini description against a plain pass of the text-file reader
// base over the same file (the baseline: every line read and converted,
// nothing done with it), for the sample description and a generated file
// of 50 000 lines, and a 200 KB one where every tenth line draws a warning
// (the log written to /dev/null). The ratios are printed at the end.
#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "expr/ParserBase.h"
#include "support/BenchSetup.h"
#include "support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Measures how much an ini read costs on top of merely reading the lines, with and without the
// dependency graph. The class here is the baseline: it takes each line from the shared reader base
// and only keeps its length from being optimized away. main writes the two generated inputs to a
// temporary folder before the benchmarks run, and the small BM_ functions pair each input with
// readPlain or readIni. The names of those functions are put together again in main to look up the
// times for the ratios.
class PlainPass : public ParserBase
{
protected:
    void parseLine() override { benchmark::DoNotOptimize(m_line.length()); }
};

std::string g_sample = std::string(ORVEX_TEST_SOURCE_DIR) + "/data/config/dedor3.ini";
// Both paths stay empty until main has written the files, so they can be used only from running
// benchmarks, not at registration.
std::string g_generated;
std::string g_warnings;

// About 200 KB of channels in which every tenth line draws a warning (a
// type field the reader refuses), a few hundred in all: the log must not
// dominate the read.
std::string generateWithWarnings(size_t bytes)
{
    std::string s = "[OutputChannels]\n";
    // The size is tested before a line is added, so the text ends with a whole line and may pass
    // the limit by part of one. The refused type falls on i = 0, 10, 20 and so on.
    for (int i = 0; s.size() < bytes; ++i) {
        const char* type = i % 10 == 0 ? "F32" : "S16";
        s += "   ch" + std::to_string(i) + " = scalar, " + type + ", " + std::to_string(i % 54) +
             ", \"deg\", 0.1, 0 ; a channel with a comment to fill the line\n";
    }
    return s;
}

// A description of the usual mix: paging keys, pages of scalars, bit
// fields and tables, channels, expression chains, #if blocks, gauges,
// editor sections, datalog columns and comments.
std::string generate(int lines)
{
    // Each page list has eight entries to match nPages. The doubled backslashes put the escape
    // text, not the byte, into the file, and its digits are octal: page 8 follows \007 as \010.
    std::string s = "; generated description\n[MegaTune]\n   signature = \"QUOR\"\n"
                    "[Constants]\n   nPages = 8\n"
                    "   pageSize = 256, 256, 256, 256, 256, 256, 256, 256\n"
                    "   pageActivate = \"P\\001\", \"P\\002\", \"P\\003\", \"P\\004\", "
                    "\"P\\005\", \"P\\006\", \"P\\007\", \"P\\010\"\n"
                    "   pageReadCommand = \"V1\", \"V2\", \"V3\", \"V4\", \"V5\", \"V6\", \"V7\", "
                    "\"V8\"\n"
                    "   pageValueWrite = \"A\", \"B\", \"C\", \"D\", \"E\", \"F\", \"G\", \"H\"\n"
                    "   burnCommand = \"B\"\n"
                    "   pageChunkWrite = \"a\", \"b\", \"c\", \"d\", \"e\", \"f\", \"g\", \"h\"\n";
    int n = 10;
    int i = 0;
    // Adds one line and counts it, so each call must pass exactly one line without its newline.
    auto line = [&](const std::string& l) {
        s += l;
        s += '\n';
        ++n;
    };
    // The count is tested only between entries, so the last entry is finished even when it passes
    // the limit. Ten passes add 22 lines, which makes roughly 2270 rounds for 50000 lines.
    while (n < lines) {
        // Grows once per pass, so no two entries of a kind share a name. The switch sees the value
        // after the increment and therefore starts with case 1.
        const std::string k = std::to_string(i++);
        switch (i % 10) {
        case 0:
            // The page stays within 1 to 8: i = 10 gives page 3, i = 20 gives page 5. The table's
            // 16x8 bytes fit into a page of 256.
            line("page = " + std::to_string(i % 8 + 1));
            line("   tbl" + k + " = array, U08, 0, [16x8], \"%\", 1.0, 0, 0, 255, 0");
            break;
        case 1:
            line("   k" + k + " = scalar, U08, " + std::to_string(i % 200) +
                 ", \"ms\", 0.1, 0, 0, 25.5, 1 ; a comment");
            break;
        case 2:
            // Bits 2 to 3 hold four values, hence four labels.
            line("   f" + k + " = bits, U08, " + std::to_string(i % 200) +
                 ", [2:3], \"Off\", \"Low\", \"High\", \"INVALID\"");
            break;
        case 3:
            line("[OutputChannels]");
            // The literal is split after \xb0 because C is a hex digit and would be read as part
            // of the escape. The lone byte is not valid UTF-8, so the reader has to cope with such
            // text too.
            line("   ch" + k + " = scalar, S16, " + std::to_string(i % 54) +
                 ", \"\xb0" "C\", 0.1, 0");
            break;
        case 4:
            line("   ex" + k + " = { ch" + std::to_string(i - 1) + " * 1.8 + 32 }");
            break;
        case 5:
            line("   ey" + k + " = { ex" + std::to_string(i - 1) + " > 100 ? ex" +
                 std::to_string(i - 1) + " : 0 }");
            break;
        case 6:
            line("#if CELSIUS");
            line("[GaugeConfigurations]");
            line("   g" + k + " = ch" + std::to_string(i - 3) +
                 ", \"Coolant\", \"\xb0" "C\", -40, 140, -40, 0, 105, 115, 1, 0, 2, 9, 1, \"%.1f\"");
            line("#else");
            line("   g" + k + " = ex" + std::to_string(i - 2) + ", \"Coolant\", \"F\", -40, 280");
            line("#endif");
            break;
        case 7:
            line("[Datalog]");
            line("   entry = ch" + std::to_string(i - 4) + ", \"Coolant\", float, \"%.1f\"");
            break;
        case 8:
            line("[TableEditor]");
            line("   table = t" + k + ", m" + k + ", \"Table\"");
            line("      xBins = rpmBins, RPM");
            break;
        default:
            line("; ------------------------------------------------------------");
            line("");
            // Cases 0, 1 and 2 of the next round write constants and open no section themselves,
            // so this line has to close the round.
            line("[Constants]");
            break;
        }
    }
    return s;
}

void readPlain(benchmark::State& state, const std::string& file)
{
    for (auto _ : state) {
        // A fresh reader for each iteration, as in readIni, so that setting it up is timed on both
        // sides.
        PlainPass p;
        p.parse(wxString::FromUTF8(file.c_str()), true);
    }
}

void readIni(benchmark::State& state, const std::string& file, bool graph)
{
    for (auto _ : state) {
        // Made anew inside the loop, so that each read fills an empty description. Building and
        // destroying it is part of the measured time.
        MTConfigData config;
        N3iniParser parser;
        parser.setMTConfigData(&config);
        parser.parse(wxString::FromUTF8(file.c_str()), true);
        if (graph) {
            // Runs on the finished description, after the whole file is parsed; the difference
            // between the two ini figures is the cost of this call.
            config.buildDependencyGraph();
        }
        benchmark::DoNotOptimize(config.getSymbols().size());
    }
}

void BM_Sample_PlainPass(benchmark::State& s) { readPlain(s, g_sample); }
void BM_Sample_IniRead(benchmark::State& s) { readIni(s, g_sample, false); }
void BM_Sample_IniReadAndGraph(benchmark::State& s) { readIni(s, g_sample, true); }
void BM_Generated50k_PlainPass(benchmark::State& s) { readPlain(s, g_generated); }
void BM_Generated50k_IniRead(benchmark::State& s) { readIni(s, g_generated, false); }
void BM_Generated50k_IniReadAndGraph(benchmark::State& s) { readIni(s, g_generated, true); }
void BM_ManyWarnings_PlainPass(benchmark::State& s) { readPlain(s, g_warnings); }
void BM_ManyWarnings_IniRead(benchmark::State& s) { readIni(s, g_warnings, false); }
void BM_ManyWarnings_IniReadAndGraph(benchmark::State& s) { readIni(s, g_warnings, true); }

// The benchmarks of one input are registered with the same unit, microseconds for the sample and
// milliseconds for the larger files.
#define ORVEX_INI_BENCH(fn, unit) ORVEX_FASTEST_OF(fn, 7, unit)

ORVEX_INI_BENCH(BM_Sample_PlainPass, benchmark::kMicrosecond);
ORVEX_INI_BENCH(BM_Sample_IniRead, benchmark::kMicrosecond);
ORVEX_INI_BENCH(BM_Sample_IniReadAndGraph, benchmark::kMicrosecond);
ORVEX_INI_BENCH(BM_Generated50k_PlainPass, benchmark::kMillisecond);
ORVEX_INI_BENCH(BM_Generated50k_IniRead, benchmark::kMillisecond);
ORVEX_INI_BENCH(BM_Generated50k_IniReadAndGraph, benchmark::kMillisecond);
ORVEX_INI_BENCH(BM_ManyWarnings_PlainPass, benchmark::kMillisecond);
ORVEX_INI_BENCH(BM_ManyWarnings_IniRead, benchmark::kMillisecond);
ORVEX_INI_BENCH(BM_ManyWarnings_IniReadAndGraph, benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    wxInitializer init;
    // The reader's own log lines would measure the console, not the reader.
    if (!silenceStandardError()) {
        return 1;
    }
    // Stays in scope until the benchmarks have run, because every iteration opens its file again.
    const TempDir dir;
    // Assigning to a std::string copies the path before the temporary it comes from is gone.
    g_warnings = dir.write("warnings.ini", generateWithWarnings(200 * 1024)).fn_str();
    g_generated = dir.write("generated.ini", generate(50000)).fn_str();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({}, RatioReporter::OO_Defaults);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* file : {"Sample", "Generated50k", "ManyWarnings"}) {
        // Must match the BM_ function names above: "Sample" leads to BM_Sample_PlainPass. Renaming
        // a function means changing this loop as well.
        const std::string base = std::string("BM_") + file;
        const double plain = reporter.fastest(base + "_PlainPass");
        // Guards the divisions. With a plain pass of 4 ms, a read of 10 ms prints as 2.50x.
        if (plain > 0) {
            printf("%s: ini read %.2fx the plain pass, with the dependency graph %.2fx\n", file,
                   reporter.fastest(base + "_IniRead") / plain,
                   reporter.fastest(base + "_IniReadAndGraph") / plain);
        }
    }
    return 0;
}
