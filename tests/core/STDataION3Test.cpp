#include "STDataUnitRig.h"

#include "SimConfigStore.h"
#include "base/SerialConfig.h"
#include "core/STDataIOFile.h"
#include "link/ECUStateMgr.h"
#include "link/SerialPortHandler.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Page 0 of 16 bytes, page 1 of 320 (more than a value write addresses),
// page 2 of 24 with a table and a bit field.
const char* const INI =
    "[Constants]\n"
    "nPages = 3\npageSize = 16, 320, 24\n"
    "pageActivate = \"P\\000\", \"P\\001\", \"P\\002\"\n"
    "pageReadCommand = \"R0\", \"R1\", \"R2\"\n"
    "pageValueWrite = \"W\", \"X\", \"Y\"\n"
    "burnCommand = \"B\"\n"
    "pageChunkWrite = \"a\", \"b\", \"c\"\n"
    "page = 0\n   s0 = scalar, U08, 3, \"\", 0.5, 0, 0, 127, 1\n"
    "page = 1\n   low = scalar, U08, 255, \"\", 1, 0\n   far = scalar, U08, 300, \"\", 1, 0\n"
    "page = 2\n   tbl = array, U08, 0, [4x4], \"\", 1, 0\n   flags = scalar, U08, 20, \"\", 1, 0\n"
    "   mode = bits, U08, 20, [2:4], \"a\", \"b\"\n";

struct UnitTest : ::testing::Test
{
    UnitTest() : u(INI)
    {
        u.simPages().setPage(0, pattern(16, 0x10));
        u.simPages().setPage(1, pattern(320, 0x40));
        u.simPages().setPage(2, pattern(24, 0xA0));
    }

    RecordingSTViewer& viewer(const char* name)
    {
        viewers.push_back(std::make_unique<RecordingSTViewer>(name, u.rig.config.get()));
        u.rig.manager.registerViewer(viewers.back().get());
        return *viewers.back();
    }

    UnitRig u;
    std::vector<std::unique_ptr<RecordingSTViewer>> viewers;
};

} // namespace

TEST_F(UnitTest, ReadAllFillsEveryPageInPageActivateOrder)
{
    EXPECT_TRUE(u.io.readAll());
    // The two runtime frames after the last page show it whole.
    EXPECT_EQ(u.commands(), (std::vector<std::string>{"R0", "R1", "R2", "A", "A"}));
    EXPECT_EQ(u.modelPage(0, 16), pattern(16, 0x10));
    EXPECT_EQ(u.modelPage(1, 320), pattern(320, 0x40));
    EXPECT_EQ(u.modelPage(2, 24), pattern(24, 0xA0));
}

TEST_F(UnitTest, ReadRequestsReadEachPageOnceInAscendingOrder)
{
    RecordingSTViewer& tbl = viewer("tbl");
    RecordingSTViewer& mode = viewer("mode");
    RecordingSTViewer& s0 = viewer("s0");
    u.rig.manager.process(); // the full read that selecting the unit asks for
    pumpEvents();
    u.line.unit().transcript().clear();
    u.simPages().setPage(2, pattern(24, 0x01));

    UpdateEventCount events(u.rig.manager);
    for (RecordingSTViewer* v : {&tbl, &mode, &s0, &tbl}) {
        u.rig.manager.requestRead(v);
    }
    u.rig.manager.process();
    pumpEvents();
    EXPECT_EQ(u.commands(), (std::vector<std::string>{"R0", "R2", "A", "A"}));
    EXPECT_EQ(events.count, 1);
    EXPECT_EQ(tbl.guiUpdates, 3) << "the full read, then twice for its two requests";
    EXPECT_EQ(tbl.shown[15], 0x10);
}

struct WrongLength
{
    int shortReplies;
    int longReplies;
    STDataION3::PageRead result;
    int reads;
};

void PrintTo(const WrongLength& c, std::ostream* out)
{
    *out << c.shortReplies << " short, " << c.longReplies << " long";
}

// One case a test: each wrong reply costs the line's quiet before the next.
struct WrongLengthTest : UnitTest, ::testing::WithParamInterface<WrongLength>
{
};

