// The gauges, tables, curves, menus and dialogs of the sample description.
#include "IniFixture.h"

#include "description/CurveDesc.h"
#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "description/QUORGaugeDesc.h"
#include "description/QuorTableDesc.h"
#include "description/Symbol.h"
#include "description/UserDialogList.h"
#include "description/UserMenuList.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Searches the gauge list for an exact name and returns the listed pointer, not a copy, or nullptr
// when no gauge matches. Callers that dereference at once rely on the name being in the sample.
const QUORGaugeDesc* gauge(const MTConfigData& c, const wxString& name)
{
    for (const QUORGaugeDesc* g : c.getGauges()) {
        if (g->getName() == name) {
            return g;
        }
    }
    return nullptr;
}

} // namespace

TEST(SampleDescriptions, Gauges)
{
    ParsedSample s;
    // A second parse under switched conditions reads the other variant of the conditional lines,
    // so both variants are shown to be free of warnings.
    ConditionMap switched = allSwitched();
    ParsedSample other(&switched);
    EXPECT_TRUE(s.warnings.empty());
    EXPECT_TRUE(other.warnings.empty());
    ASSERT_EQ(s.config.getGauges().size(), 21u);
    EXPECT_EQ(other.config.getGauges().size(), 22u) << "the knock gauge needs VER2";
    EXPECT_EQ(s.config.getGauges().front()->getName(), "rpmGauge");
    EXPECT_EQ(s.config.getGauges().back()->getName(), "gearGauge");

    for (const QUORGaugeDesc* g : s.config.getGauges()) {
        EXPECT_NE(s.config.getSymbol(g->getSymbolName()), nullptr) << g->getName();
        // Strictly less, so a gauge with an empty or reversed range fails.
        EXPECT_LT(g->getMin(), g->getMax()) << g->getName();
        EXPECT_EQ(g->getZones().size(), 4u);
    }

    // Scale numbers in thousands of rpm and hundreds of degrees.
    QUORGaugeDesc rpm = *gauge(s.config, "rpmGauge");
    // Works on a copy because gauge() returns a pointer to const, while building labels changes
    // the description.
    rpm.buildLabels();
    // Nine labels ending in "8" are what 0 to 8 in steps of one gives.
    EXPECT_EQ(rpm.getLabels().size(), 9u);
    EXPECT_EQ(rpm.getLabels().Last(), "8");
    EXPECT_EQ(rpm.getZones()[2].from, 6500);
    EXPECT_EQ(rpm.getZones()[3].from, 7200);
    QUORGaugeDesc egt = *gauge(s.config, "egtGauge");
    egt.buildLabels();
    EXPECT_EQ(egt.getLabels().size(), 12u);
    // The symbol name holds a blank and a number sign and must come through as one name.
    EXPECT_EQ(egt.getSymbolName(), "EGT #1");

    const QUORGaugeDesc* clt = gauge(s.config, "cltGauge");
    EXPECT_EQ(clt->getSymbolName(), "coolant");
    EXPECT_EQ(clt->getUnits(), wxString(L"\u00b0C"));
    EXPECT_EQ(clt->getFormat(), "%.1f");
    // The gauge keeps its name under both sets of conditions but reads another symbol, so code
    // must look gauges up by name and take the symbol from the description.
    EXPECT_EQ(gauge(other.config, "cltGauge")->getSymbolName(), "coolantF");
    EXPECT_EQ(gauge(s.config, "boostGauge")->getMax(), 150);
    EXPECT_EQ(gauge(other.config, "boostGauge")->getMax(), 300);
    const QUORGaugeDesc* battery = gauge(s.config, "batteryGauge");
    EXPECT_EQ(battery->getFormat(), "%.2f");
    // Zone limits may be fractions. 11.5 has an exact binary form, so plain equality is enough
    // here.
    EXPECT_EQ(battery->getZones()[1].from, 9);
    EXPECT_EQ(battery->getZones()[1].to, 11.5);
}

