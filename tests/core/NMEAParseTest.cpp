/*
 * Feeds NMEA sentences to the parser one character at a time and checks both the answer to each
 * character and the fields left behind. SimNmeaSource::sentence wraps a body into a full sentence
 * with "$", "*", checksum, CR and LF, so most tests write bodies alone. An answer says how far a
 * sentence has come, while errorbyte says whether a completed one was good, so the tests look at
 * both. Fields stay in the parser between sentences, and several tests feed one parser repeatedly
 * to see what a later sentence changes or leaves.
 */
#include "core/NMEAParse.h"
#include "SimNmeaSource.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// Keeps the answer to each character in order, so that a test can pin down at which character the
// state changes.
std::vector<int> answers(NMEAParse& parser, const std::string& text)
{
    std::vector<int> out;
    for (unsigned char c : text) {
        out.push_back(parser.parse(c));
    }
    return out;
}

// The answer of the last character of text.
int feed(NMEAParse& parser, const std::string& text)
{
    // Empty text gives OUTSIDE, as no character is parsed.
    int last = NMEAParse::OUTSIDE;
    for (unsigned char c : text) {
        last = parser.parse(c);
    }
    return last;
}

// Fields have leading zeros and distinct values, so a dropped zero or two swapped fields show up
// in the expected numbers.
const std::string RMC_23 = "GPRMC,081500.000,A,1234.5678,N,02345.6789,W,012.5,054.7,191194,020.3,E,A";
const std::string GGA = "GPGGA,081501.00,1234.5678,N,02345.6789,W,1,08,0.9,250.0,M,46.9,M,,0000";

} // namespace

TEST(NMEAParse, AnswersPerCharacter)
{
    // One parser takes the whole stream, so noise, an unsupported sentence and a second supported
    // one must each leave it ready for the next "$".
    NMEAParse parser;
    const std::string rmc = SimNmeaSource::sentence(RMC_23);
    const std::vector<int> got =
        answers(parser, "xx\r\n" + rmc + "$GPGSV,3,1,11,03*7A\r\n" + SimNmeaSource::sentence(GGA));

    // The four characters "xx\r\n" before the first "$" belong to no sentence.
    std::vector<int> want(4, NMEAParse::OUTSIDE);
    // "$GPRMC" then the header's separator.
    want.insert(want.end(), 6, NMEAParse::CONSUMED);
    want.push_back(NMEAParse::RMC_HEADER);
    // Fields, "*" and both checksum digits; then CR and LF both see the
    // sentence complete.
    want.insert(want.end(), rmc.size() - 7 - 2, NMEAParse::CONSUMED);
    // The 78 characters of the RMC sentence are accounted for as 6 + 1 + 69 + 2.
    want.push_back(NMEAParse::COMPLETE);
    want.push_back(NMEAParse::COMPLETE);
    // GPGSV: its header is read, then everything up to the next "$" is outside.
    want.insert(want.end(), 6, NMEAParse::CONSUMED);
    // Here the separator after the header already answers OUTSIDE, where a supported sentence
    // answers with its header code.
    want.insert(want.end(), std::string(",3,1,11,03*7A\r\n").size(), NMEAParse::OUTSIDE);
    want.insert(want.end(), 6, NMEAParse::CONSUMED);
    want.push_back(NMEAParse::GGA_HEADER);
    // The 7 is "$GPGGA," and the 2 is CR and LF, both counted separately.
    want.insert(want.end(), SimNmeaSource::sentence(GGA).size() - 7 - 2, NMEAParse::CONSUMED);
    want.push_back(NMEAParse::COMPLETE);
    want.push_back(NMEAParse::COMPLETE);
    EXPECT_EQ(got, want);
    EXPECT_EQ(parser.getSentenceKind(), NMEAParse::GGA);
    EXPECT_EQ(parser.errorbyte, 0);
}

