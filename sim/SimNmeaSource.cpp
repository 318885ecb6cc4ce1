/*
 * Produces the text a GPS receiver sends in one epoch, one string per call. The scenario decides
 * whether that is nothing, random bytes, the next group of lines from a replay file, or sentences
 * built from the simulated time and position and closed with a checksum. After the text is made,
 * the clock advances by one interval and, when moving, the position too, so the content depends on
 * the calls made and not on real time. Nothing here locks, so a caller with several threads must
 * do so itself.
 */
#include "SimNmeaSource.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int64_t DAY_MS = 24LL * 3600 * 1000;
// Bytes of noise per epoch: about what an epoch of sentences takes.
constexpr size_t NOISE_PER_EPOCH = 150;

// fmt must hold a single conversion for a double; "%05.1f" turns 5.5 into "005.5".
std::string format(const char* fmt, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), fmt, value);
    return text;
}

// The identifier of a line: the characters between "$" and the first ",".
std::string identifier(const std::string& line)
{
    const size_t start = line.find('$');
    if (start == std::string::npos) {
        return std::string();
    }
    // A '*' ends the identifier too, for a sentence without fields; with neither, the rest of the
    // line is taken.
    const size_t end = line.find_first_of(",*", start);
    return line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
}

} // namespace

SimNmeaSource::SimNmeaSource(const Options& options)
    : m_options(options), m_latitude(options.latitude), m_longitude(options.longitude)
{
    if (options.version != 22 && options.version != 23 && options.version != 41) {
        throw std::invalid_argument("NMEA version must be 2.2, 2.3 or 4.1");
    }
    if (options.intervalMs <= 0) {
        throw std::invalid_argument("the epoch interval must be positive");
    }
    // Loaded whatever the starting scenario is, so that setScenario can switch to the replay
    // later.
    if (!options.replayFile.empty()) {
        std::ifstream in(options.replayFile, std::ios::binary);
        if (!in) {
            throw std::runtime_error("cannot read " + options.replayFile);
        }
        // A new epoch starts with each RMC, as a receiver's burst does.
        std::string line;
        while (std::getline(in, line)) {
            // Files with LF or CR LF line ends are treated alike; CR LF is put back below.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (line.empty()) {
                continue;
            }
            const std::string id = identifier(line);
            // The talker does not matter: GPRMC and GNRMC both count. Lines ahead of the first RMC
            // form an epoch of their own, so GGA, RMC, GGA, RMC gives [GGA], [RMC, GGA], [RMC].
            if (m_replayEpochs.empty() || (id.size() >= 3 && id.compare(id.size() - 3, 3, "RMC") == 0)) {
                m_replayEpochs.emplace_back();
            }
            m_replayEpochs.back().push_back(line + "\r\n");
        }
        if (m_replayEpochs.empty()) {
            throw std::runtime_error(options.replayFile + " holds no lines");
        }
    }
    // nextEpoch indexes m_replayEpochs and takes a remainder by its size, so a replay must not run
    // without epochs.
    if (m_options.scenario == REPLAY && m_replayEpochs.empty()) {
        throw std::invalid_argument("a replay needs a file");
    }
}

// Replay has no name here and gives false; out is unchanged then.
bool SimNmeaSource::scenarioFromName(const std::string& name, Scenario& out)
{
    static const struct
    {
        const char* name;
        Scenario scenario;
    } names[] = {{"fix", FIX}, {"moving", MOVING}, {"nofix", NO_FIX}, {"garbage", GARBAGE}, {"silence", SILENCE}};
    for (const auto& n : names) {
        if (name == n.name) {
            out = n.scenario;
            return true;
        }
    }
    return false;
}

void SimNmeaSource::setScenario(Scenario scenario)
{
    // Ignored without an error, unlike in the constructor; the current scenario stays.
    if (scenario == REPLAY && m_replayEpochs.empty()) {
        return;
    }
    m_options.scenario = scenario;
}

std::string SimNmeaSource::sentence(const std::string& body)
{
    unsigned char sum = 0;
    // The checksum is the XOR of the characters between "$" and "*": "AB" gives 0x41 ^ 0x42 = 0x03
    // and is sent as "$AB*03".
    for (unsigned char c : body) {
        sum ^= c;
    }
    char tail[8];
    std::snprintf(tail, sizeof(tail), "*%02X\r\n", sum);
    return "$" + body + tail;
}

std::string SimNmeaSource::angle(double degrees, int degreeDigits)
{
    // In units of 0.0001 minute, so the minutes never round up to 60.
    const long long units = std::llround(std::fabs(degrees) * 60.0 * 10000.0);
    char text[32];
    std::snprintf(text, sizeof(text), "%0*lld%02lld.%04lld", degreeDigits, units / 600000, (units % 600000) / 10000,
                  units % 10000);
    return text;
}

std::string SimNmeaSource::timeText() const
{
    // Wraps at midnight, while the date in rmc stays the same. 45296780 ms becomes "123456.78";
    // the last digit of the milliseconds is cut, not rounded.
    const int64_t ms = m_clockMs % DAY_MS;
    char text[16];
    std::snprintf(text, sizeof(text), "%02d%02d%02d.%02d", static_cast<int>(ms / 3600000),
                  static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
                  static_cast<int>(ms % 1000 / 10));
    return text;
}

