#include "GpsRig.h"
#include "SimNmeaSource.h"
#include "base/DirHelper.h"
#include "core/NMEAParse.h"
#include "core/RTDataRawLogger.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <array>
#include <string>

using Record = std::array<unsigned char, GPSData::RECORD_LENGTH>;

namespace {

// Feeds the sentence and packs it as the input does on completion.
bool packSentence(NMEAParse& parser, Record& record, bool& rmcNoFix, const std::string& body)
{
    for (unsigned char c : SimNmeaSource::sentence(body)) {
        parser.parse(c);
    }
    return RTDataInputRingBufferSyncGPS::packFix(parser, record.data(), rmcNoFix);
}

Record bytes(std::initializer_list<int> values)
{
    Record r{};
    std::copy(values.begin(), values.end(), r.begin());
    return r;
}

wxArrayString rawGpsLogs()
{
    wxArrayString files = DirHelper::listFiles(DirHelper::getDir(DIR_LOGS, false), "rawGPSlog*", wxDIR_FILES);
    return files;
}

} // namespace

// Each step packs one sentence into the record the step before left.
TEST(GPSInput, PacksSentencesIntoTheRecord)
{
    const struct
    {
        const char* body;
        Record record;
    } steps[] = {
        // Speed 12.5 knots and the fix from an RMC (no altitude yet: 0 + 10000).
        {"GPRMC,081500,A,1234.5678,N,02345.6789,E,012.5,054.7,191194,,,A",
         bytes({0x00, 0xBC, 0x61, 0x4E, 0x01, 0x65, 0xEC, 0x15, 0x00, 0x27, 0x10, 0x00, 0x7D, 0x00})},
        // The worked example: west is negative, 250.0 m is 12500, speed stays.
        {"GPGGA,081501,1234.5678,N,02345.6789,W,1,08,0.9,250.0,M,46.9,M,,",
         bytes({0x00, 0xBC, 0x61, 0x4E, 0xFE, 0x9A, 0x13, 0xEB, 0x00, 0x30, 0xD4, 0x00, 0x7D, 0x00})},
        // A void RMC sets the no-fix flag; its empty fields read 0.
        {"GPRMC,081502,V,,,,,,,191194,,,N",
         bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x30, 0xD4, 0, 0, 0})},
        // A GGA keeps the flag the RMC set; south is negative; below sea level.
        {"GPGGA,081503,1234.5678,S,02345.6789,W,1,08,0.9,-12.5,M,,M,,",
         bytes({0xFF, 0x43, 0x9E, 0xB2, 0xFE, 0x9A, 0x13, 0xEB, 0x80, 0x26, 0x93, 0, 0, 0})},
        {"GPRMC,081504,A,1234.5678,S,02345.6789,W,000.0,,191194,,,A",
         bytes({0xFF, 0x43, 0x9E, 0xB2, 0xFE, 0x9A, 0x13, 0xEB, 0x00, 0x26, 0x93, 0, 0, 0})},
        // Fix quality 0 sets the flag, the next good GGA leaves it clear again.
        {"GPGGA,081505,,,,,0,00,99.9,,M,,M,,", bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x27, 0x10, 0, 0, 0})},
        {"GPGGA,081506,0001.0000,N,00001.0000,E,2,08,0.9,1.0,M,,M,,",
         bytes({0, 0, 0x27, 0x10, 0, 0, 0x27, 0x10, 0x00, 0x27, 0x1A, 0, 0, 0})},
    };
    NMEAParse parser;
    Record record{};
    bool rmcNoFix = false;
    for (const auto& step : steps) {
        ASSERT_TRUE(packSentence(parser, record, rmcNoFix, step.body)) << step.body;
        EXPECT_EQ(record, step.record) << step.body;
    }

    // A sentence with a wrong checksum packs nothing.
    const Record before = record;
    std::string bad = SimNmeaSource::sentence("GPGGA,081507,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    bad[bad.size() - 3] ^= 1;
    for (unsigned char c : bad) {
        parser.parse(c);
    }
    EXPECT_FALSE(RTDataInputRingBufferSyncGPS::packFix(parser, record.data(), rmcNoFix));
    EXPECT_EQ(record, before);
}

