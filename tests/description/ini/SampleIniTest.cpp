// The sample unit description that the program ships and the simulated
// unit runs on.
#include "IniFixture.h"

#include "base/DirHelper.h"
#include "description/ControllerDescriptor.h"
#include "description/DatalogEntry.h"
#include "description/MTConfigData.h"
#include "description/MTConfigHelper.h"
#include "description/N3iniParser.h"
#include "description/Symbol.h"
#include "description/SymbolGroup.h"
#include "description/Tokenizer.h"
#include "expr/RPNParser.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <wx/textfile.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// Parses the sample on the first call and hands the same object to later callers, which saves a
// parse in tests that only read the default result. It is returned as const since the tests share
// it; a test that needs other conditions parses for itself.
const ParsedSample& sample()
{
    static ParsedSample s;
    return s;
}

} // namespace

TEST(SampleIni, ParsesWithoutAnyWarning)
{
    // Must exist before the parse so that messages logged during it are counted. For the same
    // reason the test does not use sample(), which an earlier test may already have filled.
    LogCapture log;
    ParsedSample s;
    // The streamed text is evaluated only when the check fails, and then the list has a first
    // entry to show.
    EXPECT_TRUE(s.warnings.empty()) << s.warnings[0];
    EXPECT_EQ(log.count("Warning:"), 0);

    ConditionMap flipped = allSwitched();
    ParsedSample other(&flipped);
    EXPECT_TRUE(other.warnings.empty());
    // One symbol with two units proves that the two parses really took different branches.
    EXPECT_EQ(other.config.getSymbol("fanOn")->getUnits(), wxString(L"\u00b0F"));
    EXPECT_EQ(sample().config.getSymbol("fanOn")->getUnits(), wxString(L"\u00b0C"));
}

TEST(SampleIni, PagingDescription)
{
    const ControllerDescriptor& cd = sample().config.getControllerDescriptor();
    EXPECT_EQ(cd.getNPages(), 5);
    EXPECT_EQ(cd.getBurnCommand(), "B");
    // A set drops repeats, so five entries at the end mean that no two pages share the first
    // character of their write command.
    std::set<wxUniChar> writeCommands;
    // Keyed by page number, not by index: index 0 is page 1 with 256 bytes and index 4 is page 5
    // with 42.
    const std::map<int, int> sizes = {{1, 256}, {2, 256}, {3, 256}, {4, 64}, {5, 42}};
    for (size_t i = 0; i < 5; ++i) {
        const int page = cd.getPageActivate(i);
        EXPECT_EQ(page, static_cast<int>(i) + 1);
        EXPECT_EQ(cd.getPageSize(page), sizes.at(page));
        EXPECT_FALSE(cd.getPageReadCommand(page).empty());
        // Fatal, because the next step reads the first character and an empty command has none.
        ASSERT_FALSE(cd.getPageValueWrite(page).empty());
        writeCommands.insert(cd.getPageValueWrite(page)[0]);
    }
    EXPECT_EQ(writeCommands.size(), 5u) << "a value write carries no page number";
}

