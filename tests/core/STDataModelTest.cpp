/*
 * Checks how the data model turns the bytes of its pages into engineering values and back, for
 * scalars, bit fields and arrays laid out by a small description. The tests write raw bytes
 * straight into a page and read them through the model, or store values by symbol name and look at
 * the bytes left behind. Much of the weight lies on the edges: rounding, limits, cells outside a
 * symbol or its page, and names that have no stored byte.
 */
#include "STDataFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace {

// Page 2: scalars, a bit field, a curve, a table and a curve that runs
// past the page's end; page 7 would hold bytes 500 to 511 only.
const char* const INI = "[Constants]\n"
                        "nPages = 2\npageSize = 256, 512\npageActivate = \"P\\002\", \"P\\007\"\n"
                        "pageChunkWrite = \"a\", \"b\"\n"
                        "page = 2\n"
                        "   temp  = scalar, U08, 0, \"C\", 0.1, -40, 0, 100, 1\n"
                        "   half  = scalar, U08, 1, \"\", 0.5, 0, 0, 100, 1\n"
                        "   shift = scalar, U08, 2, \"\", 1, -40, -40, 200, 0\n"
                        "   tenth = scalar, U08, 3, \"\", 0.1, 0, 0, 25.5, 1\n"
                        "   flags = scalar, U08, 4, \"\", 1, 0, 0, 255, 0\n"
                        "   mode  = bits,   U08, 4, [2:4], \"a\", \"b\"\n"
                        "   curve = array,  U08, 10, [12], \"\", 1, 0, 0, 255, 0\n"
                        "   table = array,  U08, 32, [16x16], \"\", 2, 0, 0, 510, 0\n"
                        "   wide  = array,  U08, 20, [2x4], \"\", 1, 0, 0, 255, 0\n"
                        "page = 7\n"
                        "   tail  = array,  U08, 500, [16], \"\", 1, 0, 0, 255, 0\n"
                        "[OutputChannels]\n"
                        "   rpm   = scalar, U16, 0, \"rpm\", 1, 0\n";

// The model is built from the pointer config holds, so config has to be declared first; it is then
// built before the model and destroyed after it.
struct ModelTest : ::testing::Test
{
    ModelTest() : config(description(INI)), model(config.get()) {}

    // Gives a reference into the page itself, so a test can set or check a byte without passing
    // through any conversion.
    unsigned char& byte(int page, int offset) { return model.getPage(page)[offset]; }
    double value(const char* name)
    {
        // Starting from NAN makes a failed lookup show up in the comparison too, since NAN equals
        // nothing.
        double v = NAN;
        EXPECT_TRUE(model.getValue(name, &v)) << name;
        return v;
    }
    // A single value is stored as cell 0 of an array, the same path that arrays take.
    void store(const char* name, double v) { model.setArray(name, {{0, v}}); }

    std::unique_ptr<MTConfigData> config;
    STDataModelSerial model;
};

} // namespace

TEST_F(ModelTest, ScalarConversionsBothWays)
{
    struct Case
    {
        const char* name;
        double value;
        int byte;    // what storing the value leaves
        double back; // what the byte reads as
    };
    // Storing divides by the scale and then takes off the translation: for temp, 16.0 / 0.1 + 40 =
    // 200. For half, 10.2 / 0.5 = 20.4 goes to 20, which reads back as 10.0, while 10.25 gives
    // 20.5 and goes up to 21.
    const Case cases[] = {
        {"temp", 16.0, 200, 16.0},                              // (200 - 40) x 0.1
        {"half", 10.2, 20, 10.0},                               // the nearest byte
        {"half", 10.3, 21, 10.5},  {"half", 10.25, 21, 10.5},   // halves up
        {"shift", 20, 60, 20},     {"tenth", 25.53, 255, 25.5}, // raw 255.3 is limited
        {"tenth", -0.3, 0, 0},                                  // raw -3 is limited
        {"tenth", 2.1, 21, 2.1}, // a hair above 21 after scaling stays 21
    };
    for (const Case& c : cases) {
        store(c.name, c.value);
        EXPECT_EQ(byte(2, config->getSymbol(c.name)->getOffset()), c.byte)
            << c.name << " " << c.value;
        EXPECT_NEAR(value(c.name), c.back, 1e-9) << c.name << " " << c.value;
    }
}