// A sentence the parser rejects leaves none of its fields behind: the
// record the next accepted sentence packs is the one it packs without the
// rejected sentence in between.
TEST(GPSInput, RejectedSentencesLeaveNoFieldBehind)
{
    const std::string gga = "GPGGA,081501,1234.5678,N,02345.6789,W,1,08,0.9,250.0,M,46.9,M,,";
    const std::string rmc = "GPRMC,081502,A,1234.5678,N,02345.6789,W,012.5,054.7,191194,,,A";
    const auto wrongSum = [](const std::string& body) {
        std::string s = SimNmeaSource::sentence(body);
        s[s.size() - 3] = s[s.size() - 3] == '0' ? '1' : '0';
        return s;
    };
    const struct
    {
        const char* name;
        std::string rejected;
        std::string next; // the accepted sentence after it
    } cases[] = {
        {"GGA with a wrong checksum", wrongSum("GPGGA,081509,4807.0380,S,01131.0000,E,0,08,0.9,7777.7,M,46.9,M,,"), rmc},
        {"RMC with a wrong checksum", wrongSum("GPRMC,081509,V,4807.0380,S,01131.0000,E,099.9,084.4,230394,,,N"), gga},
        {"GGA ending before its last field", SimNmeaSource::sentence("GPGGA,081509,4807.0380,S,01131.0000,E,0,08,0.9,7777.7"),
         rmc},
        {"GGA cut short by the next sentence", "$GPGGA,081509,4807.0380,S,01131.0000,E,0,08,0.9,7777.7,M,", rmc},
        {"RMC with a checksum that is no hex", "$GPRMC,081509,V,4807.0380,S,01131.0000,E,099.9,084.4,230394,,,N*ZZ\r\n",
         gga},
    };
    for (const auto& c : cases) {
        NMEAParse clean;
        Record expected{};
        bool cleanNoFix = false;
        ASSERT_TRUE(packSentence(clean, expected, cleanNoFix, gga));
        ASSERT_TRUE(packSentence(clean, expected, cleanNoFix, c.next));

        NMEAParse parser;
        Record record{};
        bool rmcNoFix = false;
        ASSERT_TRUE(packSentence(parser, record, rmcNoFix, gga));
        for (unsigned char ch : c.rejected) {
            parser.parse(ch);
        }
        ASSERT_TRUE(packSentence(parser, record, rmcNoFix, c.next)) << c.name;
        EXPECT_EQ(record, expected) << c.name;
    }
}

TEST(GPSInput, AltitudeStaysInsideItsField)
{
    NMEAParse parser;
    Record record{};
    bool rmcNoFix = false;
    ASSERT_TRUE(packSentence(parser, record, rmcNoFix, "GPGGA,1,,N,,E,1,08,0.9,-1500.0,M,,M,,"));
    EXPECT_EQ(record[8], 0x00);
    EXPECT_EQ(record[9], 0x00);
    EXPECT_EQ(record[10], 0x00);
    ASSERT_TRUE(packSentence(parser, record, rmcNoFix, "GPGGA,1,,N,,E,1,08,0.9,999999.0,M,,M,,"));
    EXPECT_EQ(record[8], 0x7F) << "the no-fix bit stays clear";
    EXPECT_EQ(record[9], 0xFF);
}

// The receiver's bytes over a pseudo-terminal into the shared record: a
// southern, western fix below sea level among other talkers' sentences,
// with the capture index of the raw log block being filled.
TEST(GPSInput, ReceiverToRecord)
{
    TempDir dir;
    dir.makeProgramFolder();
    SimGpsReceiver::Options o = GpsRig::receiverOptions(SimNmeaSource::FIX);
    o.source.latitude = -(33 + 51.5 / 60);
    o.source.longitude = -(70 + 0.25 / 60);
    o.source.altitude = -12.5;
    o.source.otherSentences = true;
    o.source.version = 41;
    GpsRig rig(o);
    rig.logger.setFileName(dir.file("capture.quorlog"));
    rig.logger.setRecordSize(56);
    rig.logger.setBlockSize(512);
    ASSERT_TRUE(rig.logger.open());
    const unsigned char frame[56] = {};
    for (int i = 0; i < 3; ++i) {
        rig.logger.appendRecord(frame);
    }

    const std::vector<int> statuses = rig.read(after(6, RTDataInputRingBufferSyncGPS::STATUS_FIX));
    ASSERT_EQ(countOf(statuses, RTDataInputRingBufferSyncGPS::STATUS_FIX), 6u);
    EXPECT_EQ(rig.record(), std::vector<unsigned char>({0xFE, 0x00, 0x9A, 0x08, 0xFB, 0xD3, 0xD8, 0xBC, 0x00, 0x26,
                                                        0x93, 0x00, 0x00, 2}));
    // A sentence answers 1 for the carriage return and again for the line
    // feed; every other byte answers 3.
    for (size_t i = 0; i < statuses.size(); ++i) {
        if (statuses[i] == RTDataInputRingBufferSyncGPS::STATUS_FIX) {
            ASSERT_LT(i + 1, statuses.size());
            EXPECT_EQ(statuses[i + 1], RTDataInputRingBufferSyncGPS::STATUS_FIX);
            ++i;
        } else {
            EXPECT_TRUE(statuses[i] == RTDataInputRingBufferSyncGPS::STATUS_BYTE
                        || statuses[i] == RTDataInputRingBufferSyncGPS::STATUS_NO_BYTE);
        }
    }
}

