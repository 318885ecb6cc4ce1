/*
 * Covers the XML flag descriptions that give each value of a flag a text and colours. Most tests
 * build a small document with file() or state(), let Flags write and parse it, and then look at
 * the states collected in its data. The first and last tests go through
 * QuorFlagConfigHelper::load() instead, which finds its file by way of the program folder and the
 * configuration. Those two work on shared state, so the folder and the configuration have to be
 * set up before load() is called.
 */
#include "base/ConfigHelper.h"
#include "base/DirHelper.h"
#include "description/MTConfigData.h"
#include "description/N3iniParser.h"
#include "description/QuorFlagConfigHelper.h"
#include "description/QuorFlagDescData.h"
#include "description/QuorFlagDescParser.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <wx/colour.h>
#include <wx/file.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// These double as the expected defaults: white for a missing or unreadable foreground, black for
// such a background.
const wxColour WHITE(255, 255, 255, 255);
const wxColour BLACK(0, 0, 0, 255);

// The flag file text written to disk and read back.
struct Flags
{
    QuorFlagDescData data;
    bool ok = false;

    // The parser fills data through the pointer it is given. Folder and parser last only as long
    // as the constructor, while data and ok stay for the test to examine.
    explicit Flags(const std::string& xml)
    {
        TempDir dir;
        QuorFlagDescParser parser;
        parser.setFlagDescData(&data);
        ok = parser.parse(dir.write("flags.xml", xml));
    }
};

// Adds the XML declaration and the root element, so body holds only what stands directly below the
// root.
std::string file(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QuorFlagDesc>\n" + body +
           "</QuorFlagDesc>\n";
}

// The attributes are pasted in unescaped, so quotes and special characters are up to the caller.
// The result has one flag named f with one state.
std::string state(const std::string& attributes)
{
    return file("<QuorFlag name=\"f\"><State " + attributes + "/></QuorFlag>\n");
}

} // namespace

TEST(FlagFile, SampleDescribesTheCodedChannelsOfTheSampleIni)
{
    ConfigHelper::closeAll(); // the default file name
    // The folder must be set before load(), and the ini path further down is built from it as
    // well.
    DirHelper::init(ORVEX_TEST_PROGRAM_DIR);
    LogCapture log;
    ASSERT_TRUE(QuorFlagConfigHelper::load());
    EXPECT_EQ(log.count("Warning"), 0);
    const QuorFlagDescData* data = QuorFlagConfigHelper::getFlagDescData();
    ASSERT_NE(data, nullptr);

    MTConfigData ini;
    N3iniParser reader;
    reader.setMTConfigData(&ini);
    ASSERT_EQ(reader.parse(DirHelper::getDir(DIR_CONFIG, true) + "dedor3.ini", true), 0);

    // Both files are compared by name: a flag that is described but has no symbol in the ini fails
    // the loop below.
    const QuorFlagDescData::FlagMap flags = data->getFlags();
    for (const char* name :
         {"engine", "running", "cranking", "closedLoop", "mixture", "leanAlarm", "gpsFix", "gear"}) {
        EXPECT_EQ(flags.count(name), 1u) << name;
    }
    for (const auto& flag : flags) {
        // The flag widget asks the data manager for the flag's name.
        EXPECT_NE(ini.getSymbol(flag.first), nullptr) << flag.first;
        // A widget shows 0 when it is made.
        EXPECT_EQ(flag.second.count(0), 1u) << flag.first;
    }

    const QuorFlagDescData::StateMap engine = data->getFlagStates("engine");
    // The count is asserted first, so that a missing state ends the test with this message and not
    // inside the lookup that follows.
    ASSERT_EQ(engine.count(65), 1u) << "the simulated unit runs in closed loop";
    EXPECT_EQ(engine.at(65)->getText(), "Closed loop");
    EXPECT_EQ(engine.at(65)->getBgColor(), wxColour(0, 224, 96));
    EXPECT_EQ(engine.at(129)->getText(), "Rev limit");
    EXPECT_EQ(engine.at(129)->getFgColor(), WHITE);
    EXPECT_EQ(engine.at(129)->getBgColor(), wxColour(0xE0, 0, 0));

    const QuorFlagDescData::StateMap gps = data->getFlagStates("gpsFix");
    ASSERT_EQ(gps.size(), 2u);
    EXPECT_EQ(gps.at(0)->getText(), "No GPS fix");
    EXPECT_EQ(gps.at(1)->getText(), "GPS fix");

    const QuorFlagDescData::StateMap gear = data->getFlagStates("gear");
    ASSERT_EQ(gear.size(), 7u);
    EXPECT_EQ(gear.at(0)->getText(), "N");
    EXPECT_EQ(gear.at(0)->getFgColor(), wxColour(0, 255, 0));
    EXPECT_EQ(gear.at(0)->getBgColor(), BLACK);
    EXPECT_EQ(gear.at(6)->getFgColor(), WHITE);
}