TEST_F(ModelTest, EveryByteSurvivesAReadWriteRoundTripAtScaleTenth)
{
    // Most products of a byte and 0.1 are not exact in binary, so this holds only because storing
    // goes to the nearest byte. A viewer that reads cells and writes them back unchanged must not
    // shift the tune.
    for (int b = 0; b < 256; ++b) {
        byte(2, 3) = static_cast<unsigned char>(b);
        STDataCellMap cells;
        model.getArray("tenth", cells);
        model.setArray("tenth", cells);
        ASSERT_EQ(byte(2, 3), b) << "value " << cells[0];
    }
}

TEST_F(ModelTest, BitFieldsReadAndStoreOnlyTheirBits)
{
    struct Case
    {
        double value;
        int byte;
    };
    // The field is three bits wide, so it holds 0 to 7. 9 is limited to 7 and fills the field,
    // giving 0xFF; wrapping would have left 1. 5.9 is cut to 5, not rounded: 5 << 2 = 0x14, and
    // 0xE3 | 0x14 = 0xF7. -1 also ends with all three bits set. The other five bits stay as they
    // were in each case.
    const Case cases[] = {{9, 0xFF}, {5.9, 0xF7}, {-1, 0xFF}, {0, 0xE3}};
    byte(2, 4) = 0xE3; // 0b11100011: bits 2 to 4 hold 0
    EXPECT_EQ(value("mode"), 0);
    for (const Case& c : cases) {
        byte(2, 4) = 0xE3;
        store("mode", c.value);
        EXPECT_EQ(byte(2, 4), c.byte) << c.value;
    }
    // The last case left the field at 0, so a result of 0xE3 shows that getRaw does not mask or
    // shift a bit field.
    EXPECT_EQ(model.getRaw("mode"), 0xE3) << "the whole byte";
}

TEST_F(ModelTest, ArraysFillTheirCellsWithinBounds)
{
    for (int i = 0; i < 256; ++i) {
        byte(2, 32 + i) = static_cast<unsigned char>(i);
    }
    STDataCellMap cells;
    model.getArray("table", cells);
    ASSERT_EQ(cells.size(), 256u);
    EXPECT_EQ(cells[17], 34) << "(raw + 0) x 2";

    // Cell 99 lies outside the curve; filling adds to the map and does not clear it first, hence
    // 12 + 1 cells.
    cells = {{99, 1.0}};
    model.getArray("curve", cells);
    EXPECT_EQ(cells.size(), 13u) << "12 cells, cell 99 left alone";

    // first x second cells, row by row: row 1, column 2 of a [2x4] table.
    byte(2, 20 + 1 * 4 + 2) = 77;
    cells.clear();
    model.getArray("wide", cells);
    EXPECT_EQ(cells.size(), 8u);
    EXPECT_EQ(cells[6], 77);

    // Only cells inside the page exist.
    cells.clear();
    // The symbol asks for 16 cells from byte 500, but the page ends at byte 511, which leaves 512
    // - 500 = 12 cells, numbered 0 to 11. Cells 12 and 15 in the store below fall past the end.
    model.getArray("tail", cells);
    EXPECT_EQ(cells.size(), 12u);
    model.setArray("tail", {{11, 9}, {12, 9}, {15, 9}});
    EXPECT_EQ(byte(7, 511), 9);
}

TEST_F(ModelTest, ArrayStoresTouchOnlyTheCellsGiven)
{
    const std::vector<unsigned char> before(model.getPage(2),
                                            model.getPage(2) + STDataModelBase::PAGE_LENGTH);
    // The curve starts at byte 10, so cells 3 and 4 are bytes 13 and 14. Cells -1 and 12 would be
    // bytes 9 and 22, both inside the page, so the loop over the whole page would notice a stray
    // write there.
    model.setArray("curve", {{3, 5}, {4, 6}, {-1, 7}, {12, 8}});
    for (size_t i = 0; i < before.size(); ++i) {
        const int expected = i == 13 ? 5 : i == 14 ? 6 : before[i];
        ASSERT_EQ(model.getPage(2)[i], expected) << "byte " << i;
    }
}

TEST_F(ModelTest, ScalarsTakeCellZeroOnly)
{
    byte(2, 1) = 40;
    STDataCellMap cells = {{1, 11.0}, {2, 12.0}};
    // Only cell 0 is filled, with 40 x 0.5 = 20.0; the cells already in the map stay.
    model.getArray("half", cells);
    EXPECT_EQ(cells, (STDataCellMap{{0, 20.0}, {1, 11.0}, {2, 12.0}}));
    model.setArray("half", {});
    EXPECT_EQ(byte(2, 1), 40) << "no value given, none stored";
}

