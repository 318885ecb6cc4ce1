/*
 * Checks the datalog writer as a viewer that turns decoded values into tab-separated lines, and
 * that works out time and capture-line values as it goes. Some tests run it behind a manager,
 * where an input decodes a record into the requested names and the viewers are then refreshed; the
 * others call refresh with a map built by hand. The writer takes its columns from a list of raw
 * pointers, so the columns are declared before it and outlive it. Where a file is checked, its
 * bytes are compared whole, which also pins down the header, the trailing tabs and the line ends.
 */
#include "FakeInputs.h"

#include "core/RTDataLogWriter.h"
#include "description/DatalogEntry.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

// Owns the entries and keeps the pointer list the writer takes. Each entry has its own heap
// allocation, so the pointers in the list stay valid when the vector grows or the struct is moved
// out of twoColumns().
struct Columns
{
    std::vector<std::unique_ptr<DatalogEntry>> owned;
    MTConfigData::DatalogList list;

    void add(const char* name, const char* type, const char* format)
    {
        owned.push_back(std::make_unique<DatalogEntry>(name, name, type, format));
        list.push_back(owned.back().get());
    }
};

// Two integer columns, "a" and "b".
Columns twoColumns()
{
    Columns c;
    c.add("a", "int", "%d");
    c.add("b", "int", "%d");
    return c;
}

// The input, added to the manager and selected.
template <class Input>
Input* selected(RTDataMgrFacade& mgr, Input* input)
{
    // The input has to be registered first, since selecting goes by type among the inputs the
    // manager knows. The pointer comes back with its own type, so a test can still reach members
    // such as whileWaiting.
    mgr.addInput(input);
    mgr.selectInput(input->getType());
    return input;
}

// An input the consumer waits on: something may happen during the wait
// (logging starts), or the wait may end without a record (an input switch).
class WaitingInput : public CountingInput
{
public:
    using CountingInput::CountingInput;

    int updateViewerModel() override
    {
        // The hook runs before the record is decoded, as if the wait were still going on. It is
        // moved out and cleared first, so it runs once even if it leads back here; a moved-from
        // function has no specified state, hence the explicit null.
        if (whileWaiting) {
            const std::function<void()> f = std::move(whileWaiting);
            whileWaiting = nullptr;
            f();
        }
        // Also good for one call. Returning before the base class decodes means that no record
        // number is used up.
        if (noRecord) {
            noRecord = false;
            return NO_RECORD;
        }
        return CountingInput::updateViewerModel();
    }

    std::function<void()> whileWaiting;
    bool noRecord = false;
};

} // namespace

// The gauge has asked for "a" alone, so record 2 is decoded into a map without "b" although the
// log joins during that wait. The log must leave that record out rather than write half a line, so
// its first line is record 3, while the gauge still counts records 1 to 4.
TEST(RTDataLogWriter, EveryLineIsARecordDecodedWithTheLogsColumns)
{
    TempDir dir;
    const Columns c = twoColumns();
    RTDataMgrFacade mgr;
    WaitingInput* input = selected(mgr, new WaitingInput(INPUT_TYPE_ECU));
    RecordingViewer gauge({"a"});
    mgr.addViewer(&gauge);
    gauge.setRTDataMgr(&mgr);
    mgr.updateViewers(); // record 1

    // Logging starts while the consumer waits for record 2, which is then
    // decoded without the log's "b"; a viewer that comes and goes in the
    // same wait sees nothing.
    RTDataLogWriter w(c.list);
    ASSERT_TRUE(w.set(dir.file("datalog.log"), RTDataLogWriter::WRITE));
    RecordingViewer passing({"x"});
    input->whileWaiting = [&] {
        mgr.addViewer(&w);
        w.setRTDataMgr(&mgr);
        mgr.addViewer(&passing);
        mgr.removeViewer(&passing);
    };
    EXPECT_EQ(mgr.updateViewers(), 0); // record 2
    input->noRecord = true;
    EXPECT_EQ(mgr.updateViewers(), 0); // woken without a record
    mgr.updateViewers();               // record 3
    mgr.updateViewers();               // record 4
    mgr.removeViewer(&w);
    // Moving the writer to another file closes the first one, so the bytes read next are complete.
    w.set(dir.file("other.log"), RTDataLogWriter::WRITE);
    EXPECT_EQ(readFileBytes(dir.file("datalog.log")), "#orVEX\na\tb\t\n3\t3\t\n4\t4\t\n");
    EXPECT_EQ(gauge.refreshes, 4) << "one refresh per record";
    EXPECT_EQ(gauge.snapshot().find("a")->second, 4.0);
    EXPECT_EQ(passing.refreshes, 0);
    mgr.removeViewer(&gauge);
}

