// The configuration engine against the simulated unit on a real
// pseudo-terminal: fetch, verify, upload and download as a tuner runs
// them, and the unit's faults.
#include "SimConfigStore.h"
#include "base/DirHelper.h"
#include "base/UnicodeHelper.h"
#include "description/FirmwareConfig.h"
#include "firmware/ConfigCriteriaParser.h"
#include "firmware/Firmware.h"
#include "firmware/ItemList.h"
#include "link/EcuIds.h"
#include "link/ProtocolLine.h"
#include "support/LogCapture.h"
#include "support/RecordingObserver.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// The macro has to expand to a string literal, since it is joined to the path by literal
// concatenation.
const std::string SAMPLE = ORVEX_TEST_SOURCE_DIR "/data/config";

// The Tirel is the one device here that runs at 19200; the others share 9600. Rig passes the rate
// on to the simulated line.
int rateOf(int device)
{
    return device == DEVICE_TIREL ? 19200 : 9600;
}

// Replaces the first occurrence only. If the text is not there, the failure is recorded and the
// input comes back unchanged, so a changed sample file shows up here and not as a puzzling result
// later.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Puts the end after each line, the last one included; an empty list gives an empty string. With
// an empty end it glues commands together as they cross the line.
std::string joined(const std::vector<std::string>& lines, const std::string& end)
{
    std::string out;
    for (const std::string& l : lines) {
        out += l + end;
    }
    return out;
}

// A project folder as the default file set lays it out: global.h in the
// base folder, the tuning files under etc/, the dumps beside global.h.
struct Project
{
    // Tests address the items by index, so the order of the add() calls is fixed: 0 base, 1
    // header, 2 and 3 the tuning files, 4 the scalar dump, 5 the table dump. The base comes first
    // because the others take it as their parent.
    explicit Project(const std::string& seed = SAMPLE)
    {
        for (const char* name : {"global.h", "config.txt", "tables.txt"}) {
            files[name] = readFileBytes(wxString::FromUTF8((seed + "/" + name).c_str()));
        }
        write();
        FirmwareConfigItem* base = items.add("base", dir.path());
        // The base entry stands for a folder, against which the relative paths of the other items
        // are resolved.
        base->m_isFile = false;
        items.add("header", "global.h", true, base);
        items.add("config", "etc/config.txt", true, base);
        items.add("config", "etc/tables.txt", true, base);
        items.add("config_download", "mcd-saved.txt", false, base);
        items.add("config_download", "mct-saved.txt", false, base);
    }
    // The map is the master copy. Tests edit files[...] and have the folder rewritten from it, so
    // a direct change to one of these three files on disk is lost at the next config() call. The
    // dump files are not touched.
    void write()
    {
        dir.write("global.h", files["global.h"]);
        dir.write("etc/config.txt", files["config.txt"]);
        dir.write("etc/tables.txt", files["tables.txt"]);
    }
    std::unique_ptr<FirmwareConfig> config(Firmware& firmware)
    {
        // Writing first makes edits to the map take effect in the configuration built on the next
        // line.
        write();
        return firmware.getFirmwareConfig(items.array);
    }

    TempDir dir;
    std::map<std::string, std::string> files;
    ItemList items;
};

// A unit seeded from a folder, the program's protocol stack on its line,
// and an engine with an observer.
struct Rig
{
    // Firmware receives the address of line.protocol, so line has to stay declared ahead of
    // firmware; members are built in declaration order, whatever this list says. The unit's
    // content comes from the seed folder and is independent of a Project, which lets a test make
    // the two differ.
    explicit Rig(int device = DEVICE_TIREL, int state = STATE_MENU, const std::string& seed = SAMPLE)
        : line(device, state, rateOf(device)), firmware(&line.protocol)
    {
        std::string error;
        EXPECT_TRUE(line.unit().configMenu().load(seed, error)) << error;
        firmware.addObserver(&observer);
    }
    SimConfigStore store() { return line.unit().configMenu().store(); }
    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (const std::string& m : observer.only("message ")) {
            // Cuts the 8 characters of "message " that the recorder puts before the text.
            out.push_back(m.substr(8));
        }
        return out;
    }
    // The report lines after a heading, up to the next heading.
    std::vector<std::string> section(const std::string& heading) const
    {
        const std::vector<std::string> all = messages();
        auto it = std::find(all.begin(), all.end(), heading);
        std::vector<std::string> out;
        // A missing heading gives an empty list, which is not equal to ALL_GOOD, so a report that
        // was not written cannot pass for a clean one. Only the first matching heading is used;
        // tests that run the engine twice clear the recorded calls in between.
        if (it == all.end()) {
            return out;
        }
        for (++it; it != all.end() && it->compare(0, 2, "--") != 0; ++it) {
            out.push_back(*it);
        }
        return out;
    }
    // What the unit's dumps hold, as the dump lines say it.
    static std::string dumpText(const std::vector<std::string>& lines) { return joined(lines, "\n") + "\n"; }

    ProtocolLine line;
    Firmware firmware;
    RecordingObserver observer;
};

// The upload list of a store's content, built from the store alone.
std::vector<std::string> uploadCommands(const SimConfigStore& store)
{
    // Built without the engine's help, so a mistake in the engine's own list cannot hide in the
    // expectation. The order is opening command, scalar bytes by offset, table cells in
    // TABLE_ORDER, then the two closing commands.
    std::vector<std::string> out = {"Manmtt"};
    for (size_t i = 0; i < store.size(); ++i) {
        out.push_back("g" + SimConfigStore::hexByte(static_cast<unsigned>(i), false) + "c"
                      + SimConfigStore::hexByte(static_cast<unsigned>(store.byteAt(i)), false));
    }
    for (const char name : std::string(SimConfigStore::TABLE_ORDER)) {
        const SimConfigStore::Table* t = store.table(name);
        for (int r = 0; r < t->rows; ++r) {
            for (int c = 0; c < t->columns; ++c) {
                // The cell address is row times 16 plus column whatever the table's width, so row
                // 1 of an 8-column table starts at 10 hex. Cell j[3,4] with value 7F becomes
                // "mmttg34j7F".
                out.push_back("mmttg" + SimConfigStore::hexByte(static_cast<unsigned>(r * 16 + c), false) + name
                              + SimConfigStore::hexByte(static_cast<unsigned>(store.cell(name, r, c)), false));
            }
        }
    }
    out.push_back("mcs");
    out.push_back("bye");
    return out;
}



