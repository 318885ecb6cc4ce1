// The raw log writer's bytes, and the reader reading them back.
#include "core/GPSData.h"
#include "core/RTDataRawLogger.h"
#include "core/RawLogHelper.h"
#include "core/RawLogReader.h"

#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Record i of a test run: every byte i + 1.
Bytes record(int length, int i)
{
    // Counting from 1 keeps record 0 distinct from the zero padding of a block.
    return Bytes(static_cast<size_t>(length), static_cast<unsigned char>(i + 1));
}

Bytes gpsRecord(unsigned char seed)
{
    // Rising bytes reveal a record copied to the wrong place or shifted by a byte, which equal
    // bytes would hide.
    Bytes r(14);
    for (int i = 0; i < 14; ++i) {
        r[i] = static_cast<unsigned char>(seed + i);
    }
    return r;
}

std::string headerBlock(const std::string& lines)
{
    std::string h = "#Quor Log Header, 512 byte\n" + lines;
    // The header fills exactly one 512-byte block: text, zero padding, and a newline as the last
    // byte.
    h.resize(512, '\0');
    h[511] = '\n';
    return h;
}

// A logger set up as the ECU input starts a file.
struct Logging
{
    // The order of these members matters: the logger takes the address of gps and path is built
    // from dir, so both must exist first. Destruction runs the other way, so the logger goes
    // before them.
    TempDir dir;
    GPSData gps;
    RTDataRawLogger logger{&gps};
    wxString path = dir.file("N3-log.quorlog");

    Logging(int dataLength, bool withGps)
    {
        logger.setGPSFlag(withGps);
        logger.setEnabled(true);
        logger.setBlockSize(512);
        EXPECT_TRUE(logger.setRecordSize(dataLength));
        logger.setFileName(path);
        // GPSDataLength is not among the values set here. The logger adds it by itself, 0 or 14,
        // and the file must be configured before open(), which writes the header.
        logger.setHeaderValue("DataLength", wxString::Format("%i", dataLength));
        logger.setHeaderValue("BlockSize", "512");
        logger.setHeaderValue("FirmwareVersion", "N3 v2.1");
        logger.setHeaderValue("FirmwareCompilationTime", "");
        logger.setHeaderValue("FirmwareSerialNumber", "0042");
        EXPECT_TRUE(logger.open());
    }

    // Numbering continues through from, so several calls can build one run of records with a mark
    // or a check between them.
    void frames(int dataLength, int from, int count)
    {
        for (int i = from; i < from + count; ++i) {
            logger.appendRecord(record(dataLength, i).data());
        }
    }

    // This may read the file while the logger still has it open. Records of a block not yet
    // written out are then missing from the result.
    std::string bytes() { return readFileBytes(path); }
};

std::string expectedHeader(int dataLength, int gpsLength)
{
    // The lines are sorted by key, not in the order in which Logging sets them.
    return headerBlock("BlockSize=512\nDataLength=" + std::to_string(dataLength) +
                       "\nFirmwareCompilationTime=\nFirmwareSerialNumber=0042\n"
                       "FirmwareVersion=N3 v2.1\nGPSDataLength=" + std::to_string(gpsLength) + "\n");
}

// A data block as the format lays it out.
std::string block(int dataLength, int from, int count, const Bytes& gps, int gpsAt)
{
    std::string b(512, '\0');
    // The newline goes in first so that a GPS record reaching byte 511 overwrites it, as it does
    // with 83-byte records.
    b[511] = '\n';
    for (int i = 0; i < count; ++i) {
        const Bytes r = record(dataLength, from + i);
        std::copy(r.begin(), r.end(), b.begin() + i * dataLength);
    }
    if (!gps.empty()) {
        std::copy(gps.begin(), gps.end(), b.begin() + gpsAt);
    }
    return b;
}

} // namespace