TEST(SampleIni, ConfigurationBlockOnPage5)
{
    // name, offset, scale, translate of every byte of the block.
    struct Byte
    {
        const char* name;
        int offset;
        double scale, translate;
    };
    std::vector<Byte> block = {
        {"nCylinders", 0, 1, 0},   {"engineFlags", 1, 1, 0},     {"reqFuel", 2, 0.1, 0},
        {"injOpen", 3, 0.1, 0},    {"battFac", 4, 0.0166667, 0}, {"divider", 5, 1, 0},
        {"rpmLimit", 6, 100, 0},   {"idleRpm", 7, 10, 0},        {"crankRpm", 8, 10, 0},
        {"fastIdleTemp", 9, 1, -40}, {"tpsMin", 10, 1, 0},       {"tpsMax", 11, 1, 0},
        {"egoFlags", 12, 1, 0},    {"egoDelta", 13, 1, 0},       {"egoLimit", 14, 1, 0},
        {"egoRpm", 15, 100, 0},    {"egoTemp", 16, 1, -40},      {"afrTarget", 17, 0.01, 0},
        {"accelThresh", 30, 1, 0}, {"accelAmount", 31, 0.1, 0},  {"accelDecay", 32, 1, 0},
        {"sparkFlags", 33, 1, 0},  {"trigAngle", 34, 1, 0},      {"fixedAngle", 35, 1, 0},
        {"dwellRun", 36, 0.1, 0},  {"dwellCrank", 37, 0.1, 0},   {"softLimit", 38, 100, 0},
        {"fanOn", 39, 1, -40},     {"fanOff", 40, 1, -40},       {"boostTarget", 41, 2, 0},
    };
    const char* ase[] = {"ase0", "ase1", "ase2", "ase3"};
    // The list above leaves out offsets 18 to 29. This loop fills 18 to 21 and the next one 22 to
    // 29, so 30 + 4 + 8 gives 42 entries.
    for (int i = 0; i < 4; ++i) {
        block.push_back({ase[i], 18 + i, 1, 0});
    }
    const char* wue[] = {"wue0", "wue1", "wue2", "wue3", "wue4", "wue5", "wue6", "wue7"};
    for (int i = 0; i < 8; ++i) {
        block.push_back({wue[i], 22 + i, 1, 0});
    }
    // Guards the expectations themselves: a dropped row would leave a byte of the 42-byte page
    // unchecked without failing anything below.
    ASSERT_EQ(block.size(), 42u);
    const MTConfigData& c = sample().config;
    for (const Byte& b : block) {
        const Symbol* s = c.getSymbol(b.name);
        ASSERT_NE(s, nullptr) << b.name;
        EXPECT_EQ(s->getKind(), "SCALAR") << b.name;
        // The kind, page, width and sign are the same for the whole block, so they are checked
        // here and not listed in the rows.
        EXPECT_TRUE(s->isConst()) << b.name;
        EXPECT_EQ(s->getPage(), 5) << b.name;
        EXPECT_EQ(s->getOffset(), b.offset) << b.name;
        EXPECT_EQ(s->getSize(), 1) << b.name;
        EXPECT_FALSE(s->isSigned()) << b.name;
        // Compares with a tolerance of a few units in the last place, which suits decimal
        // fractions such as 0.0166667.
        EXPECT_DOUBLE_EQ(s->getScale(), b.scale) << b.name;
        EXPECT_DOUBLE_EQ(s->getTranslate(), b.translate) << b.name;
    }
    // Exactly these scalars on page 5: one per byte.
    int page5Scalars = 0;
    for (const auto& e : c.getSymbols()) {
        if (e.second->isConst() && e.second->getPage() == 5 && e.second->getKind() == "SCALAR") {
            ++page5Scalars;
        }
    }
    EXPECT_EQ(page5Scalars, 42);

    struct Bits
    {
        const char* name;
        int offset, lo, hi;
        std::vector<wxString> names;
    };
    // The fields lie inside the flag bytes of the block: offset 1 is engineFlags, 12 is egoFlags
    // and 33 is sparkFlags. Both bit limits are inclusive, so mapRange with bits 4 to 5 is two
    // bits wide and its four names cover the values 0 to 3. An empty list means that the names are
    // not checked.
    const std::vector<Bits> fields = {
        {"twoStroke", 1, 0, 0, {}},
        {"injType", 1, 1, 1, {"Port", "Throttle Body"}},
        {"oddFire", 1, 2, 2, {}},
        {"mapRange", 1, 4, 5, {"115 kPa", "250 kPa", "300 kPa", "400 kPa"}},
        {"egoType", 12, 0, 1, {"None", "Narrow band", "Wide band"}},
        {"egoEnable", 12, 2, 2, {}},
        {"spkInvert", 33, 0, 0, {}},
        {"trigEdge", 33, 1, 1, {"Falling", "Rising"}},
        {"dwellMode", 33, 2, 3, {"Fixed duty", "Dwell time", "Charge time"}},
    };
    for (const Bits& f : fields) {
        const Symbol* s = c.getSymbol(f.name);
        ASSERT_NE(s, nullptr) << f.name;
        EXPECT_EQ(s->getPage(), 5) << f.name;
        EXPECT_EQ(s->getOffset(), f.offset) << f.name;
        EXPECT_EQ(s->getBitLo(), f.lo) << f.name;
        EXPECT_EQ(s->getBitHi(), f.hi) << f.name;
        for (size_t i = 0; i < f.names.size(); ++i) {
            // Fatal, so a list that is too short stops the test before the index runs past its
            // end. Names beyond the listed ones are accepted: egoType has two bits, hence four
            // values, but three names are given here.
            ASSERT_LT(i, s->getBitNames().size()) << f.name;
            EXPECT_EQ(s->getBitNames()[i], f.names[i]) << f.name;
        }
    }
}