// The one line the report puts under a heading when it has nothing to list there.
const std::vector<std::string> ALL_GOOD = {"None! GOOD!!!"};

} // namespace

TEST(ConfigTransfer, FetchSendsBothDumpCommandsBeforeItReads)
{
    Rig rig;
    // Drops what was recorded while the rig was set up, so the counts below belong to the fetch
    // alone.
    rig.line.port.clear();
    const auto config = rig.firmware.getConfig(Firmware::FETCH_SCALARS | Firmware::FETCH_TABLES, nullptr);
    ASSERT_TRUE(config);
    // 42 scalars and 884 table cells: three 16 by 16 tables, four rows of 16, the 24 cells of h,
    // two curve tables of 8 and two of 6.
    EXPECT_EQ(config->getKeyValueHash().size(), 42u + 3 * 256 + 4 * 16 + 24 + 2 * 8 + 2 * 6);
    EXPECT_EQ(config->getKeyValueHash().at("boostTarget"), "55");
    EXPECT_EQ(config->getKeyValueHash().at("t[0,F]"), "23");
    std::vector<std::string> calls = rig.line.port.calls();
    const auto first = std::find(calls.begin(), calls.end(), "send mcd");
    ASSERT_NE(first, calls.end());
    // Whatever the engine exchanges before the first dump command, such as finding out the unit's
    // state, is cut off and not counted.
    calls.erase(calls.begin(), first);
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              std::vector<std::string>({"send mcd", "send mct", "readUntil"}));
    // Two sends, 42 scalar lines, 59 table rows and one empty read make 104 calls. A further read
    // after the empty one would cost a whole time-out and would show here.
    EXPECT_EQ(calls.size(), 2 + 42 + 59 + 1u) << "a read per line and the final empty one";
}

TEST(ConfigTransfer, AFetchReadsUntilTheFirstEmptyRead)
{
    TempDir seed;
    const std::string folder(seed.path().utf8_str());
    seed.write("config.txt", "alpha=01\nbeta=02\ngamma=03\n");
    seed.write("tables.txt", "");
    const std::string three = "struct config_t {\n uint8_t alpha;\n uint8_t beta;\n uint8_t gamma;\n};\n";
    // 310 keys are more than the 300 steps the progress announces, so this header shows that 300
    // is a display range and no limit on reading.
    const std::string many = "struct config_t {\n uint8_t pad[310];\n};\n";
    // Takes a pointer to member, so a case can name the single fault it sets while the others keep
    // their defaults.
    auto fault = [](int SimConfigFaults::*field, int value) {
        SimConfigFaults f;
        f.*field = value;
        return f;
    };
    // reads and keys differ on purpose. A line that is not UTF-8 is read and copied raw into the
    // dump, but adds no key: 4 reads, 2 keys. A blank line or a long pause ends the dump early,
    // and the keys after it are missing.
    const struct
    {
        const char* name;
        std::string header;
        SimConfigFaults faults;
        int reads; // the final empty read included
        size_t keys;
        std::string lines; // of the dump, LF ended, the last empty one included
        int pauseAfter = 0; // the unit's replies stop pauseMs after this many bytes
        int pauseMs = 150;
    } cases[] = {
        {"three lines", three, {}, 4, 3, "alpha=01\nbeta=02\ngamma=03\n\n"},
        {"a blank line ends it", three, fault(&SimConfigFaults::blankAfterLine, 2), 3, 2, "alpha=01\nbeta=02\n\n"},
        // A pause longer than the link bridges: the dump ends before it.
        {"a pause ends it", three, [] { SimConfigFaults f; f.gapAfterLine = 1; f.gapMs = 1200; return f; }(), 2, 1,
         "alpha=01\n\n"},
        {"a line that is not UTF-8", three, fault(&SimConfigFaults::badByteLine, 2), 4, 2,
         "alpha=01\nbeta=02\xFF\ngamma=03\n\n"},
        {"more than 300 lines", many, {}, 311, 310, ""},
        // Longer than a read's time-out, shorter than two: one line all the same.
        {"a line that stops halfway", three, {}, 4, 3, "alpha=01\nbeta=02\ngamma=03\n\n", 14, 1200},
        {"a line that stops between its end's two bytes", three, {}, 4, 3, "alpha=01\nbeta=02\ngamma=03\n\n", 18,
         1200},
        // The state probe before the fetch ("MenuPingx" and its line end)
        // is read back once its signature is in and the line is quiet; the
        // rest of it, late from a USB adapter, is no part of the dump.
        {"a state probe's line end that comes late", three, {}, 4, 3, "alpha=01\nbeta=02\ngamma=03\n\n", 9, 8},
        {"a state probe's last byte that comes late", three, {}, 4, 3, "alpha=01\nbeta=02\ngamma=03\n\n", 10, 8},
    };
    for (const auto& c : cases) {
        // The header has to be in the folder before the Rig is built, as the unit loads its
        // content in the constructor.
        seed.write("global.h", c.header);
        Rig rig(DEVICE_TIREL, STATE_MENU, folder);
        rig.line.unit().configMenu().setFaults(c.faults);
        // The identity is read before the pause is set, so that the pause falls into the fetch and
        // not into this exchange. The dump's head is compared with this identity further down.
        rig.line.protocol.readFirmwareInfo();
        SimFaults pause;
        pause.pauseAfter = c.pauseAfter;
        pause.pauseMs = c.pauseMs;
        rig.line.unit().setFaults(pause);
        LogCapture log;
        std::ostringstream dump;
        const auto config = rig.firmware.getConfig(Firmware::FETCH_SCALARS, &dump);
        ASSERT_TRUE(config) << c.name;
        EXPECT_EQ(config->getKeyValueHash().size(), c.keys) << c.name;

        // One step per read, counted from 0, and a closing step at 300. Three lines give 0 to 3
        // and then 300; the long dump runs past the range to 310 and then goes back to 300.
        std::vector<std::string> expected = {"init Config fetch Progress|Config line index:|300"};
        for (int i = 0; i < c.reads; ++i) {
            expected.push_back("notify " + std::to_string(i) + " " + std::to_string(i));
        }
        expected.push_back("notify 300 300");
        // The recorder is asked for the two kinds separately, so the list checks the order of the
        // steps but not where the init call fell among them.
        std::vector<std::string> progress = rig.observer.only("init");
        const std::vector<std::string> steps = rig.observer.only("notify");
        progress.insert(progress.end(), steps.begin(), steps.end());
        EXPECT_EQ(progress, expected) << c.name;
        EXPECT_TRUE(log.contains(wxString::Format("Config Line idx: %d", c.reads))) << c.name;

        const std::string head = UnicodeHelper::toCString(rig.line.protocol.getFirmwareInfo().toString());
        // The first 48 characters are the whole first line with its newline; this pins the text
        // once, while the check below only compares the dump with the protocol's own answer.
        EXPECT_EQ(head.substr(0, 48), "# FirmwareCompilationTime: Sep 02 2010 16:05:44\n");
        EXPECT_EQ(dump.str().substr(0, head.size()), head) << c.name;
        // The case with 310 lines leaves its text empty and is checked by its counts only.
        if (!c.lines.empty()) {
            EXPECT_EQ(dump.str().substr(head.size()), c.lines) << c.name;
        }
    }
}