TEST(NMEAParse, RmcFields)
{
    NMEAParse parser;
    ASSERT_EQ(feed(parser, SimNmeaSource::sentence(RMC_23)), NMEAParse::COMPLETE);
    EXPECT_EQ(parser.getSentenceKind(), NMEAParse::RMC);
    EXPECT_EQ(parser.errorbyte, 0);
    // Numbers are stored as integers with a fixed count of decimals. The time keeps two, so
    // 081500.000 becomes 8150000.
    EXPECT_EQ(parser.UTC, 8150000);
    EXPECT_EQ(parser.status, 'A');
    EXPECT_EQ(parser.latitude, 12345678);
    EXPECT_EQ(parser.latitudeindicator, 'N');
    // Four decimals are kept and the leading zero vanishes: 02345.6789 becomes 23456789. West is
    // told by the indicator, not by a minus sign.
    EXPECT_EQ(parser.longnitude, 23456789);
    EXPECT_EQ(parser.longnitudeindicator, 'W');
    // One decimal is kept, so 012.5 is held as 125 tenths.
    EXPECT_EQ(parser.speed, 125);
    EXPECT_EQ(parser.course, 547);
    EXPECT_EQ(parser.dateofposition, 191194);
    EXPECT_EQ(parser.m_magneticvariation, 203);
    EXPECT_EQ(parser.magneticvariationdirection, 'E');
    EXPECT_EQ(parser.modeindicator, 'A');
    EXPECT_EQ(parser.checksum, parser.calculatedchecksum);
}

TEST(NMEAParse, GgaFields)
{
    NMEAParse parser;
    ASSERT_EQ(feed(parser, SimNmeaSource::sentence(GGA)), NMEAParse::COMPLETE);
    EXPECT_EQ(parser.getSentenceKind(), NMEAParse::GGA);
    EXPECT_EQ(parser.errorbyte, 0);
    EXPECT_EQ(parser.UTC, 8150100);
    EXPECT_EQ(parser.latitude, 12345678);
    EXPECT_EQ(parser.longnitude, 23456789);
    EXPECT_EQ(parser.longnitudeindicator, 'W');
    EXPECT_EQ(parser.positionindic, 1);
    // This field is read with one decimal like its neighbours, so the whole number 08 arrives as
    // 80.
    EXPECT_EQ(parser.noofsatellite, 80);
    EXPECT_EQ(parser.horizontalprecision, 9);
    EXPECT_EQ(parser.antennaheight, 2500);
    EXPECT_EQ(parser.geodialheight, 469);
    EXPECT_EQ(parser.station, 0);
}

// Every RMC form completes on its real checksum: 2.2 without the mode
// field, 2.3 with it, 4.1 with the navigational status after it.
TEST(NMEAParse, RmcFormsOfEachVersion)
{
    const struct
    {
        const char* body;
        char mode;
    } cases[] = {
        {"GPRMC,120000,V,,,,,,,010125,,", 'N'},
        {"GPRMC,120000,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W", 'N'},
        {"GPRMC,120000,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,D", 'D'},
        {"GPRMC,120000,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A,V", 'A'},
    };
    for (const auto& c : cases) {
        NMEAParse parser;
        // Gives the mode a known value beforehand, since the first two forms have no mode field
        // and are expected to show 'N' afterwards.
        parser.modeindicator = 'N';
        EXPECT_EQ(feed(parser, SimNmeaSource::sentence(c.body)), NMEAParse::COMPLETE) << c.body;
        EXPECT_EQ(parser.errorbyte, 0) << c.body;
        EXPECT_EQ(parser.modeindicator, c.mode) << c.body;
        // "GPRMC,120000," is 13 characters long, so index 13 is the status letter, and 'V' picks
        // out the first case. Its date 010125 loses the leading zero as a number.
        EXPECT_EQ(parser.dateofposition, c.body[13] == 'V' ? 10125 : 230394) << c.body;
    }
}

