/*
 * Pins down the expression language of RPNParser: a text is converted to postfix tokens, which
 * then run on a stack. One large table checks values and warnings, and further tests cover
 * functions that remember earlier calls, GPS functions, replacing the variable source, and listing
 * the variables in a text. calculate() catches errors, logs one warning and returns 0, so the
 * tests compare the log as well as the value. Converted texts are cached per parser, and stateful
 * functions keep their totals with them, which makes the order of calls matter.
 */
#include "expr/ExpError.h"
#include "expr/ExpressionColon.h"
#include "expr/ExpressionComma.h"
#include "expr/ExpressionLP.h"
#include "expr/ExpressionRP.h"
#include "expr/RPNParser.h"
#include "expr/RPNStack.h"
#include "expr/VariableDataDH.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The prefix tells which kind of exception calculate() caught. The exact text is compared, so a
// changed message breaks many rows of the table.
const wxString kSyntax = "RPNParser::calculate() throw SyntaxError: ";
const wxString kVariable = "RPNParser::calculate() throw VariableException: ";
const wxString kOther = "RPNParser::calculate() throw Exception: ";
const wxString kUnderflow = kSyntax + "RPNStack::pop() stack underflow";

// The one warning line an evaluation logged, without its time stamp; empty
// when nothing was logged.
wxString warningOf(const LogCapture& log)
{
    const auto lines = log.lines();
    if (lines.empty()) {
        return "";
    }
    // This must be EXPECT, because the ASSERT macros return without a value and do not compile in
    // a function that returns one.
    EXPECT_EQ(lines.size(), 1u);
    const wxString line = lines.front();
    // The mark is nine characters long, hence the 9 below. Another kind of log line comes back
    // with a prefix and so matches no expected warning.
    const int at = line.Find("Warning: ");
    return at == wxNOT_FOUND ? "not a warning: " + line : line.Mid(at + 9);
}

struct Variables
{
    // The map must stay declared before source, which is given its address. Later changes to the
    // map are seen through source, so a test can alter a variable between two calculations.
    VariableValueMap map;
    VariableDataDH source{&map};
    Variables()
    {
        map["alma"] = 12;
        map["alma_2"] = 11;
        map["x"] = -1;
        map["x_1"] = 21;
        map["p"] = 3;
        map["q"] = 4;
        map["a"] = 1;
        map["b"] = 0;
        map["c"] = 7;
        map["d"] = 8;
        map["e"] = 9;
        map["nan"] = std::numeric_limits<double>::quiet_NaN();
        map["inf"] = std::numeric_limits<double>::infinity();
        map["big"] = 1e10;
        map["huge"] = 1e300;
    }
};

} // namespace

