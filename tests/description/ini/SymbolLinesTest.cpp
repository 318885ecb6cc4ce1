/*
 * Feeds symbol lines to the parser and checks the symbols, groups, datalog entries and exact
 * warning texts that come out. Each test builds its own text, calls parseIni and looks the results
 * up by name in ini.config, so no state passes between tests. For constants, a helper puts a paged
 * header in front of the lines, and the length of that header fixes the line numbers expected in
 * the warnings. A refused type, shape or bit range shows up as a null lookup together with a
 * warning. Channel sections come under looser rules than [Constants]: values of up to four bytes
 * are kept there.
 */
#include "IniFixture.h"

#include "description/DatalogEntry.h"
#include "description/Symbol.h"
#include "description/SymbolGroup.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// [Constants] with one page of 256 bytes (page 2), then the lines.
std::string constants(const std::string& lines)
{
    return "[Constants]\n"
           "nPages = 1\npageSize = 256\npageActivate = \"P\\002\"\npageChunkWrite = \"x\"\n"
           "page = 2\n" +
           lines;
}

} // namespace

TEST(SymbolLines, ScalarLinesFillEveryField)
{
    // The values after the type are offset, units, scale, translate, low, high and digits. They
    // all differ, so two swapped fields would be noticed.
    ParsedIni ini = parseIni(constants(
        "   full = scalar, S08, 7, \"kPa\", 0.5, -10, -20, 300, 2\n"
        "   cut  = scalar, U08, 3, \"ms\"\n"
        "   wide = scalar, S16, 8, \"kPa\", 0.5, -10, -20, 300, 2\n"
        "   wideArr = array, U16, 10, [4], \"ms\", 1, 0, 0, 255, 0\n"));
    const Symbol* s = ini.config->getSymbol("full");
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isConst());
    EXPECT_TRUE(s->isSigned());
    EXPECT_EQ(s->getSize(), 1);
    EXPECT_EQ(s->getPage(), 2);
    EXPECT_EQ(s->getOffset(), 7);
    EXPECT_EQ(s->getUnits(), "kPa");
    EXPECT_EQ(s->getScale(), 0.5);
    EXPECT_EQ(s->getTranslate(), -10);
    EXPECT_EQ(s->getLo(), -20);
    EXPECT_EQ(s->getHi(), 300);
    EXPECT_EQ(s->getDigits(), 2);
    EXPECT_EQ(s->getKind(), "SCALAR");

    const Symbol* c = ini.config->getSymbol("cut");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getScale(), 0.0) << "a line cut after the units gets 0 for every value";
    EXPECT_EQ(c->getTranslate(), 0.0);
    EXPECT_EQ(c->getHi(), 0.0);
    EXPECT_EQ(c->getDigits(), 0);

    // Two-byte constants would be edited as their first byte: left out,
    // each named.
    EXPECT_EQ(ini.config->getSymbol("wide"), nullptr);
    EXPECT_EQ(ini.config->getSymbol("wideArr"), nullptr);
    ASSERT_EQ(ini.warnings.size(), 2u);
    EXPECT_EQ(ini.warnings[0], "Constant not one byte wide, left out: it cannot be edited! : wide - line : 8");
    EXPECT_EQ(ini.warnings[1], "Constant not one byte wide, left out: it cannot be edited! : wideArr - line : 9");
}