TEST(SampleDescriptions, TablesAndCurves)
{
    ParsedSample s;
    const MTConfigData& c = s.config;
    ASSERT_EQ(c.getTables().size(), 3u);
    for (const auto& entry : c.getTables()) {
        const QuorTableDesc* t = entry.second;
        // The map key and the name inside the description must agree, or a table found by key
        // would report another name.
        EXPECT_EQ(t->getName(), entry.first);
        // These are the five symbol references of a table. A misspelt one would still parse, so
        // the link is checked here against the parsed symbols.
        for (const wxString& name : {t->getXSTSymbol(), t->getXRTSymbol(), t->getYSTSymbol(),
                                     t->getYRTSymbol(), t->getZSTSymbol()}) {
            EXPECT_NE(c.getSymbol(name), nullptr) << entry.first << " " << name;
        }
    }
    const QuorTableDesc* lambda = c.getTable("lambdaTableTbl");
    ASSERT_NE(lambda, nullptr);
    EXPECT_EQ(lambda->getTitle(), "Lambda targets");
    EXPECT_EQ(lambda->getZSTSymbol(), "lambdaTable");
    // A width of 4 with 2 decimals has room for a value such as 0.95.
    EXPECT_EQ(lambda->getNumberWidth(), 4);
    EXPECT_EQ(lambda->getNumberPrec(), 2);
    // Compared exactly, so the parsed text must yield the same double as the literal.
    EXPECT_EQ(lambda->getLargeCellStep(), 0.1);
    EXPECT_EQ(lambda->getSmallCellStep(), 0.01);
    EXPECT_EQ(c.getTable("veTableTbl")->getXSTSymbol(), "rpmBins");
    EXPECT_EQ(c.getTable("veTableTbl")->getYRTSymbol(), "MAP");

    ASSERT_EQ(c.getCurves().size(), 2u);
    for (const auto& entry : c.getCurves()) {
        const CurveDesc* cd = entry.second;
        for (const wxString& name : {cd->m_xSTSymbol, cd->m_xRTSymbol, cd->m_ySTSymbol}) {
            EXPECT_NE(c.getSymbol(name), nullptr) << entry.first << " " << name;
        }
        // A curve refers to its gauge by name too, and that name must be found among the gauges of
        // the same parse.
        EXPECT_NE(gauge(c, cd->m_gauge), nullptr) << entry.first;
    }
    const CurveDesc* iat = c.getCurve("iatSparkCurve");
    ASSERT_NE(iat, nullptr);
    EXPECT_EQ(iat->m_title, "Air temperature spark correction");
    EXPECT_EQ(iat->m_xLabel, "Air temp");
    EXPECT_EQ(iat->m_yLabel, "Correction");
    EXPECT_EQ(iat->m_xMin, -40);
    EXPECT_EQ(iat->m_xMax, 120);
    EXPECT_EQ(iat->m_xTickCount, 8);
    EXPECT_EQ(iat->m_xAxisText, wxString(L"\u00b0C"));
    EXPECT_EQ(iat->m_yMin, -10);
    EXPECT_EQ(iat->m_yTickCount, 4);
    const CurveDesc* dead = c.getCurve("deadTimeCurve");
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead->m_xRTSymbol, "batteryVoltage");
    EXPECT_EQ(dead->m_yMax, 5);

    ConditionMap switched = allSwitched();
    ParsedSample other(&switched);
    // The axis limit hangs on the conditions: 120 in the default parse, 250 in the switched one.
    EXPECT_EQ(other.config.getCurve("iatSparkCurve")->m_xMax, 250);
}

TEST(SampleDescriptions, MenusOpenDialogsTablesAndCurves)
{
    ParsedSample s;
    const MTConfigData& c = s.config;
    const UserMenuList* menus = c.getUserMenus();
    ASSERT_EQ(menus->getMenuCount(), 3u);
    const std::vector<wxString> labels = {"&Fuel", "&Ignition", "&Engine"};
    // Runs parallel to the labels: position 0 holds the item count of "&Fuel", position 1 that of
    // "&Ignition" and position 2 that of "&Engine". A menu added to the sample needs an entry in
    // both lists.
    const std::vector<size_t> counts = {7, 3, 1};
    for (uint16_t m = 0; m < 3; ++m) {
        const UserMenu* menu = menus->getMenu(m);
        EXPECT_EQ(menu->getLabel(), labels[m]);
        EXPECT_EQ(menu->getItemCount(), counts[m]);
        for (uint16_t i = 0; i < menu->getItemCount(); ++i) {
            const wxString& name = menu->getItem(i)->getName();
            // An item carries just a name, which may belong to a dialog, a table or a curve; one
            // match is enough. The separator is let through first because it opens nothing.
            EXPECT_TRUE(name == "std_separator" || c.getUserDialogs()->getDialog(name) != nullptr ||
                        c.getTable(name) != nullptr || c.getCurve(name) != nullptr)
                << name;
        }
    }
    // A separator takes up an index and counts as an item, so it is one of the seven in the first
    // menu.
    EXPECT_EQ(menus->getMenu(0)->getItem(3)->getName(), "std_separator");
    EXPECT_EQ(menus->getMenu(1)->getItem(2)->getLabel(), "Air temperature correction");
    EXPECT_EQ(menus->getMenu(1)->getItem(2)->getNumber(), 9);
    ConditionMap switched = allSwitched();
    ParsedSample other(&switched);
    // The third menu has one item by default and gains a second under the switched conditions.
    EXPECT_EQ(other.config.getUserMenus()->getMenu(2)->getItemCount(), 2u);

    const UserDialogList* dialogs = c.getUserDialogs();
    EXPECT_EQ(dialogs->getDialogs().size(), 6u);
    for (const auto& entry : dialogs->getDialogs()) {
        // The dialog list keeps ownership; the raw pointer is borrowed for this pass of the loop.
        const UserDialog* d = entry.second.get();
        for (uint16_t i = 0; i < d->getFieldCount(); ++i) {
            const wxString& symbol = d->getField(i)->getSymbolName();
            // A field may be plain text without a symbol, as the first field of enrichDialog
            // below, so an empty name is accepted.
            EXPECT_TRUE(symbol.empty() || c.getSymbol(symbol) != nullptr) << symbol;
        }
    }
    const UserDialog* engine = dialogs->getDialog("engineDialog");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->getTitle(), "Engine constants");
    EXPECT_EQ(engine->getFieldCount(), 14u);
    const UserDialog* ego = dialogs->getDialog("egoDialog");
    EXPECT_EQ(ego->getField(1)->getSymbolName(), "egoEnable");
    // The condition is stripped before the comparison, so blanks kept around the expression do not
    // matter here.
    EXPECT_EQ(ego->getField(1)->getCondition().Strip(wxString::both), "egoType > 0");
    const UserDialog* enrich = dialogs->getDialog("enrichDialog");
    EXPECT_EQ(enrich->getField(0)->getSymbolName(), "");
    // The degree sign shows that the label was decoded with the right character set. The escape in
    // the literal keeps the check independent of the encoding of this source file.
    EXPECT_TRUE(enrich->getField(5)->getLabel().Contains(wxString(L"\u00b0C")));
}