TEST(RPNParser, LanguageTable)
{
    // An expected 0 is ambiguous without the warning column: "1 > 2" is a real 0, while "7/0"
    // gives 0 because it failed. Both branches of ?: are calculated before one is chosen, so "0 ?
    // 1/0 : 5" fails too. The top of the stack is the result, which makes "1 2" give 2.
    struct Case
    {
        // A minus directly before a digit is a sign unless it follows an operand: "3*-2" is -6,
        // but "3 -2" is 1. Before a space or a name it is an operator and needs two operands, so
        // "- 2" underflows. Characters outside the language are skipped: "x = -2" runs as x - 2,
        // which is -1 - 2 = -3, and ".5" runs as 5.
        const char* text;
        // Bit operators work on 32-bit integers. Fractions are cut, so "6 | 1.9" is 6 | 1 = 7, and
        // values out of range are clamped: "big >> 40" shifts 2147483647 by 40 % 32 = 8 and gives
        // 8388607. NaN counts as 0 there, yet as true in ?:. The result of & is unsigned, that of
        // | signed, hence 4294967295 for "-1 & -1" but -1 for "-1 | 0".
        double value;
        wxString warning; // empty: none
    } cases[] = {
        // conversion and precedence
        {"(2+3)-(15-3)", -7, ""},
        {"2+3*4", 14, ""},
        {"8/2/2", 2, ""},
        {"1-2-3", -4, ""},
        {"1 ? 2 : 3", 2, ""},
        {"0 ? 2 : 3", 3, ""},
        {"1 ? (2+2) : (3*4)", 4, ""},
        {"0 ? (2+2) : (3*4)", 12, ""},
        {"1 ? 2 + 2 : 3 * 4", 4, ""},
        {"0 ? 2 + 2 : 3 * 4", 12, ""},
        {"1 > 2", 0, ""},
        {"1 < 2", 1, ""},
        {"1 > 2 ? 3 : 4", 4, ""},
        {"1 < 2 ? 3 : 4", 3, ""},
        {"alma ? 3 : 4", 3, ""},
        {"alma ? -3 : -4", -3, ""},
        {"a ? b : c ? d : e", 9, ""}, // (a ? b : c) ? d : e
        {"-0.5 ? 1 : 2", 1, ""},
        {"0.0 ? 1 : 2", 2, ""},
        {"1 2", 2, ""},
        {"(1, 2)", 2, ""},
        {"1, 2", 0, kSyntax + "InfixToRPN error :Missing ( or , misplaced"},
        {")(", 0, kSyntax + "InfixToRPN error :Missing ("},
        {"(1", 0, kSyntax + "Parsing error : parentheses mismatch"},
        {"1 : 2", 0, kSyntax + "InfixToRPN error :Missing ( or , misplaced"},
        {"floor 2.7", 2, ""},
        {"!!x", 0, kUnderflow},
        {"!~x", 1, ""},
        {"-x", 0, kUnderflow},
        {"0-x", 1, ""},
        {"\"abc\"", 0, ""},
        {"", 0, kUnderflow},
        {"\"abc", 0, kSyntax + "Parsing error : missing \""},
        // the lexer
        {"3-2", 1, ""},
        {"3 -2", 1, ""},
        {"3*-2", -6, ""},
        {"(-2)", -2, ""},
        {"-2", -2, ""},
        {"- 2", 0, kUnderflow},
        {"x = -2", -3, ""},
        {"p<=q", 1, ""},
        {"p>=q", 0, ""},
        {"p==q", 4, ""},
        {"x^2", 2, ""},
        {".5", 5, ""},
        {"-.5", -0.5, ""},
        {"1.2.3", 0, kUnderflow},
        {"2q", 4, ""},
        {"_q", 4, ""},
        {"x_1", 21, ""},
        {"alma", 12, ""},
        {"alma_2", 11, ""},
        {"Floor(2.5)", 0, kVariable + "variable not found : Floor"},
        {"nope + 1", 0, kVariable + "variable not found : nope"},
        {"1\t+\xc3\xa9" "2", 3, ""},
        // operators
        {"7/2", 3.5, ""},
        {"7/0", 0, kOther + "divide by zero"},
        {"7/-0.0", 0, kOther + "divide by zero"},
        {"0 ? 1/0 : 5", 0, kOther + "divide by zero"},
        {"-1 & 255", 255, ""},
        {"-1 & -1", 4294967295.0, ""},
        {"-1 | 0", -1, ""},
        {"6 | 1.9", 7, ""},
        {"!0.5", 1, ""},
        {"!2", 0, ""},
        {"~0", -1, ""},
        {"~5", -6, ""},
        {"~2.9", -3, ""},
        {"1 << 31", -2147483648.0, ""},
        {"1 << 32", 1, ""},
        {"1 << -1", -2147483648.0, ""},
        {"-8 >> 1", -4, ""},
        {"5.9 >> 1", 2, ""},
        {"2 > 1", 1, ""},
        {"1 > 1", 0, ""},
        {"floor(-2.5)", -3, ""},
        {"floor(2.999)", 2, ""},
        {"2 + \"abc\"", 0, kUnderflow},
        {"\"abc\" << 3", 0, ""},
        // values without an integer form are range-checked
        {"nan << 1", 0, ""},
        {"inf | 0", 2147483647, ""},
        {"~nan", -1, ""},
        {"big >> 40", 8388607, ""},
        {"huge & 7", 7, ""},
        {"0 - huge & 7", 0, ""},
        {"nan ? 1 : 2", 1, ""},
        {"nan > 1", 0, ""},
        {"nan < 1", 0, ""},
    };
    Variables vars;
    RPNParser parser;
    parser.setVariableData(&vars.source);
    for (const auto& c : cases) {
        const wxString text = wxString::FromUTF8(c.text);
        // The second round runs the cached form, which must give the same value and log the same
        // warning again, also for texts that fail.
        for (int round = 0; round < 2; ++round) { // converted, then from the cache
            LogCapture log;
            EXPECT_EQ(parser.calculate(text), c.value) << c.text << " round " << round;
            EXPECT_EQ(warningOf(log), c.warning) << c.text << " round " << round;
        }
        LogCapture log;
        // The uncached call returns the same values, 0 on failure included, but logs nothing.
        EXPECT_EQ(parser.calculateNoCache(text), c.value) << c.text;
        EXPECT_TRUE(log.lines().empty()) << c.text;
    }
}

