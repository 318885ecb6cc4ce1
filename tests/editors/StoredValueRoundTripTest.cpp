// Every byte of every table, curve and dialog value of the sample
// description, shown as the editors show it and read back as the editors
// read a typed text, is stored as the same byte: nothing reaches the unit
// or the files other than shown.
#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "description/QuorTableDesc.h"
#include "description/CurveDesc.h"
#include "description/Symbol.h"
#include "description/ValueRules.h"
#include "editors/EditableRange.h"
#include "editors/NumberText.h"
#include "editors/TableCells.h"
#include "editors/ValueSteps.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

std::unique_ptr<MTConfigData> sample(bool celsius)
{
    ConditionMap conditions;
    conditions["CELSIUS"] = celsius;
    auto config = std::make_unique<MTConfigData>();
    N3iniParser parser(&conditions);
    parser.setMTConfigData(config.get());
    parser.parse(wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/dedor3.ini", true);
    return config;
}

int rawOf(double value, const Symbol& s)
{
    return ValueRules::rawFromValue(value, s.getScale(), s.getTranslate());
}

// What goes wrong for one symbol, as "byte -> text -> byte" lines.
struct Walk
{
    std::string symbol;
    std::string kind;
    int walked = 0;
    std::vector<std::string> wrong;
    void check(int raw, const wxString& text, int back)
    {
        ++walked;
        if (back != raw && wrong.size() < 5) {
            wrong.push_back(std::to_string(raw) + " -> " + text.ToStdString() + " -> " + std::to_string(back));
        }
    }
};

// A table's cells: the grid holds and shows each stored byte's value; the
// text typed back (as the value dialog reads it) is set into the grid and
// stored from there.
Walk tableCells(const QuorTableDesc& table, const Symbol& z)
{
    Walk w{z.getName().ToStdString(), "table", 0, {}};
    TableCells grid;
    grid.setDimensions(1, 1);
    const ValueSteps steps(z);
    grid.setNumberFormat(table.getNumberWidth(), steps.digits(table.getNumberPrec()));
    grid.setValueSteps(steps);
    const EditableRange range(z);
    grid.setMin(static_cast<float>(range.lo()));
    grid.setMax(static_cast<float>(range.hi()));
    for (int raw = 0; raw <= 255; ++raw) {
        const double value = ValueRules::valueFromRaw(raw, z.getScale(), z.getTranslate());
        grid.loadCell(0, 0, static_cast<float>(value));
        const wxString text = grid.formatValue(grid.getCell(0, 0));
        double typed = 0.0;
        if (!NumberText::parse(text, &typed)) {
            w.check(raw, text, -1);
            continue;
        }
        // A value outside the editable range is shown, never typed.
        if (range.contains(static_cast<float>(typed)) && grid.setCell(0, 0, static_cast<float>(typed))) {
            w.check(raw, text, rawOf(grid.getCell(0, 0), z));
        } else {
            w.check(raw, text, rawOf(static_cast<float>(typed), z));
        }
    }
    return w;
}

// A curve's or a dialog's field: the value printed with the field's
// digits, the text read back and stored.
Walk fieldValues(const Symbol& s, const std::string& kind)
{
    Walk w{s.getName().ToStdString(), kind, 0, {}};
    const wxString format = wxString::Format("%%.%df", ValueSteps(s).digits(s.getDigits()));
    for (int raw = 0; raw <= 255; ++raw) {
        const wxString text = NumberText::format(format, ValueRules::valueFromRaw(raw, s.getScale(), s.getTranslate()));
        double typed = 0.0;
        w.check(raw, text, NumberText::parse(text, &typed) ? rawOf(typed, s) : -1);
    }
    return w;
}

// A table's axis: its labels show the value truncated to a whole number.
Walk axisLabels(const Symbol& s)
{
    Walk w{s.getName().ToStdString(), "axis", 0, {}};
    for (int raw = 0; raw <= 255; ++raw) {
        const int label = static_cast<int>(ValueRules::valueFromRaw(raw, s.getScale(), s.getTranslate()));
        w.check(raw, wxString::Format("%d", label), rawOf(label, s));
    }
    return w;
}

} // namespace