TEST(FlagFile, StateValuesAreTheLeadingInteger)
{
    struct Case
    {
        const char* attribute;
        int value;
    };
    // Blanks and one sign may lead, then digits count up to the first other character: "+4 kPa" is
    // 4 and "1.9" is 1. Without digits the value is 0, also for "- 5", where a blank parts the
    // sign from the digit. Numbers beyond the int range stop at its limits instead of wrapping.
    const std::vector<Case> cases = {
        {"value=\"3\"", 3},        {"value=\"3abc\"", 3},      {"value=\"\"", 0},
        {"", 0},                   {"value=\"  -7\"", -7},     {"value=\"+4 kPa\"", 4},
        {"value=\"x5\"", 0},       {"value=\"- 5\"", 0},       {"value=\"007\"", 7},
        {"value=\"1.9\"", 1},      {"value=\"99999999999\"", INT_MAX},
        {"value=\"-99999999999\"", INT_MIN},
    };
    for (const Case& c : cases) {
        Flags f(state(std::string(c.attribute) + " text=\"t\""));
        ASSERT_TRUE(f.ok) << c.attribute;
        const auto states = f.data.getFlagStates("f");
        // An unreadable or absent value does not drop the state; it is stored under 0.
        ASSERT_EQ(states.size(), 1u) << c.attribute;
        EXPECT_EQ(states.begin()->first, c.value) << c.attribute;
        EXPECT_EQ(states.begin()->second->getValue(), c.value) << c.attribute;
        EXPECT_EQ(states.begin()->second->getText(), "t");
    }
}

TEST(FlagFile, ColourTexts)
{
    struct Case
    {
        const char* text;
        wxColour colour; // an invalid colour means the default
    };
    // Accepted are '#' with exactly six hex digits, RGB() with three numbers from 0 to 255, and
    // colour names, the latter two in either case. "#0a0B0c" gives 10, 11 and 12. Blanks are
    // allowed inside the RGB brackets, but a blank before '#' or text after the closing bracket
    // makes the whole colour invalid.
    const std::vector<Case> cases = {
        {"#FF8000", wxColour(255, 128, 0)},
        {"#0a0B0c", wxColour(10, 11, 12)},
        {"RGB(1, 2, 3)", wxColour(1, 2, 3)},
        {"rgb( 10 ,20,  30 )", wxColour(10, 20, 30)},
        {"RGB(255,255,255)", wxColour(255, 255, 255)},
        {"RED", wxColour(255, 0, 0)},
        {"blue", wxColour(0, 0, 255)},
        {"", wxColour()},
        {"#FFF", wxColour()},
        {"#FF80001", wxColour()},
        {"#GG0000", wxColour()},
        {" #FF8000", wxColour()},
        {"RGB(256, 0, 0)", wxColour()},
        {"RGB(1, 2)", wxColour()},
        {"RGB(1, 2, 3) x", wxColour()},
        {"RGB(-1, 2, 3)", wxColour()},
        {"RGB(1,,3)", wxColour()},
        {"no such colour", wxColour()},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        // The same text goes into both attributes, because the two defaults differ: a bad colour
        // has to come out white in front and black behind.
        Flags f(state("value=\"1\" fgcolor=\"" + text + "\" bgcolor=\"" + text + "\""));
        ASSERT_TRUE(f.ok) << c.text;
        // The map holds pointers to the states, so s can still be used once the returned map is
        // gone.
        const QuorFlagStateDesc* s = f.data.getFlagStates("f").at(1);
        EXPECT_EQ(s->getFgColor(), c.colour.IsOk() ? c.colour : WHITE) << c.text;
        EXPECT_EQ(s->getBgColor(), c.colour.IsOk() ? c.colour : BLACK) << c.text;
    }
    // No colour attributes at all: white on black.
    Flags plain(state("value=\"2\" text=\"t\" img=\"picture.png\""));
    const QuorFlagStateDesc* s = plain.data.getFlagStates("f").at(2);
    EXPECT_EQ(s->getFgColor(), WHITE);
    EXPECT_EQ(s->getBgColor(), BLACK);
    // The named picture is not created by this test. The state must still be kept, with an image
    // that is not valid.
    EXPECT_FALSE(s->getImage().IsOk());
}