TEST(ConfigTransfer, ATunersRoundTripOnTheN3)
{
    Project project;
    Rig rig(DEVICE_N3, STATE_RUNTIME);

    // The unit holds what the files say.
    auto config = project.config(rig.firmware);
    ASSERT_TRUE(config);
    // The second argument selects the upload. With false the engine only fetches and compares, so
    // this first run also proves that file and unit start out equal.
    EXPECT_EQ(rig.firmware.configMgr(config.get(), false), Firmware::CONFIG_EQUAL);
    EXPECT_EQ(rig.section("--Diff Value Found--(Config name: File| |ECU)"), ALL_GOOD);
    EXPECT_EQ(rig.section("--Missing Keys in config file--"), ALL_GOOD);
    EXPECT_EQ(rig.section("--Missing Keys in ECU--"), ALL_GOOD);

    // A scalar and a fuel cell edited, then uploaded.
    project.files["config.txt"] = replaced(project.files["config.txt"], "reqFuel=5A", "reqFuel=5B");
    project.files["tables.txt"] = replaced(project.files["tables.txt"], "j[3]=30 33 35 38 3A", "j[3]=30 33 35 38 7F");
    // The store is returned by value, so these edits change only the expectation and the unit
    // keeps its old bytes until the upload.
    SimConfigStore edited = rig.store();
    edited.setByte(2, 0x5B);
    // Address 34 hex is row 3, column 4, the fifth value of the row, which is the one that goes
    // from 3A to 7F in the file.
    edited.setCell('j', 0x34, 0x7F);
    config = project.config(rig.firmware);
    // Both records are cleared, because section() takes the first heading it finds and would
    // otherwise return the report of the earlier run.
    rig.line.unit().transcript().clear();
    rig.observer.calls.clear();
    EXPECT_EQ(rig.firmware.configMgr(config.get(), true), Firmware::CONFIG_EQUAL);
    const std::string received = rig.line.unit().transcript().joined(SimTranscript::RECEIVED);
    std::vector<std::string> upload = uploadCommands(edited);
    // The search skips what the unit received before the upload proper, since the engine first has
    // to bring it from runtime to its menu. From there on no stray byte may lie between the
    // commands.
    const size_t at = received.find("Manmtt");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(received.substr(at, joined(upload, "").size()), joined(upload, "")) << "the list byte for byte";
    // After the list the engine fetches both dumps again, which is how an upload can report that
    // file and unit are equal.
    upload.push_back("mcd");
    upload.push_back("mct");
    EXPECT_EQ(rig.line.commands(), upload);
    EXPECT_EQ(rig.store().byte("reqFuel"), 0x5B);
    EXPECT_EQ(rig.store().cell('j', 3, 4), 0x7F);
    EXPECT_EQ(rig.store().scalarLines(false), edited.scalarLines(false));
    EXPECT_EQ(rig.store().tableLines(false, false), edited.tableLines(false, false));
    EXPECT_EQ(rig.section("--Missing Keys in ECU--"), ALL_GOOD);
    EXPECT_EQ(rig.line.unit().state(), STATE_MENU) << "bye leaves the unit in its menu";
    // The total of 929 matches the list above: the opening command, 42 scalars, 884 cells and the
    // two closing commands.
    EXPECT_EQ(rig.observer.only("init Config upload")[0],
              "init Config upload Progress|Config line index:|" + std::to_string(2 + 42 + 856 + 2 * 8 + 2 * 6 + 1));

    // The dumps saved and loaded back.
    rig.line.protocol.readFirmwareInfo();
    EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), 0);
    const std::string head = "# FirmwareCompilationTime: Mar 14 2011 10:22:31\n# FirmwareSerialNumber: N3A000012345\n"
                             "# FirmwareVersion: 3.2.17\n";
    EXPECT_EQ(readFileBytes(project.dir.file("mcd-saved.txt")), head + Rig::dumpText(edited.scalarLines(false)));
    EXPECT_EQ(readFileBytes(project.dir.file("mct-saved.txt")), head + Rig::dumpText(edited.tableLines(false, false)));
    // Goes the whole way round: both saved dumps, loaded through the same header, have to give the
    // key hash of the configuration that was uploaded. The identity lines at the head must not
    // disturb the load.
    FirmwareConfig loaded;
    loaded.parseHeader(project.dir.file("global.h"));
    EXPECT_EQ(loaded.load(project.dir.file("mcd-saved.txt")), 0);
    EXPECT_EQ(loaded.load(project.dir.file("mct-saved.txt")), 0);
    EXPECT_EQ(loaded.getKeyValueHash(), config->getKeyValueHash());
}