TEST(StoredValueRoundTrip, EveryByteOfTheSampleReadsBackFromItsText)
{
    for (const bool celsius : {false, true}) {
        const auto config = sample(celsius);
        std::vector<Walk> walks;
        std::set<wxString> done;
        for (const auto& entry : config->getTables()) {
            const QuorTableDesc& table = *entry.second;
            const Symbol* z = config->getSymbol(table.getZSTSymbol());
            ASSERT_NE(z, nullptr) << table.getZSTSymbol();
            walks.push_back(tableCells(table, *z));
            done.insert(z->getName());
            for (const wxString& axis : {table.getXSTSymbol(), table.getYSTSymbol()}) {
                if (const Symbol* s = config->getSymbol(axis); s != nullptr && done.insert(axis).second) {
                    walks.push_back(axisLabels(*s));
                }
            }
        }
        for (const auto& entry : config->getCurves()) {
            for (const wxString& name : {entry.second->m_xSTSymbol, entry.second->m_ySTSymbol}) {
                const Symbol* s = config->getSymbol(name);
                ASSERT_NE(s, nullptr) << name;
                walks.push_back(fieldValues(*s, "curve"));
                done.insert(name);
            }
        }
        // Every other stored value is a dialog's text field (bit fields are
        // picked from a list of their raw values).
        for (const Symbol* s : config->getSymbolsInOrder()) {
            if (s->isConst() && !s->isBitField() && s->getOrder() == 0 && done.insert(s->getName()).second) {
                walks.push_back(fieldValues(*s, "field"));
            }
        }
        ASSERT_GE(walks.size(), 45u);
        std::map<std::string, int> kinds;
        for (const Walk& w : walks) {
            ++kinds[w.kind];
            EXPECT_EQ(w.walked, 256) << w.symbol;
            EXPECT_TRUE(w.wrong.empty()) << w.kind << " " << w.symbol << (celsius ? " (Celsius)" : "") << ": "
                                         << w.wrong.front();
        }
        EXPECT_EQ(kinds["table"], 3);
        EXPECT_EQ(kinds["curve"], 4);
        EXPECT_EQ(kinds["axis"], 2);
    }
}

// The lambda targets: each of the 91 values 0.60 to 1.50, typed as text,
// is stored as its own hundredth, also when the grid holds it as a float.
TEST(StoredValueRoundTrip, TypedLambdaTargetsKeepTheirHundredths)
{
    const auto config = sample(false);
    const Symbol* lambda = config->getSymbol("lambdaTable");
    ASSERT_NE(lambda, nullptr);
    TableCells grid;
    grid.setDimensions(1, 1);
    grid.setNumberFormat(4, ValueSteps(*lambda).digits(2));
    grid.setValueSteps(ValueSteps(*lambda));
    grid.setMin(0.6f);
    grid.setMax(1.5f);
    std::vector<int> wrong;
    for (int hundredths = 60; hundredths <= 150; ++hundredths) {
        const wxString text = wxString::Format("%d.%02d", hundredths / 100, hundredths % 100);
        double typed = 0.0;
        ASSERT_TRUE(NumberText::parse(text, &typed));
        ASSERT_TRUE(grid.setCell(0, 0, static_cast<float>(typed))) << text;
        if (rawOf(grid.getCell(0, 0), *lambda) != hundredths || grid.formatValue(grid.getCell(0, 0)) != text) {
            wrong.push_back(hundredths);
        }
    }
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of 91 wrong, first " << wrong.front();

    // Between two steps: the nearer one, shown as stored.
    struct Case
    {
        float typed;
        const char* shown;
    };
    for (const Case& c : {Case{0.864f, "0.86"}, Case{0.866f, "0.87"}, Case{1.4999f, "1.50"}, Case{0.6049f, "0.60"}}) {
        ASSERT_TRUE(grid.setCell(0, 0, c.typed));
        EXPECT_EQ(grid.formatValue(grid.getCell(0, 0)), c.shown) << c.typed;
    }
    // W from 0.78: 0.79, then 0.80.
    grid.setSmallStep(0.01f);
    grid.setCell(0, 0, 0.78f);
    grid.setCursor(0, 0);
    grid.increaseBySmallStep();
    EXPECT_EQ(rawOf(grid.getCell(0, 0), *lambda), 79);
    grid.increaseBySmallStep();
    EXPECT_EQ(rawOf(grid.getCell(0, 0), *lambda), 80);
    // A step smaller than the table's goes to its next value.
    grid.setSmallStep(0.001f);
    grid.increaseBySmallStep();
    EXPECT_EQ(rawOf(grid.getCell(0, 0), *lambda), 81);
    grid.decreaseBySmallStep();
    EXPECT_EQ(rawOf(grid.getCell(0, 0), *lambda), 80);
}