TEST(RawLogLayout, RecordsPerBlockAndGpsPlace)
{
    // bs, dl and g are the block, record and GPS lengths, k the expected records per block and p
    // the GPS position. A 0 in k or p means that the number is not compared.
    struct Case { int bs, dl, g, k, p; bool valid; };
    // One byte of each block is kept for the newline: 511 / 64 gives 7 records, not 8, and (511 -
    // 14) / 83 gives 5, not 6. The GPS record starts at a multiple of the record length, 498 for
    // 83. With 8-byte records it would start at 504 and end at 518, past the block, so that layout
    // is invalid. 242 + 14 = 256 bytes is accepted, but 243 + 0 and 242 + 15 are not.
    const Case cases[] = {
        {512, 56, 14, 8, 448, true}, {512, 56, 0, 9, 0, true}, {512, 64, 0, 7, 0, true},
        {512, 83, 14, 5, 498, true}, {512, 242, 14, 2, 484, true},
        {512, 8, 14, 62, 504, false}, {512, 10, 14, 49, 500, false}, {512, 9, 14, 55, 495, true},
        {511, 56, 0, 9, 0, false}, {65537, 56, 0, 0, 0, false}, {512, 243, 0, 2, 0, false},
        {512, 0, 0, 0, 0, false}, {512, 242, 15, 2, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RawLogHelper::isValidLayout(c.bs, c.dl, c.g), c.valid) << c.bs << " " << c.dl << " " << c.g;
        if (c.k > 0) {
            EXPECT_EQ(RawLogHelper::recordsPerBlock(c.bs, c.dl, c.g), c.k) << c.dl;
        }
        if (c.p > 0) {
            EXPECT_EQ(RawLogHelper::gpsPosition(c.bs, c.dl, c.g), c.p) << c.dl;
        }
    }
}

TEST(RawLogWriter, FullBlocksWithAndWithoutTheGpsRecord)
{
    const Bytes fix = gpsRecord(0x40);
    {
        Logging log(56, true);
        log.gps.set(fix.data());
        // Eight records fill a block, but it is written only when a further one no longer fits, so
        // the ninth is needed to see it in the file.
        log.frames(56, 0, 9); // the ninth starts the second block
        Bytes inFile = fix;
        // The logger replaces byte 13 of the GPS record with its own capture index. The fix itself
        // holds 0x4D there.
        inFile[13] = 255; // no sentence began in the block
        EXPECT_EQ(log.bytes(), expectedHeader(56, 14) + block(56, 0, 8, inFile, 448));
        EXPECT_EQ(log.logger.getFileGPSLength(), 14);
    }
    {
        Logging log(56, false);
        // Without a GPS record nine frames fit, since 9 * 56 = 504, and the tenth pushes the block
        // out.
        log.frames(56, 0, 10);
        EXPECT_EQ(log.bytes(), expectedHeader(56, 0) + block(56, 0, 9, {}, 0));
    }
    {
        // 512 mod 83 is 14: the GPS record ends in the block's last byte.
        Logging log(83, true);
        log.gps.set(fix.data());
        log.frames(83, 0, 6);
        Bytes inFile = fix;
        inFile[13] = 255;
        const std::string b = block(83, 0, 5, inFile, 498);
        EXPECT_EQ(log.bytes(), expectedHeader(83, 14) + b);
        // Byte 13 of the GPS record lands on 498 + 13 = 511, in place of the newline. As a signed
        // char, 255 reads -1.
        EXPECT_EQ(b[511], 255 - 256);
    }
}

TEST(RawLogWriter, ClosingWritesThePartialBlockWithoutGpsRecord)
{
    Logging log(56, true);
    // Eleven records are one full block and three left over, so the file has a header and two data
    // blocks, the second starting at byte 1024.
    log.frames(56, 0, 11);
    log.logger.setEnabled(false); // switching off closes the file
    EXPECT_FALSE(log.logger.isOpen());
    const std::string b = log.bytes();
    ASSERT_EQ(b.size(), 512u * 3);
    EXPECT_EQ(b.substr(1024), block(56, 8, 3, {}, 0));
    log.frames(56, 11, 1); // no file: nothing
    EXPECT_EQ(readFileBytes(log.path).size(), 512u * 3);
}