TEST(ConfigTransfer, VerifyOnTheOtherDevices)
{
    // One device starts in its menu and the other in runtime, so the fetch has to work from either
    // state. Folder and unit are new in each pass.
    for (const auto& unit : {std::make_pair(DEVICE_TIREL, STATE_MENU), std::make_pair(DEVICE_ARM, STATE_RUNTIME)}) {
        Project project;
        Rig rig(unit.first, unit.second);
        auto config = project.config(rig.firmware);
        EXPECT_EQ(rig.firmware.configMgr(config.get(), false), Firmware::CONFIG_EQUAL) << unit.first;
    }
}

TEST(ConfigTransfer, TheValueRuleHoldsOverTheLine)
{
    // A dump that breaks off before the last nine table rows leaves b, h,
    // t and the four curve tables unreturned, listed in sorted order.
    std::vector<std::string> cut;
    // In sorted key order, as the report lists them, and not in the order of the dump. With their
    // widths these nine rows make 84 missing keys.
    const struct
    {
        const char* row;
        int columns;
    } rows[] = {{"a[0,", 8}, {"b[0,", 16}, {"d[0,", 6}, {"h[0,", 8}, {"h[1,", 8},
                {"h[2,", 8}, {"s[0,", 8}, {"t[0,", 16}, {"v[0,", 6}};
    for (const auto& r : rows) {
        for (int column = 0; column < r.columns; ++column) {
            // Columns are written as one hex digit, so a 16-column row runs from "t[0,0]" to
            // "t[0,F]".
            cut.push_back(std::string(r.row) + "0123456789ABCDEF"[column] + "]");
        }
    }
    const struct
    {
        const char* name;
        SimConfigFaults faults;
        int result;
        std::vector<std::string> unreturned;
    } cases[] = {
        {"lower-case values", [] { SimConfigFaults f; f.lowerCase = true; return f; }(), Firmware::CONFIG_EQUAL, ALL_GOOD},
        {"four-digit j cells", [] { SimConfigFaults f; f.wideJCells = true; return f; }(), Firmware::CONFIG_EQUAL, ALL_GOOD},
        {"a line that is not UTF-8", [] { SimConfigFaults f; f.badByteLine = 3; return f; }(), Firmware::CONFIG_DIFFERENT, {"reqFuel"}},
        {"a truncated dump", [] { SimConfigFaults f; f.stopAfterLine = 42 + 50; return f; }(), Firmware::CONFIG_DIFFERENT, cut},
        {"an extra line", [] { SimConfigFaults f; f.extraLines = {"bogus=01"}; return f; }(), Firmware::CONFIG_DIFFERENT, ALL_GOOD},
    };
    Project project;
    Rig rig;
    for (const auto& c : cases) {
        // The rig is shared by the cases. Setting a whole new fault record clears the previous
        // case's faults, which would otherwise add up.
        rig.line.unit().configMenu().setFaults(c.faults);
        rig.observer.calls.clear();
        auto config = project.config(rig.firmware);
        EXPECT_EQ(rig.firmware.configMgr(config.get(), false), c.result) << c.name;
        EXPECT_EQ(rig.section("--Missing Keys in ECU--"), c.unreturned) << c.name;
    }
}

TEST(ConfigTransfer, ASilentUnitFetchesNothingAndKeepsTheOldDumps)
{
    Project project;
    project.dir.write("mcd-saved.txt", "old mcd\n");
    project.dir.write("mct-saved.txt", "old mct\n");
    Rig rig;
    // Built before the unit goes silent, so that the fetch is the only step that can fail.
    auto config = project.config(rig.firmware);
    SimFaults silent;
    silent.silent = true;
    rig.line.unit().setFaults(silent);
    EXPECT_EQ(rig.firmware.configMgr(config.get(), false), Firmware::NOTHING_FETCHED);
    EXPECT_EQ(rig.messages().back(), "Error: no configuration received from the ECU!");
    EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), Firmware::DOWNLOAD_FAILED);
    EXPECT_EQ(readFileBytes(project.dir.file("mcd-saved.txt")), "old mcd\n");
    EXPECT_EQ(readFileBytes(project.dir.file("mct-saved.txt")), "old mct\n");

    // A unit that answers all but the table dump: the two files are
    // replaced together or not at all.
    rig.line.unit().setFaults(SimFaults());
    // 42 lines are exactly the scalars, so the first dump is whole and not one table row arrives.
    // This counts as a failed download; a dump with some of its rows is reported as incomplete
    // instead.
    SimConfigFaults tablesOnly;
    tablesOnly.stopAfterLine = 42;
    rig.line.unit().configMenu().setFaults(tablesOnly);
    EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), Firmware::DOWNLOAD_FAILED);
    EXPECT_EQ(readFileBytes(project.dir.file("mcd-saved.txt")), "old mcd\n");
    EXPECT_EQ(readFileBytes(project.dir.file("mct-saved.txt")), "old mct\n");

    // One download item writes the scalar dump only; none writes nothing.
    rig.line.unit().configMenu().setFaults(SimConfigFaults());
    // Index 5 is the table dump's item. It has to go before index 4, or the indexes would shift
    // and the wrong item would be removed.
    project.items.array.RemoveAt(5);
    project.dir.write("mcd-saved.txt", "old mcd\n");
    EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), 0);
    EXPECT_NE(readFileBytes(project.dir.file("mcd-saved.txt")), "old mcd\n");
    EXPECT_EQ(readFileBytes(project.dir.file("mct-saved.txt")), "old mct\n");
    project.items.array.RemoveAt(4);
    // Cleared so that the search below sees this last call only: with nowhere to save, the engine
    // reports success and does not even ask for a dump.
    rig.line.unit().transcript().clear();
    EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), 0);
    const auto commands = rig.line.commands();
    EXPECT_TRUE(std::find(commands.begin(), commands.end(), "mcd") == commands.end());
}

