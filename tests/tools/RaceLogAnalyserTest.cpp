/*
 * Checks the way from text logs to the table of races: finding the runs, sorting their rows into
 * speed bins, computing the figures and keeping the chosen gear. The fixture writes logs into a
 * new folder, parses it and takes a new analyser through setLogDesc, print and binRaces, in that
 * order, before a test reads the results. Tables are compared as text, cell by cell. Gears and
 * drivetrain ratios go through the main configuration, which is therefore opened inside the
 * temporary program folder.
 */
#include "base/ConfigHelper.h"
#include "expr/QUORLogParser.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tools/RaceLog.h"
#include "tools/RaceLogAnalyser.h"
#include "tools/RaceLogFolder.h"

#include <wx/fileconf.h>

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<std::vector<double>>;
using Texts = std::vector<wxString>;

// The order matches the values in kExampleA and in the rows that speeds() makes.
const std::vector<std::string> kColumns = {"Time", "RPM", "MAP", "lambda", "EGT #1", "Spark"};

// Time, RPM, MAP, lambda, EGT, Spark: one race over rows 1 to 7.
const Rows kExampleA = {
    {0, 1000, 30, 1, 300, 10},      {.1, 2000, 60, .95, 500, 20},   {.2, 2300, 80, .9, 550, 22},
    {.35, 2600, 90, .88, 600, 24},  {.4, 2900, 95, .86, 650, 26},   {.5, 3200, 98, .85, 700, 28},
    {.6, 3500, 100, .84, 720, 30},  {.7, 3800, 100, .83, 740, 31},  {.8, 1500, 40, 1.05, 600, 15},
    {.9, 1400, 35, 1.05, 580, 15}};

Texts dashes(size_t n)
{
    return Texts(n, "--");
}

Texts row(std::initializer_list<const char*> head, const Texts& tail = {})
{
    Texts r(head.begin(), head.end());
    r.insert(r.end(), tail.begin(), tail.end());
    return r;
}

// The nine statistic rows of a race whose bins 2 to 6 hold rows.
RacesTable exampleAStatistics(const char* torqueAt3000, const char* torqueAt3600)
{
    // Two bins of dashes, five figures and six bins of dashes make up the 13 speed bins.
    auto bins2to6 = [](std::initializer_list<const char*> figures) {
        Texts r = dashes(2);
        r.insert(r.end(), figures.begin(), figures.end());
        Texts tail = dashes(6);
        r.insert(r.end(), tail.begin(), tail.end());
        return r;
    };
    auto statistic = [&](const char* title, std::initializer_list<const char*> figures) {
        Texts r{title};
        Texts bins = bins2to6(figures);
        r.insert(r.end(), bins.begin(), bins.end());
        return r;
    };
    // The speeds 2000 | 2300, 2600 | 2900, 3200 | 3500 | 3800 fill bins 2 to 6, hence the counts
    // 1, 2, 2, 1, 1. Bin 3 has an average MAP of (80 + 90) / 2 = 85 and so 3000 / 85 = 35.294. Its
    // raw rate is (2600 - 2300) / (.35 - .2) = 2000; a bin with one row has no time span and shows
    // NaN.
    return {statistic("Sample count: 7", {"1", "2", "2", "1", "1"}),
            statistic("(filtered) drmp/dt:", {"3000.000", "3000.000", "3600.000", "3000.000", "3000.000"}),
            statistic("avg map:", {"60.000", "85.000", "96.500", "100.000", "100.000"}),
            statistic("drmp/dt/avgmap:", {"50.000", "35.294", "37.306", "30.000", "30.000"}),
            statistic("lambda:", {"0.950", "0.890", "0.855", "0.840", "0.830"}),
            statistic("EGT:", {"500.000", "575.000", "675.000", "720.000", "740.000"}),
            statistic("Spark:", {"20.000", "23.000", "27.000", "30.000", "31.000"}),
            statistic("Engine torque:", {torqueAt3000, torqueAt3000, torqueAt3600, torqueAt3000, torqueAt3000}),
            statistic("raw drmp/dt:", {"NaN", "2000.000", "3000.000", "NaN", "NaN"})};
}

// Column 0 holds the row titles, so bin n stands in column n + 1. Each bin after the first is 500
// wide.
const Texts kTitles = {"Race nums",   "(0-1250)",    "(1250-1750)", "(1750-2250)", "(2250-2750)",
                       "(2750-3250)", "(3250-3750)", "(3750-4250)", "(4250-4750)", "(4750-5250)",
                       "(5250-5750)", "(5750-6250)", "(6250-6750)", "(6750-7250)"};

} // namespace

class RaceLogAnalyserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The directory registry must point at the temporary folder before the configuration is
        // opened.
        dir.makeProgramFolder();
        ConfigHelper::openConfig(ConfigHelper::MAIN);
    }
    // Runs before the members are destroyed, so the configuration is closed while its folder still
    // exists.
    void TearDown() override { ConfigHelper::closeAll(); }

    // Writes the logs into a fresh folder below races/ and analyses them.
    RaceLogAnalyser& analyse(const std::vector<std::pair<std::string, std::string>>& files)
    {
        // A new number for each call keeps the logs of an earlier call out of the folder that is
        // parsed.
        const wxString folder = dir.file(wxString::Format("races/%d", ++folders));
        for (const auto& f : files) {
            dir.write(wxString::Format("races/%d/", folders) + f.first, f.second);
        }
        // The old analyser goes first, since it was given the log description of the parser
        // replaced next.
        analyser.reset();
        parser = std::make_unique<QUORLogParser>();
        parser->parseDir(folder, "*.xls");
        analyser = std::make_unique<RaceLogAnalyser>();
        analyser->setLogDesc(parser->getLogDesc());
        analyser->print();
        analyser->binRaces();
        // The reference holds until the next call, which destroys this analyser.
        return *analyser;
    }

    RaceLogAnalyser& analyseRows(const Rows& rows, const std::vector<std::string>& names = kColumns)
    {
        return analyse({{"log.xls", raceLogText(names, rows)}});
    }

    // Rows of the given engine speeds, 0.1 s apart, other columns constant.
    static Rows speeds(const std::vector<double>& rpm)
    {
        Rows rows;
        for (size_t i = 0; i < rpm.size(); ++i) {
            rows.push_back({0.1 * double(i), rpm[i], 50, 1, 500, 20});
        }
        return rows;
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // analyser goes before its parser and the folder goes last.
    TempDir dir;
    int folders = 0;
    std::unique_ptr<QUORLogParser> parser;
    std::unique_ptr<RaceLogAnalyser> analyser;
};

TEST_F(RaceLogAnalyserTest, OneRaceGivesItsFiguresAndTheCsv)
{
    RaceLogAnalyser& a = analyseRows(kExampleA);
    // Row 0, the first of the file, is not part of the run, and the fall to 1500 in row 8 ends it.
    ASSERT_EQ(a.getRaces(), (std::vector<RaceLogAnalyser::Race>{{1, 2, 3, 4, 5, 6, 7}}));
    const wxString file = dir.file("races/1/log.xls");
    // The start is the time of row 1. The header row has four cells, while the statistic rows have
    // 14.
    RacesTable expected = {kTitles, {"Race Number 0 (Start: 0.100 sec)", file, "Gear:", "1"}};
    for (const Texts& r : exampleAStatistics("45507.264", "54550.464")) {
        expected.push_back(r);
    }
    EXPECT_EQ(*a.getRacesTable(), expected);

    ASSERT_TRUE(a.writeCsv());
    std::string csv;
    // Every cell is followed by a semicolon, the last one of a line too.
    for (const Texts& r : expected) {
        for (const wxString& text : r) {
            csv += text.utf8_string() + ";";
        }
        csv += "\n";
    }
    EXPECT_EQ(readFileBytes(dir.file("logs/races.csv")), csv);
}

