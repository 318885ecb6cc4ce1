#pragma once

#include <cstdint>
#include <vector>

// A streaming reader of the NMEA 0183 sentences GPRMC and GPGGA, fed one
// character at a time. It keeps the last value of every field it knows;
// a sentence overwrites only the fields it carries, and only once it has
// completed with its checksum right. Packing a fix into the
// GPS record is the GPS input's job.
class NMEAParse
{
public:
    // Answers of parse.
    enum Answer {
        CONSUMED = -2,   // the character belongs to the current sentence
        OUTSIDE = -1,    // before the first "$", or in a sentence that is not read
        RMC_HEADER = 0,  // an RMC header ended (answered at its separator)
        GGA_HEADER = 1,  // a GGA header ended
        COMPLETE = 14,   // the sentence is complete (until the next "$")
    };
    enum Sentence { RMC = 0, GGA = 1 };

    NMEAParse();
    virtual ~NMEAParse() = default;

    int parse(unsigned char ch);

    // The kind of the last recognised header (RMC or GGA).
    int getSentenceKind() const { return m_sentenceKind; }

    // The fields as the receiver last sent them. Numbers carry their
    // decimals as an integer (latitude 1234.5678 is 12345678).
    int32_t UTC = 0;                     // hhmmss.ss, 2 decimals
    char status = 0;                     // RMC: 'A' valid, 'V' void
    int32_t latitude = 0;                // ddmm.mmmm, 4 decimals
    char latitudeindicator = 0;          // 'N' or 'S'
    int32_t longnitude = 0;              // dddmm.mmmm, 4 decimals
    char longnitudeindicator = 0;        // 'E' or 'W'
    int16_t speed = 0;                   // knots, 1 decimal
    int32_t course = 0;                  // degrees, 1 decimal
    int32_t dateofposition = 0;          // ddmmyy
    int32_t m_magneticvariation = 0;     // degrees, 1 decimal
    char magneticvariationdirection = 0; // 'E' or 'W'
    char modeindicator = 0;              // 'N', 'A', 'D' or 'E'
    int32_t positionindic = 0;           // GGA fix quality 0, 1 or 2
    int32_t noofsatellite = 0;           // 1 decimal
    int16_t horizontalprecision = 0;     // HDOP, 1 decimal
    int32_t antennaheight = 0;           // altitude above sea level in m, 1 decimal
    int32_t geodialheight = 0;           // geoid separation in m, 1 decimal
    int32_t station = 0;                 // differential station id
    unsigned char checksum = 0;          // the two hex digits after "*"
    unsigned char calculatedchecksum = 0; // XOR of the characters between "$" and "*"
    // Set when the sentence is not to be trusted: its checksum does not
    // match, or it ended before its last field. Cleared at "$".
    int errorbyte = 0;

    struct Field;

private:
    enum Phase { BEFORE_FIRST, IGNORED, FIELDS, CHECKSUM_HIGH, CHECKSUM_LOW, DONE };

    int header(unsigned char ch);
    void field(const Field& f, unsigned char ch);
    void accumulate(unsigned char ch, const Field& f);
    void store(const Field& f);
    void endField(const Field& f);
    void resetNumber();
    // A field's value waits until its sentence is accepted.
    void stage(const Field& f, int64_t value);
    void applyStaged();

    Phase m_phase = BEFORE_FIRST;
    int m_sentence = RMC;      // the field table in use
    int m_index = 0;           // the field index: 1 is the header
    int m_headerStep = 0;      // header matcher: characters of the identifier matched
    int m_headerPath = -1;     // RMC or GGA once the third character chose
    int m_headerResult = 255;  // RMC, GGA or 255 (no match) after the last character
    int m_sentenceKind = RMC;
    // The number being read.
    int64_t m_accumulator = 0;
    int m_fractionDigits = -1; // -1 until "."
    bool m_negative = false;
    bool m_anyDigit = false;
    // The values of the sentence being read: the fields change only when
    // it completes with a matching checksum, so a rejected or broken
    // sentence leaves none of them behind.
    struct Staged
    {
        const Field* field;
        int64_t value;
    };
    std::vector<Staged> m_staged;
};