// What each of the receiver's scenarios gives: fixes (1), bytes without
// a fix (3) or nothing (2).
TEST(GPSInput, ScenariosGiveTheirStatuses)
{
    TempDir dir;
    dir.makeProgramFolder();
    const struct
    {
        SimNmeaSource::Scenario scenario;
        int badChecksumEvery;
        int version;
        bool fixes;
        bool bytes;
    } cases[] = {
        {SimNmeaSource::NO_FIX, 0, 23, true, true},
        {SimNmeaSource::FIX, 0, 22, true, true},
        {SimNmeaSource::FIX, 1, 23, false, true},
        {SimNmeaSource::GARBAGE, 0, 23, false, true},
        {SimNmeaSource::SILENCE, 0, 23, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario * 100 + c.badChecksumEvery * 10 + c.version);
        SimGpsReceiver::Options o = GpsRig::receiverOptions(c.scenario);
        o.source.badChecksumEvery = c.badChecksumEvery;
        o.source.version = c.version;
        GpsRig rig(o);
        // Three epochs' worth of the line, counted in bytes: a receiver that
        // starts late on a busy machine still gets its whole share. A
        // silent one is listened to for that long.
        const std::vector<int> statuses
            = c.bytes ? rig.read([](const std::vector<int>& s) { return bytesRead(s) >= 330; })
                      : rig.read([](const std::vector<int>&) { return false; }, 350);
        EXPECT_EQ(countOf(statuses, RTDataInputRingBufferSyncGPS::STATUS_FIX) > 0, c.fixes);
        EXPECT_EQ(bytesRead(statuses) > 200, c.bytes) << bytesRead(statuses);
        EXPECT_EQ(countOf(statuses, RTDataInputRingBufferSyncGPS::STATUS_SERIAL_ERROR), 0u);
        if (c.scenario == SimNmeaSource::NO_FIX) {
            // Position 0, altitude 0, the no-fix flag set.
            EXPECT_EQ(rig.record(), std::vector<unsigned char>({0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x27, 0x10, 0, 0, 255}));
        } else if (!c.fixes) {
            EXPECT_EQ(rig.record(), std::vector<unsigned char>(14, 0)) << "nothing was packed";
        }
    }
}

// A port that cannot be opened, and a receiver unplugged while open, both
// answer 0; the port opens again once the device is back.
TEST(GPSInput, PortFailuresAreSerialErrors)
{
    TempDir dir;
    dir.makeProgramFolder();
    GpsRig rig(GpsRig::receiverOptions(SimNmeaSource::FIX));
    ASSERT_EQ(countOf(rig.read(after(1, RTDataInputRingBufferSyncGPS::STATUS_FIX)),
                      RTDataInputRingBufferSyncGPS::STATUS_FIX), 1u);

    rig.line.receiver.reset();
    const std::vector<int> unplugged = rig.read(after(2, RTDataInputRingBufferSyncGPS::STATUS_SERIAL_ERROR), 2000);
    EXPECT_EQ(countOf(unplugged, RTDataInputRingBufferSyncGPS::STATUS_SERIAL_ERROR), 2u);
    EXPECT_FALSE(rig.line.port->isOpen());

    rig.line.receiver = std::make_unique<SimGpsReceiver>(GpsRig::receiverOptions(SimNmeaSource::FIX));
    rig.line.config.setPort(rig.line.receiver->deviceName());
    rig.line.receiver->start();
    EXPECT_EQ(countOf(rig.read(after(1, RTDataInputRingBufferSyncGPS::STATUS_FIX)),
                      RTDataInputRingBufferSyncGPS::STATUS_FIX), 1u);
}

// Every byte goes to the raw GPS log in 256-byte chunks; a switch of raw
// logging closes the file with its pending bytes and the next byte starts
// a new one; the input's end closes the last.
TEST(GPSInput, RawGpsLogInChunks)
{
    TempDir dir;
    dir.makeProgramFolder();
    GpsRig rig(GpsRig::receiverOptions(SimNmeaSource::FIX));
    std::vector<int> statuses = rig.read([](const std::vector<int>& s) { return bytesRead(s) == 300; });
    ASSERT_EQ(bytesRead(statuses), 300u);
    wxArrayString logs = rawGpsLogs();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(wxFileName(logs[0]).GetFullName().Left(10), "rawGPSlog-");
    EXPECT_EQ(rig.input->getRawLogPath(), logs[0]);
    EXPECT_EQ(readFileBytes(logs[0]).size(), 256u) << "44 bytes wait for the next chunk";

    const wxString firstPath = logs[0];
    rig.input->setRawLogging(true);
    const std::string first = readFileBytes(firstPath);
    EXPECT_EQ(first.size(), 300u);
    EXPECT_EQ(rig.input->getRawLogPath(), "");

    statuses = rig.read([](const std::vector<int>& s) { return bytesRead(s) == 100; });
    ASSERT_EQ(bytesRead(statuses), 100u);
    logs = rawGpsLogs();
    ASSERT_EQ(logs.size(), 2u);
    rig.input.reset();
    const std::string second = readFileBytes(logs[0] == firstPath ? logs[1] : logs[0]);
    EXPECT_EQ(second.size(), 100u);
    EXPECT_NE((first + second).find("$GPGGA,"), std::string::npos);
}