TEST_F(ModelTest, NamesWithoutStoredBytes)
{
    const std::vector<unsigned char> before(model.getPage(0),
                                            model.getPage(0) + STDataModelBase::PAGE_LENGTH);
    // One name is absent from the description and the other is an output channel. Reads have to
    // leave the caller's value and map untouched, and stores have to do nothing.
    for (const char* name : {"nothing", "rpm"}) {
        double v = 42;
        EXPECT_FALSE(model.getValue(name, &v)) << name;
        EXPECT_EQ(v, 42);
        EXPECT_EQ(model.getRaw(name), 0);
        STDataCellMap cells;
        model.getArray(name, cells);
        EXPECT_TRUE(cells.empty());
        model.setArray(name, {{0, 9}});
        model.setRaw(name, 9);
    }
    EXPECT_EQ(std::vector<unsigned char>(model.getPage(0),
                                         model.getPage(0) + STDataModelBase::PAGE_LENGTH),
              before)
        << "an output channel's offset belongs to the frame, not to page 0";
    double v = 0;
    // An array has no single value, so getValue refuses it although the symbol exists and has
    // stored bytes.
    EXPECT_FALSE(model.getValue("curve", &v));
}

TEST_F(ModelTest, PagesZeroToSevenOnly)
{
    std::set<unsigned char*> pages;
    for (unsigned p = 0; p < 8; ++p) {
        ASSERT_NE(model.getPage(p), nullptr);
        // Collecting the pointers in a set shows that no two page numbers share a buffer.
        pages.insert(model.getPage(p));
    }
    EXPECT_EQ(pages.size(), 8u);
    EXPECT_EQ(model.getPage(8), nullptr);
}

TEST_F(ModelTest, ViewerRefreshKeepsCellsTheModelDoesNotFill)
{
    // The rig has a config and model of its own; the fixture's model plays no part in this test.
    TuningRig rig(description(INI));
    RecordingSTViewer viewer("half", rig.config.get());
    rig.manager.registerViewer(&viewer);
    rig.model.getPage(2)[1] = 4;
    {
        // The inner block releases the cell lock before refresh() runs.
        auto lock = viewer.lockCells();
        viewer.getCells() = {{1, 11.0}, {2, 12.0}};
    }
    viewer.refresh();
    EXPECT_EQ(viewer.shown, (STDataCellMap{{0, 2.0}, {1, 11.0}, {2, 12.0}}));

    RecordingSTViewer loose("half", rig.config.get());
    loose.unregister(); // never registered: nothing happens
}

// Cells set in one step land where setRawCell puts them one by one: inside
// the symbol and its page only, a negative value leaving its cell.
TEST_F(ModelTest, RawCellsInOneStepAsOneByOne)
{
    // The reference model, filled cell by cell from the same description. Both models keep their
    // contents from case to case, so they have to agree after each one.
    STDataModelSerial single(config.get());
    // 300 values are more than the largest symbol, the table with 256 cells, can take, so each
    // symbol also gets cells beyond its end.
    std::vector<int> values(300);
    for (size_t i = 0; i < values.size(); ++i) {
        // Cells 3, 8, 13 and so on are marked to be left alone. The rest start at 0x155, above
        // what a byte holds, so both ways also have to agree on values that are too wide.
        values[i] = i % 5 == 3 ? -1 : static_cast<int>(i * 7 + 0x155);
    }
    const std::pair<const char*, bool> cases[] = {
        {"temp", true}, {"mode", true}, {"curve", true}, {"table", true},
        {"wide", true}, {"tail", true}, {"rpm", false},  {"none", false},
    };
    for (const auto& c : cases) {
        for (size_t i = 0; i < values.size(); ++i) {
            if (values[i] >= 0) {
                single.setRawCell(c.first, i, values[i]);
            }
        }
        EXPECT_EQ(model.setRawCells(c.first, values), c.second) << c.first;
        // Comparing all pages, not just the symbol's own, also catches a write that lands
        // elsewhere, including for the two names that are refused.
        for (unsigned p = 0; p < STDataModelSerial::PAGE_COUNT; ++p) {
            EXPECT_EQ(0, std::memcmp(model.getPage(p), single.getPage(p),
                                     STDataModelBase::PAGE_LENGTH))
                << c.first << " page " << p;
        }
    }
}