TEST(FlagFile, RepeatedStatesAndFlagsReplaceEarlierOnes)
{
    // The later entry wins at both levels. Within a flag only the state with the same value is
    // replaced, but a repeated flag replaces the earlier one as a whole: b ends with state 5
    // alone, not with 0 and 5. A flag without a name is kept under the empty name, which makes
    // three flags.
    Flags f(file("<QuorFlag name=\"a\">\n"
                 "  <State value=\"1\" text=\"first\"/>\n"
                 "  <State value=\"1\" text=\"second\"/>\n"
                 "  <State value=\"2\" text=\"two\"/>\n"
                 "</QuorFlag>\n"
                 "<QuorFlag name=\"b\"><State value=\"0\" text=\"b0\"/></QuorFlag>\n"
                 "<QuorFlag name=\"b\"><State value=\"5\" text=\"b5\"/></QuorFlag>\n"
                 "<QuorFlag><State value=\"0\" text=\"no name\"/></QuorFlag>\n"));
    ASSERT_TRUE(f.ok);
    const auto a = f.data.getFlagStates("a");
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a.at(1)->getText(), "second");
    const auto b = f.data.getFlagStates("b");
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b.at(5)->getText(), "b5");
    EXPECT_EQ(f.data.getFlagStates("").at(0)->getText(), "no name");
    EXPECT_EQ(f.data.getFlags().size(), 3u);
}

TEST(FlagFile, OnlyStatesOfFlagsOfTheRootCount)
{
    // A state counts only as a direct child of a QuorFlag that is itself a direct child of the
    // root, and element names are case-sensitive. Of all the states below, only the one with value
    // 5 meets this.
    Flags f(file("<State value=\"1\" text=\"under the root\"/>\n"
                 "<Other name=\"o\"><State value=\"1\" text=\"under another\"/></Other>\n"
                 "<QuorFlag name=\"f\">\n"
                 "  some text\n"
                 "  <!-- a comment -->\n"
                 "  <Group><State value=\"2\" text=\"too deep\"/></Group>\n"
                 "  <QuorFlag name=\"inner\"><State value=\"3\"/></QuorFlag>\n"
                 "  <state value=\"4\" text=\"wrong case\"/>\n"
                 "  <State value=\"5\" text=\"counted\">content is not used</State>\n"
                 "</QuorFlag>\n"));
    ASSERT_TRUE(f.ok);
    const auto flags = f.data.getFlags();
    ASSERT_EQ(flags.size(), 1u);
    const auto states = f.data.getFlagStates("f");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states.at(5)->getText(), "counted");

    // Asking for an unknown flag enters nothing.
    EXPECT_TRUE(f.data.getFlagStates("unknown").empty());
    // A lookup that inserted missing names, as operator[] of a std::map does, would make this 2.
    EXPECT_EQ(f.data.getFlags().size(), 1u);
}