TEST(SymbolLines, TypeFields)
{
    struct Case
    {
        const char* type;
        bool ok;
        bool isSigned;
        int size;
    };
    // The type is found anywhere in the field, so "xxS32yy" counts as S32, but the letter must be
    // a capital and the width has two digits: "u08" and "U8" fail. The size is the width in bits
    // divided by 8, so U24 takes 3 bytes.
    const std::vector<Case> cases = {
        {"U08", true, false, 1}, {"S08", true, true, 1}, {"U16", true, false, 2},
        {"S16", true, true, 2},  {"U24", true, false, 3}, {"S24", true, true, 3},
        {"U32", true, false, 4}, {"S32", true, true, 4},  {"xxS32yy", true, true, 4},
        {"F32", false, false, 0}, {"u08", false, false, 0}, {"U8", false, false, 0},
        {"\"\"", false, false, 0},
    };
    for (const Case& c : cases) {
        // Uses a channel section because [Constants] would refuse the types wider than one byte
        // for another reason.
        ParsedIni ini = parseIni(std::string("[OutputChannels]\n v = scalar, ") + c.type + ", 0\n");
        const Symbol* s = ini.config->getSymbol("v");
        if (!c.ok) {
            EXPECT_EQ(s, nullptr) << c.type;
            ASSERT_EQ(ini.warnings.size(), 1u) << c.type;
            EXPECT_EQ(ini.warnings[0], "Type field error! in line :1") << c.type;
            continue;
        }
        ASSERT_NE(s, nullptr) << c.type;
        EXPECT_EQ(s->isSigned(), c.isSigned) << c.type;
        EXPECT_EQ(s->getSize(), c.size) << c.type;
        EXPECT_TRUE(ini.warnings.empty()) << c.type;
    }
}

