/*
 * Feeds small ini texts through the parser and checks the table and curve descriptions that end up
 * in the configuration. The parser works line by line with a notion of the current entry: a table
 * or curve line opens one under its name, and the key lines after it fill that entry until the
 * next one opens. The tests therefore depend on the order of the lines in each text. They also pin
 * the defaults of keys that are left out, and the warnings or log messages the parser gives.
 */
#include "IniFixture.h"

#include "description/CurveDesc.h"
#include "description/QuorTableDesc.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(TableLines, KeyLinesFillTheCurrentTable)
{
    // Several lines here must leave no trace. The first xBins comes before any table line, so
    // there is no table to fill. The lower-case xbins shows that keys are case-sensitive,
    // topicHelp is no table key, and the fourth value of the table line is dropped. None of them
    // raises a warning, as the check on ini.warnings below shows.
    ParsedIni ini = parseIni("[TableEditor]\n"
                             "   xBins = early, RPM\n"
                             "   table = veTbl, veMap, \"Fuel table\", extra\n"
                             "      xBins = rpmBins, RPM\n"
                             "      yBins = mapBins, MAP\n"
                             "      zBins = veTable\n"
                             "      numberWidth = 4\n"
                             "      numberPrec = 2.7\n"
                             "      largeCellStep = 10\n"
                             "      smallCellStep = 0.05\n"
                             "      xbins = ignored, ignored\n"
                             "      topicHelp = \"not a table key\"\n"
                             "   table = bare\n"
                             "      xBins = second, RPM\n"
                             "      xBins = third\n"
                             "      numberWidth\n");
    ASSERT_EQ(ini.config->getTables().size(), 2u);
    const QuorTableDesc* t = ini.config->getTable("veTbl");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getName(), "veTbl");
    EXPECT_EQ(t->getTitle(), "Fuel table");
    EXPECT_EQ(t->getXSTSymbol(), "rpmBins");
    EXPECT_EQ(t->getXRTSymbol(), "RPM");
    EXPECT_EQ(t->getYSTSymbol(), "mapBins");
    EXPECT_EQ(t->getYRTSymbol(), "MAP");
    EXPECT_EQ(t->getZSTSymbol(), "veTable");
    EXPECT_EQ(t->getNumberWidth(), 4);
    // The precision is a whole number and the fraction is cut off, not rounded: 2.7 becomes 2.
    EXPECT_EQ(t->getNumberPrec(), 2);
    EXPECT_EQ(t->getLargeCellStep(), 10);
    EXPECT_EQ(t->getSmallCellStep(), 0.05);

    // Only a name: empty title, numbers as the table grid starts them.
    const QuorTableDesc* b = ini.config->getTable("bare");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getTitle(), "");
    EXPECT_EQ(b->getXSTSymbol(), "third") << "the later line wins";
    // A repeated key line replaces both of its values. The line with "third" has no second value,
    // so the RPM from the line before is cleared and not kept.
    EXPECT_EQ(b->getXRTSymbol(), "");
    // A key that is present without a value differs from a missing key: the width becomes 0 here,
    // while a table without any numberWidth line keeps 3.
    EXPECT_EQ(b->getNumberWidth(), 0) << "a key without its value sets 0";
    EXPECT_EQ(b->getNumberPrec(), QuorTableDesc::DEFAULT_NUMBER_PREC);
    EXPECT_EQ(b->getLargeCellStep(), QuorTableDesc::DEFAULT_CELL_STEP);
    EXPECT_EQ(b->getSmallCellStep(), QuorTableDesc::DEFAULT_CELL_STEP);
    EXPECT_EQ(QuorTableDesc().getNumberWidth(), 3);
    EXPECT_EQ(QuorTableDesc().getNumberPrec(), 1);
    EXPECT_EQ(QuorTableDesc().getSmallCellStep(), 0.1);
    EXPECT_TRUE(ini.warnings.empty());

    // A table line without a name is stored under the empty name.
    ParsedIni empty = parseIni("[TableEditor]\ntable\nzBins = z\n");
    ASSERT_NE(empty.config->getTable(""), nullptr);
    EXPECT_EQ(empty.config->getTable("")->getZSTSymbol(), "z");
}

TEST(TableLines, RepeatedNameStartsAnEmptyTable)
{
    // The name t is opened twice with another table in between. The second opening discards the
    // bins and precision of the first, so numberPrec falls back from 3 to 1. The final zBins line
    // must reach the new t and leave the table called other untouched.
    ParsedIni ini = parseIni("[TableEditor]\n"
                             "table = t, m, \"First\"\n"
                             "xBins = a, b\n"
                             "numberPrec = 3\n"
                             "table = other, m, \"Other\"\n"
                             "table = t, m, \"Second\"\n"
                             "zBins = z\n");
    ASSERT_EQ(ini.config->getTables().size(), 2u);
    const QuorTableDesc* t = ini.config->getTable("t");
    EXPECT_EQ(t->getTitle(), "Second");
    EXPECT_EQ(t->getXSTSymbol(), "");
    EXPECT_EQ(t->getZSTSymbol(), "z");
    EXPECT_EQ(t->getNumberPrec(), 1);
    EXPECT_EQ(ini.config->getTable("other")->getZSTSymbol(), "");
}

