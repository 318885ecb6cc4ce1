// The raw logger fed by the ECU producer while the GPS producer updates
// the GPS record and marks sentence starts.
#include "core/GPSData.h"
#include "core/RTDataRawLogger.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(RawLoggerThreadTest, EveryBlockCarriesOneWholeGpsRecord)
{
    TempDir dir;
    GPSData gps;
    RTDataRawLogger logger(&gps);
    logger.setGPSFlag(true);
    logger.setEnabled(true);
    logger.setBlockSize(512);
    logger.setRecordSize(56);
    logger.setFileName(dir.file("t.quorlog"));
    logger.setHeaderValue("DataLength", "56");
    logger.setHeaderValue("BlockSize", "512");
    unsigned char first[14];
    std::fill(first, first + 14, 0x11);
    // The record is set before the file opens and the threads start, so even the first block can
    // only hold 0x11 or 0x22.
    gps.set(first);
    ASSERT_TRUE(logger.open());

    const int frames = 8 * 2000;
    std::atomic<bool> done{false};
    std::thread gpsThread([&] {
        unsigned char fix[14];
        // Each fix is 14 equal bytes, so a record copied halfway through an update would show both
        // values.
        for (unsigned char v = 0x11; !done; v = v == 0x11 ? 0x22 : 0x11) {
            std::fill(fix, fix + 14, v);
            logger.markGPSCapture();
            gps.set(fix);
        }
    });
    std::thread ecuThread([&] {
        unsigned char frame[56] = {};
        for (int i = 0; i < frames; ++i) {
            logger.appendRecord(frame);
        }
    });
    ecuThread.join();
    // The flag is set once all frames are in and before the join below, which would otherwise wait
    // for ever.
    done = true;
    gpsThread.join();
    logger.close();

    const std::string bytes = readFileBytes(dir.file("t.quorlog"));
    // One header block plus 2000 data blocks; the last one is full and is written by close().
    ASSERT_EQ(bytes.size(), 512u * (1 + frames / 8));
    for (size_t b = 512; b < bytes.size(); b += 512) {
        const unsigned char v = static_cast<unsigned char>(bytes[b + 448]);
        ASSERT_TRUE(v == 0x11 || v == 0x22) << b / 512;
        // Byte 13 is left out because the logger stores the capture index there: a record number
        // from 0 to 7, or 255 when no sentence began.
        for (int i = 1; i < 13; ++i) {
            ASSERT_EQ(static_cast<unsigned char>(bytes[b + 448 + i]), v) << b / 512;
        }
        const unsigned char capture = static_cast<unsigned char>(bytes[b + 461]);
        ASSERT_TRUE(capture < 8 || capture == 255) << int(capture);
    }
}
