// A raw log written by the logger, decoded record by record through a
// manager as the converter does.
#include "DecoderFixture.h"

#include "core/GPSData.h"
#include "core/RTDataInputRawLog.h"
#include "core/RTDataRawLogger.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

TEST(RTDataInputRawLog, DecodesEveryRecordWithItsBlocksGpsRecord)
{
    LogCapture log;
    TempDir dir;
    auto config = sampleDescription();
    GPSData gps;
    // The first four bytes, high byte first, are 0x02D1BDA0 = 47300000: 47 degrees and 30.0000
    // minutes in ten-thousandths of a minute, hence the 47.5 expected below. The other ten bytes
    // are zero.
    unsigned char fix[14] = {0x02, 0xD1, 0xBD, 0xA0}; // 4730.0000 N
    gps.set(fix);
    const wxString path = dir.file("N3-log.quorlog");
    {
        // The logger lives in its own scope so that its destructor has finished the file before
        // the reader opens it.
        RTDataRawLogger logger(&gps);
        logger.setGPSFlag(true);
        logger.setEnabled(true);
        logger.setBlockSize(512);
        logger.setRecordSize(56);
        logger.setFileName(path);
        logger.setHeaderValue("DataLength", "56");
        logger.setHeaderValue("BlockSize", "512");
        ASSERT_TRUE(logger.open());
        unsigned char frame[56] = {};
        // High byte first: record 19 is 1900 = 0x076C, stored as 07 6C.
        for (int i = 0; i < 20; ++i) {
            // RPM = 100 x record number
            frame[6] = static_cast<unsigned char>((i * 100) >> 8);
            frame[7] = static_cast<unsigned char>((i * 100) & 0xFF);
            logger.appendRecord(frame);
        }
    }

    RTDataMgrFacade mgr;
    auto* input = new RTDataInputRawLog(config.get());
    EXPECT_EQ(input->readNext(), -1) << "no header yet";
    EXPECT_FALSE(input->isReady());
    input->setFileName(path);
    ASSERT_EQ(input->ParseHeader(), 0);
    EXPECT_TRUE(log.contains("RTDataInputRawLog::ParseHeader() RTDataPerBlock: 8"));
    EXPECT_EQ(input->getRecordsPerBlock(), 8);
    // One header block and three data blocks: 20 records at 8 per block fill two and start a
    // third. The position is already 1024 because the first data block is read along with the
    // header.
    EXPECT_EQ(input->getLength(), 512 * 4);
    EXPECT_EQ(input->getPosition(), 1024);
    mgr.setRawLogInput(input);
    EXPECT_EQ(mgr.getCurrInputType(), INPUT_TYPE_RAWLOG);
    EXPECT_TRUE(input->isActive());

    RecordingViewer v({"RPM", "gpsLatDeg"});
    mgr.addViewer(&v);
    v.setRTDataMgr(&mgr);
    int records = 0;
    while (mgr.readNext() == 0) {
        ASSERT_EQ(mgr.updateViewers(), 0);
        const RTDataValueMap m = v.snapshot();
        // The last block was closed partly filled: no GPS record, and its
        // zero padding is no record.
        EXPECT_EQ(m.find("RPM")->second, 100 * records);
        // Records 0 to 15 lie in the two full blocks, which carry the fix; 16 to 19 lie in the
        // last one.
        EXPECT_NEAR(m.find("gpsLatDeg")->second, records < 16 ? 47.5 : 0.0, 1e-9) << records;
        ++records;
    }
    EXPECT_EQ(records, 20) << "three blocks of 8; the last one's padding left out";
    EXPECT_EQ(input->getPosition(), 512 * 4);
    mgr.removeViewer(&v);
}