TEST_P(WrongLengthTest, RepliesAreRetriedFourTimesInAll)
{
    const WrongLength& c = GetParam();
    LogCapture log;
    std::fill_n(u.rig.model.getPage(0), 16, 0xEE);
    SimFaults faults;
    faults.shortPageReplies = c.shortReplies;
    faults.longPageReplies = c.longReplies;
    u.line.unit().setFaults(faults);
    const int before = u.simPages().pageReads();
    EXPECT_EQ(u.io.failSafePageRead(0), c.result);
    EXPECT_EQ(u.simPages().pageReads() - before, c.reads);
    EXPECT_EQ(u.modelPage(0, 16), c.result == STDataION3::READ ? pattern(16, 0x10) : std::vector<unsigned char>(16, 0xEE))
        << "a page counts only when exactly its size arrived";
    // Every wrong reply is logged; a unit held off the processor may
    // have sent less of it by the read's time-out, so the count it
    // shows is not compared.
    const int wrong = c.shortReplies > 0 ? c.shortReplies : c.longReplies;
    EXPECT_EQ(log.count("expected:16"), std::min(wrong, 4));
}

// A whole reply counts once the two runtime frames after it came whole too.
INSTANTIATE_TEST_SUITE_P(UnitTest, WrongLengthTest,
                         ::testing::Values(WrongLength{4, 0, STDataION3::FAILED, 4},
                                           WrongLength{0, 4, STDataION3::FAILED, 4},
                                           WrongLength{0, 3, STDataION3::READ, 4},
                                           WrongLength{1, 0, STDataION3::READ, 2}),
                         [](const ::testing::TestParamInfo<WrongLength>& info) {
                             return std::to_string(info.param.shortReplies) + "Short" +
                                    std::to_string(info.param.longReplies) + "Long";
                         });

TEST_F(UnitTest, AFailedPageRefreshesNoViewerOfIt)
{
    RecordingSTViewer& s0 = viewer("s0");
    RecordingSTViewer& tbl = viewer("tbl");
    SimFaults faults;
    faults.shortPageReplies = 4;
    u.line.unit().setFaults(faults);
    u.rig.manager.process();
    pumpEvents();
    EXPECT_EQ(s0.guiUpdates, 0) << "page 0 failed";
    EXPECT_EQ(tbl.guiUpdates, 1);
}

TEST_F(UnitTest, PassSendsWritesThenBurnThenReads)
{
    RecordingSTViewer& tbl = viewer("tbl");
    RecordingSTViewer& s0 = viewer("s0");
    RecordingSTViewer& mode = viewer("mode");
    u.rig.manager.process();
    pumpEvents();
    u.line.unit().transcript().clear();

    UpdateEventCount events(u.rig.manager);
    EXPECT_TRUE(tbl.edit({{3, 0x33}, {9, 0x39}}));
    EXPECT_TRUE(s0.edit({{0, 10.0}, {5, 1.0}}));
    EXPECT_TRUE(mode.edit({{0, 7}}));
    u.rig.manager.requestBurn();
    u.rig.manager.requestRead(&mode);
    u.rig.manager.process();
    pumpEvents();

    const int flags = (0xA0 + 20) | (7 << 2);
    EXPECT_EQ(u.commands(), (std::vector<std::string>{
                                valueWrite('Y', 3, 0x33), valueWrite('Y', 9, 0x39),
                                valueWrite('W', 3, 20), valueWrite('Y', 20, flags), "B", "R2", "A", "A"}));
    EXPECT_FALSE(tbl.hasPending()) << "sent cells are pending no more";
    EXPECT_EQ(events.count, 1);
    EXPECT_EQ(mode.guiUpdates, 2);
    EXPECT_EQ(tbl.guiUpdates, 1) << "written viewers are not read back";
    std::vector<unsigned char> page2 = pattern(24, 0xA0);
    page2[3] = 0x33;
    page2[9] = 0x39;
    page2[20] = static_cast<unsigned char>(flags);
    EXPECT_EQ(u.simPages().ram(2), page2);
    EXPECT_EQ(u.simPages().stored(2), page2) << "burnt";
    EXPECT_EQ(u.simPages().ram(0)[3], 20);
}

TEST_F(UnitTest, OffsetsAValueWriteCannotAddressAreRefused)
{
    LogCapture log;
    RecordingSTViewer& far = viewer("far");
    RecordingSTViewer& low = viewer("low");
    u.rig.manager.process();
    u.line.unit().transcript().clear();

    wxString why;
    EXPECT_FALSE(u.rig.manager.canStore(far, why));
    EXPECT_NE(why.Find("offset 300"), wxNOT_FOUND) << why;
    EXPECT_FALSE(far.edit({{0, 1}}));
    EXPECT_FALSE(far.hasPending());
    EXPECT_TRUE(low.edit({{0, 2}}));
    // Even a pending cell there is never sent.
    {
        auto lock = far.lockCells();
        far.getPending().insert(0);
    }
    STDataIOBase::ViewerList list{&far};
    EXPECT_TRUE(u.io.writeData(list));
    u.rig.manager.process();
    EXPECT_TRUE(waitFor([&] { return u.simPages().valueWrites() == 1; }));
    EXPECT_EQ(u.commands(), (std::vector<std::string>{valueWrite('X', 255, 2)}))
        << "never sent wrapped";
    EXPECT_EQ(log.count("offset 300 of page 1 is beyond what a value write addresses"), 1);
}