TEST(RTDataLogWriter, HeaderLinesAndValueFormats)
{
    TempDir dir;
    Columns c;
    c.add("RPM", "int", "%d");
    c.add("afr", "float", "%.1f");
    c.add("gone", "float", "%.2f");
    c.add("Time", "Int", "%.0f"); // only exactly "int" is an integer
    RTDataLogWriter w(c.list);
    ASSERT_TRUE(w.set(dir.file("datalog.log"), RTDataLogWriter::WRITE));
    RTDataValueMap v;
    w.addRequests(v);
    // A column whose name is missing from the map is written as "---", which keeps the later
    // columns in place.
    v.erase("gone");
    struct Case { double rpm; const char* text; };
    // Integer columns drop the fraction towards zero (-7.8 gives -7), stop at the limits of a
    // 32-bit int, and write 0 for a value that is not a number. Without the limits, converting
    // 1e12 to int would be undefined.
    const Case cases[] = {{1234.9, "1234"}, {-7.8, "-7"}, {1e12, "2147483647"},
                          {-1e12, "-2147483648"}, {NAN, "0"}};
    std::string expected = "#orVEX\nRPM\tafr\tgone\tTime\t\n";
    for (const Case& k : cases) {
        v["RPM"] = k.rpm;
        v["afr"] = 3.14159;
        // Tells the two kinds of column apart: "%.0f" rounds 12.6 to 13, where an integer column
        // would cut it to 12.
        v["Time"] = 12.6;
        w.refresh(v);
        expected += std::string(k.text) + "\t3.1\t---\t13\t\n";
    }
    w.set(dir.file("other.log"), RTDataLogWriter::WRITE); // closes the first
    EXPECT_EQ(readFileBytes(dir.file("datalog.log")), expected);
    EXPECT_EQ(w.getFileName(), dir.file("other.log"));
}

TEST(RTDataLogWriter, AppendingRepeatsTheHeaderAndFailuresChangeNothing)
{
    TempDir dir;
    Columns c;
    c.add("secl", "int", "%d");
    const wxString path = dir.file("datalog.log");
    {
        RTDataLogWriter w(c.list);
        ASSERT_TRUE(w.set(path, RTDataLogWriter::WRITE));
        RTDataValueMap v;
        v["secl"] = 1;
        w.refresh(v);
    }
    RTDataLogWriter w(c.list);
    ASSERT_TRUE(w.set(path, RTDataLogWriter::APPEND));
    // The directory does not exist, so the open fails. The writer must still hold the earlier
    // file: the line with 2 below goes there, under the second header.
    EXPECT_FALSE(w.set(dir.file("no/such/dir/x.log"), RTDataLogWriter::WRITE));
    EXPECT_EQ(w.getFileName(), path);
    RTDataValueMap v;
    v["secl"] = 2;
    w.refresh(v);
    // The writer still has the file open here, so a line must have reached it by the time refresh
    // returns.
    EXPECT_EQ(readFileBytes(path), "#orVEX\nsecl\t\n1\t\n#orVEX\nsecl\t\n2\t\n");
}