TEST_F(RaceLogAnalyserTest, DetectsRacesByTheirRiseAndFall)
{
    struct Case
    {
        const char* what;
        std::vector<double> rpm;
        std::vector<RaceLogAnalyser::Race> races;
    };
    // The rise counts from the run's own first row, and row 0 is never in a run. In the case of
    // the fall of 51 the run would be rows 1 to 3, from 2000 to 3500: exactly 1500 and so not
    // enough. A run needs a falling row to close it, which is why a rise up to the end of the log
    // gives none.
    const Case cases[] = {
        {"rise of 1501 then a fall", {1000, 1000, 2000, 2501, 1000}, {{1, 2, 3}}},
        {"rise of only 1500", {1000, 1000, 2000, 2500, 1000}, {}},
        {"two rows are never a race", {1000, 2000, 2501, 1000}, {}},
        {"one fall of 50 tolerated, then any fall ends it",
         {1000, 2000, 2950, 3500, 3450, 3700, 3699, 4000},
         {{1, 2, 3, 4, 5}}},
        {"a first fall of 51 ends it at once", {1000, 2000, 2950, 3500, 3449, 3700}, {}},
        {"a steady rise to the end is dropped", {1000, 2000, 3000, 4000, 5000, 6000}, {}},
        {"the closing row starts the next race",
         {1000, 2000, 3000, 4000, 1000, 2000, 3000, 4000, 3000},
         {{1, 2, 3}, {4, 5, 6, 7}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(analyseRows(speeds(c.rpm)).getRaces(), c.races) << c.what;
        EXPECT_EQ(analyser->getFileStarts(), std::vector<int>{0}) << c.what;
    }
}

TEST_F(RaceLogAnalyserTest, BinBoundsAreStrictAndEmptyBinsShowDashes)
{
    // 1250.9 truncates to the bound 1250: no bin; 1251 is in (1250-1750).
    RacesTable table = *analyseRows(speeds({1000, 1250.9, 1251, 1500, 2800, 1000})).getRacesTable();
    // One title row and ten rows for the race: 1 is the header, 2 the sample count, 3 the filtered
    // rate, 4 the average MAP, 5 their quotient, 6 to 8 lambda, EGT and Spark, 9 the torque and 10
    // the raw rate. The start is 0.200 and not 0.100, because the row at 1250.9 belongs to the run
    // but to no bin.
    ASSERT_EQ(table.size(), 11u);
    EXPECT_EQ(table[1][0], "Race Number 0 (Start: 0.200 sec)");
    EXPECT_EQ(table[2], row({"Sample count: 3", "--", "2", "--", "--", "1"}, dashes(8)));

    // Every speed at or above 7250: nothing binned, no start time.
    table = *analyseRows(speeds({7000, 7250, 8000, 9000, 7000})).getRacesTable();
    // The run begins at row 1 with exactly 7250, the open upper bound of the last bin, so the 7000
    // in row 0 does not count either.
    ASSERT_EQ(table.size(), 11u);
    EXPECT_EQ(table[1][0], "Race Number 0 (Start: -1.000 sec)");
    EXPECT_EQ(table[2], row({"Sample count: 0"}, dashes(13)));
    for (size_t i = 3; i <= 10; ++i) {
        EXPECT_EQ(Texts(table[i].begin() + 1, table[i].end()), dashes(13)) << table[i][0];
    }
}

TEST_F(RaceLogAnalyserTest, ARaceGoesOnAcrossAFileStart)
{
    const std::vector<std::string> names = {"Time", "RPM", "MAP"};
    RaceLogAnalyser& a = analyse({{"a.xls", raceLogText(names, {{0, 1000, 50}, {.1, 2000, 50}, {.2, 2500, 50}, {.3, 3000, 50}})},
                                  {"b.xls", raceLogText(names, {{0, 3200, 50}, {.1, 3600, 50}, {.2, 1000, 50}})}});
    EXPECT_EQ(a.getFileStarts(), (std::vector<int>{0, 4}));
    // Row 4, the first of b.xls, is left out just as row 0 is, but the run goes on behind it. From
    // 2000 to 3600 it rises by 1600.
    ASSERT_EQ(a.getRaces(), (std::vector<RaceLogAnalyser::Race>{{1, 2, 3, 5}}));
    const RacesTable table = *a.getRacesTable();
    // The rate checked below for bin 4 is (3200 - 2500) / (0 - .2) = -3500: row 4 is not in the
    // run but still serves as a neighbour in the window.
    ASSERT_EQ(table.size(), 11u);
    EXPECT_EQ(table[1][1], dir.file("races/1/b.xls")) << "the file of the highest bin";
    // Bin 4 holds row 3 alone; its window takes rows 2 to 4 across the file
    // start, with times spread evenly from .2 back to 0.
    EXPECT_EQ(table[3][5], "-3500.000");
    // Columns the log lacks show no figures; the others are computed.
    for (size_t i : {6, 7, 8}) {
        EXPECT_EQ(Texts(table[i].begin() + 1, table[i].end()), dashes(13)) << table[i][0];
    }
    EXPECT_EQ(table[4][3], "50.000");

    // The gear is the race's, stored under the file its header shows: the
    // bins read from a.xls take it too.
    ConfigHelper::getConfig(ConfigHelper::MAIN)->Write("/sessions/default/torqueConfig/drivetrain/2", "3.5");
    RaceLogAnalyser geared;
    geared.setLogDesc(parser->getLogDesc());
    geared.print();
    geared.binRaces();
    // A copy, since the table is read again once the gear has changed.
    const RacesTable before = *geared.getRacesTable();
    geared.setGearNo(0, 0, 2);
    const RacesTable after = *geared.getRacesTable();
    // Columns 3 to 6 are bins 2 to 5. The first three hold rows of a.xls and the last one the 3600
    // of b.xls, the file under which the gear is stored.
    for (size_t bin = 3; bin <= 6; ++bin) {
        EXPECT_NE(after[9][bin], before[9][bin]) << "bin " << bin - 1;
    }
}

// A log of names only (or only of rows the reader skips) between two logs
// with runs: each run is labelled with its own file.
TEST_F(RaceLogAnalyserTest, ALogWithoutRowsTakesNoPlaceInTheFileList)
{
    const std::vector<std::string> names = {"Time", "RPM", "MAP"};
    const Rows run = {{0, 1000, 50}, {.1, 1500, 50}, {.2, 2500, 50}, {.3, 3500, 50}, {.4, 1000, 50}};
    // The second text ends in a row with two cells for three columns, which the reader skips.
    for (const std::string& empty : {raceLogText(names, {}), raceLogText(names, {}) + "1\t2\n"}) {
        RaceLogAnalyser& a = analyse({{"a.xls", raceLogText(names, run)},
                                      {"b.xls", empty},
                                      {"c.xls", raceLogText(names, run)}});
        ASSERT_EQ(a.getRaces().size(), 2u);
        const RacesTable table = *a.getRacesTable();
        // The title row and two races of ten rows, so the second header is row 11.
        ASSERT_EQ(table.size(), 21u);
        EXPECT_EQ(table[1][1], dir.file(wxString::Format("races/%d/a.xls", folders)));
        EXPECT_EQ(table[11][1], dir.file(wxString::Format("races/%d/c.xls", folders)));
    }
}

TEST_F(RaceLogAnalyserTest, WithoutTimeRpmOrMapThereIsNoRace)
{
    for (const char* missing : {"Time", "RPM", "MAP"}) {
        std::vector<std::string> names = kColumns;
        names.erase(std::find(names.begin(), names.end(), missing));
        Rows rows = kExampleA;
        // Looked up in kColumns, because the name is already gone from names while the rows still
        // have their full width.
        const size_t index = std::find(kColumns.begin(), kColumns.end(), missing) - kColumns.begin();
        for (auto& r : rows) {
            r.erase(r.begin() + index);
        }
        RaceLogAnalyser& a = analyseRows(rows, names);
        EXPECT_TRUE(a.getRaces().empty()) << missing;
        EXPECT_EQ(*a.getRacesTable(), RacesTable{kTitles}) << missing;
    }
}

TEST_F(RaceLogAnalyserTest, TheRaceGearSelectsItsRatioAndIsKept)
{
    wxConfigBase* settings = ConfigHelper::getConfig(ConfigHelper::MAIN);
    // The last part of the key is the gear number, here gear 2.
    settings->Write("/sessions/default/torqueConfig/drivetrain/2", "3.5");
    RaceLogAnalyser& a = analyseRows(kExampleA);
    a.getRacesTable(); // as the grid does before any click: the header rows name the files
    LogCapture log;
    a.setGearNo(0, 0, 2);
    EXPECT_TRUE(log.contains("rowIndex=1"));
    RacesTable table = *a.getRacesTable();
    EXPECT_EQ(table[1][3], "2");
    EXPECT_EQ(table[9][3], "3774.320") << "torque at 3000 rpm/s through a ratio of 3.5";

    // A new analysis of the same files finds the gear again.
    RaceLogAnalyser second;
    second.setLogDesc(parser->getLogDesc());
    second.print();
    second.binRaces();
    table = *second.getRacesTable();
    EXPECT_EQ(table[1][3], "2");
    // Column 6 is bin 5, which has the same rate of 3000 as bin 2 and so the same torque: the gear
    // applies to the whole race.
    EXPECT_EQ(table[9][6], "3774.320");
}

// The shipped sample log (scripts/make-sample-race-log) is found in the
// program folder's races/ and holds at least one run over 1500 rpm.
TEST_F(RaceLogAnalyserTest, TheShippedSampleLogHoldsARun)
{
    const wxArrayString logs = RaceLogFolder::listLogs(wxString(ORVEX_TEST_PROGRAM_DIR) + "/races");
    ASSERT_EQ(logs.size(), 1u);
    // Set up by hand, since analyse() reads only logs that it has written into the temporary
    // folder.
    parser = std::make_unique<QUORLogParser>();
    ASSERT_EQ(parser->parseFiles(logs), 1);
    analyser = std::make_unique<RaceLogAnalyser>();
    analyser->setLogDesc(parser->getLogDesc());
    analyser->print();
    analyser->binRaces();
    ASSERT_FALSE(analyser->getRaces().empty());
    const RaceLogAnalyser::Race& run = analyser->getRaces().front();
    EXPECT_GT(run.size(), 20u);
    EXPECT_EQ(analyser->getRacesTable()->size(), 1 + RaceLogAnalyser::kRowsPerRace * analyser->getRaces().size());
}