std::string SimNmeaSource::rmc() const
{
    const bool fix = m_options.scenario != NO_FIX;
    const bool moving = m_options.scenario == MOVING;
    std::string body = "GPRMC," + timeText() + (fix ? ",A," : ",V,");
    if (fix) {
        body += angle(m_latitude, 2) + (m_latitude < 0 ? ",S," : ",N,");
        body += angle(m_longitude, 3) + (m_longitude < 0 ? ",W," : ",E,");
        body += format("%05.1f", moving ? m_options.speedKnots : 0.0) + ",";
        body += format("%05.1f", moving ? m_options.courseDegrees : 0.0) + ",";
    } else {
        // Six empty fields take the place of position, speed and course, so that the date keeps
        // its position in the sentence.
        body += ",,,,,,";
    }
    body += "010125,,";
    // 2.2 ends after the empty magnetic variation, 2.3 adds the mode, and 4.1 one more status
    // field after that.
    if (m_options.version >= 23) {
        body += fix ? ",A" : ",N";
    }
    if (m_options.version >= 41) {
        body += ",V";
    }
    return body;
}

std::string SimNmeaSource::gga() const
{
    // Quality 0 and no satellites tell a reader that there is no position, in step with the V in
    // rmc.
    if (m_options.scenario == NO_FIX) {
        return "GPGGA," + timeText() + ",,,,,0,00,99.9,,M,,M,,";
    }
    std::string body = "GPGGA," + timeText() + ",";
    body += angle(m_latitude, 2) + (m_latitude < 0 ? ",S," : ",N,");
    body += angle(m_longitude, 3) + (m_longitude < 0 ? ",W," : ",E,");
    body += "1,08,0.9," + format("%.1f", m_options.altitude) + ",M,47.0,M,,";
    return body;
}

std::string SimNmeaSource::emit(const std::string& body)
{
    std::string text = sentence(body);
    ++m_sentenceCount;
    // The count runs on across epochs. With just RMC and GGA being sent from the start, a setting
    // of 2 spoils each GGA; 0 turns this off.
    if (m_options.badChecksumEvery > 0 && m_sentenceCount % static_cast<uint32_t>(m_options.badChecksumEvery) == 0) {
        // The last checksum digit off by one hex value.
        char& digit = text[text.size() - 3];
        // The text ends in two hex digits, CR and LF, so size - 3 is the second digit. 4F becomes
        // 40 and 39 becomes 3A: still hex, but never the right sum.
        digit = digit == '9' ? 'A' : (digit == 'F' ? '0' : static_cast<char>(digit + 1));
    }
    return text;
}

// The seed carries over from call to call. Leaving out '$' keeps a reader from finding a sentence
// start, and the loop still delivers count bytes.
std::string SimNmeaSource::noise(size_t count)
{
    std::string out;
    while (out.size() < count) {
        m_noiseSeed = m_noiseSeed * 1664525u + 1013904223u;
        const char c = static_cast<char>(m_noiseSeed >> 24);
        if (c != '$') {
            out.push_back(c);
        }
    }
    return out;
}

std::string SimNmeaSource::nextEpoch()
{
    std::string out;
    switch (m_options.scenario) {
    case SILENCE:
        break;
    case GARBAGE:
        out = noise(NOISE_PER_EPOCH);
        break;
    case REPLAY:
        // Replayed lines bypass emit, so they keep the checksums of the file and do not count
        // towards badChecksumEvery.
        for (const std::string& line : m_replayEpochs[m_replayNext]) {
            out += line;
        }
        m_replayNext = (m_replayNext + 1) % m_replayEpochs.size();
        break;
    case FIX:
    case MOVING:
    case NO_FIX: {
        const std::string rmcBody = rmc();
        out += emit(rmcBody);
        if (m_options.otherSentences) {
            // The same fix under another talker: GPRMC becomes GNRMC, and emit works out a new
            // checksum.
            out += emit("GN" + rmcBody.substr(2));
            out += emit("GPGSV,1,1,04,05,45,120,38,12,30,250,35,17,60,045,40,24,10,300,20");
            out += emit("GLGSV,1,1,02,65,20,090,31,72,55,180,42");
            out += emit("GPVTG," + format("%05.1f", m_options.courseDegrees) + ",T,,M,"
                        + format("%05.1f", m_options.speedKnots) + ",N,"
                        + format("%05.1f", m_options.speedKnots * 1.852) + ",K,A");
        }
        out += emit(gga());
        break;
    }
    }

    // Runs after the text is built, so the first epoch shows the starting position and time.
    const double hours = m_options.intervalMs / 3600000.0;
    if (m_options.scenario == MOVING) {
        // One knot is one minute of latitude an hour.
        const double minutes = m_options.speedKnots * hours;
        const double course = m_options.courseDegrees * PI / 180.0;
        m_latitude += minutes * std::cos(course) / 60.0;
        // A degree of longitude shrinks with the cosine of the latitude, so at 60 degrees the same
        // distance takes twice as many.
        m_longitude += minutes * std::sin(course) / 60.0 / std::cos(m_latitude * PI / 180.0);
    }
    // The clock also runs through silence, garbage and replay, so a later scenario shows the time
    // that has passed.
    m_clockMs += m_options.intervalMs;
    return out;
}