// Within a block of 8 the value is the captured index minus the record's place in the block: with
// 3, the record at place 0 gets 3, place 3 gets 0 and place 7 gets -4. An index of 255 starts no
// new count; the old one runs on from -4 to -5 and ends at -12.
TEST(RTDataLogWriter, CaptureLineCountsFromTheCapturedRecord)
{
    Columns none;
    RTDataLogWriter w(none.list);
    w.setRecordsPerBlock(8);
    RTDataValueMap v;
    std::vector<int> seen;
    auto block = [&](int capture) {
        for (int i = 0; i < 8; ++i) {
            v["capturedIdx"] = capture;
            w.refresh(v);
            seen.push_back(static_cast<int>(v["gpsCaptureLine"]));
        }
    };
    block(3);
    block(3);
    block(255);
    const std::vector<int> expected{3, 2, 1, 0, -1, -2, -3, -4, 3, 2, 1, 0, -1, -2, -3, -4,
                                    -5, -6, -7, -8, -9, -10, -11, -12};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(v.find("time") != v.end()) << "derived values exist without columns";
    EXPECT_TRUE(v.find("secl") != v.end());
}

TEST(RTDataLogWriter, TimeFollowsTheLinesAndIsPulledToTheUnitsSeconds)
{
    LogCapture quiet;
    Columns none;
    RTDataLogWriter w(none.list);
    RTDataValueMap v;
    std::vector<double> time;
    const int linesPerSecond = 14;
    for (int line = 0; line < 20 * linesPerSecond; ++line) {
        // The seconds counter ticks after the first 5 lines, then every 14.
        v["secl"] = line < 5 ? 0 : 1 + (line - 5) / linesPerSecond;
        w.refresh(v);
        time.push_back(v["time"]);
    }
    EXPECT_EQ(time[0], 0.0);
    for (int line = 1; line < 5 + 2 * linesPerSecond; ++line) {
        EXPECT_NEAR(time[line] - time[line - 1], 0.07, 1e-9) << line;
    }
    // At the third tick: the lines before the first tick plus two seconds,
    // plus the interval moved halfway towards 1/14 s.
    const int third = 5 + 2 * linesPerSecond;
    EXPECT_NEAR(time[third], 5 * 0.07 + 2 + (0.07 + 1.0 / 14) / 2, 1e-9);
    // The interval starts about 0.0014 away from 1/14, so a writer that stopped adjusting it would
    // fail this tolerance.
    EXPECT_NEAR(w.getInterval(), 1.0 / linesPerSecond, 1e-4);
    EXPECT_TRUE(quiet.contains("ecuElapsedTime: "));
}

TEST(RTDataLogWriter, FollowsTheManagersValuesAcrossRebuildsAndInputChanges)
{
    TempDir dir;
    const Columns c = twoColumns();
    RTDataMgrFacade mgr;
    selected(mgr, new CountingInput(INPUT_TYPE_RAWLOG));
    RTDataLogWriter w(c.list);
    ASSERT_TRUE(w.set(dir.file("l.log"), RTDataLogWriter::WRITE));
    mgr.addViewer(&w);
    w.setRTDataMgr(&mgr);
    mgr.updateViewers();
    mgr.updateViewers();
    // Another viewer rebuilds the map; a new input empties it.
    RecordingViewer other({"x"});
    mgr.addViewer(&other);
    mgr.updateViewers();
    // Same type, so it takes the place of the first input. Its own count starts at 1, which is why
    // the last line is 1 and not 4; the writer is not registered again and must still get both
    // columns.
    mgr.addInput(new CountingInput(INPUT_TYPE_RAWLOG));
    mgr.selectInput(INPUT_TYPE_RAWLOG);
    mgr.updateViewers();
    mgr.removeViewer(&other);
    mgr.removeViewer(&w);
    w.set(dir.file("other.log"), RTDataLogWriter::WRITE);
    EXPECT_EQ(readFileBytes(dir.file("l.log")), "#orVEX\na\tb\t\n1\t1\t\n2\t2\t\n3\t3\t\n1\t1\t\n");
}