TEST_F(UnitTest, TakingTheUnitOfflineEndsThePassBetweenPages)
{
    RecordingSTViewer& s0 = viewer("s0");
    int checks = 0;
    u.rig.manager.setStopCheck([&] { return ++checks > 1; });
    u.rig.manager.process();
    EXPECT_EQ(u.commands(), (std::vector<std::string>{"R0"}));
    pumpEvents();
    EXPECT_EQ(s0.guiUpdates, 0) << "an unfinished read-all refreshes nothing";

    // Between attempts too: a wrong reply is not asked again.
    SimFaults faults;
    faults.shortPageReplies = 4;
    u.line.unit().setFaults(faults);
    checks = 1;
    EXPECT_EQ(u.io.failSafePageRead(0), STDataION3::STOPPED);
    EXPECT_EQ(u.simPages().pageReads(), 2);

    u.line.unit().setFaults(SimFaults());
    u.rig.manager.setStopCheck(nullptr);
    u.rig.manager.process();
    // Three pages and the two frames that show the last whole.
    EXPECT_EQ(u.commands().size(), 7u) << "the read-all stayed queued and runs whole";
    pumpEvents();
    EXPECT_EQ(s0.guiUpdates, 1);
}

TEST_F(UnitTest, WritesQueuedDuringAReadGoOutBeforeItsNextPage)
{
    RecordingSTViewer& mode = viewer("mode");
    bool edited = false;
    // The GUI's edit lands between two page reads: the stop check runs
    // there, under the manager's lock, as a GUI request would wait for it.
    u.rig.manager.setStopCheck([&] {
        if (!edited && u.simPages().pageReads() == 1) {
            edited = true;
            mode.edit({{0, 5}});
        }
        return false;
    });
    u.rig.manager.process();
    const int flags = 5 << 2; // page 2 was not read yet: its other bits are 0
    EXPECT_EQ(u.commands(),
              (std::vector<std::string>{"R0", valueWrite('Y', 20, flags), "R1", "R2", "A", "A"}));
    EXPECT_EQ(u.rig.model.getRaw("mode"), flags) << "the read kept the edit";
}

// A unit that pauses inside its page replies, as long as a read's whole
// time-out and beyond: the rest of a paused reply and the start of the
// next add up to a page (4 + 20 bytes of page 2), and such a rotated page
// must never be taken. A page is read whole or fails and keeps its bytes.
TEST(STDataION3, PagesOfAUnitPausingInsideThemAreNeverRotated)
{
    int read = 0;
    for (const int rate : {9600, 115200}) {
        UnitRig u(INI, rate);
        u.line.unit().setUnitBaud(rate);
        u.simPages().setPage(1, pattern(320, 0x40));
        u.simPages().setPage(2, pattern(24, 0xA0));
        for (const int pauseMs : {40, 90, 120, 300, 400, 700}) {
            SimFaults pause;
            pause.pauseAfter = 20;
            pause.pauseMs = pauseMs;
            u.line.unit().setFaults(pause);
            for (const int page : {2, 1}) {
                const size_t size = page == 2 ? 24 : 320;
                const std::string name = std::to_string(rate) + " baud, " + std::to_string(pauseMs) + " ms, page " +
                                         std::to_string(page);
                std::fill_n(u.rig.model.getPage(static_cast<unsigned>(page)), size, 0xEE);
                const STDataION3::PageRead result = u.io.failSafePageRead(page);
                if (result == STDataION3::READ) {
                    ++read;
                    EXPECT_EQ(u.modelPage(static_cast<unsigned>(page), size), u.simPages().ram(page)) << name;
                } else {
                    EXPECT_EQ(result, STDataION3::FAILED) << name;
                    EXPECT_EQ(u.modelPage(static_cast<unsigned>(page), size), std::vector<unsigned char>(size, 0xEE))
                        << name;
                }
            }
        }
    }
    EXPECT_GT(read, 0);
}