TEST(NMEAParse, RejectedSentences)
{
    std::string badSum = SimNmeaSource::sentence(GGA);
    // The last checksum digit stands just before CR and LF. Turning '0' into '1' and anything else
    // into '0' makes it differ whatever the real sum is.
    badSum[badSum.size() - 3] = badSum[badSum.size() - 3] == '0' ? '1' : '0';
    std::string lowerSum = SimNmeaSource::sentence("GPRMC,9,A,1,N,1,E,1,1,1,1,E,A"); // sums to 3C
    // Covers the two checksum digits, CR and LF; tolower changes just the letter, making 3C into
    // 3c.
    for (size_t i = lowerSum.size() - 4; i < lowerSum.size(); ++i) {
        lowerSum[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(lowerSum[i])));
    }
    // A bad sentence still ends in COMPLETE and is told apart by errorbyte 1. An unsupported
    // header ends in OUTSIDE with no error, because its contents are not judged.
    const struct
    {
        std::string text;
        int last;
        int error;
    } cases[] = {
        {badSum, NMEAParse::COMPLETE, 1},
        // Lower-case hex digits are a valid checksum.
        {lowerSum, NMEAParse::COMPLETE, 0},
        {"$GPGGA,1,2*5A\r\n", NMEAParse::COMPLETE, 1},    // ends before its last field
        {"$GPRMC*4B\r\n", NMEAParse::COMPLETE, 1},         // no fields at all
        {"$GPGGA,1*Zq\r\n", NMEAParse::COMPLETE, 1},      // not hex
        {"$GPRMC,0815" + SimNmeaSource::sentence(GGA).substr(0, 20), NMEAParse::CONSUMED, 0}, // cut short by "$"
        {SimNmeaSource::sentence("GNRMC,120000,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A"),
         NMEAParse::OUTSIDE, 0},
        {SimNmeaSource::sentence("GPRMCX,120000,A"), NMEAParse::OUTSIDE, 0},
    };
    for (const auto& c : cases) {
        // A new parser for each case keeps an error from one sentence out of the next.
        NMEAParse parser;
        EXPECT_EQ(feed(parser, c.text), c.last) << c.text;
        EXPECT_EQ(parser.errorbyte, c.error) << c.text;
    }
}

TEST(NMEAParse, OtherSentencesChangeNoField)
{
    NMEAParse parser;
    feed(parser, SimNmeaSource::sentence(RMC_23));
    // A copy taken after a good RMC sentence serves as the reference. The GNRMC and GLGGA
    // sentences below carry quite different values, so reading them by mistake would show.
    const NMEAParse before = parser;
    for (const char* other : {"GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00",
                                     "GNRMC,999999,V,9999.9999,S,09999.9999,E,999.9,999.9,010101,,,N",
                                     "GLGGA,999999,9999.9999,S,09999.9999,E,0,00,99.9,-999.9,M,,M,,",
                                     "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"}) {
        EXPECT_EQ(feed(parser, SimNmeaSource::sentence(other)), NMEAParse::OUTSIDE) << other;
    }
    EXPECT_EQ(parser.UTC, before.UTC);
    EXPECT_EQ(parser.latitude, before.latitude);
    EXPECT_EQ(parser.latitudeindicator, before.latitudeindicator);
    EXPECT_EQ(parser.longnitude, before.longnitude);
    EXPECT_EQ(parser.speed, before.speed);
    EXPECT_EQ(parser.status, before.status);
    EXPECT_EQ(parser.antennaheight, before.antennaheight);
    EXPECT_EQ(parser.positionindic, before.positionindic);
}

