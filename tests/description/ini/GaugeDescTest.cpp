/*
 * Checks how lines of a [GaugeConfigurations] section become QUORGaugeDesc objects, and how such
 * an object derives its format, zones and scale labels. The reader tests pass lines through
 * parseIni and look at the gauges in the resulting description; the others fill a descriptor
 * through its setters and need no file. Labels are checked after an explicit buildLabels(), which
 * is called again when the limits or divisions change.
 */
#include "IniFixture.h"

#include "description/QUORGaugeDesc.h"

#include <wx/colour.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ParsedIni gauges(const std::string& lines)
{
    return parseIni("[GaugeConfigurations]\n" + lines);
}

std::vector<wxString> labels(const QUORGaugeDesc& g)
{
    return std::vector<wxString>(g.getLabels().begin(), g.getLabels().end());
}

QUORGaugeDesc scale(double min, double max, int factor, int major, int decimals)
{
    QUORGaugeDesc g;
    g.setMin(min);
    g.setMax(max);
    g.setScaleFactor(factor);
    g.setMajorDivisions(major);
    g.setLabelDecimals(decimals);
    return g;
}

} // namespace

TEST(GaugeLines, FullLineFillsEveryMember)
{
    // The name counts as the first token. After channel, title and units come min, max, the four
    // zone limits, value decimals, label decimals, minor divisions, major divisions, scale factor
    // and format. The seventeenth token is dropped without a warning.
    ParsedIni ini = gauges("   oilGauge = oilPressure, \"Oil pressure\", \"kPa\", 0, 800, 50, 100, "
                           "650, 750, 1, 2, 4, 8, 100, \"%.1f kPa\", ignored\n");
    ASSERT_EQ(ini.config->getGauges().size(), 1u);
    const QUORGaugeDesc& g = *ini.config->getGauges()[0];
    EXPECT_EQ(g.getName(), "oilGauge");
    EXPECT_EQ(g.getSymbolName(), "oilPressure");
    EXPECT_EQ(g.getTitle(), "Oil pressure");
    EXPECT_EQ(g.getUnits(), "kPa");
    EXPECT_EQ(g.getMin(), 0);
    EXPECT_EQ(g.getMax(), 800);
    EXPECT_EQ(g.getValueDecimals(), 1);
    EXPECT_EQ(g.getLabelDecimals(), 2);
    EXPECT_EQ(g.getMinorDivisions(), 4);
    EXPECT_EQ(g.getMajorDivisions(), 8);
    // 4 minor divisions in each of 8 major ones: 4 * 8 = 32.
    EXPECT_EQ(g.getMinorTickCount(), 32);
    EXPECT_EQ(g.getScaleFactor(), 100);
    EXPECT_EQ(g.getFormat(), "%.1f kPa");
    EXPECT_EQ(g.getStartAngle(), 135);
    EXPECT_EQ(g.getSweepAngle(), 270);
    EXPECT_EQ(g.getEndAngle(), 405);

    // Low danger, low warning, high warning, high danger.
    const auto& z = g.getZones();
    ASSERT_EQ(z.size(), 4u);
    // The outer zones borrow the gauge's own limits: low danger starts at min 0 and high danger
    // ends at max 800. No zone covers 100 to 650.
    const double bounds[4][2] = {{0, 50}, {50, 100}, {650, 750}, {750, 800}};
    const wxColour* colours[4] = {GaugeZone::dangerColour(), GaugeZone::warningColour(),
                                  GaugeZone::warningColour(), GaugeZone::dangerColour()};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(z[i].from, bounds[i][0]) << i;
        EXPECT_EQ(z[i].to, bounds[i][1]) << i;
        // Compared as pointers: zones have to refer to the shared colour objects, whose values are
        // checked once below.
        EXPECT_EQ(z[i].colour, colours[i]) << i;
    }
    EXPECT_EQ(*GaugeZone::dangerColour(), wxColour(255, 0, 0, 255));
    EXPECT_EQ(*GaugeZone::warningColour(), wxColour(255, 128, 0, 255));
    EXPECT_TRUE(ini.warnings.empty());
}