TEST(SampleIni, TablesLiveOnPagesOfTheirOwnBelowOffset256)
{
    const MTConfigData& c = sample().config;
    struct Table
    {
        const char* name;
        int page, order, first, second;
    };
    // A one-dimensional array has order 1 and reports 1 as its second size, so the product of both
    // sizes is the number of cells for either kind. The three 16x16 tables fill a 256-byte page
    // each, while the two bin rows share page 4.
    const std::vector<Table> tables = {
        {"veTable", 1, 2, 16, 16},  {"sparkTable", 2, 2, 16, 16}, {"lambdaTable", 3, 2, 16, 16},
        {"rpmBins", 4, 1, 16, 1},   {"mapBins", 4, 1, 16, 1},
    };
    for (const Table& t : tables) {
        const Symbol* s = c.getSymbol(t.name);
        ASSERT_NE(s, nullptr) << t.name;
        EXPECT_EQ(s->getPage(), t.page) << t.name;
        EXPECT_EQ(s->getOrder(), t.order) << t.name;
        EXPECT_EQ(s->getShape(0), t.first) << t.name;
        EXPECT_EQ(s->getShape(1), t.second) << t.name;
    }
    // Every stored byte inside its page and below offset 256, and no two
    // constants of a page overlap unless a bit field shares a scalar's byte.
    std::map<int, std::vector<int>> owners; // page -> owners per byte
    for (const auto& e : c.getSymbols()) {
        const Symbol* s = e.second;
        if (!s->isConst()) {
            continue;
        }
        const int size = c.getControllerDescriptor().getPageSize(s->getPage());
        // An unknown page has the size -1, so this also catches a constant that was read without a
        // valid page line.
        ASSERT_GT(size, 0) << s->getName();
        // Scalars and bit fields have order 0 and take one cell. Constants are one byte wide, so
        // cells can be added to a byte offset directly: a 16x16 table at offset 0 ends at 256,
        // which is just allowed.
        const int cells = s->getOrder() == 0 ? 1 : s->getShape(0) * s->getShape(1);
        EXPECT_GE(s->getOffset(), 0) << s->getName();
        EXPECT_LE(s->getOffset() + cells, size) << s->getName();
        EXPECT_LE(s->getOffset() + cells, 256) << s->getName();
        // The range checks above still apply to bit fields; they are left out of the ownership
        // count alone.
        if (s->isBitField()) {
            continue;
        }
        auto& bytes = owners[s->getPage()];
        // Fills with zeros on the first symbol of a page. On later symbols the size is already
        // 256, so the counts gathered so far stay.
        bytes.resize(256, 0);
        for (int i = 0; i < cells; ++i) {
            // The count is raised before it is compared, so the second constant to claim a byte
            // sees 2 and is reported by name.
            EXPECT_EQ(++bytes[static_cast<size_t>(s->getOffset() + i)], 1)
                << s->getName() << " overlaps at " << s->getOffset() + i;
        }
    }
}

