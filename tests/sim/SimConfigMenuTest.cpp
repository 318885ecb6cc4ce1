// The menu's configuration protocol of the simulated unit: its store, the
// two dumps, writing with commit, the one-wire id and the faults.
#include "SimConfigMenu.h"
#include "SimTuningPages.h"
#include "SimUnit.h"
#include "link/EcuIds.h"
#include "support/SimLine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string SAMPLE = ORVEX_TEST_SOURCE_DIR "/data/config";
constexpr int FAST = 115200;

// The configuration lines of a sample file (comments left out), CR LF ended.
std::string sampleLines(const std::string& file)
{
    // A sample file that cannot be opened makes getline fail at once, so the result is an empty
    // string and the comparison with a dump is what fails.
    std::ifstream in(SAMPLE + "/" + file);
    std::string line;
    std::string out;
    while (std::getline(in, line)) {
        // The empty test comes first because line[0] is read only for a line that has a first
        // character.
        if (!line.empty() && line[0] != '#') {
            out += line + "\r\n";
        }
    }
    return out;
}

// An N3 in its menu, seeded with the sample, talking fast.
struct MenuLine : SimLine
{
    // Port and unit get the same rate, so no byte is lost to a rate mismatch. The sample goes
    // straight into the store, not over the line.
    explicit MenuLine(int device = DEVICE_N3, int rate = FAST) : SimLine(device, STATE_MENU, rate, rate)
    {
        std::string error;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(unit.configMenu().load(SAMPLE, error)) << error;
    }
    // Everything the unit sends until the line stays quiet.
    std::string readAll()
    {
        // The chunk size does not limit the result: full and partial reads are appended until one
        // brings nothing. A pause in the stream that outlasts a read's time-out therefore ends the
        // text early.
        std::string out;
        unsigned char chunk[512];
        int n = 0;
        while ((n = port->read(chunk, sizeof chunk)) > 0) {
            out.append(reinterpret_cast<char*>(chunk), static_cast<size_t>(n));
        }
        return out;
    }
    // The line should be quiet beforehand, since unread output of an earlier command would come
    // first in the reply.
    std::string ask(const std::string& command)
    {
        send(command);
        return readAll();
    }
};

} // namespace

TEST(SimConfigStore, ReadsTheSampleWithItsOwnReader)
{
    SimConfigStore store;
    std::string error;
    ASSERT_TRUE(store.load(SAMPLE, error)) << error;
    EXPECT_EQ(store.size(), 42u);
    // Each element of an array member has a name and a position of its own, so the position counts
    // bytes and not declarations.
    EXPECT_EQ(store.names()[18], "ase[0]");
    EXPECT_EQ(store.byte("wue[7]"), 0x64);
    EXPECT_EQ(store.byte("nowhere"), -1);
    EXPECT_EQ(store.cell('j', 10, 0), 0x48);
    EXPECT_EQ(store.cell('h', 2, 7), 0x00);
    EXPECT_EQ(store.cell('h', 2, 8), -1) << "h has eight columns";

    // The dumps list exactly the sample's lines.
    std::string scalars;
    for (const std::string& l : store.scalarLines(false)) {
        scalars += l + "\r\n";
    }
    std::string tables;
    for (const std::string& l : store.tableLines(false, false)) {
        tables += l + "\r\n";
    }
    EXPECT_EQ(scalars, sampleLines("config.txt"));
    EXPECT_EQ(tables, sampleLines("tables.txt"));
    // With four-digit cells the byte 26 is listed as 2600 and 29 as 2900.
    EXPECT_EQ(store.tableLines(true, true)[0].substr(0, 16), "j[0]=2600 2900 2");
}

TEST(SimConfigStore, AFolderWithoutItsFilesIsRefused)
{
    // The folder is filled step by step, so each load gets one step further and the error names
    // the file that stopped it.
    TempDir dir;
    const std::string path(dir.path().utf8_str());
    SimConfigStore store;
    std::string error;
    EXPECT_FALSE(store.load(path, error));
    EXPECT_NE(error.find("global.h"), std::string::npos) << error;
    dir.write("global.h", "struct config_t {\n  uint16_t wide;\n};\n");
    EXPECT_FALSE(store.load(path, error)) << "no byte member";
    dir.write("global.h", "struct config_t {\n  uint8_t a; /* one */ uint8_t b[2];\n};\n");
    EXPECT_FALSE(store.load(path, error));
    EXPECT_NE(error.find("config.txt"), std::string::npos) << error;
    // Values are matched by name and listed in the header's order: "1" becomes 01 and "fe" becomes
    // FE, c is no member and is passed over, and the three digits of b[0] are not taken, which
    // leaves it 00.
    dir.write("config.txt", "a=1\nb[1]=fe\nc=05\nb[0]=123\n");
    dir.write("tables.txt", "k[0]=01 02\nk[1]=09\nq[0]=01\n");
    ASSERT_TRUE(store.load(path, error)) << error;
    EXPECT_EQ(store.scalarLines(false), std::vector<std::string>({"a=01", "b[0]=00", "b[1]=FE"}));
    EXPECT_EQ(store.cell('k', 0, 1), 2);
}