TEST(FlagFile, FilesThatAreNotFlagDescriptionsGiveNothing)
{
    const std::string oneFlag = "<QuorFlag name=\"f\"><State value=\"1\" text=\"t\"/></QuorFlag>\n";
    struct Case
    {
        const char* why;
        std::string xml;
    };
    // In the rows for the cut-short text and the two roots, a complete flag comes before the
    // error. The data must be empty all the same, so flags read ahead of a failure may not remain
    // in it.
    const std::vector<Case> cases = {
        {"another root", "<FlagDesc>" + oneFlag + "</FlagDesc>"},
        {"root name in another case", "<quorflagdesc>" + oneFlag + "</quorflagdesc>"},
        {"cut short after a whole flag", "<QuorFlagDesc>" + oneFlag},
        {"not XML", "engine = running"},
        {"empty", ""},
        {"two roots", file(oneFlag) + "<QuorFlagDesc/>"},
        {"bad UTF-8", file("<QuorFlag name=\"\xff\"/>")},
    };
    for (const Case& c : cases) {
        Flags f(c.xml);
        EXPECT_FALSE(f.ok) << c.why;
        EXPECT_TRUE(f.data.getFlags().empty()) << c.why;
    }

    QuorFlagDescData data;
    QuorFlagDescParser parser;
    // No data has been set at this point, and parse() has to report that as a failure before
    // anything is filled in.
    EXPECT_FALSE(parser.parse("anything.xml")) << "no data to fill";
    parser.setFlagDescData(&data);
    TempDir dir;
    EXPECT_FALSE(parser.parse(dir.file("missing.xml")));
    EXPECT_FALSE(parser.parse(dir.path())) << "a folder";
}

TEST(FlagFile, DeepNestingCostsNoStack)
{
    // A reader or a tree clean-up that called itself once per level would need half a million
    // stack frames here.
    const int depth = 500000;
    std::string xml = "<QuorFlagDesc>";
    // A level takes 7 characters, 3 to open and 4 to close, so 8 per level leaves ample room for
    // the root and the flag, and the string need not be moved while it grows.
    xml.reserve(depth * 8 + 64);
    for (int i = 0; i < depth; ++i) {
        xml += "<a>";
    }
    // This parse must come before the closing tags are appended, since the same string serves both
    // cases.
    Flags unclosed(xml);
    EXPECT_FALSE(unclosed.ok);
    for (int i = 0; i < depth; ++i) {
        xml += "</a>";
    }
    xml += "<QuorFlag name=\"f\"><State value=\"1\"/></QuorFlag></QuorFlagDesc>";
    Flags closed(xml);
    EXPECT_TRUE(closed.ok);
    EXPECT_EQ(closed.data.getFlagStates("f").size(), 1u);
}

TEST(FlagFile, LoadUsesTheDeviceSettingAndKeepsEmptyDataOnFailure)
{
    TempDir dir;
    dir.makeProgramFolder();
    const wxString config = DirHelper::getDir(DIR_CONFIG, true);
    {
        // The inner block closes the file at its end, so the settings are on disk before
        // openConfig() is called.
        wxFile f(config + "orvex.cfg", wxFile::write);
        f.Write("defaultDevice=tirel\n[devices/tirel]\nflagFile=tirel-flags.xml\n");
    }
    ConfigHelper::openConfig(ConfigHelper::MAIN);
    {
        wxFile f(config + "tirel-flags.xml", wxFile::write);
        f.Write(wxString(file("<QuorFlag name=\"f\"><State value=\"1\" text=\"t\"/></QuorFlag>")));
    }
    ASSERT_TRUE(QuorFlagConfigHelper::load());
    const QuorFlagDescData* first = QuorFlagConfigHelper::getFlagDescData();
    // Held across the second load, to show later that replacing the data does not destroy the
    // states handed out before.
    const QuorFlagStateDesc* kept = first->getFlagStates("f").at(1);

    wxRemoveFile(config + "tirel-flags.xml");
    LogCapture log;
    // Failure is reported, yet a new, empty object takes the place of the old data. Callers
    // therefore get a valid pointer, and they have to fetch it again after a load.
    EXPECT_FALSE(QuorFlagConfigHelper::load());
    const QuorFlagDescData* second = QuorFlagConfigHelper::getFlagDescData();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->getFlags().empty());
    EXPECT_EQ(log.count("QuorFlagConfigHelper::load() cannot read flag file"), 1);
    EXPECT_EQ(kept->getText(), "t") << "states of earlier data stay alive";
    // The configuration is shared by the whole process, so it is closed here to keep the settings
    // of this test from later ones.
    ConfigHelper::closeAll();
}
