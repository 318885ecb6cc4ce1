// The replay input: records in order with their blocks' GPS records, the
// loop at the end of the file, and a second file selected mid-way.
#include "core/GPSData.h"
#include "core/RTDataInputRingBufferRawFile.h"
#include "core/RTDataRawLogger.h"
#include "core/RingBuffer.h"
#include "core/SyncObj.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// A raw log of blocks x 8 + extra records of 56 bytes, record i starting
// with first + i; each whole block's GPS record starts with 0xA0 + its
// block number.
wxString writeLog(const TempDir& dir, const wxString& name, int blocks, int first, int extra = 0)
{
    GPSData gps;
    RTDataRawLogger logger(&gps);
    logger.setGPSFlag(true);
    logger.setEnabled(true);
    logger.setBlockSize(512);
    logger.setRecordSize(56);
    logger.setFileName(dir.file(name));
    logger.setHeaderValue("DataLength", "56");
    logger.setHeaderValue("BlockSize", "512");
    EXPECT_TRUE(logger.open());
    unsigned char frame[56] = {};
    unsigned char position[GPSData::RECORD_LENGTH] = {};
    for (int i = 0; i < blocks * 8 + extra; ++i) {
        // A block takes the record of the moment the next record no
        // longer fits it.
        position[0] = static_cast<unsigned char>(0xA0 + (i > 0 ? (i - 1) / 8 : 0));
        gps.set(position);
        frame[0] = static_cast<unsigned char>(first + i);
        logger.appendRecord(frame);
    }
    logger.close();
    return dir.file(name);
}

struct Replay
{
    Replay() : ring(64, 256), input(&ring, nullptr, &sync) { input.setActive(true); }

    // The first byte of every queued record, and of its GPS record.
    std::vector<std::pair<int, int>> drain()
    {
        std::vector<std::pair<int, int>> out;
        while (!ring.isEmpty()) {
            out.emplace_back(ring.getReadSlot()[0], ring.getReadSlot()[56]);
            ring.advanceRead();
        }
        return out;
    }

    RingBuffer ring;
    SyncObj sync;
    RTDataInputRingBufferRawFile input;
};

} // namespace

TEST(RawFileInput, PlaysEveryRecordThenAnswersMinusTwoAndLoops)
{
    TempDir dir;
    Replay r;
    EXPECT_EQ(r.input.readNext(), -1) << "no header yet";
    EXPECT_FALSE(r.input.isReady());
    r.input.setFileName(writeLog(dir, "a.quorlog", 2, 1));
    ASSERT_EQ(r.input.ParseHeader(), 0);
    EXPECT_TRUE(r.input.isReady());
    for (int i = 0; i < 16; ++i) {
        ASSERT_EQ(r.input.readNext(), 0) << i;
    }
    EXPECT_EQ(r.input.readNext(), -2);
    EXPECT_EQ(r.input.readNext(), 0);
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < 16; ++i) {
        expected.emplace_back(1 + i, 0xA0 + i / 8);
    }
    expected.emplace_back(1, 0xA0);
    EXPECT_EQ(r.drain(), expected);

    // Another file mid-way starts at its first record; one that cannot be
    // read leaves it playing.
    r.input.readNext();
    r.input.setFileName(writeLog(dir, "b.quorlog", 1, 101));
    ASSERT_EQ(r.input.ParseHeader(), 0);
    r.drain();
    r.input.readNext();
    r.input.setFileName(dir.file("missing.quorlog"));
    EXPECT_EQ(r.input.ParseHeader(), -1);
    r.input.readNext();
    EXPECT_EQ(r.drain(), (std::vector<std::pair<int, int>>{{101, 0xA0}, {101, 0xA0}}));
}

// The zero padding after the last record of a partly filled last block
// never reaches the gauges: the file ends with its last frame.
TEST(RawFileInput, ALastBlocksPaddingIsNoRecord)
{
    TempDir dir;
    Replay r;
    r.input.setFileName(writeLog(dir, "part.quorlog", 1, 1, 3));
    ASSERT_EQ(r.input.ParseHeader(), 0);
    for (int i = 0; i < 11; ++i) {
        ASSERT_EQ(r.input.readNext(), 0) << i;
    }
    EXPECT_EQ(r.input.readNext(), -2);
    std::vector<std::pair<int, int>> expected;
    for (int i = 0; i < 11; ++i) {
        expected.emplace_back(1 + i, i < 8 ? 0xA0 : 0);
    }
    EXPECT_EQ(r.drain(), expected);
}
