// The sample gauge groups and screens against the sample description read
// with its default switches: every item names something it has, so no
// window falls back to another gauge than the one its item names.
#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "description/QUORGaugeDesc.h"
#include "description/QuorFlagDescData.h"
#include "description/QuorFlagDescParser.h"
#include "description/Symbol.h"
#include "screens/Item.h"
#include "screens/ItemGroup.h"
#include "screens/ItemGroupManager.h"

#include <gtest/gtest.h>

#include <set>

// Reads the gauge and flag descriptions first, then loads each layout file into its own
// ItemGroupManager and looks up every item in the source its type calls for. Reads and loads are
// ASSERTs, because the lookups mean nothing without them. The checks on items are EXPECTs, so one
// run reports every bad item, and the trace names its file, group, type and name.
TEST(SampleLayouts, EveryItemNamesWhatTheSampleDescriptionHasUnderItsDefaultSwitches)
{
    const wxString config = ORVEX_TEST_SOURCE_DIR "/data/config/";
    MTConfigData description;
    N3iniParser reader(nullptr);
    reader.setMTConfigData(&description);
    ASSERT_EQ(reader.parse(config + "dedor3.ini", true), 0);
    std::set<wxString> gauges;
    for (const QUORGaugeDesc* g : description.getGauges()) {
        gauges.insert(g->getSymbolName());
    }
    QuorFlagDescData flags;
    QuorFlagDescParser flagReader;
    flagReader.setFlagDescData(&flags);
    ASSERT_TRUE(flagReader.parse(config + "QuorFlagDesc.xml"));
    const std::set<wxString> icons = {"Exit",      "Screen",    "Input",     "Gps",    "Hide",
                                      "File",      "State.ECU", "State.GPS", "State.AIM", "Devices"};
    // Types looked up by gauge symbol. A symbol that exists but has no gauge still fails, since
    // the set above is filled from gauges alone.
    const std::set<wxString> valueWidgets = {"QuorGauge", "ArcBar", "Digital", "Text", "Graph"};

    int walked = 0;
    for (const char* file : {"gauges.xml", "pdascreen.xml"}) {
        ItemGroupManager layouts;
        ASSERT_TRUE(layouts.load(config + file)) << file;
        for (int g = 0; g < layouts.getGroupCount(); ++g) {
            const ItemGroup* group = layouts.getGroup(g);
            for (int i = 0; i < group->getItemCount(); ++i) {
                const Item& item = *group->getItem(i);
                SCOPED_TRACE(wxString(file) + " " + group->m_name + ": " + item.m_type + " " + item.m_name);
                ++walked;
                if (valueWidgets.count(item.m_type) != 0) {
                    EXPECT_EQ(gauges.count(item.m_name), 1u) << "no gauge shows this channel";
                } else if (item.m_type == "table" || item.m_type == "QuorTableEditor") {
                    EXPECT_NE(description.getTable(item.m_name), nullptr);
                } else if (item.m_type == "Flag") {
                    // A flag must be in both descriptions: an entry in the XML and a symbol that
                    // is not constant.
                    EXPECT_EQ(flags.getFlags().count(item.m_name), 1u);
                    const Symbol* channel = description.getSymbol(item.m_name);
                    EXPECT_TRUE(channel != nullptr && !channel->isConst());
                } else if (item.m_type == "ICON") {
                    EXPECT_EQ(icons.count(item.m_name), 1u);
                } else if (item.m_type == "LOGGER") {
                    EXPECT_EQ(item.m_name, "High");
                } else {
                    // Any type without a branch above must be QuorState, so a new or misspelt type
                    // fails here.
                    EXPECT_EQ(item.m_type, "QuorState");
                }
            }
        }
    }
    // Layouts that load but hold no items would skip every check and pass; the count spans both
    // files together.
    EXPECT_GT(walked, 30);
}