TEST(TableLines, WidthsAndPrecisionsThatCannotBuildAFormat)
{
    struct Case
    {
        // One key line for an otherwise empty table, with the width and precision expected
        // afterwards. The key that is not on the line keeps its default, 3 for the width or 1 for
        // the precision.
        const char* line;
        int width;
        int precision;
        bool warns;
    };
    // The upper limit of 30 is inclusive for both keys. Values above it and negative values are
    // replaced by the default of that key, with one warning for the line.
    const std::vector<Case> cases = {
        {"numberWidth = 30", 30, 1, false}, {"numberPrec = 30", 3, 30, false},
        {"numberWidth = 31", 3, 1, true},   {"numberPrec = 1000000", 3, 1, true},
        {"numberWidth = -5", 3, 1, true},   {"numberPrec = -1", 3, 1, true},
    };
    for (const Case& c : cases) {
        ParsedIni ini = parseIni(std::string("[TableEditor]\ntable = t\n") + c.line + "\n");
        const QuorTableDesc* t = ini.config->getTable("t");
        EXPECT_EQ(t->getNumberWidth(), c.width) << c.line;
        EXPECT_EQ(t->getNumberPrec(), c.precision) << c.line;
        EXPECT_EQ(ini.warnings.size(), c.warns ? 1u : 0u) << c.line;
    }
    ParsedIni ini = parseIni("[TableEditor]\ntable = t\nnumberWidth = 31\n");
    ASSERT_EQ(ini.warnings.size(), 1u);
    EXPECT_EQ(ini.warnings[0], "numberWidth out of range, 3 taken! : 31 - line : 2");
}

TEST(CurveLines, KeyLinesFillTheCurrentCurve)
{
    LogCapture log;
    // As with tables, a key line before the first curve is dropped and keys are case-sensitive, so
    // neither the early yBins nor the lower-case yaxis may show up in the results. An axis line
    // gives minimum, maximum, tick count and an optional text. The x axis leaves the text out and
    // the y axis sets it.
    ParsedIni ini = parseIni("[CurveEditor]\n"
                             "   yBins = early\n"
                             "   curve = iat, \"Air temperature\"\n"
                             "      topicHelp = \"Help text\"\n"
                             "      columnLabel = \"Air\", \"Correction\"\n"
                             "      xAxis = -40, 110, 6\n"
                             "      yAxis = -10, 10.5, 4.9, \"deg\"\n"
                             "      xBins = iatBins, mat\n"
                             "      yBins = iatSpark\n"
                             "      gauge = matGauge\n"
                             "      yaxis = 1, 2, 3\n"
                             "   curve = bare\n"
                             "      columnLabel = \"Only x\"\n");
    ASSERT_EQ(ini.config->getCurves().size(), 2u);
    const CurveDesc* c = ini.config->getCurve("iat");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_name, "iat");
    EXPECT_EQ(c->m_title, "Air temperature");
    EXPECT_EQ(c->m_topicHelp, "Help text");
    EXPECT_EQ(c->m_xLabel, "Air");
    EXPECT_EQ(c->m_yLabel, "Correction");
    EXPECT_EQ(c->m_xMin, -40);
    EXPECT_EQ(c->m_xMax, 110);
    EXPECT_EQ(c->m_xTickCount, 6);
    EXPECT_EQ(c->m_xAxisText, "");
    EXPECT_EQ(c->m_yMin, -10);
    EXPECT_EQ(c->m_yMax, 10.5);
    // Axis limits keep their fraction, but the tick count is cut to a whole number, so 4.9 gives
    // 4.
    EXPECT_EQ(c->m_yTickCount, 4);
    EXPECT_EQ(c->m_yAxisText, "deg");
    EXPECT_EQ(c->m_xSTSymbol, "iatBins");
    EXPECT_EQ(c->m_xRTSymbol, "mat");
    EXPECT_EQ(c->m_ySTSymbol, "iatSpark");
    EXPECT_EQ(c->m_gauge, "matGauge");

    const CurveDesc* b = ini.config->getCurve("bare");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_xLabel, "Only x");
    EXPECT_EQ(b->m_yLabel, "");
    // Axis numbers as the curve graph starts them.
    EXPECT_EQ(b->m_xMin, 0);
    EXPECT_EQ(b->m_xMax, 100);
    EXPECT_EQ(b->m_xTickCount, 11);
    EXPECT_EQ(b->m_yMax, 100);
    EXPECT_EQ(b->m_yTickCount, 11);
    EXPECT_EQ(log.count(" N3iniParser::parseCurveEditor - curve found : iat"), 1);
    EXPECT_EQ(log.count(" N3iniParser::parseCurveEditor - curve found : bare"), 1);
}

TEST(CurveLines, RepeatedNameStartsAnEmptyCurve)
{
    LogCapture log;
    ParsedIni ini = parseIni("[CurveEditor]\n"
                             "curve = c, \"First\"\n"
                             "xBins = a, b\n"
                             "xAxis = 1, 2, 3\n"
                             "curve = c, \"Second\"\n"
                             "yBins = y\n");
    ASSERT_EQ(ini.config->getCurves().size(), 1u);
    const CurveDesc* c = ini.config->getCurve("c");
    EXPECT_EQ(c->m_title, "Second");
    // These fields were filled under the first title. Empty bins and the default maximum of 100,
    // in place of 2, show that reopening the name starts from a new description.
    EXPECT_EQ(c->m_xSTSymbol, "");
    EXPECT_EQ(c->m_xMax, 100);
    EXPECT_EQ(c->m_ySTSymbol, "y");
    // The message is logged for each curve line and not for each stored curve, so one remaining
    // curve still gives two entries.
    EXPECT_EQ(log.count("curve found : c"), 2);
}