TEST(SampleIni, RuntimeFrameGpsAndAim)
{
    const MTConfigData& c = sample().config;
    // One counter for each byte of the 56-byte frame. Channels raise the counters of the bytes
    // they cover; at the end each must stand at exactly 1, which rules out gaps as well as
    // overlaps.
    std::vector<int> frame(56, 0);
    std::set<int> sizes;
    std::set<bool> signs;
    int channels = 0;
    for (const auto& e : c.getSymbols()) {
        const Symbol* s = e.second;
        // Leaves the symbols that take bytes from this frame. Expressions are computed, group
        // members count their offsets from the start of their own record, and a channel number
        // other than -1 marks an AIM symbol.
        if (s->isConst() || s->hasExpression() || s->getGroup() != nullptr ||
            s->getAimChannel() != -1) {
            continue;
        }
        ++channels;
        sizes.insert(s->getSize());
        signs.insert(s->isSigned());
        ASSERT_GE(s->getOffset(), 0) << s->getName();
        // Fatal, as the loop below uses the offset as an index into the counters.
        ASSERT_LE(s->getOffset() + s->getSize(), 56) << s->getName();
        for (int i = 0; i < s->getSize(); ++i) {
            EXPECT_EQ(++frame[static_cast<size_t>(s->getOffset() + i)], 1) << s->getName();
        }
    }
    EXPECT_GE(channels, 36);
    // The parser also accepts three-byte channels, but the sample frame is expected to use just
    // these three widths, and both signed and unsigned values.
    EXPECT_EQ(sizes, (std::set<int>{1, 2, 4}));
    EXPECT_EQ(signs.size(), 2u);
    for (size_t i = 0; i < frame.size(); ++i) {
        EXPECT_EQ(frame[i], 1) << "frame byte " << i << " unused";
    }
    for (const char* name : {"Time", "secl", "RPM", "MAP", "lambda", "lambdaTarget", "Spark",
                             "EGT #1", "coolant"}) {
        EXPECT_NE(c.getSymbol(name), nullptr) << name;
    }
    EXPECT_TRUE(c.getSymbol("coolant")->isSigned()) << "temperatures below zero read negative";

    const SymbolGroup* gps = c.getGroup("GPSData");
    ASSERT_NE(gps, nullptr);
    const Symbol* captured = c.getSymbol("capturedIdx");
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(captured->getGroup(), gps);
    // The offset of a group member is its own offset plus that of the group. No group offset is
    // set here, so 13 is the position inside the 14-byte record, and this one is its last byte.
    EXPECT_EQ(captured->getOffset(), 13);
    for (const char* name : {"gpsLat", "gpsLon", "gpsAltRaw", "gpsSpeed"}) {
        const Symbol* s = c.getSymbol(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->getGroup(), gps) << name;
        EXPECT_LE(s->getOffset() + s->getSize(), 14) << name;
    }

    // Maps the AIM channel number to the offset in the AIM record. The values are two bytes wide,
    // so channel 105 at offset 22 ends at byte 24.
    const std::map<int, int> aimOffsets = {{1, 0},   {17, 8},   {33, 12}, {45, 14},
                                           {69, 16}, {101, 20}, {105, 22}};
    int aim = 0;
    for (const auto& e : c.getSymbols()) {
        const Symbol* s = e.second;
        if (s->getAimChannel() == -1) {
            continue;
        }
        ++aim;
        // Fatal, since the lookup with at() on the next step would throw for a channel that is not
        // in the map.
        ASSERT_EQ(aimOffsets.count(s->getAimChannel()), 1u) << s->getName();
        EXPECT_EQ(s->getOffset(), aimOffsets.at(s->getAimChannel())) << s->getName();
        EXPECT_EQ(s->getSize(), 2) << s->getName();
    }
    EXPECT_EQ(aim, 7);
}

TEST(SampleIni, ExpressionsNameKnownSymbolsOverThreeLevels)
{
    const MTConfigData& c = sample().config;
    RPNParser parser;
    int top = 0;
    for (const auto& e : c.getExpressionSymbols()) {
        // Takes the variable names out of the expression text. A misspelt name would not show up
        // in the checks of the symbol itself, so it is looked up here.
        for (const wxString& name : parser.getVariables(e.second->getExpression())) {
            EXPECT_NE(c.getSymbol(name), nullptr) << e.first << " uses " << name;
        }
        EXPECT_GE(e.second->getLevel(), 0) << e.first;
        // Keeps the deepest level seen. The check after the loop fails if the sample loses its
        // nested expressions, which would leave the deeper levels untested.
        top = std::max(top, e.second->getLevel());
    }
    EXPECT_GE(top, 3);
    EXPECT_EQ(c.getSymbol("leanAlarm")->getLevel(), 3);
    EXPECT_EQ(c.getSymbol("tripDistance")->getLevel(), 2);
}