TEST(SimConfigMenu, DumpsBothTablesAsOneStreamOnEveryDevice)
{
    for (const int device : {DEVICE_N3, DEVICE_TIREL, DEVICE_ARM}) {
        MenuLine line(device);
        // The two commands go out back to back, and the second dump follows the first with nothing
        // between them.
        EXPECT_EQ(line.ask("mcdmct"), sampleLines("config.txt") + sampleLines("tables.txt"));
    }
}

TEST(SimConfigMenu, WritesGoToAPendingCopyUntilCommitted)
{
    MenuLine line;
    SimConfigMenu& menu = line.unit.configMenu();
    // Before "Manmtt" nothing is written.
    line.send("g05c1E");
    line.send("Manmtt");
    // The digits after g are hexadecimal: a position for c, a row and a column for a table. So
    // g05c1E sets position 5 to 1E, g34j7F sets row 3, column 4 of j, and g27h01 sets row 2,
    // column 7 of h.
    line.send("g05c1Emmttg34j7Fmmttg27h01");
    ASSERT_TRUE(line.settle());
    EXPECT_TRUE(menu.isWriting());
    EXPECT_EQ(menu.store().byteAt(5), 0x02) << "not committed yet";
    line.send("mcs");
    ASSERT_TRUE(line.settle());
    EXPECT_EQ(menu.store().byteAt(5), 0x1E);
    EXPECT_EQ(menu.store().cell('j', 3, 4), 0x7F);
    EXPECT_EQ(menu.store().cell('h', 2, 7), 0x01);
    EXPECT_EQ(menu.commits(), 1);
    // The one dropped write is the g05c1E sent before "Manmtt".
    EXPECT_EQ(menu.droppedWrites(), 1);

    // Malformed writes are dropped; "bye" forgets what was not committed.
    line.send("g5Xc1Eg06c0Gmmttg28h01mmttg00q01g2Ac01");
    line.send("g07c33bye");
    ASSERT_TRUE(line.settle());
    EXPECT_FALSE(menu.isWriting());
    // Five more than before: 5X and 0G are not hexadecimal, h has no column 8, q is no table, and
    // 2A is 42, one past the last position 41. The valid g07c33 is not counted, as "bye" discards
    // it with the pending copy.
    EXPECT_EQ(menu.droppedWrites(), 6);
    EXPECT_EQ(menu.store().byteAt(7), 0x55);
    EXPECT_EQ(line.unit.state(), STATE_MENU);
    EXPECT_EQ(line.ask("mcd").substr(0, 30), "nCylinders=04\r\nengineFlags=10\r");
}

// The configuration block is page 5 and the fixed tables j, n, l, r and k
// lie on pages 1 to 4: a burnt value write shows in the dump, a committed
// upload in the page's reply.
TEST(SimConfigMenu, ThePagesAndTheConfigurationAreTheSameBytes)
{
    MenuLine line;
    SimTuningPages& pages = line.unit.tuningPages();
    EXPECT_EQ(pages.stored(5)[2], 0x5A) << "loading the configuration fills the pages";
    EXPECT_EQ(pages.ram(1)[0], 0x26);
    line.port->sendCommand("mmbye");
    ASSERT_TRUE(line.unit.waitForState(STATE_RUNTIME, SimLine::BUSY_WAIT_MS));
    line.port->sendCommand("C\x02\x69");   // reqFuel 10.5 ms
    line.port->sendCommand("W\x03\x2E");   // j[0,3]
    line.port->sendCommand("Z\x28\x07");   // iatSpark[0], cell 0 of table s
    line.port->sendCommand("B");
    // The unit works on its own thread, so the burn count is polled before the dump is asked for.
    EXPECT_TRUE(waitFor([&] { return pages.burns() == 1; }, SimLine::BUSY_WAIT_MS));

    const std::string dump = line.ask("Manmcdmct");
    EXPECT_NE(dump.find("reqFuel=69\r\n"), std::string::npos) << dump.substr(0, 60);
    EXPECT_NE(dump.find("j[0]=26 29 2B 2E 2F"), std::string::npos);
    EXPECT_EQ(line.unit.configMenu().store().byte("reqFuel"), 0x69);

    // softLimit (position 38) 6800 -> 7400 rpm, and a cell of l.
    line.port->sendCommand("Manmttg26c4Ammttg11l40mcsbye");
    // The "bye" after the commit only ends the writing and leaves the unit in its menu. This
    // second one takes it to the runtime state, where the page commands are answered.
    line.port->sendCommand("mmbye");
    ASSERT_TRUE(line.unit.waitForState(STATE_RUNTIME, SimLine::BUSY_WAIT_MS));
    line.port->sendCommand("V5");
    const std::string page5 = line.readText(42);
    ASSERT_EQ(page5.size(), 42u);
    EXPECT_EQ(static_cast<unsigned char>(page5[38]), 0x4A);
    EXPECT_EQ(static_cast<unsigned char>(page5[2]), 0x69);
    EXPECT_EQ(pages.stored(5)[38], 0x4A) << "a committed upload is permanent";
    // Row 1, column 1 of l is byte 17 of its page, as a row has 16 cells: 1 * 16 + 1.
    EXPECT_EQ(pages.ram(3)[17], 0x40);
    EXPECT_EQ(pages.ram(4)[40], 7) << "bytes the configuration does not hold stay";
}

