#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the simulated GPS receiver sends, one epoch (one burst of
// sentences) at a time: generated RMC and GGA sentences for a scenario, or
// the lines of a recorded NMEA file. Deterministic: the same options give
// the same bytes.
class SimNmeaSource
{
public:
    enum Scenario {
        FIX,     // a fix at a fixed place
        MOVING,  // a fix that moves at the set speed and course
        NO_FIX,  // sentences with a void status and empty position fields
        GARBAGE, // line noise (never a "$")
        SILENCE, // nothing
        REPLAY,  // the lines of a file
    };

    struct Options
    {
        Scenario scenario = FIX;
        // The RMC form: 22 (no mode field), 23 (mode field), 41 (mode and
        // navigational status).
        int version = 23;
        // Other talkers and sentence types between the RMC and the GGA.
        bool otherSentences = false;
        // Every n-th sentence carries a wrong checksum (0: none).
        int badChecksumEvery = 0;
        double latitude = 48.1173;  // degrees, negative south
        double longitude = 11.5167; // degrees, negative west
        double altitude = 519.0;    // metres above sea level
        double speedKnots = 30.0;   // reported while moving
        double courseDegrees = 45.0;
        int intervalMs = 1000;      // time between epochs
        std::string replayFile;     // REPLAY: the file
    };

    // Throws std::runtime_error when the replay file cannot be read or
    // holds nothing; std::invalid_argument for a bad version or interval.
    explicit SimNmeaSource(const Options& options);

    // The next epoch's bytes; time (and, moving, the place) moves on.
    std::string nextEpoch();
    // Takes another scenario from the next epoch on (not REPLAY unless a
    // file was loaded); time and place run on.
    void setScenario(Scenario scenario);
    Scenario scenario() const { return m_options.scenario; }
    const Options& options() const { return m_options; }

    // "$" + body + "*" + checksum + CR LF.
    static std::string sentence(const std::string& body);
    // "fix", "moving", "nofix", "garbage", "silence"; false for another name.
    static bool scenarioFromName(const std::string& name, Scenario& out);
    // ddmm.mmmm (digits 2 for latitude, 3 for longitude) of |degrees|.
    static std::string angle(double degrees, int degreeDigits);

private:
    std::string rmc() const;
    std::string gga() const;
    std::string emit(const std::string& body);
    std::string noise(size_t count);
    std::string timeText() const;

    Options m_options;
    std::vector<std::vector<std::string>> m_replayEpochs;
    size_t m_replayNext = 0;
    int64_t m_clockMs = 12 * 3600 * 1000; // time of day of the next epoch
    double m_latitude;
    double m_longitude;
    uint32_t m_sentenceCount = 0;
    uint32_t m_noiseSeed = 0x9E3779B9u;
};