TEST(RawLogWriter, EachBlockCarriesItsOwnCaptureIndex)
{
    Logging log(56, true);
    log.gps.set(gpsRecord(1).data());
    log.frames(56, 0, 3);
    // The mark stores the index of the last record already in the block, so after three records it
    // is 2.
    log.logger.markGPSCapture(); // a sentence begins after the third record
    log.frames(56, 3, 5);
    log.frames(56, 8, 8); // the second block has no sentence
    // This single record only pushes the second block out to the file.
    log.frames(56, 16, 1);
    const std::string b = log.bytes();
    ASSERT_EQ(b.size(), 512u * 3);
    EXPECT_EQ(static_cast<unsigned char>(b[512 + 448 + 13]), 2);
    // 255 here shows that the index is reset for each block and that the 2 of the first block is
    // not carried over.
    EXPECT_EQ(static_cast<unsigned char>(b[1024 + 448 + 13]), 255);
}

TEST(RawLogWriter, ShortFramesAreLoggedWithoutGpsRecords)
{
    LogCapture log;
    // The capture above must exist before this, because the message is logged while the logger is
    // being set up and opened.
    Logging small(8, true);
    EXPECT_EQ(small.logger.getFileGPSLength(), 0);
    EXPECT_NE(small.bytes().find("GPSDataLength=0\n"), std::string::npos);
    EXPECT_TRUE(log.contains("no room for the GPS record"));
    EXPECT_FALSE(small.logger.setRecordSize(0));
    EXPECT_FALSE(small.logger.setRecordSize(243));
    // A refused length leaves the earlier one in force.
    EXPECT_EQ(small.logger.getRecordSize(), 8);
    EXPECT_FALSE(small.logger.setBlockSize(100));
}

TEST(RawLogReader, ReadsBackWhatTheWriterWrote)
{
    for (bool withGps : {true, false}) {
        const Bytes fix = gpsRecord(0x20);
        Logging log(56, withGps);
        log.gps.set(fix.data());
        // Both counts fill two blocks exactly, 2 * 8 and 2 * 9. No further record pushes out the
        // second block, so close() has to write it.
        log.frames(56, 0, withGps ? 16 : 18); // two full blocks
        log.logger.close();

        RawLogReader reader;
        reader.setFileName(log.path);
        ASSERT_EQ(reader.parseHeader(), 0);
        const int k = withGps ? 8 : 9;
        EXPECT_EQ(reader.getRecordsPerBlock(), k);
        EXPECT_EQ(reader.getGPSDataLength(), withGps ? 14 : 0);
        if (withGps) {
            EXPECT_EQ(reader.getGPSPosition(), 448);
        }
        EXPECT_EQ(reader.getHeader().at("FirmwareVersion"), "N3 v2.1");
        EXPECT_EQ(reader.getHeader().at("FirmwareCompilationTime"), "");
        // Parsing the header also loads the first data block, so the file position is already 512
        // + 512.
        EXPECT_EQ(reader.getPosition(), 1024) << "header and first block read";
        unsigned char r[256];
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 2 * k; ++i) {
                ASSERT_EQ(reader.readNext(r), 0) << i;
                EXPECT_EQ(Bytes(r, r + 56), record(56, i));
                if (withGps) {
                    Bytes inFile = fix;
                    inFile[13] = 255;
                    // The reader puts the block's GPS record straight behind each record, at byte
                    // 56, so the buffer must hold both.
                    EXPECT_EQ(Bytes(r + 56, r + 70), inFile);
                }
            }
            EXPECT_EQ(reader.readNext(r), -2);
            // The end is reported again on each further read; only rewind() starts the records
            // over, and the second pass must match the first.
            EXPECT_EQ(reader.readNext(r), -2);
            reader.rewind();
        }
    }
}