TEST(SimConfigMenu, AnswersTheThirteenthOneWireByteWithItsId)
{
    MenuLine line;
    for (int i = 0; i < 12; ++i) {
        line.send("mxw\xC1");
    }
    // Reading here shows an answer that came too early, which would otherwise be taken for part of
    // the reply to the thirteenth byte.
    EXPECT_EQ(line.readAll(), "");
    EXPECT_EQ(line.ask("mxw\xE3"), SimConfigMenu::ONE_WIRE_ID);
}

TEST(SimConfigMenu, DumpFaults)
{
    const std::string head = "nCylinders=04\r\nengineFlags=10\r\n";
    const struct
    {
        const char* name;
        SimConfigFaults faults;
        std::string start; // of the stream
        size_t lines;      // CR LF ended lines in the stream
    } cases[] = {
        {"silent", [] { SimConfigFaults f; f.silentDumps = true; return f; }(), "", 0},
        {"blank line", [] { SimConfigFaults f; f.blankAfterLine = 2; return f; }(), head + "\r\nreqFuel", 43},
        {"bad byte", [] { SimConfigFaults f; f.badByteLine = 2; return f; }(), "nCylinders=04\r\nengineFlags=10\xFF\r\n", 42},
        {"lower case", [] { SimConfigFaults f; f.lowerCase = true; return f; }(), "nCylinders=04\r\nengineFlags=10\r\nreqFuel=5a", 42},
        {"truncated", [] { SimConfigFaults f; f.stopAfterLine = 2; return f; }(), head, 2},
        {"extra line", [] { SimConfigFaults f; f.stopAfterLine = 1; f.extraLines = {"bogus=01"}; return f; }(), "nCylinders=04\r\nbogus=01\r\n", 2},
    };
    MenuLine line;
    for (const auto& c : cases) {
        // Each case starts from a fresh SimConfigFaults, so no fault of the case before carries
        // over.
        line.unit.configMenu().setFaults(c.faults);
        const std::string stream = line.ask("mcd");
        // An empty start matches whatever arrives, so the silent case rests on the line count
        // alone.
        EXPECT_EQ(stream.substr(0, c.start.size()), c.start) << c.name;
        size_t lines = 0;
        // The search goes on behind the CR LF just found, so a blank line counts as a line of its
        // own.
        for (size_t at = stream.find("\r\n"); at != std::string::npos; at = stream.find("\r\n", at + 2)) {
            ++lines;
        }
        EXPECT_EQ(lines, c.lines) << c.name;
    }

    // The table dump with four-digit j cells, and a pause in the stream.
    SimConfigFaults wide;
    wide.wideJCells = true;
    wide.gapAfterLine = 1;
    wide.gapMs = 300;
    line.unit.configMenu().setFaults(wide);
    line.send("mct");
    unsigned char* first = nullptr;
    const int n = line.port->readUntil(&first, "\r\n", SimLine::BUSY_WAIT_MS);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first), static_cast<size_t>(n)).substr(0, 16), "j[0]=2600 2900 2");
    // readUntil hands over an array that the caller has to free.
    delete[] first;
    unsigned char none[8];
    EXPECT_EQ(line.port->read(none, 8), 0) << "quiet after the first line";
    EXPECT_NE(line.readAll().find("j[1]=2900 2C00"), std::string::npos);
}

TEST(SimConfigMenu, ASlowUnitLosesWhatItsBufferCannotHold)
{
    MenuLine line;
    SimFaults slow;
    // Bytes per second: one byte leaves the buffer every 0.5 ms, and up to four can wait.
    slow.intakeRate = 2000;
    slow.intakeBuffer = 4;
    line.unit.setFaults(slow);
    // 30 bytes arrive in 2.6 ms; the unit takes one every 0.5 ms.
    line.send("Manmttg05c1Eg06c1Fg07c20mcsbye");
    // In 2.6 ms about five bytes are taken and four more wait, so most of the 30 are discarded,
    // the commit among them.
    ASSERT_TRUE(line.settle());
    EXPECT_FALSE(line.unit.transcript().entries(SimTranscript::DISCARDED).empty());
    EXPECT_EQ(line.unit.configMenu().commits(), 0);
    EXPECT_EQ(line.unit.configMenu().store().byteAt(5), 0x02);

    // Bytes that arrive no faster than it takes them all get in.
    MenuLine slower(DEVICE_N3, 9600);
    // At 9600 a byte takes about 1 ms to arrive, twice the 0.5 ms the unit needs for it.
    slower.unit.setFaults(slow);
    slower.send("Manmttg05c1Emcs");
    ASSERT_TRUE(slower.settle());
    EXPECT_EQ(slower.unit.configMenu().store().byteAt(5), 0x1E);
    EXPECT_TRUE(slower.unit.transcript().entries(SimTranscript::DISCARDED).empty());
}