TEST(RPNParser, StatefulFunctionsKeepStatePerTextAndParser)
{
    Variables vars;
    RPNParser first;
    first.setVariableData(&vars.source);
    // The text stays the same while x changes, so all three calls add to one total: 1 + 2 + 3 = 6.
    for (double x : {1.0, 2.0, 3.0}) {
        vars.map["x"] = x;
        first.calculate("sum(x)");
    }
    EXPECT_EQ(first.calculate("sum(0)"), 0) << "another text, another total";
    // Adding 0 reads the total without changing it.
    vars.map["x"] = 0;
    EXPECT_EQ(first.calculate("sum(x)"), 6);

    RPNParser second;
    second.setVariableData(&vars.source);
    vars.map["x"] = 5;
    EXPECT_EQ(second.calculate("sum(x)"), 5) << "a second parser starts from 0";
    // Each of the two sum tokens adds 5 to its own total, giving 5 + 5 and, on the next call, 10 +
    // 10. The total from "sum(x)" alone plays no part, as this is another text.
    EXPECT_EQ(second.calculate("sum(x) + sum(x)"), 10) << "two tokens, two totals";
    EXPECT_EQ(second.calculate("sum(x) + sum(x)"), 20);

    vars.map["b"] = 0;
    // The result is 0, but sum(x) still ran and holds 5. The next call adds 5 more and shows 10.
    EXPECT_EQ(second.calculate("b ? sum(x) : 0"), 0);
    vars.map["b"] = 1;
    EXPECT_EQ(second.calculate("b ? sum(x) : 0"), 10) << "the branch not taken added too";
}

TEST(RPNParser, GpsCourseAndDistance)
{
    VariableValueMap map;
    VariableDataDH source(&map);
    RPNParser parser;
    parser.setVariableData(&source);
    // Course runs clockwise from north, in degrees. It is updated only when both coordinates
    // differ from the remembered position; otherwise the last course is returned and the
    // remembered position stays. The fourth step is therefore measured from the second: 0.001
    // north and 0.002 east, the latter shrunk by cos(10°), gives atan(1.9696), about 63.08.
    struct Step
    {
        double lat, lon, course, distance;
    } steps[] = {
        {10, 20, 0, 0},
        {10.001, 20.001, 44.5615, 156.2},
        {10.001, 20.002, 44.5615, 0}, // only one coordinate changed
        {10.002, 20.003, 63.0824, 0}, // from (10.001, 20.001)
        {10.002, 20.003, 63.0824, 0},
    };
    int i = 0;
    for (const auto& s : steps) {
        map["lat"] = s.lat;
        map["lon"] = s.lon;
        EXPECT_NEAR(parser.calculate("getGpsCourse(lat, lon)"), s.course, 1e-3) << i;
        if (i < 2) {
            // Distance takes lon first, while course takes lat first. For the second step, about
            // 111 m north and 110 m east give roughly 156 m.
            EXPECT_NEAR(parser.calculate("getGpsDistance(lon, lat)"), s.distance, 0.05) << i;
        }
        ++i;
    }
    // Both moves mirror the 44.5615 of the first test: 180 + 44.5615 for south-west and 360 -
    // 44.5615 for north-west.
    struct Move
    {
        double lat, lon, course;
    } moves[] = {
        {9.999, 19.999, 224.5615}, // south-west
        {10.001, 19.999, 315.4385}, // north-west: below 0 before the turn is added
    };
    for (const auto& m : moves) {
        // A new parser has no remembered position, so the first call sets (10, 20) as the start
        // and the second measures from it.
        RPNParser fresh;
        fresh.setVariableData(&source);
        map["lat"] = 10;
        map["lon"] = 20;
        fresh.calculate("getGpsCourse(lat, lon)");
        map["lat"] = m.lat;
        map["lon"] = m.lon;
        EXPECT_NEAR(fresh.calculate("getGpsCourse(lat, lon)"), m.course, 1e-3) << m.lat;
    }

    // A zero coordinate means no position yet.
    RPNParser zero;
    zero.setVariableData(&source);
    // The first round has lon 0 and is not taken as a position. The second is then the first valid
    // one and must give 0, not the distance from lon 0.
    for (double step : {0.0, 0.001}) {
        map["lat"] = 10 + step;
        map["lon"] = step;
        EXPECT_EQ(zero.calculate("getGpsDistance(lon, lat)"), 0) << step;
    }
}