TEST(SymbolLines, ArrayShapes)
{
    struct Case
    {
        const char* shape;
        const char* error; // nullptr: accepted
        // xOrder is 1 for a plain shape or an X: prefix and 0 for Y:. The order is the number of
        // dimensions, and a single dimension leaves the second size at 1.
        int xOrder, order, first, second;
    };
    // Blanks inside the brackets and a capital X between the sizes are accepted, and so is
    // trailing text: "[8x]" and "[8junk]" both read as 8. The prefix, though, must be a capital X
    // or Y. The last rows test the limit of the 256-byte page: 256 cells fit, while 257 and 17 x
    // 16 = 272 do not.
    const std::vector<Case> cases = {
        {"[16x16]", nullptr, 1, 2, 16, 16},
        {"[12x8]", nullptr, 1, 2, 12, 8},
        {"[4X3]", nullptr, 1, 2, 4, 3},
        {"[ 16 x 16 ]", nullptr, 1, 2, 16, 16},
        {"[8]", nullptr, 1, 1, 8, 1},
        {"[X:8]", nullptr, 1, 1, 8, 1},
        {"[Y:12]", nullptr, 0, 1, 12, 1},
        {"[Y:4x2]", nullptr, 0, 2, 4, 2},
        {"[8x]", nullptr, 1, 1, 8, 1},
        {"[8junk]", nullptr, 1, 1, 8, 1},
        {"[256]", nullptr, 1, 1, 256, 1},
        {"[y:12]", "Array xOrder error!", 0, 0, 0, 0},
        {"[x:12]", "Array xOrder error!", 0, 0, 0, 0},
        {"[]", "Array Shape error!", 0, 0, 0, 0},
        {"[Y:]", "Array Shape error!", 0, 0, 0, 0},
        {"[Z:4]", "Array Shape error!", 0, 0, 0, 0},
        {"[x8]", "Array Shape error!", 0, 0, 0, 0},
        {"[99999999999999999999]", "Array size error!", 0, 0, 0, 0},
        {"[99999999999999999999x2]", "Array size 1 error!", 0, 0, 0, 0},
        {"[2x99999999999999999999]", "Array size 2 error!", 0, 0, 0, 0},
        {"[257]", "Array larger than its page!", 0, 0, 0, 0},
        {"[17x16]", "Array larger than its page!", 0, 0, 0, 0},
        {"[1x100000]", "Array larger than its page!", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The array starts at offset 0, so its cell count alone decides whether it fits the page.
        ParsedIni ini = parseIni(constants(std::string("   a = array, U08, 0, ") + c.shape +
                                           ", \"%\", 1, 0, 0, 255, 0\n"));
        const Symbol* s = ini.config->getSymbol("a");
        if (c.error != nullptr) {
            EXPECT_EQ(s, nullptr) << c.shape;
            ASSERT_EQ(ini.warnings.size(), 1u) << c.shape;
            EXPECT_EQ(ini.warnings[0], wxString(c.error) + " in line :6") << c.shape;
            // The symbol is null for a refused shape, so the field checks below must not be
            // reached.
            continue;
        }
        ASSERT_NE(s, nullptr) << c.shape;
        EXPECT_EQ(s->getXOrder(), c.xOrder) << c.shape;
        EXPECT_EQ(s->getOrder(), c.order) << c.shape;
        EXPECT_EQ(s->getShape(0), c.first) << c.shape;
        EXPECT_EQ(s->getShape(1), c.second) << c.shape;
        EXPECT_EQ(s->getKind(), "ARRAY") << c.shape;
        EXPECT_EQ(s->getUnits(), "%") << c.shape;
        EXPECT_TRUE(ini.warnings.empty()) << c.shape;
    }
}

TEST(SymbolLines, ArraysAreCappedByTheirPage)
{
    // Page 3 has no size: 256 bytes; page 4 claims more than a page image.
    ParsedIni ini = parseIni("[Constants]\nnPages = 1\npageSize = 100000\n"
                             "pageActivate = \"P\\004\"\npageChunkWrite = \"x\"\n"
                             "page = 3\n a = array, U08, 0, [16x16]\n b = array, U08, 0, [16x17]\n"
                             "page = 4\n c = array, U08, 0, [512]\n d = array, U08, 0, [513]\n");
    // On page 3, 16 x 16 = 256 cells just fit and 16 x 17 = 272 do not.
    EXPECT_NE(ini.config->getSymbol("a"), nullptr);
    EXPECT_EQ(ini.config->getSymbol("b"), nullptr);
    // The limit on page 4 is 512 bytes whatever pageSize says, so 512 cells pass and 513 do not,
    // although 100000 was declared.
    EXPECT_NE(ini.config->getSymbol("c"), nullptr);
    EXPECT_EQ(ini.config->getSymbol("d"), nullptr);
    EXPECT_EQ(ini.warnings.size(), 2u);
}

TEST(SymbolLines, BitFields)
{
    struct Case
    {
        const char* type;
        const char* field;
        const char* error;
        // The limits are inclusive bit numbers; the last value is the number after the plus sign,
        // or 0 when there is none.
        int lo, hi, ofs;
    };
    // Unlike array shapes, a bit range may not have a blank after the bracket, and it needs a
    // colon and a low bit. In a one-byte value the bits run from 0 to 7, so [0:8] is refused, as
    // is [5:2], where the low bit is above the high one.
    const std::vector<Case> cases = {
        {"U08", "[0:2]", nullptr, 0, 2, 0},
        {"U08", "[4:7+1]", nullptr, 4, 7, 1},
        {"U08", "[4:7+]", nullptr, 4, 7, 0},
        {"U08", "[3:3]", nullptr, 3, 3, 0},
        // Two bytes wide: left out, as every wider constant.
        {"U16", "[8:15]", "Constant not one byte wide, left out: it cannot be edited! : f - line : 6", 0, 0, 0},
        {"U08", "[ 0:2]", "BitField error!", 0, 0, 0},
        {"U08", "[0-2]", "BitField error!", 0, 0, 0},
        {"U08", "[:2]", "BitField error!", 0, 0, 0},
        {"U08", "[99999999999999999999:1]", "loBit value error!", 0, 0, 0},
        {"U08", "[1:99999999999999999999]", "hiBit value error!", 0, 0, 0},
        {"U08", "[1:2+99999999999]", "offsBit value error!", 0, 0, 0},
        {"U08", "[0:8]", "BitField [0:8] outside a 1-byte value!", 0, 0, 0},
        {"U08", "[5:2]", "BitField [5:2] outside a 1-byte value!", 0, 0, 0},
    };
    for (const Case& c : cases) {
        ParsedIni ini = parseIni(constants(std::string("   f = bits, ") + c.type + ", 9, " +
                                           c.field + ", \"off\", on, \"maybe\"\n"));
        const Symbol* s = ini.config->getSymbol("f");
        if (c.error != nullptr) {
            EXPECT_EQ(s, nullptr) << c.field;
            ASSERT_FALSE(ini.warnings.empty()) << c.field;
            const bool wide = std::string(c.type) == "U16";
            // The warning about the width already ends with its own line number in another form,
            // so the usual ending is added just for the other errors.
            EXPECT_EQ(ini.warnings.Last(), wide ? wxString(c.error) : wxString(c.error) + " in line :6") << c.field;
            continue;
        }
        ASSERT_NE(s, nullptr) << c.field;
        EXPECT_EQ(s->getBitLo(), c.lo) << c.field;
        EXPECT_EQ(s->getBitHi(), c.hi) << c.field;
        EXPECT_EQ(s->getBitOfs(), c.ofs) << c.field;
        // The number after the plus sign is kept apart: the offset stays 9 for [4:7+1] as well and
        // does not become 10.
        EXPECT_EQ(s->getOffset(), 9) << c.field;
        EXPECT_EQ(s->getKind(), "BIT") << c.field;
        ASSERT_EQ(s->getBitNames().size(), 3u) << c.field;
        // Names may be quoted or bare, and their position is the value they stand for.
        EXPECT_EQ(s->getBitNames()[0], "off") << c.field;
        EXPECT_EQ(s->getBitNames()[1], "on") << c.field;
        EXPECT_EQ(s->getBitNames()[2], "maybe") << c.field;
    }
}

TEST(SymbolLines, PagesOfConstants)
{
    // A page line applies to the constants after it. Before the first one the page is -1, a
    // fraction is cut so that 1.9 becomes 1, and a bare key gives 0. In this section "page" is a
    // reserved key, so even a line in scalar form creates no symbol.
    ParsedIni ini = parseIni("[Constants]\n a = scalar, U08, 0\npage = 2\n b = scalar, U08, 0\n"
                             "page = 1.9\n c = scalar, U08, 0\npage\n d = scalar, U08, 0\n"
                             "page = scalar, U08, 0\n");
    EXPECT_EQ(ini.config->getSymbol("a")->getPage(), -1);
    EXPECT_EQ(ini.config->getSymbol("b")->getPage(), 2);
    EXPECT_EQ(ini.config->getSymbol("c")->getPage(), 1);
    EXPECT_EQ(ini.config->getSymbol("d")->getPage(), 0);
    EXPECT_EQ(ini.config->getSymbol("page"), nullptr);
}

TEST(SymbolLines, DuplicatesWarnAndTheLaterSymbolWins)
{
    LogCapture log;
    ParsedIni ini = parseIni("[OutputChannels]\n x = scalar, U08, 1\n x = scalar, U08, 2\n"
                             " y = { 1 + 1 }\n y = scalar, U08, 3\n");
    // One warning for the second x and one for the second y: an expression and a scalar of the
    // same name clash too.
    ASSERT_EQ(ini.warnings.size(), 2u);
    EXPECT_EQ(ini.warnings[0], "Duplicate symbol! : x - line : 2");
    EXPECT_EQ(log.count("Duplicate Symbol!: x"), 1);
    EXPECT_EQ(ini.config->getSymbol("x")->getOffset(), 2);
    EXPECT_EQ(ini.config->getSymbol("y")->getKind(), "SCALAR");
    ASSERT_EQ(ini.config->getExpressionSymbols().count("y"), 1u)
        << "a later plain symbol leaves the expression entry";
    // The replaced expression is still read through its own map, so the earlier symbol must stay
    // alive after the later one takes over the name.
    EXPECT_EQ(ini.config->getExpressionSymbols().at("y")->getExpression(), " 1 + 1 ");
}

TEST(SymbolLines, LineOrderIsKeptBesideTheMap)
{
    ParsedIni ini = parseIni("[OutputChannels]\n z = scalar, U08, 1\n a = scalar, U08, 2\n"
                             " m = scalar, U08, 3\n a = scalar, U08, 4\n");
    std::vector<wxString> names;
    for (const Symbol* s : ini.config->getSymbolsInOrder()) {
        names.push_back(s->getName());
    }
    // The later line does not take the place of the earlier one: the first a drops out and the new
    // one goes to the end, which gives z, m, a and not z, a, m.
    EXPECT_EQ(names, (std::vector<wxString>{"z", "m", "a"}));
    EXPECT_EQ(ini.config->getSymbolsInOrder().back()->getOffset(), 4) << "the later line's symbol";
}

TEST(SymbolLines, ChannelSections)
{
    // Mixes lines that define channels with ones that do not: "num", "ochBlockSize" and the two
    // size lines must give neither a symbol nor a warning.
    ParsedIni ini = parseIni(
        "[Constants]\npage = 4\n"
        "[OutputChannels]\n"
        "   rpm  = scalar, U16, 6, \"rpm\", 1, 0\n"
        "   expr = { rpm * 2 }\n"
        "   num  = 12, 3\n"
        "   ochBlockSize = 56\n"
        "   \"EGT #1\" = scalar, S16, 32, \"C\", 1, 0\n"
        "[GPSData]\n"
        "   rec = size, 14\n"
        "   lat = scalar, S32, 3, \"ddmm\", 0.0001, 0\n"
        "[AIMData]\n"
        "   rec2 = size, 24\n"
        "   aimRpm = scalar, U16, 8, \"rpm\", 1, 0, 17\n"
        "   aimShort = scalar, U16, 10\n");
    EXPECT_TRUE(ini.warnings.empty());
    const Symbol* rpm = ini.config->getSymbol("rpm");
    ASSERT_NE(rpm, nullptr);
    EXPECT_FALSE(rpm->isConst());
    EXPECT_EQ(rpm->getPage(), 4) << "channels take the latest page line";
    const Symbol* e = ini.config->getSymbol("expr");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->getKind(), "EXPR");
    // An expression has no bytes of its own in the frame, which -1 marks. Code that reads raw
    // values by offset has to leave such symbols out.
    EXPECT_EQ(e->getOffset(), -1);
    // The text between the braces is stored as written, blanks included.
    EXPECT_EQ(e->getExpression(), " rpm * 2 ");
    EXPECT_EQ(ini.config->getSymbol("num"), nullptr);
    EXPECT_EQ(ini.config->getSymbol("ochBlockSize"), nullptr);
    EXPECT_NE(ini.config->getSymbol("EGT #1"), nullptr) << "a quoted name is a name";
    EXPECT_EQ(ini.config->getSymbol("rec"), nullptr);
    EXPECT_EQ(ini.config->getSymbol("rec2"), nullptr);

    Symbol* lat = ini.config->getSymbol("lat");
    ASSERT_NE(lat, nullptr);
    EXPECT_EQ(lat->getGroup(), ini.config->getGroup("GPSData"));
    EXPECT_EQ(lat->getOffset(), 3);
    // A group offset is added to the member's own offset: 3 + 40 = 43. Setting it again replaces
    // the old one, so 60 gives 63 and not 103. The pointer fetched earlier sees both changes, and
    // the own offset stays 3.
    ini.config->setGroupOffset("GPSData", 40);
    EXPECT_EQ(lat->getOffset(), 43);
    ini.config->setGroupOffset("GPSData", 60);
    EXPECT_EQ(lat->getOffset(), 63);
    EXPECT_EQ(lat->getOwnOffset(), 3);

    const Symbol* aim = ini.config->getSymbol("aimRpm");
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(aim->getGroup(), nullptr) << "no section creates an AIMData group";
    EXPECT_EQ(ini.config->getGroup("AIMData"), nullptr);
    EXPECT_EQ(aim->getAimChannel(), 17);
    // A line that ends before the channel number gets 0, not the -1 that marks symbols outside the
    // AIM data.
    EXPECT_EQ(ini.config->getSymbol("aimShort")->getAimChannel(), 0);
}

TEST(SymbolLines, DatalogEntriesKeepFileOrder)
{
    ParsedIni ini = parseIni("[Datalog]\n"
                             "   entry = RPM, \"RPM\", int, \"%d\"\n"
                             "   other = x, y\n"
                             "   entry = MAP, \"Manifold\", float\n");
    const auto& log = ini.config->getDatalogEntries();
    // Lines with another key than entry are passed over, so two of the three remain, in the order
    // of the file.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]->getName(), "RPM");
    EXPECT_EQ(log[0]->getLabel(), "RPM");
    EXPECT_EQ(log[0]->getType(), "int");
    EXPECT_EQ(log[0]->getFormat(), "%d");
    EXPECT_EQ(log[1]->getName(), "MAP");
    EXPECT_EQ(log[1]->getLabel(), "Manifold");
    // A missing format is stored as an empty string and costs neither the entry nor its label.
    EXPECT_EQ(log[1]->getFormat(), "");
}