TEST(GaugeLines, ShortLinesKeepTheDefaults)
{
    struct Case
    {
        const char* line;
        int minor;
        int major;
        int factor;
        const char* format;
    };
    // In the third case minor divisions 0 and factor -2 are refused and leave the defaults 5 and
    // 1, while major divisions 2.9 are cut to 2. In the fourth an empty format gives way to the
    // one derived from the range 0 to 50. In the last, max becomes 0, so the format is that of an
    // empty range.
    const std::vector<Case> cases = {
        // Name and channel only: every number 0, so the range is 0.
        {"g = RPM", 5, 10, 1, "%.0f"},
        // Twelve tokens: no divisions, factor or format.
        {"g = RPM, \"T\", \"u\", 0, 50, 0, 0, 40, 45, 1, 1", 5, 10, 1, "%2.2f"},
        {"g = RPM, \"T\", \"u\", 0, 50, 0, 0, 40, 45, 1, 1, 0, 2.9, -2", 5, 2, 1, "%2.2f"},
        {"g = RPM, \"T\", \"u\", 0, 50, 0, 0, 40, 45, 1, 1, 3, 4, 0, \"\"", 3, 4, 1, "%2.2f"},
        // An identifier where a number belongs counts as 0.
        {"g = RPM, \"T\", \"u\", 0, lots, 0, 0, 40, 45, 1, 1, 3, 4, 7", 3, 4, 7, "%.0f"},
    };
    for (const Case& c : cases) {
        ParsedIni ini = gauges(std::string(c.line) + "\n");
        ASSERT_EQ(ini.config->getGauges().size(), 1u) << c.line;
        const QUORGaugeDesc& g = *ini.config->getGauges()[0];
        EXPECT_EQ(g.getMinorDivisions(), c.minor) << c.line;
        EXPECT_EQ(g.getMajorDivisions(), c.major) << c.line;
        EXPECT_EQ(g.getScaleFactor(), c.factor) << c.line;
        EXPECT_EQ(g.getFormat(), c.format) << c.line;
        EXPECT_TRUE(ini.warnings.empty()) << c.line;
    }

    ParsedIni ini = gauges("g = RPM\n");
    const QUORGaugeDesc& g = *ini.config->getGauges()[0];
    EXPECT_EQ(g.getTitle(), "");
    EXPECT_EQ(g.getUnits(), "");
    EXPECT_EQ(g.getMax(), 0);
    EXPECT_EQ(g.getLabelDecimals(), 0);
    // The zones exist even when their limits are missing; each then runs from 0 to 0, hence the
    // four equal lines ending getInfo().
    ASSERT_EQ(g.getZones().size(), 4u);
    EXPECT_TRUE(g.getInfo().EndsWith(
        "Major divisions: 10 \n"
        "min value : 0.000000; max value : 0.000000; \n"
        "min value : 0.000000; max value : 0.000000; \n"
        "min value : 0.000000; max value : 0.000000; \n"
        "min value : 0.000000; max value : 0.000000; \n"))
        << g.getInfo();
    EXPECT_TRUE(g.getInfo().StartsWith("Name : g \nSymbol Name : RPM \nMin Value : 0.000000 \n"));
}

TEST(GaugeLines, DefaultFormatFollowsTheRange)
{
    struct Case
    {
        double min;
        double max;
        const char* format;
    };
    // The range max - min decides, not max: 1 to 1.05 spans 0.05 and gives %.0f. Upper bounds
    // belong to the finer step: 1000 still gives %3.1f and 10 still %1.2f, while 10.5 moves on to
    // %2.2f. The ranges 0.1, 0 and -10 share %.0f with those above 1000.
    const std::vector<Case> cases = {
        {0, 1000.5, "%.0f"}, {0, 1000, "%3.1f"}, {-50, 50, "%2.2f"}, {0, 10, "%1.2f"},
        {0, 10.5, "%2.2f"},  {0, 0.5, "%1.2f"},  {1, 1.05, "%.0f"},  {0, 0.1, "%.0f"},
        {5, 5, "%.0f"},      {10, 0, "%.0f"},
    };
    for (const Case& c : cases) {
        QUORGaugeDesc g;
        g.setMin(c.min);
        g.setMax(c.max);
        EXPECT_EQ(g.defaultFormat(), c.format) << c.min << ".." << c.max;
    }
}

TEST(GaugeLines, ScaleLabels)
{
    // The step is 800 / 8 = 100, and dividing by the scale factor 100 prints 0 to 8: nine labels
    // for eight divisions.
    QUORGaugeDesc rpm = scale(0, 800, 100, 8, 0);
    rpm.buildLabels();
    EXPECT_EQ(labels(rpm),
              (std::vector<wxString>{"0", "1", "2", "3", "4", "5", "6", "7", "8"}));

    // Repeated addition: 0.7 ten times ends just above 7.
    QUORGaugeDesc seven = scale(0, 7, 1, 10, 1);
    seven.buildLabels();
    // The step is 7 / 10 = 0.7. The eleventh value lies past the maximum, so the list ends at 6.3
    // with ten entries.
    EXPECT_EQ(labels(seven), (std::vector<wxString>{"0.0", "0.7", "1.4", "2.1", "2.8", "3.5",
                                                    "4.2", "4.9", "5.6", "6.3"}));

    // A rebuild replaces the labels.
    seven.setMax(1.4);
    seven.setMajorDivisions(2);
    seven.buildLabels();
    EXPECT_EQ(labels(seven), (std::vector<wxString>{"0.0", "0.7", "1.4"}));

    QUORGaugeDesc down = scale(100, 0, 1, 10, 0);
    down.buildLabels();
    EXPECT_TRUE(labels(down).empty());
}