// The number reader, through the GGA fields with 4, 2, 1 and 0 decimals.
TEST(NMEAParse, NumberReader)
{
    // The expected value is the number scaled by ten to the power of decimals, with missing
    // decimals filled by zeros: "250.0" with 1 gives 2500 and "07" gives 70. Too many digits stop
    // at 2147483647 on either side of zero.
    const struct
    {
        const char* text;
        int decimals;
        int32_t value;
    } cases[] = {
        {"1234.5678", 4, 12345678},
        {"1234.56789", 4, 12345678}, // digits past the decimals are dropped
        {"1234", 4, 12340000},
        {"-1234.5", 4, 12345000},    // the hemisphere gives the sign
        {"1.5-", 2, 150},
        {"", 4, 0},
        {"081500.000", 2, 8150000},
        {"250.0", 1, 2500},
        {"07", 1, 70},
        {"-12.5", 1, -125},          // below sea level
        {"-", 1, 0},
        {"1-2", 1, 120},             // only a leading sign counts
        {"-99999999999999999999", 1, -2147483647},
        {"4.5.6", 1, 45},            // a second "." ends nothing
        {"99999999999999999999", 1, 2147483647},
        {"7", 0, 7},
        {"7.9", 0, 7},
    };
    for (const auto& c : cases) {
        NMEAParse parser;
        std::string body;
        int32_t NMEAParse::*field = nullptr;
        // Each body keeps all its separators even where fields are empty, because a GGA sentence
        // that ends before its last field sets errorbyte.
        switch (c.decimals) {
        case 4:
            body = std::string("GPGGA,,") + c.text + ",N,,E,1,,,,M,,M,,";
            field = &NMEAParse::latitude;
            break;
        case 2:
            body = std::string("GPGGA,") + c.text + ",,N,,E,1,,,,M,,M,,";
            field = &NMEAParse::UTC;
            break;
        case 1:
            body = std::string("GPGGA,,,N,,E,1,,,") + c.text + ",M,,M,,";
            field = &NMEAParse::antennaheight;
            break;
        // The station is the last field, so this number is ended by "*" instead of a comma.
        default:
            body = std::string("GPGGA,,,N,,E,1,,,,M,,M,,") + c.text;
            field = &NMEAParse::station;
        }
        EXPECT_EQ(feed(parser, SimNmeaSource::sentence(body)), NMEAParse::COMPLETE) << body;
        EXPECT_EQ(parser.errorbyte, 0) << body;
        EXPECT_EQ(parser.*field, c.value) << body;
    }
}

TEST(NMEAParse, ShortFieldsKeepTheLow16Bits)
{
    NMEAParse parser;
    feed(parser, SimNmeaSource::sentence("GPRMC,,A,,N,,E,6553.9,,,,,A"));
    // 6553.9 scales to 65539, which is 65536 + 3, so 3 remains in 16 bits.
    EXPECT_EQ(parser.speed, 3);
    feed(parser, SimNmeaSource::sentence("GPGGA,,,N,,E,1,,3276.7,,M,,M,,"));
    // 3276.7 scales to 32767, the largest signed 16-bit value, and comes through unchanged.
    EXPECT_EQ(parser.horizontalprecision, 32767);
}

TEST(NMEAParse, IndicatorsTakeOnlyTheirLetters)
{
    // The sentences go to the same parser in this order on purpose: later checks rely on letters
    // left by earlier ones.
    NMEAParse parser;
    feed(parser, SimNmeaSource::sentence("GPRMC,,V,,S,,W,,,,,W,E"));
    EXPECT_EQ(parser.latitudeindicator, 'S');
    EXPECT_EQ(parser.longnitudeindicator, 'W');
    // RMC has no quality field, and no GGA sentence has been fed yet.
    EXPECT_EQ(parser.positionindic, 0);
    // Empty or foreign letters leave the last value; the quality takes 0-2.
    feed(parser, SimNmeaSource::sentence("GPRMC,,X,,,,E,,,,,Q,R"));
    // Unlike the indicators, the status takes a letter other than 'A' or 'V' as it comes.
    EXPECT_EQ(parser.status, 'X');
    EXPECT_EQ(parser.latitudeindicator, 'S');
    EXPECT_EQ(parser.longnitudeindicator, 'E');
    // 'Q' is refused here and 'R' for the mode below, so both keep the letters of the first
    // sentence.
    EXPECT_EQ(parser.magneticvariationdirection, 'W');
    EXPECT_EQ(parser.modeindicator, 'E');
    feed(parser, SimNmeaSource::sentence("GPGGA,,,N,,E,2,,,,M,,M,,"));
    EXPECT_EQ(parser.positionindic, 2);
    feed(parser, SimNmeaSource::sentence("GPGGA,,,N,,E,6,,,,M,,M,,"));
    // Quality 6 is out of range, so the 2 from the sentence before stays.
    EXPECT_EQ(parser.positionindic, 2);
}