TEST(RPNParser, VariableSourceIsReadAtEvaluation)
{
    VariableValueMap mapA;
    VariableValueMap mapB;
    mapA["x"] = 1;
    mapB["x"] = 2;
    VariableDataDH a(&mapA);
    VariableDataDH b(&mapB);
    RPNParser parser;
    parser.setVariableData(&a);
    EXPECT_EQ(parser.calculate("x * 10"), 10);
    // The cached form holds the name x, not its value or its source, so replacing the source needs
    // no new conversion.
    parser.setVariableData(&b);
    EXPECT_EQ(parser.calculate("x * 10"), 20) << "cached text, new source";
    mapB["x"] = 3;
    EXPECT_EQ(parser.calculate("x * 10"), 30);

    // Without a source every name is unknown, even in a text that worked before.
    parser.setVariableData(nullptr);
    LogCapture log;
    EXPECT_EQ(parser.calculate("x * 10"), 0);
    EXPECT_EQ(warningOf(log), kVariable + "variable not found : x");
}

TEST(RPNParser, GetVariables)
{
    RPNParser parser;
    {
        LogCapture log;
        // Known function names are left out, and a name used twice appears once. No source is set,
        // since names are collected without being looked up.
        EXPECT_EQ(parser.getVariables("a + b*a + floor(z)"), (std::set<wxString>{"a", "b", "z"}));
        // An unknown function name counts as a variable. Names are case-sensitive, so Floor is
        // listed although floor is a function.
        EXPECT_EQ(parser.getVariables("f(x) + table(x, \"t.txt\") + sum(y) + Floor(w)"),
                  (std::set<wxString>{"f", "x", "y", "Floor", "w"}));
        EXPECT_EQ(parser.getVariables("1 + 2"), std::set<wxString>{});
        EXPECT_TRUE(log.lines().empty());
    }
    {
        LogCapture log;
        // A text that cannot be converted still gives the names found in it, along with the
        // warning.
        EXPECT_EQ(parser.getVariables("a + (b"), (std::set<wxString>{"a", "b"}));
        EXPECT_EQ(warningOf(log), kSyntax + "Parsing error : parentheses mismatch");
    }
    {
        LogCapture log;
        // The open quote takes in the rest of the text, so b and c are not seen as names.
        EXPECT_EQ(parser.getVariables("a + \"b + c"), (std::set<wxString>{"a"}));
        EXPECT_EQ(warningOf(log), kSyntax + "Parsing error : missing \"");
    }
}

TEST(RPNParser, PunctuationTokensRefuseEvaluation)
{
    ExpressionLP lp;
    ExpressionRP rp;
    ExpressionComma comma;
    ExpressionColon colon;
    const std::pair<ExpressionBase*, const char*> cases[] = {
        {&lp, "Illegal token : LP"},
        {&rp, "Illegal token : RP"},
        {&comma, "Illegal token : COMMA"},
        {&colon, "Illegal token : COLON"},
    };
    for (const auto& c : cases) {
        // The stack holds a number so that the size check below can show that evaluate() throws
        // without popping it.
        RPNStack stack;
        stack.pushNumber(1);
        try {
            c.first->evaluate(stack);
            ADD_FAILURE() << c.second;
        } catch (const ExpError::SyntaxError& e) {
            EXPECT_EQ(e.m_message, c.second);
        }
        EXPECT_EQ(stack.size(), 1u);
    }
}

TEST(VariableDataDH, LooksUpExactNames)
{
    VariableValueMap map;
    map["RPM"] = 1000;
    map["nan"] = std::numeric_limits<double>::quiet_NaN();
    map["inf"] = -std::numeric_limits<double>::infinity();
    VariableDataDH source(&map);
    // The 42 is a marker: a failed lookup must leave the caller's variable untouched.
    double v = 42;
    EXPECT_FALSE(source.getValue("rpm", &v));
    EXPECT_FALSE(source.getValue("", &v));
    EXPECT_EQ(v, 42) << "nothing stored on a miss";
    EXPECT_TRUE(source.getValue("RPM", &v));
    EXPECT_EQ(v, 1000);
    EXPECT_TRUE(source.getValue("nan", &v));
    EXPECT_TRUE(std::isnan(v));
    EXPECT_TRUE(source.getValue("inf", &v));
    EXPECT_EQ(v, -std::numeric_limits<double>::infinity());
    // Looking up with the map's operator[] would have added "rpm" and "" as new entries.
    EXPECT_EQ(map.size(), 3u) << "a lookup never inserts";
    // The empty name is an ordinary key; it failed above only because it was not in the map.
    map[""] = 5;
    EXPECT_TRUE(source.getValue("", &v));
    EXPECT_EQ(v, 5);

    // A source without a map finds nothing. Assignment then gives it the map of the other source.
    VariableDataDH none;
    EXPECT_FALSE(none.getValue("RPM", &v));
    none = source;
    EXPECT_TRUE(none.getValue("RPM", &v));
}