TEST(RawLogReader, RefusesHeadersItCannotUse)
{
    TempDir dir;
    struct Case { std::string lines; int expected; };
    // -10 stands for a block size that is missing or unusable, -11 for a record or GPS length.
    // Numbers must be plain digits, so +512 and 56x are refused. GPSDataLength may be left out.
    const Case cases[] = {
        {"BlockSize=512\nDataLength=56\n", 0},
        {"# comment\nDataLength=56\nBlockSize=512\nFirmwareVersion=\n", 0},
        {"DataLength=56\n", -10},
        {"BlockSize=512\n", -11},
        {"BlockSize=511\nDataLength=56\n", -10},
        {"BlockSize=65537\nDataLength=56\n", -10},
        {"BlockSize=+512\nDataLength=56\n", -10},
        {"BlockSize=512\nDataLength=0\n", -11},
        {"BlockSize=512\nDataLength=243\n", -11},
        {"BlockSize=512\nDataLength=56x\n", -11},
        {"BlockSize=512\nDataLength=242\nGPSDataLength=15\n", -11},
        {"BlockSize=512\nDataLength=8\nGPSDataLength=14\n", -11},
        {"BlockSize=512\nDataLength=56\nGPSDataLength=-1\n", -11},
    };
    for (const Case& c : cases) {
        RawLogReader reader;
        reader.setFileName(dir.write("h.quorlog", headerBlock(c.lines)));
        EXPECT_EQ(reader.parseHeader(), c.expected) << c.lines;
        EXPECT_EQ(reader.isHeaderParsed(), c.expected == 0);
    }
    RawLogReader reader;
    unsigned char r[256];
    EXPECT_EQ(reader.readNext(r), -1) << "no header parsed";
    // Three files without a full header block: one that does not exist, one of 511 bytes, a byte
    // too short, and the directory itself.
    for (const wxString& path : {dir.file("missing"), dir.write("short", std::string(511, 'x')),
                                 dir.path()}) {
        reader.setFileName(path);
        EXPECT_EQ(reader.parseHeader(), -1) << path;
    }
}

TEST(RawLogReader, AFailedParseKeepsTheFileReadBefore)
{
    Logging log(56, false);
    log.frames(56, 0, 9);
    log.logger.close();
    RawLogReader reader;
    reader.setFileName(log.path);
    ASSERT_EQ(reader.parseHeader(), 0);
    unsigned char r[256];
    // Reading record 0 first makes the rewind visible: without it the read after the failed parse
    // would give record 1, whose bytes are 2.
    ASSERT_EQ(reader.readNext(r), 0);
    reader.setFileName(log.dir.file("missing"));
    EXPECT_EQ(reader.parseHeader(), -1);
    ASSERT_EQ(reader.readNext(r), 0) << "rewound, still the first file";
    EXPECT_EQ(r[0], 1);
}

TEST(RawLogReader, AFileEndingInsideABlockStopsAtTheLastWholeBlock)
{
    Logging log(56, false);
    log.frames(56, 0, 12);
    log.logger.close();
    // Twelve records make a block of nine and a partial one of three. The cut falls 100 bytes into
    // the second block, so its one whole record is dropped too.
    const std::string cut = log.bytes().substr(0, 512 * 2 + 100);
    RawLogReader reader;
    reader.setFileName(log.dir.write("cut.quorlog", cut));
    ASSERT_EQ(reader.parseHeader(), 0);
    unsigned char r[256];
    int records = 0;
    while (reader.readNext(r) == 0) {
        ++records;
    }
    EXPECT_EQ(records, 9);

    // Only a header: the first read ends the file.
    RawLogReader empty;
    empty.setFileName(log.dir.write("empty.quorlog", cut.substr(0, 512)));
    ASSERT_EQ(empty.parseHeader(), 0);
    // The header alone parses successfully, so the lack of data shows only at the first read.
    EXPECT_EQ(empty.readNext(r), -2);
}