TEST(SampleIni, DatalogColumnsAreChannels)
{
    const MTConfigData& c = sample().config;
    std::set<wxString> names;
    for (const DatalogEntry* e : c.getDatalogEntries()) {
        // Collected in a set, so the counts checked below are 0 or 1 even if a column were listed
        // twice.
        names.insert(e->getName());
        if (e->getName() != "gpsCaptureLine") { // derived by the log writer itself
            EXPECT_NE(c.getSymbol(e->getName()), nullptr) << e->getName();
        }
        EXPECT_TRUE(e->getType() == "int" || e->getType() == "float") << e->getName();
        // The parser accepts an entry without a format and stores an empty string; this check is
        // what keeps such an entry out of the sample.
        EXPECT_TRUE(e->getFormat().StartsWith("%")) << e->getName();
    }
    for (const char* name : {"Time", "RPM", "MAP", "lambda", "lambdaTarget", "Spark", "EGT #1",
                             "secl", "capturedIdx"}) {
        EXPECT_EQ(names.count(name), 1u) << name;
    }
}

TEST(SampleIni, EditorSectionsNameKnownSymbols)
{
    // The gauge, table, curve, menu and dialog lines are read by their own
    // handlers; here only the names they refer to are checked.
    const MTConfigData& c = sample().config;
    wxTextFile file;
    // ISO 8859-1 assigns a character to each byte value, so bytes above 127 cannot make the file
    // fail to decode.
    ASSERT_TRUE(file.Open(sampleIniPath(), wxConvISO8859_1));
    wxString section;
    std::set<wxString> targets; // dialogs, tables and curves
    std::vector<wxString> menuItems;
    int checked = 0;
    // Counts a name whether or not it is found, so the total tells how many references the loop
    // reached, not how many were right.
    auto known = [&](const wxString& name, const wxString& line) {
        EXPECT_NE(c.getSymbol(name), nullptr) << line;
        ++checked;
    };
    for (wxString line = file.GetFirstLine(); !file.Eof(); line = file.GetNextLine()) {
        Tokenizer t;
        // Leading blanks go first so that the first token decides what kind of line it is.
        t.tokenize(line.Strip(wxString::leading));
        if (t.getType(0) == IniToken::BRACKETED) {
            section = t.getText(0);
            continue;
        }
        // Conditions are not evaluated here: directives are passed over and the lines of both
        // branches are read. The names in either branch must therefore exist in the default parse
        // too.
        if (t.getType(0) == IniToken::DIRECTIVE || t.getCount() == 0) {
            continue;
        }
        const wxString key = t.getText(0);
        if (section == "GaugeConfigurations") {
            known(t.getText(1), line);
        } else if (section == "TableEditor" || section == "CurveEditor") {
            if (key == "table" || key == "curve") {
                targets.insert(t.getText(1));
            } else if (key == "xBins" || key == "yBins") {
                known(t.getText(1), line);
                // A bins line names a symbol and may name a second one after it, so the third
                // token is looked up only when it is there.
                if (t.getCount() > 2) {
                    known(t.getText(2), line);
                }
            } else if (key == "zBins") {
                known(t.getText(1), line);
            }
        } else if (section == "UserDefined") {
            if (key == "dialog") {
                // Dialogs go into the same set as tables and curves because a menu item can open
                // any of the three.
                targets.insert(t.getText(1));
            } else if (key == "field" && t.getCount() > 2) {
                known(t.getText(2), line);
            }
        } else if (section == "Menu" && key == "subMenu") {
            // Kept for later, because a menu may stand in the file before the dialogs, tables and
            // curves it opens.
            menuItems.push_back(t.getText(1));
        }
    }
    // Keeps the test from passing emptily: if the section names or the tokenizing changed, no
    // branch would match and no name would be checked.
    EXPECT_GT(checked, 60);
    ASSERT_FALSE(menuItems.empty());
    for (const wxString& item : menuItems) {
        EXPECT_TRUE(item == "std_separator" || targets.count(item) == 1) << item;
    }
}

TEST(SampleIni, ReadThroughTheHelperFromTheProgramFolder)
{
    // The folder has to be set before the parse, because the helper is given no path and finds the
    // description through it.
    DirHelper::init(ORVEX_TEST_PROGRAM_DIR);
    MTConfigHelper::parseMTConfigData(nullptr, nullptr);
    const MTConfigData* c = MTConfigHelper::getMTConfigData();
    ASSERT_NE(c, nullptr);
    // The same number of symbols as in the direct parse shows that the helper took in the whole
    // description.
    EXPECT_EQ(c->getSymbols().size(), sample().config.getSymbols().size());
    EXPECT_EQ(c->getSymbol("leanAlarm")->getLevel(), 3);
}
