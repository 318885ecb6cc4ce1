/*
 * Checks the simulated GPS receiver in two steps: first the text it makes, then the way that text
 * travels over a serial line. The source tests call nextEpoch directly, cut the result with lines
 * and fields, and recompute checksums with checksumMatches, so they need no port and no waiting.
 * Each call of nextEpoch moves the source on, which makes the order of the calls part of what is
 * expected. The receiver test starts and stops a paced sender and compares elapsed time and byte
 * counts with the line rate.
 */
#include "SimGpsReceiver.h"
#include "SimNmeaSource.h"
#include "support/SimLine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        out.push_back(text.substr(start, end - start));
    }
    // Text behind the last CR LF is not returned but fails the test here. An empty text gives no
    // lines and passes.
    EXPECT_EQ(start, text.size()) << "every line ends with CR LF";
    return out;
}

std::vector<std::string> fields(const std::string& line)
{
    // Starting with one empty field keeps empty fields at either end: "$A,,*00" gives "A" and two
    // empty ones. The line must not be empty, as substr(1) would throw.
    std::vector<std::string> out(1);
    for (char c : line.substr(1, line.find('*') - 1)) {
        if (c == ',') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

bool checksumMatches(const std::string& line)
{
    const size_t star = line.find('*');
    if (line.empty() || line[0] != '$' || star == std::string::npos) {
        return false;
    }
    // The sum is the exclusive or of the characters between '$' and '*': for "$AB*03" it is 41 ^
    // 42 = 03. Exactly two upper-case digits must follow the star.
    unsigned char sum = 0;
    for (size_t i = 1; i < star; ++i) {
        sum ^= static_cast<unsigned char>(line[i]);
    }
    char digits[3];
    std::snprintf(digits, sizeof(digits), "%02X", sum);
    return line.substr(star + 1) == digits;
}

} // namespace

TEST(SimNmeaSource, SentencesOfEachScenarioAndForm)
{
    const struct
    {
        SimNmeaSource::Scenario scenario;
        int version;
        bool extra;
        std::vector<std::string> ids;
        size_t rmcFields;
        const char* status;
    } cases[] = {
        {SimNmeaSource::FIX, 23, false, {"GPRMC", "GPGGA"}, 13, "A"},
        {SimNmeaSource::FIX, 22, false, {"GPRMC", "GPGGA"}, 12, "A"},
        {SimNmeaSource::FIX, 41, false, {"GPRMC", "GPGGA"}, 14, "A"},
        {SimNmeaSource::NO_FIX, 23, false, {"GPRMC", "GPGGA"}, 13, "V"},
        {SimNmeaSource::MOVING, 23, true, {"GPRMC", "GNRMC", "GPGSV", "GLGSV", "GPVTG", "GPGGA"}, 13, "A"},
    };
    for (const auto& c : cases) {
        SimNmeaSource::Options o;
        o.scenario = c.scenario;
        o.version = c.version;
        o.otherSentences = c.extra;
        SimNmeaSource source(o);
        const std::vector<std::string> epoch = lines(source.nextEpoch());
        // ASSERT, because the loop below indexes the expected ids by the epoch's lines.
        ASSERT_EQ(epoch.size(), c.ids.size());
        for (size_t i = 0; i < epoch.size(); ++i) {
            EXPECT_TRUE(checksumMatches(epoch[i])) << epoch[i];
            EXPECT_EQ(fields(epoch[i])[0], c.ids[i]);
        }
        EXPECT_EQ(fields(epoch[0]).size(), c.rmcFields) << epoch[0];
        EXPECT_EQ(fields(epoch[0])[2], c.status);
        // RMC comes first and GGA last in each case, so the ends of the epoch can be checked
        // whatever stands between them.
        EXPECT_EQ(fields(epoch.back()).size(), 15u) << epoch.back();
        EXPECT_EQ(fields(epoch.back())[6], c.scenario == SimNmeaSource::NO_FIX ? "0" : "1");
    }
}

TEST(SimNmeaSource, PlaceAndTimeMoveOn)
{
    SimNmeaSource::Options o;
    // South and west are negative here. The sentences carry the size of the angle and a letter, S
    // or W.
    o.latitude = -(33 + 51.5 / 60);
    o.longitude = -(70 + 0.25 / 60);
    o.altitude = -12.5;
    o.intervalMs = 250;
    o.scenario = SimNmeaSource::FIX;
    SimNmeaSource source(o);
    std::vector<std::string> rmc = fields(lines(source.nextEpoch())[0]);
    EXPECT_EQ(rmc[1], "120000.00");
    EXPECT_EQ(rmc[3] + rmc[4] + rmc[5] + rmc[6], "3351.5000S07000.2500W");
    // Clock and place carry on through the change. The next epoch is still at the fix and the one
    // after it a step away: 30 knots for 0.25 s is 0.0021 minutes of arc, 0.0015 of them
    // northward, so 51.5000 becomes 51.4985.
    source.setScenario(SimNmeaSource::MOVING);
    const std::vector<std::string> epoch = lines(source.nextEpoch());
    rmc = fields(epoch[0]);
    EXPECT_EQ(rmc[1], "120000.25");
    EXPECT_EQ(rmc[7], "030.0");
    EXPECT_EQ(fields(epoch[1])[9], "-12.5");
    // 30 knots at 45 degrees for a quarter of a second, from the fix.
    EXPECT_EQ(fields(lines(source.nextEpoch())[0])[3], "3351.4985");

    // Minutes that would round to 60 carry into the degrees.
    EXPECT_EQ(SimNmeaSource::angle(12.99999999, 2), "1300.0000");
    EXPECT_EQ(SimNmeaSource::angle(-7.5, 3), "00730.0000");
}

TEST(SimNmeaSource, NoiseSilenceBadChecksumsAndReplay)
{
    SimNmeaSource::Options o;
    o.scenario = SimNmeaSource::GARBAGE;
    SimNmeaSource garbage(o);
    const std::string noise = garbage.nextEpoch();
    EXPECT_GT(noise.size(), 100u);
    EXPECT_EQ(noise.find('$'), std::string::npos);

    o.scenario = SimNmeaSource::SILENCE;
    EXPECT_EQ(SimNmeaSource(o).nextEpoch(), "");

    o.scenario = SimNmeaSource::FIX;
    o.badChecksumEvery = 3;
    SimNmeaSource bad(o);
    std::vector<bool> good;
    for (int i = 0; i < 3; ++i) {
        for (const std::string& line : lines(bad.nextEpoch())) {
            good.push_back(checksumMatches(line));
        }
    }
    // The count runs on across epochs: with two sentences in each, the third is the RMC of the
    // second epoch and the sixth the GGA of the third.
    EXPECT_EQ(good, (std::vector<bool>{true, true, false, true, true, false}));

    TempDir dir;
    const std::string a = SimNmeaSource::sentence("GPRMC,1,A,,,,,,,,,,A");
    const std::string b = SimNmeaSource::sentence("GPRMC,2,A,,,,,,,,,,A");
    o.scenario = SimNmeaSource::REPLAY;
    // A replayed epoch begins at an RMC sentence, and lines before the first one form an epoch of
    // their own. Bare LF endings come out as CR LF, and after the last line the file starts again.
    // badChecksumEvery is still 3 here, yet the recorded lines come back unchanged.
    o.replayFile = std::string(dir.write("drive.nmea", "junk\n" + a + "$GPGGA,1\n" + b).utf8_str());
    SimNmeaSource replay(o);
    EXPECT_EQ(replay.nextEpoch(), "junk\r\n");
    EXPECT_EQ(replay.nextEpoch(), a + "$GPGGA,1\r\n");
    EXPECT_EQ(replay.nextEpoch(), b);
    EXPECT_EQ(replay.nextEpoch(), "junk\r\n");

    o.replayFile = std::string(dir.file("missing.nmea").utf8_str());
    EXPECT_THROW(SimNmeaSource{o}, std::runtime_error);
}

// Bytes arrive at the receiver's line rate; at another rate the program
// reads noise.
TEST(SimGpsReceiver, PacedAtItsRate)
{
    SimGpsReceiver::Options o;
    o.baud = 4800;
    // Much longer than one epoch takes to send, so the pause between epochs stays out of the
    // measured span.
    o.source.intervalMs = 2000;
    GpsLine line(o);
    line.port->open();
    // Timed from the start, not from the first byte read: a reader held
    // off the processor would find bytes waiting and shorten the span.
    const auto start = std::chrono::steady_clock::now();
    line.receiver->start();
    std::string got;
    unsigned char buffer[512];
    const auto deadline = start + std::chrono::seconds(5);
    // substr is reached only once "GPGGA" has been found, so got.size() - 2 cannot wrap around.
    while (got.find("GPGGA") == std::string::npos || got.substr(got.size() - 2) != "\r\n") {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << got;
        // One byte at a time, so that got ends exactly at the line end and its size fits the time
        // measured.
        const int n = line.port->read(buffer, 1);
        if (n > 0) {
            got.append(reinterpret_cast<char*>(buffer), static_cast<size_t>(n));
        }
    }
    // A byte takes ten bits on the line, so 144 bytes need 300 ms at 4800 before scaling. Only a
    // lower bound is checked, as a busy machine may take longer.
    const double lineMs = got.size() * 10.0 * 1000.0 / 4800 * LineTime::scale();
    EXPECT_GE(msSince(start), lineMs * 0.9) << got.size() << " bytes";
    EXPECT_EQ(got.substr(0, 7), "$GPRMC,");

    // Stopped before bytesSent is read, so that the count no longer grows while the rest is worked
    // out.
    line.receiver->stop();
    // The rest of what it sent before it stopped is read away, however late
    // a busy machine hands it on.
    for (uint64_t rest = line.receiver->bytesSent() - got.size(); rest > 0;) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << rest << " bytes short";
        const int n = line.port->read(buffer, static_cast<unsigned>(std::min<uint64_t>(rest, sizeof buffer)));
        // A negative result counts as 0, since converted to unsigned it would make rest larger.
        rest -= static_cast<uint64_t>(std::max(n, 0));
    }
    line.port->setBaud(9600);
    line.receiver->start();
    const int n = line.port->read(buffer, 100, 100);
    // Bytes must still arrive at the wrong rate, or the search for '$' and LF would pass on an
    // empty text.
    ASSERT_GT(n, 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), static_cast<size_t>(n)).find_first_of("$\n"),
              std::string::npos);
}