TEST(GaugeLines, LabelsEndWhateverTheLineSays)
{
    struct Case
    {
        QUORGaugeDesc gauge;
        // Left empty for the capped cases, where the number of labels alone is compared.
        std::vector<wxString> expected;
        size_t count;
    };
    // Doubles near 1e17 lie 16 apart, so in the case that starts there adding the step 16 / 16 = 1
    // changes nothing, and the cap MAX_LABELS is what ends the list.
    std::vector<Case> cases;
    // Min equal to max: a step of 0 would never pass the end.
    cases.push_back({scale(5, 5, 1, 10, 0), {"5"}, 1});
    // Negative divisions give a negative step.
    cases.push_back({scale(0, 100, 1, -4, 0), {"0"}, 1});
    cases.push_back({scale(0, 0, 1, 0, 0), {"0"}, 1});
    // A huge count of divisions is capped.
    cases.push_back({scale(0, 100, 1, 2000000000, 0), {}, QUORGaugeDesc::MAX_LABELS});
    // A step too small to move a large start.
    cases.push_back({scale(1e17, 1e17 + 16, 1, 16, 0), {}, QUORGaugeDesc::MAX_LABELS});
    // Label decimals are clamped to 0..10.
    cases.push_back({scale(0, 1, 1, 1, -3), {"0", "1"}, 2});
    cases.push_back({scale(0, 1, 1, 1, 99), {"0.0000000000", "1.0000000000"}, 2});
    for (Case& c : cases) {
        c.gauge.buildLabels();
        EXPECT_EQ(c.gauge.getLabels().size(), c.count);
        if (!c.expected.empty()) {
            EXPECT_EQ(labels(c.gauge), c.expected);
        }
    }

    // Through the reader: a line of fewer than six tokens.
    ParsedIni ini = gauges("g = RPM, \"T\", \"u\", 3\n");
    QUORGaugeDesc& g = *ini.config->getGauges()[0];
    g.buildLabels();
    EXPECT_TRUE(labels(g).empty()) << "max 0 lies below min 3";
}

TEST(GaugeLines, FormatsFromTheFileAreChecked)
{
    struct Case
    {
        const char* format;
        bool accepted;
    };
    // An accepted text holds exactly one conversion of a double, with width and precision up to 30
    // and no length modifier. %% is literal text, so it may stand beside a conversion but not
    // replace it. A star would take a further argument, %s and %n a pointer and %d an int, which a
    // single double does not supply.
    const std::vector<Case> cases = {
        {"%.1f", true},        {"%5.2f kPa", true},   {"100%% at %.0f", true},
        {"%+08.3e", true},     {"%#g", true},         {"%-30.30F", true},
        {"%s", false},         {"%n", false},         {"%*.1f", false},
        {"%.*f", false},       {"%.1f %.1f", false},  {"%d", false},
        {"%lf", false},        {"%Lf", false},        {"%31f", false},
        {"%.31f", false},      {"%.f", false},        {"value", false},
        {"%", false},          {"%.1f%", false},      {"%%", false},
        {"%1$f", false},       {"%'.1f", false},      {"%.1f%n", false},
    };
    for (const Case& c : cases) {
        ParsedIni ini = gauges(std::string("g = RPM, \"T\", \"u\", 0, 50, 0, 0, 40, 45, 1, 1, 2, "
                                           "5, 1, \"") +
                               c.format + "\"\n");
        ASSERT_EQ(ini.config->getGauges().size(), 1u) << c.format;
        const QUORGaugeDesc& g = *ini.config->getGauges()[0];
        if (c.accepted) {
            EXPECT_EQ(g.getFormat(), c.format);
            EXPECT_TRUE(ini.warnings.empty()) << c.format;
        } else {
            EXPECT_EQ(g.getFormat(), "%2.2f") << c.format;
            ASSERT_EQ(ini.warnings.size(), 1u) << c.format;
            EXPECT_EQ(ini.warnings[0],
                      wxString("Format not usable, %2.2f taken! : ") + c.format + " - line : 1");
        }
    }
}

TEST(GaugeLines, EveryLineMakesOneGaugeInFileOrder)
{
    // Names are not keys, so both lines called same make a gauge. The line off is skipped because
    // HIGHBOOST is off by default, and late makes no gauge because the [Other] header ended the
    // gauge section.
    ParsedIni ini = gauges("   same = RPM, \"First\"\n"
                           "#if HIGHBOOST\n"
                           "   off  = MAP\n"
                           "#endif\n"
                           "   same = MAP, \"Second\"\n"
                           "   ; a comment\n"
                           "   [Other]\n"
                           "   late = TPS\n");
    const auto& g = ini.config->getGauges();
    ASSERT_EQ(g.size(), 2u);
    EXPECT_EQ(g[0]->getTitle(), "First");
    EXPECT_EQ(g[1]->getTitle(), "Second");
    EXPECT_EQ(g[1]->getName(), "same");
}