TEST(STDataION3, SerialErrorEndsThePageReadAtOnce)
{
    LogCapture log;
    auto config = description(INI);
    SerialConfig settings;
    settings.setPort("/nonexistent/orvex-tty");
    SerialPortHandler port(&settings);
    QuorProtocol protocol(&port, new ECUStateMgr(&port));
    STDataModelSerial model(config.get());
    STDataION3 io(config.get(), &protocol);
    io.setModel(&model);
    EXPECT_EQ(io.failSafePageRead(0), STDataION3::FAILED);
    EXPECT_EQ(log.count("STDataION3::readData() Exception: "), 1);
}

namespace {

const wxString SAMPLE_FOLDER = wxString(ORVEX_TEST_SOURCE_DIR) + "/data/config/";

// The sample unit on the line, its pages seeded from the sample tuning
// files, which lie in a program folder of their own.
struct SampleUnit : UnitRig
{
    SampleUnit() : UnitRig(readFileBytes(sampleIni()))
    {
        SimConfigStore store;
        seeded = store.load(SAMPLE_FOLDER.ToStdString(), error);
        simPages().seed(store);
        dir.makeProgramFolder();
        for (const char* name : {"config.txt", "tables.txt"}) {
            dir.write(wxString("config/") + name, readFileBytes(SAMPLE_FOLDER + name));
        }
    }

    std::string error;
    bool seeded = false;
    TempDir dir;
};

} // namespace

TEST(STDataION3, SampleUnitAndSampleTuningFilesHoldTheSamePages)
{
    SampleUnit u;
    ASSERT_TRUE(u.seeded) << u.error;
    EXPECT_TRUE(u.io.readAll());

    TuningRig files(sampleDescription());
    STDataIOFile io(files.config.get(), tuningFiles());
    startFiles(files, io);

    const ControllerDescriptor& paging = u.rig.config->getControllerDescriptor();
    for (int i = 0; i < paging.getNPages(); ++i) {
        const int page = paging.getPageActivate(static_cast<size_t>(i));
        const size_t size = static_cast<size_t>(paging.getPageSize(page));
        const unsigned char* fromFiles = files.model.getPage(static_cast<unsigned>(page));
        EXPECT_EQ(u.modelPage(static_cast<unsigned>(page), size),
                  std::vector<unsigned char>(fromFiles, fromFiles + size))
            << "page " << page;
    }
}

// An edit belongs to the store that was current when it was made: when
// the other becomes current before it was written, it is refused visibly
// and reaches neither.
TEST(STDataION3, EditsForOneStoreNeverReachTheOther)
{
    SampleUnit u;
    ASSERT_TRUE(u.seeded) << u.error;
    const wxString& sample = SAMPLE_FOLDER;
    STDataIOFile files(u.rig.config.get(), tuningFiles());
    u.rig.manager.addIO(1, &files);
    files.setMap();
    RecordingSTViewer fuel("reqFuel", u.rig.config.get());
    u.rig.manager.registerViewer(&fuel);
    u.rig.manager.process();
    pumpEvents();
    const auto configTxt = [&] { return readFileBytes(u.dir.file("config/config.txt")); };

    // Made for the unit; the files become current before the unit's pass.
    EXPECT_TRUE(fuel.edit({{0, 12.0}}));
    u.rig.manager.selectIO(1);
    pumpEvents();
    EXPECT_EQ(configTxt(), readFileBytes(sample + "config.txt"));
    EXPECT_NE(fuel.refusal.Find("from the unit to the tuning files"), wxNOT_FOUND) << fuel.refusal;
    EXPECT_FALSE(fuel.hasPending());
    EXPECT_NEAR(fuel.shown[0], 9.0, 1e-9) << "the window shows what the files hold";

    // Made for the files; the unit becomes current before the files' pass.
    fuel.refusal.clear();
    EXPECT_TRUE(fuel.edit({{0, 11.0}}));
    u.rig.manager.selectIO(0);
    pumpEvents();
    u.rig.manager.process();
    pumpEvents();
    EXPECT_EQ(configTxt(), readFileBytes(sample + "config.txt"));
    EXPECT_NE(fuel.refusal.Find("from the tuning files to the unit"), wxNOT_FOUND) << fuel.refusal;
    EXPECT_EQ(u.simPages().valueWrites(), 0) << "neither edit reached the unit";
    EXPECT_EQ(u.simPages().ram(5)[2], 0x5A);
    EXPECT_NEAR(fuel.shown[0], 9.0, 1e-9);
}