// The dump file a whole dump of these lines makes, after the identity
// lines the protocol last read.
std::string dumpFile(Rig& rig, const std::vector<std::string>& lines)
{
    return UnicodeHelper::toCString(rig.line.protocol.getFirmwareInfo().toString()) + Rig::dumpText(lines);
}

// Expected only when the dump simply ended short. If more came after a pause or an empty line, the
// keys were evidently there and a smaller header would be the wrong advice, so those cases leave
// it out.
const std::string FEWER_KEYS_HINT = "If the unit's firmware really has fewer keys, choose its own header under Base "
                                    "in the file set and download again.";

// The scalar dump is saved only when it holds every key global.h lists and
// its last line ended, also with no earlier dump; pauses up to the one the
// link bridges are part of the dump, whether between or inside lines.
TEST(ConfigDownload, AScalarDumpIsSavedWhenItHoldsEveryKeyOfTheHeader)
{
    Project project;
    // The scalar dump only: the table dump takes seconds on the line.
    project.items.array.RemoveAt(5);
    Rig rig; // a Tirel: its identity is its serial number alone
    rig.line.protocol.readFirmwareInfo();
    const std::vector<std::string> lines = rig.store().scalarLines(false);
    const std::string whole = dumpFile(rig, lines);
    // Counts the bytes of the first 20 lines as they cross the wire, with 2 more per line for CR
    // LF; the pause in the "inside" case is placed from this sum.
    size_t twenty = 0;
    for (size_t i = 0; i < 20; ++i) {
        twenty += lines[i].size() + 2;
    }
    const wxString mcd = project.dir.file("mcd-saved.txt");
    // Five missing keys are named and the rest is counted: 5 + 17 = 22 = 42 - 20.
    const std::string short20 = "The ECU's scalar dump came with 20 of the 42 keys global.h lists; missing: ase[2], "
                                "ase[3], wue[0], wue[1], wue[2] and 17 more.";
    const std::string more = " The ECU sent more after a pause of over a second or an empty line; that was dropped.";
    const std::string kept = "\n" + mcd.ToStdString() + " keeps its old content.";
    auto menu = [](int SimConfigFaults::*field, int line, int gapMs = 150) {
        SimConfigFaults f;
        f.*field = line;
        f.gapMs = gapMs;
        return f;
    };
    SimFaults inside;
    inside.pauseAfter = static_cast<int>(twenty) + 4;
    inside.pauseMs = 400;
    // The order matters. The first case needs a folder without a dump, and the second is the one
    // that creates it; the later refusals then have an old file to preserve. The gaps of 150 and
    // 900 ms are bridged, while 1400 ms is over the limit and ends the dump.
    const struct
    {
        const char* name;
        SimConfigFaults menu;
        SimFaults unit;
        int result;
        std::string error;
    } cases[] = {
        {"no earlier dump, 20 keys", menu(&SimConfigFaults::stopAfterLine, 20), {}, Firmware::DOWNLOAD_INCOMPLETE,
         short20 + "\n" + FEWER_KEYS_HINT + kept},
        {"150 ms after key 20", menu(&SimConfigFaults::gapAfterLine, 20), {}, 0, ""},
        {"900 ms after key 20", menu(&SimConfigFaults::gapAfterLine, 20, 900), {}, 0, ""},
        {"400 ms inside key 21", {}, inside, 0, ""},
        {"1.4 s after key 20", menu(&SimConfigFaults::gapAfterLine, 20, 1400), {}, Firmware::DOWNLOAD_INCOMPLETE,
         short20 + more + kept},
        {"an empty line after key 20", menu(&SimConfigFaults::blankAfterLine, 20), {}, Firmware::DOWNLOAD_INCOMPLETE,
         short20 + more + kept},
        {"key 21 breaks off", menu(&SimConfigFaults::cutLine, 21), {}, Firmware::DOWNLOAD_INCOMPLETE,
         "The ECU's scalar dump broke off in the middle of a line after 20 keys." + kept},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rig.line.unit().configMenu().setFaults(c.menu);
        rig.line.unit().setFaults(c.unit);
        // Notes the state before the run, because a refused download must neither change an
        // existing file nor create one that was not there.
        const bool before = wxFileExists(mcd);
        const std::string saved = before ? readFileBytes(mcd) : std::string();
        rig.observer.calls.clear();
        EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), c.result);
        EXPECT_EQ(rig.firmware.getDownloadError().ToStdString(), c.error);
        if (c.result == 0) {
            EXPECT_EQ(readFileBytes(mcd), whole);
            EXPECT_EQ(rig.firmware.getSavedFiles(), wxArrayString(1, &mcd));
        } else {
            EXPECT_EQ(wxFileExists(mcd), before);
            EXPECT_EQ(before ? readFileBytes(mcd) : std::string(), saved);
            // The observer gets the first line of the error only; the hint and the sentence about
            // the old file are left to getDownloadError().
            EXPECT_EQ(rig.messages().back(), "Error: " + c.error.substr(0, c.error.find('\n')));
            EXPECT_TRUE(rig.firmware.getSavedFiles().empty());
        }
        EXPECT_TRUE(rig.firmware.getDownloadNote().empty());
    }
    // Refused dumps are offered for keeping but are written beside the old file only when
    // keepBeside() is called, which this test does not do.
    EXPECT_FALSE(wxFileExists(Firmware::besidePath(mcd)));
}

