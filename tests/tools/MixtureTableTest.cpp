/*
 * Checks how the mixture table sorts log samples into cells by engine speed and pressure, and what
 * text and shade a cell gets from its means. The samples are written as a text log and read back
 * by the real parser, so the reading of the numbers is tested too. The table is built from the
 * parser's log description and then asked for its cells.
 */
#include "expr/QUORLogParser.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "tools/MixtureTable.h"
#include "tools/RaceLog.h"

#include <gtest/gtest.h>


namespace {

using Rows = std::vector<std::vector<double>>;

// Reads the rows (RPM, MAP, lambda, lambdaTarget) back from a log file.
struct MixtureLog
{
    explicit MixtureLog(const Rows& rows,
                        const std::vector<std::string>& names = {"RPM", "MAP", "lambda", "lambdaTarget"})
    {
        parser.parse(dir.write("mix.xls", raceLogText(names, rows)), true);
    }
    // Declared before the parser, so the folder is removed after the parser is gone.
    TempDir dir;
    QUORLogParser parser;
};

} // namespace

TEST(MixtureTable, CellsCollectTheirRowsAndShowMeans)
{
    // A column spans 500 RPM and a row 10 of MAP: 499.9 and 9.99 fall into cell (0, 0), 500 into
    // column 1, 9000 into column 18. Mind the order of arguments: getCellText and getCellShade
    // take row and column, getCount takes column and row.
    Rows rows = {{499.9, 9.99, .96, 1}, {100, 5, .96, 1}, {500, 0, 1, 1}, {-1, 20, 1, 1},
                 {9000, 50, 1, 1},      {1000, 2500, 1, 1}, {1000, -10, 1, 1}};
    for (int i = 0; i < 12; ++i) {
        rows.push_back({8000, 250, 1.0, 1.0});
    }
    MixtureLog log(rows);
    const MixtureTable table(*log.parser.getLogDesc());
    EXPECT_TRUE(table.hasColumns());
    EXPECT_EQ(table.getCellText(0, 0), "lambda=0.96\nCollected=2\nlambda_Target=1.00");
    EXPECT_EQ(table.getCellShade(0, 0), MixtureTable::SHADE_GREEN);
    EXPECT_EQ(table.getCount(1, 0), 1u) << "RPM 500 is the next column";
    EXPECT_EQ(table.getCount(0, 2), 1u) << "-1 truncates toward zero into bin 0";
    EXPECT_EQ(table.getCount(18, 5), 1u) << "collected, not shown";
    // Column 16 is the last one shown; the sample at 9000 must not be folded into it.
    EXPECT_EQ(table.getCellText(5, 16), "");
    EXPECT_EQ(table.getCount(2, 249) + table.getCount(2, 0), 0u) << "MAP 2500 and -10 are skipped";
    EXPECT_EQ(table.getCellText(25, 16), "lambda=1.00\nCollected=12\nlambda_Target=1.00");
    EXPECT_EQ(table.getCellText(3, 3), "");
    EXPECT_EQ(table.getCellShade(3, 3), MixtureTable::SHADE_NONE);
}

TEST(MixtureTable, ASampleThatIsNoNumberIsSkipped)
{
    // As a text log holds them: "nan" in a lambda or its target.
    TempDir dir;
    // Only .92 and 1.0 count in the first cell, with a mean of 0.96. Adding the .95 whose target
    // is nan would still print 0.96, so it is the count of 2 that proves it was skipped.
    QUORLogParser parser;
    parser.parse(dir.write("mix.xls", "#orVEX\nRPM\tMAP\tlambda\tlambdaTarget\n"
                                      "1000\t50\t0.92\t1\n"
                                      "1000\t50\tnan\t1\n"
                                      "1000\t50\t0.95\tnan\n"
                                      "1000\t50\t1.0\t1\n"
                                      "1500\t50\tnan\t1\n"),
                 true);
    const MixtureTable table(*parser.getLogDesc());
    EXPECT_EQ(table.getCellText(5, 2), "lambda=0.96\nCollected=2\nlambda_Target=1.00");
    EXPECT_EQ(table.getCellShade(5, 2), MixtureTable::SHADE_GREEN);
    EXPECT_EQ(table.getCellText(5, 3), "") << "a cell of only such samples stays empty";
    EXPECT_EQ(table.getCellShade(5, 3), MixtureTable::SHADE_NONE);
}

TEST(MixtureTable, ShadesFollowTheDistanceOfTheMeans)
{
    struct Case
    {
        std::vector<double> lambdas; // one cell, target 1
        MixtureTable::Shade shade;
    };
    // The mean decides, not the single samples: 1.07 alone is blue and .85 alone is red, but
    // together they average .96 and are green. At a distance of .05 the two sides differ, .95
    // being blue and 1.05 green.
    const Case cases[] = {
        {{.96}, MixtureTable::SHADE_GREEN},       {{.93}, MixtureTable::SHADE_BLUE},
        {{1.07}, MixtureTable::SHADE_BLUE},       {{.85}, MixtureTable::SHADE_RED},
        {{1.07, .85}, MixtureTable::SHADE_GREEN}, {{.95}, MixtureTable::SHADE_BLUE},
        {{1.05}, MixtureTable::SHADE_GREEN},      {{1e300}, MixtureTable::SHADE_RED},
    };
    for (const Case& c : cases) {
        Rows rows;
        for (double lambda : c.lambdas) {
            rows.push_back({1000, 50, lambda, 1});
        }
        MixtureLog log(rows);
        EXPECT_EQ(MixtureTable(*log.parser.getLogDesc()).getCellShade(5, 2), c.shade)
            << c.lambdas.front() << " x" << c.lambdas.size();
    }
}

TEST(MixtureTable, LabelsNameTheLowerBounds)
{
    EXPECT_EQ(MixtureTable::getColumnLabel(0), "0");
    EXPECT_EQ(MixtureTable::getColumnLabel(1), "500");
    EXPECT_EQ(MixtureTable::getColumnLabel(16), "8000");
    EXPECT_EQ(MixtureTable::getRowLabel(0), "0");
    EXPECT_EQ(MixtureTable::getRowLabel(25), "250");
}

TEST(MixtureTable, AMissingColumnLeavesEveryCellEmpty)
{
    MixtureLog log({{1000, 50, 1}}, {"RPM", "MAP", "lambda"});
    LogCapture lines;
    const MixtureTable table(*log.parser.getLogDesc());
    EXPECT_FALSE(table.hasColumns());
    EXPECT_TRUE(lines.contains("lambdaTarget"));
    // Column 2, row 5 is where the sample of 1000 RPM and MAP 50 would have been counted.
    EXPECT_EQ(table.getCount(2, 5), 0u);
    EXPECT_EQ(table.getCellText(5, 2), "");
}