// The two dump files come from one download: both are replaced only when
// both dumps are whole, and a file that cannot be written says which was.
TEST(ConfigDownload, BothFilesAreReplacedTogether)
{
    Project project;
    Rig rig;
    rig.line.protocol.readFirmwareInfo();
    const wxString mcd = project.dir.file("mcd-saved.txt");
    const wxString mct = project.dir.file("mct-saved.txt");
    const std::string scalars = dumpFile(rig, rig.store().scalarLines(false));
    const std::vector<std::string> rows = rig.store().tableLines(false, false);

    // A Tirel with no earlier dump.
    EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), 0);
    EXPECT_EQ(readFileBytes(mcd), scalars);
    EXPECT_EQ(readFileBytes(mct), dumpFile(rig, rows));
    EXPECT_EQ(rig.firmware.getSavedFiles().size(), 2u);
    EXPECT_EQ(rig.firmware.getSavedFiles().Last(), mct);

    // A table dump cut after 20 rows, after a whole scalar dump: neither is
    // replaced, and both new ones can be kept beside.
    project.dir.write("mcd-saved.txt", "old mcd\n");
    project.dir.write("mct-saved.txt", "old mct\n");
    SimConfigFaults cut;
    // All 42 scalars and 20 table rows. The message counts against 55 rows although this unit
    // sends 59, because the four curve tables are not demanded; 5 named and 30 more are the 35
    // that are missing.
    cut.stopAfterLine = 42 + 20;
    rig.line.unit().configMenu().setFaults(cut);
    EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), Firmware::DOWNLOAD_INCOMPLETE);
    EXPECT_EQ(rig.firmware.getDownloadError().ToStdString(),
              "The ECU's table dump came with 20 of the 55 table rows whole; missing: l[4], l[5], l[6], l[7], l[8] "
              "and 30 more.\n"
                  + (mcd + " and " + mct + " keep their old content.").ToStdString());
    // The scalar dump was whole and still must not replace its file, or the two files would come
    // from different downloads.
    EXPECT_EQ(readFileBytes(mcd), "old mcd\n");
    EXPECT_EQ(readFileBytes(mct), "old mct\n");
    const wxArrayString beside = rig.firmware.getBesidePaths();
    ASSERT_EQ(beside.size(), 2u);
    EXPECT_EQ(beside[0], project.dir.file("mcd-saved-new.txt"));
    EXPECT_EQ(beside[1], project.dir.file("mct-saved-new.txt"));
    EXPECT_TRUE(rig.firmware.keepBeside());
    EXPECT_EQ(readFileBytes(beside[0]), scalars);
    // The incomplete dump is kept as it came, with its 20 rows, and the saved list then names the
    // files beside and not the originals.
    EXPECT_EQ(readFileBytes(beside[1]), dumpFile(rig, std::vector<std::string>(rows.begin(), rows.begin() + 20)));
    EXPECT_EQ(rig.firmware.getSavedFiles(), beside);
    EXPECT_EQ(readFileBytes(mcd), "old mcd\n");

    // Both whole, the second file cannot be written: the first was replaced.
    rig.line.unit().configMenu().setFaults(SimConfigFaults());
    ASSERT_TRUE(wxRemoveFile(mct));
    // A folder in the file's place makes the write fail without relying on file permissions, which
    // some accounts bypass.
    ASSERT_TRUE(wxMkdir(mct));
    EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), Firmware::FILE_NOT_WRITTEN);
    const std::string error = rig.firmware.getFileError().ToStdString();
    // 15 is the length of "Cannot write " and ": " together. The reason that follows comes from
    // the system and varies, so only the start and the end of the message are compared.
    EXPECT_EQ(error.substr(0, mct.length() + 15), "Cannot write " + mct.ToStdString() + ": ");
    const std::string which = "\n" + (mcd + " was replaced with the new scalar dump; " + mct).ToStdString()
                              + " keeps its old content.";
    // Needed before the next line: with a shorter message the unsigned subtraction would wrap and
    // substr() would throw.
    ASSERT_GE(error.size(), which.size());
    EXPECT_EQ(error.substr(error.size() - which.size()), which);
    EXPECT_EQ(readFileBytes(mcd), scalars);
    // The folder has to go, or the next download could not write its file either.
    ASSERT_TRUE(wxRmdir(mct));

    // A unit that keeps only the eight tables every unit has, not the
    // sample unit's curve tables: its dumps are whole.
    SimConfigFaults eightTables;
    eightTables.noCurveTables = true;
    rig.line.unit().configMenu().setFaults(eightTables);
    EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), 0) << rig.firmware.getDownloadError();
    std::vector<std::string> unitRows;
    // Drops the rows whose table letter is a, s, v or d, one row each, which leaves 55 of the 59.
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(unitRows),
                 [](const std::string& r) { return std::string("asvd").find(r[0]) == std::string::npos; });
    ASSERT_EQ(unitRows.size(), 55u);
    EXPECT_EQ(readFileBytes(mct), dumpFile(rig, unitRows));
}

// A firmware that really sends fewer keys than global.h lists: the saved
// dump stays, the new one can be kept beside it, and with the firmware's
// own header the download goes through. Without a readable header the
// dump cannot be checked.
TEST(ConfigDownload, AFirmwareThatSendsFewerKeysIsNoDeadEnd)
{
    TempDir seed;
    std::string header = readFileBytes(wxString::FromUTF8((SAMPLE + "/global.h").c_str()));
    for (const char* member : {"    uint8_t fanOff;", "    uint8_t boostTarget;"}) {
        const size_t at = header.find(member);
        ASSERT_NE(at, std::string::npos) << member;
        // Erases from the member to the end of its line, newline included, so the header stays
        // well formed and lists 40 keys instead of 42.
        header.erase(at, header.find('\n', at) + 1 - at);
    }
    for (const char* name : {"config.txt", "tables.txt"}) {
        seed.write(name, readFileBytes(wxString::FromUTF8((SAMPLE + "/" + name).c_str())));
    }
    seed.write("global.h", header);
    Project project;
    project.items.array.RemoveAt(5);
    project.dir.write("mcd-saved.txt", "old mcd\n");
    // The unit gets the shorter header while the project keeps the full one; this mismatch is what
    // the test is about.
    Rig rig(DEVICE_TIREL, STATE_MENU, std::string(seed.path().utf8_str()));
    rig.line.protocol.readFirmwareInfo();
    const wxString mcd = project.dir.file("mcd-saved.txt");
    const std::string kept = "\n" + mcd.ToStdString() + " keeps its old content.";
    const std::string forty = dumpFile(rig, rig.store().scalarLines(false));

    EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), Firmware::DOWNLOAD_INCOMPLETE);
    EXPECT_EQ(rig.firmware.getDownloadError().ToStdString(),
              "The ECU's scalar dump came with 40 of the 42 keys global.h lists; missing: fanOff, boostTarget.\n"
                  + FEWER_KEYS_HINT + kept);
    EXPECT_EQ(readFileBytes(mcd), "old mcd\n");
    EXPECT_TRUE(rig.firmware.keepBeside());
    // The file kept beside is complete for this unit, as it holds the 40 keys it really has. Only
    // the comparison with the project's header made it incomplete.
    EXPECT_EQ(readFileBytes(project.dir.file("mcd-saved-new.txt")), forty);

    // The header cannot be read: the check cannot be made.
    FirmwareConfigItem* headerItem = project.items.array[1];
    headerItem->m_value = "gone.h";
    // Has its own result code, because here the fault lies with the header and nothing is known
    // about the dump. The old file stays in this case too.
    EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), Firmware::DOWNLOAD_UNCHECKED);
    EXPECT_EQ(rig.firmware.getDownloadError().ToStdString(),
              "The ECU's scalar dump could not be checked. The header file " + project.dir.file("gone.h").ToStdString()
                  + " does not exist." + kept);
    EXPECT_EQ(readFileBytes(mcd), "old mcd\n");

    // The way forward: the firmware's own header.
    project.dir.write("global-40.h", header);
    headerItem->m_value = "global-40.h";
    // The same dump that was refused above is now accepted, because the number of expected keys
    // comes from the header chosen in the file set.
    EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), 0);
    EXPECT_EQ(readFileBytes(mcd), forty);
}

// A dump lacking a key the last download from the same unit held is not
// whole; units whose identity could not be read are never the same.
TEST(ConfigDownload, TheLastDownloadOfTheSameUnit)
{
    Project project;
    project.items.array.RemoveAt(5);
    Rig rig;
    const wxString mcd = project.dir.file("mcd-saved.txt");
    SimConfigFaults extra;
    extra.extraLines = {"extra=01"};
    const std::string note = "The unit's identity could not be read: the dumps were not compared with its last "
                             "download.";
    for (const bool read : {true, false}) {
        SCOPED_TRACE(read ? "identity read" : "identity not read");
        // The unit is silent only while its identity is read, which leaves the serial number at
        // "INVALID". It answers again before the download, so the dumps themselves are whole in
        // both passes.
        rig.line.unit().setFaults([read] {
            SimFaults f;
            f.silent = !read;
            return f;
        }());
        rig.line.protocol.readFirmwareInfo();
        rig.line.unit().setFaults(SimFaults());
        EXPECT_EQ(rig.line.protocol.getFirmwareInfo().getSerialNumber() == "INVALID", !read);
        rig.line.unit().configMenu().setFaults(extra);
        // A key the header does not list is no reason to refuse; it is saved with the rest and
        // raises the count for this unit to 43.
        ASSERT_EQ(rig.firmware.configDownloadMgr(project.items.array), 0);
        const std::string saved = readFileBytes(mcd);
        EXPECT_NE(saved.find("\nextra=01\n"), std::string::npos);

        // Without the extra line the dump still holds all 42 keys of the header, so only the
        // comparison with the previous download can object.
        rig.line.unit().configMenu().setFaults(SimConfigFaults());
        if (read) {
            EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), Firmware::DOWNLOAD_INCOMPLETE);
            EXPECT_EQ(rig.firmware.getDownloadError().ToStdString(),
                      "The ECU's scalar dump lacks 1 of the 43 keys the last download from this unit held: extra.\n"
                          + mcd.ToStdString() + " keeps its old content.");
            EXPECT_EQ(readFileBytes(mcd), saved);
        } else {
            // With no known identity the old file might belong to another unit, so the shorter
            // dump replaces it and the note tells the user that the comparison was left out.
            EXPECT_EQ(rig.firmware.configDownloadMgr(project.items.array), 0);
            EXPECT_EQ(readFileBytes(mcd), dumpFile(rig, rig.store().scalarLines(false)));
            EXPECT_EQ(rig.firmware.getDownloadNote().ToStdString(), note);
        }
    }
}

TEST(ConfigTransfer, AnUploadThatCannotBeSentSendsNothing)
{
    Project project;
    Rig rig;
    // 1F0 is 496 and does not fit the single byte of this scalar.
    project.files["config.txt"] = replaced(project.files["config.txt"], "reqFuel=5A", "reqFuel=1F0");
    auto config = project.config(rig.firmware);
    // Cleared after the configuration is built, so that the final check covers the upload attempt
    // alone. The bad key has to be found before the first command goes out, or the unit would be
    // left with half a configuration.
    rig.line.unit().transcript().clear();
    EXPECT_EQ(rig.firmware.configMgr(config.get(), true), Firmware::UPLOAD_REFUSED);
    EXPECT_EQ(rig.messages(), std::vector<std::string>({"Error: cannot upload key: reqFuel"}));
    EXPECT_TRUE(rig.line.unit().transcript().joined(SimTranscript::RECEIVED).empty()) << "not one byte";
}

TEST(ConfigTransfer, AUnitThatStaysInRuntimeFailsTheUpload)
{
    Project project;
    project.files["config.txt"] = replaced(project.files["config.txt"], "reqFuel=5A", "reqFuel=5B");
    Rig rig(DEVICE_N3, STATE_RUNTIME);
    SimFaults refuse;
    // Makes the unit refuse to leave runtime many times over, so that the engine runs out of
    // attempts before the unit gives in.
    refuse.refuseTransitions = 100;
    rig.line.unit().setFaults(refuse);
    auto config = project.config(rig.firmware);
    EXPECT_EQ(rig.firmware.configMgr(config.get(), true), Firmware::UPLOAD_FAILED);
    const auto commands = rig.line.commands();
    EXPECT_TRUE(std::find(commands.begin(), commands.end(), "Manmtt") == commands.end());
    // The unit still has its old value and not the edited 5B, which confirms that no write got
    // through without the opening command.
    EXPECT_EQ(rig.store().byte("reqFuel"), 0x5A);
}

TEST(ConfigTransfer, BytesASlowUnitLostShowInTheNextVerify)
{
    // The unit starts with every byte 0, so every write it loses shows.
    TempDir zeros;
    zeros.write("global.h", readFileBytes(wxString::FromUTF8((SAMPLE + "/global.h").c_str())));
    zeros.write("config.txt", "");
    zeros.write("tables.txt", "");
    Project project;
    Rig rig(DEVICE_TIREL, STATE_MENU, std::string(zeros.path().utf8_str()));
    SimFaults slow;
    // The unit takes bytes more slowly than the line brings them and can hold only 16, so it has
    // to drop some of a long upload.
    slow.intakeRate = 600;
    slow.intakeBuffer = 16;
    rig.line.unit().setFaults(slow);
    auto config = project.config(rig.firmware);
    config->printKeyValueHash(false);
    // The program cannot tell: the unit does not answer an upload.
    EXPECT_EQ(rig.firmware.sendConfig(config->getUploadCommands()), 0);
    // Waits for proof that bytes were really dropped; without it the difference found at the end
    // could have another cause.
    EXPECT_TRUE(waitFor([&] { return !rig.line.unit().transcript().entries(SimTranscript::DISCARDED).empty(); },
                        SimLine::BUSY_WAIT_MS));
    // The unit forgets a half command after a second of quiet (the last
    // bytes may reach it a little after the program sent them).
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    // The verify runs against a unit without faults, so a difference can come only from the lost
    // writes and not from a disturbed dump.
    rig.line.unit().setFaults(SimFaults());
    EXPECT_EQ(rig.firmware.configMgr(config.get(), false), Firmware::CONFIG_DIFFERENT);
}

TEST(ConfigTransfer, AMigratedKeyReachesTheUnit)
{
    TempDir seed;
    const std::string folder(seed.path().utf8_str());
    seed.write("global.h", "struct config_t {\n uint8_t alpha;\n uint8_t primep;\n uint8_t beta;\n};\n");
    seed.write("config.txt", "alpha=01\nprimep=05\nbeta=02\n");
    seed.write("tables.txt", "");
    // The project starts from the same folder as the unit, and then its file gets the old key. The
    // unit holds 05 under primep, so the migrated value is distinguishable from what was there.
    Project project(folder);
    project.files["config.txt"] = "alpha=01\nprimepOLD=1E\nbeta=02\n";
    project.dir.makeProgramFolder();
    Rig rig(DEVICE_TIREL, STATE_MENU, folder);
    auto config = project.config(rig.firmware);

    // As the upload operation runs it: criteria, migration, the saved copy.
    ConfigCriteriaParser parser;
    // A root without criteria is valid. Validation then has nothing to judge, and the migration
    // still works, since its own subtraction of 2 does not come from the criteria file.
    ASSERT_TRUE(parser.parse(project.dir.write("config/ConfigCriteria.xml", "<ConfigCriteria/>")));
    parser.getConfigMgr()->validate(config.get());
    parser.getConfigMgr()->replace(config.get());
    ASSERT_TRUE(config->save(DirHelper::getDir(DIR_LOGS, true) + "replaced_config.txt"));
    EXPECT_EQ(readFileBytes(DirHelper::getDir(DIR_LOGS, true) + "replaced_config.txt"),
              "alpha=01\r\nprimep=1C\r\nbeta=02\r\n");

    // The list has to be produced after replace(), so that it carries 1C and not the value under
    // the old key.
    config->printKeyValueHash(false);
    EXPECT_EQ(rig.firmware.sendConfig(config->getUploadCommands()), 0);
    // The unit takes the last bytes once they are through the line, which
    // on a busy machine may be after the program is done with them.
    EXPECT_TRUE(waitFor(
        [&] {
            const auto commands = rig.line.commands();
            return std::find(commands.begin(), commands.end(), "g01c1C") != commands.end();
        },
        SimLine::BUSY_WAIT_MS));
    // Waited for separately, because the command may show up in the transcript before the store
    // has taken the byte.
    EXPECT_TRUE(waitFor([&] { return rig.store().byte("primep") == 0x1C; }, SimLine::BUSY_WAIT_MS));
}

TEST(ConfigTransfer, OneWireIdAndRawLines)
{
    Rig rig;
    // The text has a space before each of the 16 bytes, the first included; the count in the last
    // message is the number of bytes.
    EXPECT_EQ(rig.firmware.readOneWireId(), " 28 FF 4B 1C 62 16 03 A5 50 05 4B 46 7F FF 0C 10");
    const std::vector<std::string> messages = rig.messages();
    EXPECT_EQ(messages.front(), "C1 mxw");
    EXPECT_EQ(messages[12], "C1 mxw");
    EXPECT_EQ(messages[13], "One wire read Result: 16");

    TempDir dir;
    // The file's command makes the unit send its scalar dump, which the next call picks up from
    // the line, so the two calls belong together in this order.
    EXPECT_EQ(rig.firmware.sendFile(dir.write("commands.txt", "mcd\r\n")), 0);
    EXPECT_EQ(rig.firmware.readConfigLines(dir.file("lines.txt")), 0);
    // Raw lines are saved without the identity head that a download puts in front, so dumpText()
    // is compared and not dumpFile().
    EXPECT_EQ(readFileBytes(dir.file("lines.txt")), Rig::dumpText(rig.store().scalarLines(false)));
    EXPECT_EQ(rig.firmware.sendFile(dir.file("none.txt")), -1);
}
